// The drop file: CHAIN.TXT, or DOOR.SYS and DOOR32.SYS by their names. Boards differ in the details (LF or CR LF, extra
// lines, integers where others write decimals), so reading is lenient where
// that loses nothing, and strict where a wrong value would mislead the game.
#include "door/session/dropfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "door/base/clock.h"
#include "door/base/door_state.h"
#include "door/base/file_error.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/base/text.h"
#include "door/io/output.h"
#include "door/line/serial.h"
#include "door/line/telnet_line.h"
#include "door/session/file_names.h"
#include "door/session/files.h"
#include "door/session/game_lock.h"
#include "door/session/modem_config.h"

namespace {

constexpr size_t kDropLines = 30;
constexpr size_t kLastUsedLine = 21;
// DOOR.SYS has 52 lines; the game reads up to the alias in line 36 and
// needs the first 20. DOOR32.SYS has 11, all of them needed.
constexpr size_t kDoorSysLines = 52;
constexpr size_t kDoorSysMinimum = 20;
constexpr size_t kDoor32Lines = 11;

// A board that runs its doors on standard I/O hands standard output to the
// caller, so a fault of the drop file (which names the board's own paths)
// goes to standard error, the sysop's, and the program ends.
[[noreturn]] void DropFileStop(const std::string& text, int code) {
  const std::string line = text + "\r\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  EndProgram(code);
}

[[noreturn]] void DropFileMissing() { DropFileStop("Parameter file NOT found/read (ie. CHAIN.TXT).", 1); }

// The file's lines (CR LF or LF, a Ctrl-Z ends the text); false when it
// cannot be opened or read.
bool ReadLines(const std::string& path, size_t maxLines, std::vector<std::string>& lines) {
  int fd = open(MatchFileName(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > (1u << 20)) break;  // no drop file is this large
  }
  close(fd);
  lines = SplitLines(TextBeforeEof(bytes), maxLines);
  return true;
}

std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

std::string Cut(const std::string& text, size_t max) { return text.substr(0, max); }

std::string Slashes(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

struct DropReader {
  const std::string& path;
  const std::vector<std::string>& lines;

  const std::string& Line(size_t number) const {
    static const std::string kEmpty;
    return number <= lines.size() ? lines[number - 1] : kEmpty;
  }

  [[noreturn]] void BadNumber(size_t number) const {
    DropFileStop(FileErrorText(path, kBadNumber,
                               "line " + std::to_string(number) + " should hold a number, not \"" +
                                   Line(number) + "\""),
                 kBadNumber);
  }

  // An integer line; an empty line is 0. Values beyond the field are held at
  // its limits (none of them matters enough to stop a visit).
  int64_t Integer(size_t number, int64_t lo, int64_t hi) const {
    std::string text = Trimmed(Line(number));
    if (text.empty()) return 0;
    std::optional<int64_t> value = ReadWholeNumber(text, 1000000000000LL);
    if (!value) BadNumber(number);
    return *value < lo ? lo : (*value > hi ? hi : *value);
  }

  template <typename T>
  T Int(size_t number) const {
    return static_cast<T>(
        Integer(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }

  bool Flag(size_t number) const { return Integer(number, -1000, 1000) == 1; }

  // A real number, with or without decimals; an empty line is 0.
  double Real(size_t number) const {
    std::string text = Trimmed(Line(number));
    if (text.empty()) return 0;
    size_t i = 0;
    if (text[i] == '-' || text[i] == '+') ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
      ++i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) BadNumber(number);
    return std::strtod(text.c_str(), nullptr);
  }
};

int PortIndexFor(int comPort) {
  switch (comPort) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 0;
  }
}

void OpenLogFile(const std::string& path) {
  gDoor.logFilePath = path;
  // The path is the board's own: its faults are the drop file's.
  if (path.empty()) DropFileStop(FileErrorText(path, kFileNotFound, "the drop file names no log file"), kFileNotFound);
  std::string actual = MatchFileName(path);
  int fd;
  do {
    // Appending, created when missing, never truncated.
    fd = open(actual.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int code = FileErrorCodeFor(errno, actual, true);
    DropFileStop(FileErrorText(path, code, "cannot open the log file for appending"), code);
  }
  NoteDirectoryChange(actual);
  gDoor.logFd = fd;
}

// The drop file's kind, by its name: DOOR.SYS and DOOR32.SYS in any case;
// every other name is CHAIN.TXT.
DropFormat FormatForName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = UpperAscii(slash == std::string::npos ? path : path.substr(slash + 1));
  if (name == "DOOR.SYS") return DropFormat::kDoorSys;
  if (name == "DOOR32.SYS") return DropFormat::kDoor32Sys;
  return DropFormat::kChainTxt;
}

// How the caller is reached, whatever the drop file's kind.
enum class LineKind { kLocal, kSerial, kSocket, kStandardIo };
struct CallerLine {
  LineKind kind = LineKind::kLocal;
  int socket = -1;
};

void ReadChainTxt(const DropReader& in, DropFileInfo& d, CallerLine& line) {
  d.userNumber = in.Int<int16_t>(1);
  // The alias becomes the key and the name of a character that other
  // callers see, so it is made safe before anything uses it.
  d.userAlias = Cut(PrintableOnly(in.Line(2)), 30);
  d.realName = Cut(in.Line(3), 14);
  d.callSign = Cut(in.Line(4), 8);
  d.callerAge = in.Int<uint8_t>(5);
  d.callerSex = in.Line(6).empty() ? '\0' : in.Line(6)[0];
  d.callerGold = in.Real(7);
  d.lastOnDate = Cut(in.Line(8), 10);
  d.screenColumns = in.Int<uint8_t>(9);
  d.screenLines = in.Int<uint8_t>(10);
  d.securityLevel = in.Int<uint8_t>(11);
  d.coSysop = in.Flag(12);
  d.sysopCaller = in.Flag(13);
  d.ansiCapable = in.Flag(14);
  d.remoteCaller = in.Flag(15);
  d.secondsLeft = in.Real(16);
  d.gfilesPath = Cut(Slashes(in.Line(17)), 80);
  d.dataPath = Cut(in.Line(18), 80);
  d.logFileName = Cut(Slashes(in.Line(19)), 255);
  d.baudText = Cut(in.Line(20), 5);
  d.comPort = in.Int<uint8_t>(21);
  d.systemName = Cut(in.Line(22), 51);
  d.sysopName = Cut(in.Line(23), 51);
  d.logonTime = in.Int<int32_t>(24);
  d.secondsOn = in.Int<int32_t>(25);
  d.uploadedKb = in.Int<int16_t>(26);
  d.uploadCount = in.Int<int16_t>(27);
  d.downloadedKb = in.Int<int16_t>(28);
  d.downloadCount = in.Int<int16_t>(29);
  const std::string& comm = in.Line(30);
  d.dataBits = static_cast<uint8_t>(ParseLeadingInt(comm.substr(0, 1)));
  d.parityChar = comm.size() > 1 ? comm[1] : '\0';
  d.stopBits = static_cast<uint8_t>(ParseLeadingInt(comm.size() > 2 ? comm.substr(2, 1) : ""));
  line.kind = d.remoteCaller ? LineKind::kSerial : LineKind::kLocal;
}

void ReadDoorSys(const DropReader& in, DropFileInfo& d, CallerLine& line) {
  // Line 1: "COM0:" (or empty) is a caller at the board's own screen,
  // "COM1:".."COM4:" a caller on that port.
  std::string port = UpperAscii(Trimmed(in.Line(1)));
  if (!port.empty() && port.back() == ':') port.pop_back();
  int comPort = 0;
  if (port.size() == 4 && port.compare(0, 3, "COM") == 0 && port[3] >= '0' && port[3] <= '9') {
    comPort = port[3] - '0';
  } else if (!port.empty()) {
    in.BadNumber(1);
  }
  if (comPort > 4) in.BadNumber(1);
  d.comPort = static_cast<uint8_t>(comPort);
  d.remoteCaller = comPort != 0;
  d.realName = Cut(in.Line(10), 14);
  const std::string& alias = in.Line(36);
  d.userAlias = Cut(PrintableOnly(Trimmed(alias).empty() ? in.Line(10) : alias), 30);
  d.boardSecurity = static_cast<int32_t>(in.Integer(15, -1000000, 1000000));
  d.securityLevel = static_cast<uint8_t>(std::clamp<int32_t>(d.boardSecurity, 0, 255));
  d.secondsLeft = in.Real(18);
  d.ansiCapable = UpperAscii(Trimmed(in.Line(20))) == "GR";
  // Line 10 is often the name a new user typed, so a name never makes the
  // sysop: only the security level does (ApplySysopLevel).
  d.sysopName = Cut(in.Line(35), 51);
  line.kind = d.remoteCaller ? LineKind::kSerial : LineKind::kLocal;
}

void ReadDoor32Sys(const DropReader& in, DropFileInfo& d, CallerLine& line) {
  const int64_t comm = in.Integer(1, -1000, 1000);
  if (comm < 0 || comm > 2) in.BadNumber(1);
  const int64_t handle = in.Integer(2, -1, 1000000);
  d.userNumber = in.Int<int16_t>(5);
  d.realName = Cut(in.Line(6), 14);
  const std::string& alias = in.Line(7);
  d.userAlias = Cut(PrintableOnly(Trimmed(alias).empty() ? in.Line(6) : alias), 30);
  d.boardSecurity = static_cast<int32_t>(in.Integer(8, -1000000, 1000000));
  d.securityLevel = static_cast<uint8_t>(std::clamp<int32_t>(d.boardSecurity, 0, 255));
  d.secondsLeft = static_cast<double>(in.Integer(9, -1000000, 1000000)) * 60.0;
  d.ansiCapable = in.Integer(10, -1000, 1000) >= 1;
  d.remoteCaller = comm != 0;
  if (comm == 1) {
    line.kind = LineKind::kSerial;
  } else if (comm == 2 && handle > 0) {
    line.kind = LineKind::kSocket;
    line.socket = static_cast<int>(handle);
  } else if (comm == 2) {
    // A board that keeps the socket itself (-1 or 0 here) runs the door on
    // standard I/O.
    line.kind = LineKind::kStandardIo;
  }
}

// The board's connection: a serial line only where MODEM.CFG names one, the
// socket of a telnet board, and otherwise standard input and output, where
// a board on this system runs its doors.
void StartCallerLine(const std::string& path, const CallerLine& line) {
  gDoor.remoteCaller = false;
  if (line.kind == LineKind::kSocket) {
    std::string fault = OpenTelnetLine(line.socket);
    if (!fault.empty()) DropFileStop("Drop file " + path + ": line 2 (the caller's socket) " + fault + ".", 1);
    gDoor.remoteCaller = true;
  } else if (line.kind == LineKind::kStandardIo) {
    if (fcntl(STDIN_FILENO, F_GETFD) < 0 || fcntl(STDOUT_FILENO, F_GETFD) < 0) {
      DropFileStop("Drop file " + path + ": line 2 names no socket and standard I/O is not connected.", 1);
    }
  } else if (line.kind == LineKind::kSerial && ModemConfigPresent()) {
    gDoor.remoteCaller = true;
    OpenSerial(gDoor.serialPort);
  }
}

// The log file: line 17's directory and line 19's name, with a slash
// between them when line 17 does not end in one.
std::string LogPathFor(const DropFileInfo& d) {
  std::string dir = d.gfilesPath;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return Cut(dir + d.logFileName, 80);
}

}  // namespace

void OpenSettingsLog(const std::string& path) {
  // The drop file's own log wins; an empty setting keeps the visit unlogged.
  if (gDoor.logFd >= 0 || path.empty()) return;
  OpenLogFile(path);
}

void ApplySysopLevel(int sysopLevel) {
  if (gDoor.dropFormat == DropFormat::kChainTxt) return;
  if (gDoor.drop.boardSecurity >= sysopLevel) gDoor.drop.sysopCaller = true;
}


int16_t ParseLeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= 32768) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > 32767) value = 32767;
  if (value < -32768) value = -32768;
  return static_cast<int16_t>(value);
}

