// Linux console layer of the door runtime.
#include "door/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "door/clock.h"
#include "door/door_state.h"
#include "door/runtime.h"

namespace {

bool gStarted = false;
bool gInSaved = false;
bool gOutSaved = false;
termios gInSavedModes{};
termios gOutSavedModes{};
int gSignalPipe[2] = {-1, -1};
volatile sig_atomic_t gSignalled = 0;
bool gLocalOutputBroken = false;

// Raw bytes read but not yet decoded (an unfinished escape sequence).
uint8_t gRaw[256];
size_t gRawLen = 0;
// Decoded keys not yet taken.
std::string gKeys;

constexpr int kEscapeWaitMs = 50;

// A screen that takes no byte for this long is a caller gone, as on the
// serial line.
constexpr double kDefaultStallLimit = 30.0;
double gStallLimit = kDefaultStallLimit;
// A screen that polls writable has room for at least this much more (a
// pseudo-terminal a nearly empty queue, a socket a third of its buffer),
// so the next bytes are written without asking again: one write per byte,
// not a poll and a write. A pipe that polls writable has a whole free page,
// and a file never makes a write wait.
constexpr size_t kRoomAfterPoll = 128;
constexpr size_t kPipePage = 4096;
size_t gRoomAfterPoll = kRoomAfterPoll;
size_t gRoomLeft = 0;
// A pipe's free room is asked of the pipe itself (what it holds unread
// against its size) rather than by poll(): once a pipe has been polled, the
// kernel wakes its readers on every later write, which makes every byte
// dearer for the rest of the visit. 0 when the screen is not such a pipe.
size_t gPipeSize = 0;

void LearnScreenKind() {
  gRoomAfterPoll = kRoomAfterPoll;
  gPipeSize = 0;
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) != 0) return;
  if (S_ISFIFO(st.st_mode)) {
    gRoomAfterPoll = kPipePage;
    // Bytes written one at a time share a page, except in packet mode.
    int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (size > 0 && flags >= 0 && (flags & O_DIRECT) == 0) gPipeSize = static_cast<size_t>(size);
  }
  // A file, or the null device of a board that shows no local screen.
  if (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3))
    gRoomAfterPoll = SIZE_MAX;
}

// The bytes the screen's pipe takes for sure without waiting: its size less
// what it holds and the two pages a partly read and a partly filled buffer
// may take up. 0 when not known.
size_t PipeRoom() {
  int unread = 0;
  if (gPipeSize == 0 || ioctl(STDOUT_FILENO, FIONREAD, &unread) != 0 || unread < 0) return 0;
  size_t taken = static_cast<size_t>(unread) + 2 * kPipePage;
  return gPipeSize > taken ? gPipeSize - taken : 0;
}

void OnSignal(int) {
  int saved = errno;
  gSignalled = 1;
  if (gSignalPipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
  }
  errno = saved;
}

void SetupSignals() {
  if (pipe(gSignalPipe) == 0) {
    for (int fd : gSignalPipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a write or wait blocked on a stalled line must return
  // so the program can end instead of waiting for the board's kill -9.
  sa.sa_flags = 0;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A caller who hangs up on a stdio door closes our standard output; that
  // is seen as a failed write, not as a signal that kills us unrestored.
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, nullptr);
}

void SetupTerminal() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &gInSavedModes) == 0) {
    gInSaved = true;
    termios raw = gInSavedModes;
    // Every key arrives as typed: no echo, no line editing, no signal keys,
    // no flow control, CR stays CR.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  if (isatty(STDOUT_FILENO) && tcgetattr(STDOUT_FILENO, &gOutSavedModes) == 0) {
    gOutSaved = true;
    termios out = gOutSavedModes;
    // The door sends CR LF itself.
    out.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(STDOUT_FILENO, TCSANOW, &out);
  }
}

void MarkInputClosed() {
  gDoor.localInputClosed = true;
  if (!gDoor.remoteCaller) gDoor.callerGone = true;
}

// Reads what is there (waiting up to timeoutMs for something); true when
// bytes were added.
bool ReadRaw(int timeoutMs) {
  if (gDoor.localInputClosed || gRawLen >= sizeof gRaw) return false;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR && !gSignalled);
  if (r <= 0) return false;
  if (p.revents & POLLNVAL) {
    MarkInputClosed();
    return false;
  }
  ssize_t n;
  do {
    n = read(STDIN_FILENO, gRaw + gRawLen, sizeof gRaw - gRawLen);
  } while (n < 0 && errno == EINTR && !gSignalled);
  if (n > 0) {
    gRawLen += static_cast<size_t>(n);
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) MarkInputClosed();
  return false;
}

