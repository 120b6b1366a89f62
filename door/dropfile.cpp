// The CHAIN.TXT drop file. Boards differ in the details (LF or CR LF, extra
// lines, integers where others write decimals), so reading is lenient where
// that loses nothing, and strict where a wrong value would mislead the game.
#include "door/dropfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "door/files.h"
#include "door/output.h"
#include "door/runtime.h"
#include "door/serial.h"

namespace {

constexpr size_t kDropLines = 30;
constexpr size_t kLastUsedLine = 21;

[[noreturn]] void DropFileMissing() {
  LocalLine("Parameter file NOT found/read (ie. CHAIN.TXT).");
  EndProgram(1);
}

// The file's lines (CR LF or LF, a Ctrl-Z ends the text); false when it
// cannot be opened or read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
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
  size_t end = bytes.find('\x1a');
  if (end != std::string::npos) bytes.resize(end);
  size_t start = 0;
  while (start < bytes.size() && lines.size() < kDropLines) {
    size_t lf = bytes.find('\n', start);
    std::string line = bytes.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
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
    FileErrorStop(path, kBadNumber,
                  "line " + std::to_string(number) + " should hold a number, not \"" +
                      Line(number) + "\"");
  }

  // An integer line; an empty line is 0. Values beyond the field are held at
  // its limits (none of them matters enough to stop a visit).
  int64_t Integer(size_t number, int64_t lo, int64_t hi) const {
    std::string text = Trimmed(Line(number));
    if (text.empty()) return 0;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
      negative = text[0] == '-';
      i = 1;
    }
    if (i >= text.size()) BadNumber(number);
    int64_t value = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') BadNumber(number);
      if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    return value < lo ? lo : (value > hi ? hi : value);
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

void OpenLogFile() {
  const std::string& path = gDoor.logFilePath;
  if (path.empty()) FileErrorStop(path, kFileNotFound, "the drop file names no log file");
  std::string actual = MatchFileName(path);
  int fd;
  do {
    // Appending, created when missing, never truncated.
    fd = open(actual.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    int code = kWriteFailure;
    if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP) {
      code = kPathNotFound;
    } else if (err == EACCES || err == EPERM || err == EROFS || err == EISDIR || err == ETXTBSY) {
      code = kAccessDenied;
    }
    FileErrorStop(path, code, "cannot open the log file for appending");
  }
  gDoor.logFd = fd;
}

}  // namespace

double SecondsNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  long hundredths = ts.tv_nsec / 10000000L;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(hundredths) / 100.0;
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
    LocalLine("You must specify parameter file name (ie. CHAIN.TXT).");
    EndProgram(1);
  }
  const std::string path = argv[1];
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) DropFileMissing();
  // Everything the game uses lies in lines 1-21; a file that stops sooner
  // is not a drop file this program can trust.
  if (lines.size() < kLastUsedLine) DropFileMissing();

  DropReader in{path, lines};
  DropFileInfo d;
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

  // An empty alias would match every free character slot.
  if (Trimmed(d.userAlias).empty()) {
    LocalLine("Drop file " + path + ": line 2 (the caller's alias) is empty.");
    EndProgram(1);
  }

  gDoor.drop = d;
  gDoor.remoteCaller = d.remoteCaller;
  gDoor.serialPort = PortIndexFor(d.comPort);
  gDoor.logFilePath = Cut(d.gfilesPath + d.logFileName, 80);
  OpenLogFile();
  if (gDoor.remoteCaller) OpenSerial(gDoor.serialPort);
  gDoor.idleTimedOut = false;
  gDoor.visitStartTime = SecondsNow();
}
