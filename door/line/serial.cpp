// The caller's serial line on a Linux terminal device. The BBS has set the
// line up and keeps the call; the door takes the device over without touching
// speed, character size, parity or stop bits, switches only what raw
// byte-at-a-time I/O needs, and gives the whole setting back at exit.
#include "door/line/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "door/base/clock.h"
#include "door/base/file_error.h"
#include "door/base/stop.h"
#include "door/base/wire.h"
#include "door/line/telnet_line.h"

namespace {

constexpr int kPortCount = 4;
// The usual base addresses of the four ports; each names one device.
constexpr int kPresetAddress[kPortCount] = {1016, 760, 1000, 744};
const char* const kPresetDevice[kPortCount] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                "/dev/ttyS3"};
// A line that takes this long to accept a byte, or to raise CTS, has no
// caller left on it.
constexpr double kSendWaitSeconds = 30.0;
// While the door sends, the line is asked whether the caller is still there
// after this many bytes or this long, whichever comes first; before every
// wait for input it is asked at once. A failed write is noticed at once.
constexpr int kBytesBetweenChecks = 256;
constexpr double kSecondsBetweenChecks = 0.1;

int portTable[kPortCount] = {1016, 760, 1000, 744};
std::string portDevice[kPortCount] = {kPresetDevice[0], kPresetDevice[1], kPresetDevice[2],
                                      kPresetDevice[3]};
uint8_t ctsFlowControl = 1;

bool serialOpen = false;
int lineFd = -1;
bool lineIsTerminal = false;   // tcgetattr worked: there is a setting to give back
struct termios savedSetting {};
bool modemBitsReported = false;  // the line answers TIOCMGET (a pseudo-terminal does not)
bool carrierSeenAtOpen = false;
bool lineGone = false;           // hang-up, end of file, I/O error or a send that timed out
int pendingByte = -1;            // a byte read while looking for one (a line without FIONREAD)
uint16_t lineErrorCount = 0;
int bytesSinceCheck = 0;
double lastCheck = 0;
bool checkNow = true;            // the next CarrierLost asks the line
std::string& linePending = *new std::string;  // gathered for the line, not yet written
double lastWrite = 0;            // when the line was last written, on the monotonic clock

int ClampPort(int port) { return port >= 0 && port < kPortCount ? port : 0; }

// A port that will not open for any other reason than a missing name is
// refused, not short.
int CodeForOpenError(int err, const std::string& path) {
  int code = FileErrorCodeFor(err, path, false);
  return code == kReadPastEnd ? kAccessDenied : code;
}

void MarkGoneOnError(int err) {
  if (err != EAGAIN && err != EWOULDBLOCK && err != EINTR) lineGone = true;
}

// Reads one byte if one is there; marks the line gone on end of file or error.
bool TryReadByte(uint8_t& byte) {
  for (;;) {
    ssize_t n = read(lineFd, &byte, 1);
    if (n == 1) return true;
    if (n == 0) {
      lineGone = true;
      return false;
    }
    if (errno == EINTR) continue;
    MarkGoneOnError(errno);
    return false;
  }
}

bool ModemBits(int& bits) {
  if (!modemBitsReported) return false;
  if (ioctl(lineFd, TIOCMGET, &bits) == 0) return true;
  if (errno == EIO) lineGone = true;
  return false;
}