std::string PrintableOnly(std::string_view text) {
  std::string kept;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 32 && b <= 126) || (b >= 128 && b <= 254)) kept.push_back(c);
  }
  return kept;
}

void ReadDropFile(int argc, char** argv) {
  if (argc < 2 || argv == nullptr || argv[1] == nullptr) {
    DropFileStop("You must specify parameter file name (ie. CHAIN.TXT).", 1);
  }
  const std::string path = argv[1];
  const DropFormat format = FormatForName(path);
  size_t maxLines = kDropLines;
  size_t minimum = kLastUsedLine;
  if (format == DropFormat::kDoorSys) {
    maxLines = kDoorSysLines;
    minimum = kDoorSysMinimum;
  } else if (format == DropFormat::kDoor32Sys) {
    maxLines = minimum = kDoor32Lines;
  }
  std::vector<std::string> lines;
  if (!ReadLines(path, maxLines, lines)) DropFileMissing();
  // A file that stops before the lines the game uses is not a drop file
  // this program can trust.
  if (lines.size() < minimum) DropFileMissing();

  DropReader in{path, lines};
  DropFileInfo d;
  CallerLine line;
  switch (format) {
    case DropFormat::kChainTxt: ReadChainTxt(in, d, line); break;
    case DropFormat::kDoorSys: ReadDoorSys(in, d, line); break;
    case DropFormat::kDoor32Sys: ReadDoor32Sys(in, d, line); break;
  }

  // An empty alias would match every free character slot.
  if (Trimmed(d.userAlias).empty()) {
    const char* where = format == DropFormat::kDoorSys     ? "lines 36 and 10 (the caller's alias and name) are"
                        : format == DropFormat::kDoor32Sys ? "lines 7 and 6 (the caller's alias and name) are"
                                                           : "line 2 (the caller's alias) is";
    DropFileStop("Drop file " + path + ": " + where + " empty.", 1);
  }

  gDoor.drop = d;
  gDoor.dropFormat = format;
  gDoor.serialPort = PortIndexFor(d.comPort);
  StartCallerLine(path, line);
  // Nothing of the game directory is read or written before the lock.
  LockGameForCaller();
  if (format == DropFormat::kChainTxt) OpenLogFile(LogPathFor(d));
  gDoor.idleTimedOut = false;
  gDoor.visitStartTime = SecondsNow();
}