void DecodePending(bool final) {
  size_t used = DecodeKeys(gRaw, gRawLen, final, gKeys);
  if (used > 0) {
    std::memmove(gRaw, gRaw + used, gRawLen - used);
    gRawLen -= used;
  }
}

void Pump() {
  ReadRaw(0);
  DecodePending(false);
  // The rest of an escape sequence may still be on its way.
  while (gRawLen > 0) {
    if (!ReadRaw(kEscapeWaitMs)) {
      DecodePending(true);
      break;
    }
    DecodePending(false);
  }
}

// DOS second byte for a VT/xterm "ESC [ n ~" key, 0 when unknown.
uint8_t TildeKey(int n) {
  switch (n) {
    case 1: case 7: return 'G';    // Home
    case 2: return 'R';            // Insert
    case 3: return 'S';            // Delete
    case 4: case 8: return 'O';    // End
    case 5: return 'I';            // Page Up
    case 6: return 'Q';            // Page Down
    case 11: return ';';           // F1..F5
    case 12: return '<';
    case 13: return '=';
    case 14: return '>';
    case 15: return '?';
    case 17: return '@';           // F6..F10
    case 18: return 'A';
    case 19: return 'B';
    case 20: return 'C';
    case 21: return 'D';
    case 23: return 0x85;          // F11, F12
    case 24: return 0x86;
    default: return 0;
  }
}

// DOS second byte for a sequence ending in a letter, 0 when unknown.
uint8_t LetterKey(uint8_t c) {
  switch (c) {
    case 'A': return 'H';   // Up
    case 'B': return 'P';   // Down
    case 'C': return 'M';   // Right
    case 'D': return 'K';   // Left
    case 'H': return 'G';   // Home
    case 'F': return 'O';   // End
    case 'P': return ';';   // F1..F4
    case 'Q': return '<';
    case 'R': return '=';
    case 'S': return '>';
    case 'Z': return 0x0F;  // Shift-Tab
    default: return 0;
  }
}

// The bytes LocalPutBytes could not write at once: waits for room (up to
// the stall limit, or not at all after a signal) and writes them.
[[gnu::noinline]] void PutBytesWaiting(const char* bytes, size_t count) {
  size_t done = 0;
  bool refused = false;
  // Read from the clock only once a wait is needed: the clock costs about
  // as much as the write of a byte.
  double deadline = 0;
  while (done < count) {
    // Room first, so the write cannot block: the wait ends at the stall
    // limit, or at once for a signal (after one, whatever the screen takes
    // at once, such as "No Carrier", is still written).
    bool signalled = gSignalled != 0;
    pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {gSignalPipe[0], POLLIN, 0}};
    int r = 1;
    bool ready = gRoomLeft > 0 && !signalled;
    // (Not after the pipe refused a write: its size may have changed since.)
    if (!ready && !signalled && !refused) {
      gRoomLeft = PipeRoom();
      ready = gRoomLeft > 0;
    }
    if (!ready) {
      nfds_t watched = (!signalled && gSignalPipe[0] >= 0) ? 2 : 1;
      if (deadline == 0) deadline = MonotonicSeconds() + gStallLimit;
      double left = signalled ? 0 : deadline - MonotonicSeconds();
      int ms = left <= 0 ? 0 : static_cast<int>(std::min(left * 1000.0 + 1, 2.0e9));
      r = poll(fds, watched, ms);
      if (r < 0 && errno == EINTR) continue;
      ready = r > 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) != 0;
      if (ready) gRoomLeft = gRoomAfterPoll;
    }
    if (ready) {
      ssize_t n = write(STDOUT_FILENO, bytes + done, std::min(count - done, gRoomLeft));
      if (n > 0) {
        done += static_cast<size_t>(n);
        gRoomLeft -= std::min(gRoomLeft, static_cast<size_t>(n));
        deadline = 0;  // progress restarts the limit
        continue;
      }
      gRoomLeft = 0;  // asked again before the next try
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) refused = true;
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    } else if (r > 0 && !signalled) {
      continue;  // the signal pipe: the next round gives the screen one last chance
    } else if (r == 0 && !signalled && MonotonicSeconds() < deadline) {
      continue;
    }
    // The local screen is gone (a stdio caller hung up), stalled past the
    // limit, or stalled when a signal came: stop writing to it. A caller
    // whose screen it is counts as gone.
    gLocalOutputBroken = true;
    if (!gDoor.remoteCaller || signalled) gDoor.callerGone = true;
    return;
  }
}

}  // namespace