// Waits for CTS when the line reports it; false when it stays down too long
// or a hang-up signal came (the board kills the door soon after, and the
// line's setting must be restored before that).
bool WaitForClearToSend(double deadline) {
  for (;;) {
    if (ConsoleSignalled()) return false;
    int bits = 0;
    if (!ModemBits(bits)) return !lineGone;
    if ((bits & TIOCM_CTS) != 0) return true;
    if (MonotonicSeconds() >= deadline) return false;
    struct timespec pause {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

// Before each wait for room on the line: with CTS flow control on, CTS is
// waited for too (the kernel's driver paces a line with hardware flow
// control by itself; this catches a modem that holds CTS down for good).
bool ClearToSendHook(double deadline) { return (ctsFlowControl & 1) == 0 || WaitForClearToSend(deadline); }

// Whether the caller's line is to be asked now: at every flush, before every
// wait for input, and otherwise after kBytesBetweenChecks or
// kSecondsBetweenChecks; both kinds of line share the rhythm.
bool LineCheckDue() {
  if (!checkNow && bytesSinceCheck < kBytesBetweenChecks &&
      MonotonicSeconds() - lastCheck < kSecondsBetweenChecks)
    return false;
  checkNow = false;
  bytesSinceCheck = 0;
  lastCheck = MonotonicSeconds();
  return true;
}

}  // namespace

void SerialStart() {
  serialOpen = false;
  lineFd = -1;
  lineGone = false;
  pendingByte = -1;
}

void OpenSerialLine(int port) {
  port = ClampPort(port);
  const std::string& device = portDevice[port];

  // Non-blocking: opening must not wait for carrier, and every wait of the
  // driver has its own bound.
  int fd;
  do {
    fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    FileErrorStop(device, CodeForOpenError(err, device),
                  std::string("cannot open the serial line: ") + std::strerror(err));
  }
  lineFd = fd;
  lineGone = false;
  pendingByte = -1;
  lineErrorCount = 0;

  lineIsTerminal = tcgetattr(fd, &savedSetting) == 0;
  if (lineIsTerminal) {
    struct termios raw = savedSetting;
    // Bytes pass unchanged both ways: no echo, no line editing, no signals
    // from the caller's keys, no CR/NL translation, no software flow control
    // eating the caller's Ctrl-S and Ctrl-Q, no output processing. c_cflag
    // (speed, size, parity, stop bits, modem control) stays as found.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IMAXBEL);
#ifdef IUCLC
    raw.c_iflag &= ~static_cast<tcflag_t>(IUCLC);
#endif
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }

  int bits = 0;
  modemBitsReported = ioctl(fd, TIOCMGET, &bits) == 0;
  carrierSeenAtOpen = modemBitsReported && (bits & TIOCM_CD) != 0;
  // DTR and RTS are held on for the whole visit.
  if (modemBitsReported) {
    int raise = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &raise);
  }
  bytesSinceCheck = 0;
  checkNow = true;

  // Whatever the line held before the door took it over is not for the game.
  uint8_t discard = 0;
  for (int i = 0; i < 65536 && TryReadByte(discard); ++i) {
  }

  serialOpen = true;
  AddExitStep(CloseSerial);
}

void SerialSend(uint8_t byte, int port) {
  const char c = static_cast<char>(byte);
  SerialSendBytes(&c, 1, port);
}

void SerialSendBytes(const char* bytes, size_t count, int) {
  bytesSinceCheck += static_cast<int>(std::min<size_t>(count, kBytesBetweenChecks));
  if (TelnetLineOpen()) return TelnetQueue(bytes, count);
  if (!serialOpen || lineGone) return;
  linePending.append(bytes, count);
}

void SerialFlush() {
  checkNow = true;  // the carrier is asked after every flush
  if (TelnetLineOpen()) return TelnetFlush();
  if (linePending.empty()) return;
  if (serialOpen && !lineGone) {
    WireLine line{lineFd, false, false};
    if (WriteToLine(line, linePending.data(), linePending.size(), kSendWaitSeconds, ClearToSendHook) !=
        WireResult::kDone)
      lineGone = true;
    lastWrite = MonotonicSeconds();
  }
  linePending.clear();
}

bool SerialCharReady(int) {
  if (TelnetLineOpen()) {
    const bool ready = TelnetCharReady();
    if (!ready) checkNow = true;  // the door is about to wait
    return ready;
  }
  if (!serialOpen) return false;
  if (pendingByte >= 0) return true;
  if (lineGone) return false;
  // Asking the line how much it holds leaves the bytes there, so a poll() on
  // SerialPollFd() still sees them.
  int waiting = 0;
  if (ioctl(lineFd, FIONREAD, &waiting) == 0) {
    // Nothing there: the door is about to wait, so the line is asked next.
    if (waiting == 0) checkNow = true;
    return waiting > 0;
  }
  uint8_t byte = 0;
  if (!TryReadByte(byte)) {
    checkNow = true;
    return false;
  }
  pendingByte = byte;
  return true;
}

uint8_t SerialReceive(int) {
  if (TelnetLineOpen()) return TelnetReceive();
  if (!serialOpen) return 0;
  if (pendingByte >= 0) {
    uint8_t byte = static_cast<uint8_t>(pendingByte);
    pendingByte = -1;
    return byte;
  }
  uint8_t byte = 0;
  if (lineGone || !TryReadByte(byte)) return 0;
  return byte;
}

bool CarrierLost(int) {
  if (TelnetLineOpen()) return TelnetLineGone(LineCheckDue());
  if (!serialOpen) return false;
  if (lineGone) return true;
  if (!LineCheckDue()) return false;
  struct pollfd p {lineFd, POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    lineGone = true;
    return true;
  }
  int bits = 0;
  if (carrierSeenAtOpen && ModemBits(bits) && (bits & TIOCM_CD) == 0) lineGone = true;
  return lineGone;
}

void CloseSerial() {
  if (!serialOpen) return;
  SerialFlush();
  if (!lineGone) WaitUntilTaken(lineFd, kLastBytesWaitSeconds, lastWrite);
  serialOpen = false;
  if (lineIsTerminal) tcsetattr(lineFd, TCSANOW, &savedSetting);
  close(lineFd);
  lineFd = -1;
  pendingByte = -1;
}

int SerialPollFd() {
  if (TelnetLineOpen()) return TelnetPollFd();
  return serialOpen ? lineFd : -1;
}

std::string SerialDevicePath(int port) { return portDevice[ClampPort(port)]; }

int SerialPortAddress(int port) { return portTable[ClampPort(port)]; }

uint8_t SerialCtsSetting() { return ctsFlowControl; }

bool ChooseSerialPreset(int port, long address) {
  for (int i = 0; i < kPortCount; ++i) {
    if (kPresetAddress[i] != address) continue;
    portTable[ClampPort(port)] = kPresetAddress[i];
    portDevice[ClampPort(port)] = kPresetDevice[i];
    return true;
  }
  return false;
}

void SetSerialDevice(int port, const std::string& device) { portDevice[ClampPort(port)] = device; }

void SetSerialCts(uint8_t setting) { ctsFlowControl = setting; }
