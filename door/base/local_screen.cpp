// The local screen's writes: gathered, then written in as few writes as the
// screen takes, never blocked past a signal or the stall limit.
#include "door/base/local_screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "door/base/clock.h"
#include "door/base/door_state.h"
#include "door/base/stop.h"
#include "door/base/wire.h"

namespace {

bool gLocalOutputBroken = false;

// A screen that takes no byte for this long is a caller gone, as on the
// serial line.
constexpr double kDefaultStallLimit = 30.0;
double gStallLimit = kDefaultStallLimit;


std::string& gPending = *new std::string;
double gLastWrite = 0;  // when the screen was last written, on the monotonic clock

// Standard output as it was when last looked at, and the descriptor the
// screen is written through: a file of its own opened on the same pipe or
// terminal without blocking (standard output's own flags are shared with
// the board and stay as they are), or standard output itself.
struct Screen {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  dev_t rdev = 0;
  WireLine line;
  int ownFd = -1;
};
Screen gScreen;

void LearnScreenKind() {
  if (gScreen.ownFd >= 0) close(gScreen.ownFd);
  gScreen = Screen{};
  gScreen.known = true;
  gScreen.line.fd = STDOUT_FILENO;
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) != 0) return;
  gScreen.device = st.st_dev;
  gScreen.inode = st.st_ino;
  gScreen.rdev = st.st_rdev;
  // A file, or the null device of a board that shows no local screen,
  // never makes a write wait.
  if (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3)) {
    gScreen.line.askFirst = false;
    return;
  }
  if (S_ISSOCK(st.st_mode)) {
    gScreen.line.socket = true;
    gScreen.line.askFirst = false;
    return;
  }
  // A pipe refuses a write it has no room for; a terminal is asked first.
  gScreen.line.askFirst = !S_ISFIFO(st.st_mode);
  int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    gScreen.ownFd = fd;
    gScreen.line.fd = fd;
  } else {
    gScreen.line.blocking = true;
  }
}

// Standard output may have been pointed elsewhere since (tests do).
void CheckScreen() {
  struct stat st {};
  if (!gScreen.known || fstat(STDOUT_FILENO, &st) != 0 || st.st_dev != gScreen.device ||
      st.st_ino != gScreen.inode || st.st_rdev != gScreen.rdev)
    LearnScreenKind();
}

void Write(const char* bytes, size_t count) {
  if (gLocalOutputBroken || count == 0) return;
  CheckScreen();
  WireResult r = WriteToLine(gScreen.line, bytes, count, gStallLimit);
  gLastWrite = MonotonicSeconds();
  if (r == WireResult::kDone) return;
  // The local screen is gone (a stdio caller hung up), stalled past the
  // limit, or stalled when a signal came: stop writing to it. A caller
  // whose screen it is counts as gone.
  gLocalOutputBroken = true;
  if (!gDoor.remoteCaller || r == WireResult::kSignalled) gDoor.callerGone = true;
}

}  // namespace

void StartLocalScreen() {
  LearnScreenKind();
  if (const char* limit = std::getenv("DOOR_WRITE_STALL_LIMIT")) {
    char* end = nullptr;
    double value = std::strtod(limit, &end);
    if (end != limit && *end == '\0') SetWriteStallLimit(value);
  }
}

void SetWriteStallLimit(double seconds) { gStallLimit = seconds >= 0 ? seconds : kDefaultStallLimit; }

void LocalQueue(const char* bytes, size_t count) {
  // Whatever way the program ends, what gathered goes out (once added, the
  // step stays until the exit steps run).
  if (gPending.empty()) AddExitStep(FinishLocalScreen);
  gPending.append(bytes, count);
}

size_t LocalPending() { return gPending.size(); }

void LocalFlush() {
  if (gPending.empty()) return;
  Write(gPending.data(), gPending.size());
  gPending.clear();
}

void LocalPutBytes(const char* bytes, size_t count) {
  LocalQueue(bytes, count);
  LocalFlush();
}

void FinishLocalScreen() {
  LocalFlush();
  // Where the screen is the caller's line, the caller reads the last lines
  // before the board takes the line back.
  if (!gDoor.remoteCaller && !gLocalOutputBroken) WaitUntilTaken(STDOUT_FILENO, kLastBytesWaitSeconds, gLastWrite);
}

void LocalWrite(std::string_view text) { LocalPutBytes(text.data(), text.size()); }

void LocalLine(std::string_view text) {
  LocalQueue(text.data(), text.size());
  LocalPutBytes("\r\n", 2);
}

void ResetLocalScreen() {
  LocalFlush();
  gLocalOutputBroken = false;
  LearnScreenKind();
}