size_t DecodeKeys(const uint8_t* in, size_t len, bool final, std::string& out) {
  size_t i = 0;
  while (i < len) {
    uint8_t b = in[i];
    if (b == 0) {
      ++i;
      continue;
    }
    if (b != 27) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (i + 1 >= len) {
      if (!final) return i;
      out.push_back(27);
      return len;
    }
    uint8_t kind = in[i + 1];
    if (kind == 'O') {
      if (i + 2 >= len) {
        if (!final) return i;
        return len;
      }
      uint8_t key = LetterKey(in[i + 2]);
      if (key != 0) out.push_back(static_cast<char>(key));
      i += 3;
      continue;
    }
    if (kind != '[') {
      out.push_back(27);
      ++i;
      continue;
    }
    size_t j = i + 2;
    if (j < len && in[j] == '[') {
      // Linux console function keys: ESC [ [ A..E.
      if (j + 1 >= len) {
        if (!final) return i;
        return len;
      }
      uint8_t c = in[j + 1];
      if (c >= 'A' && c <= 'E') out.push_back(static_cast<char>(';' + (c - 'A')));
      i = j + 2;
      continue;
    }
    int first = 0;
    bool inFirst = true;
    while (j < len && in[j] >= 0x20 && in[j] <= 0x3F) {
      if (inFirst && in[j] >= '0' && in[j] <= '9') {
        if (first < 1000) first = first * 10 + (in[j] - '0');
      } else {
        inFirst = false;
      }
      ++j;
      if (j - i > 32) break;
    }
    if (j >= len) {
      if (!final) return i;
      return len;
    }
    uint8_t fin = in[j];
    if (fin < 0x40 || fin > 0x7E) {
      // Not a sequence after all: drop what was read and go on from here.
      i = j;
      continue;
    }
    uint8_t key = fin == '~' ? TildeKey(first) : LetterKey(fin);
    if (key != 0) out.push_back(static_cast<char>(key));
    i = j + 1;
  }
  return len;
}

void ConsoleStart() {
  if (gStarted) return;
  gStarted = true;
  SetupSignals();
  SetupTerminal();
  LearnScreenKind();
  if (const char* limit = std::getenv("DOOR_WRITE_STALL_LIMIT")) {
    char* end = nullptr;
    double value = std::strtod(limit, &end);
    if (end != limit && *end == '\0') SetWriteStallLimit(value);
  }
  AddExitStep(ConsoleRestore);
}

void ConsoleRestore() {
  // Reverse order: stdin and stdout may be the same terminal.
  if (gOutSaved) {
    // At once, not after draining: a stalled reader would never let the
    // drain finish. Output already written was processed when written.
    tcsetattr(STDOUT_FILENO, TCSANOW, &gOutSavedModes);
    gOutSaved = false;
  }
  if (gInSaved) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gInSavedModes);
    gInSaved = false;
  }
}

bool ConsoleSignalled() { return gSignalled != 0; }

int ConsoleSignalFd() { return gSignalPipe[0]; }

void ConsoleDrainSignals() {
  if (gSignalPipe[0] < 0) return;
  char buffer[32];
  while (read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
  }
}

void SetWriteStallLimit(double seconds) { gStallLimit = seconds >= 0 ? seconds : kDefaultStallLimit; }

void LocalPutBytes(const char* bytes, size_t count) {
  if (gLocalOutputBroken) return;
  // Most bytes go here: room known, no signal, one write. The waiting is
  // kept apart so that this stays a few instructions per byte.
  if (count <= gRoomLeft && gSignalled == 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, count);
    if (n == static_cast<ssize_t>(count)) {
      gRoomLeft -= count;
      return;
    }
    if (n > 0) {
      gRoomLeft -= static_cast<size_t>(n);
      bytes += n;
      count -= static_cast<size_t>(n);
    }
  }
  PutBytesWaiting(bytes, count);
}

bool LocalInputPending() {
  if (gKeys.empty()) Pump();
  return !gKeys.empty();
}

uint8_t LocalInputTake() {
  if (!LocalInputPending()) return 0;
  uint8_t key = static_cast<uint8_t>(gKeys.front());
  gKeys.erase(0, 1);
  return key;
}

void ResetLocalInput() {
  gRawLen = 0;
  gKeys.clear();
  gDoor.localInputClosed = false;
  gLocalOutputBroken = false;
  gRoomLeft = 0;
  LearnScreenKind();
}
