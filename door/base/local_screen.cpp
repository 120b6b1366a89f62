// The local screen's writes: never blocked past a signal or the stall limit.
#include "door/base/local_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "door/base/clock.h"
#include "door/base/door_state.h"
#include "door/base/stop.h"

namespace {

bool gLocalOutputBroken = false;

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
    bool signalled = ConsoleSignalled();
    pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {ConsoleSignalFd(), POLLIN, 0}};
    int r = 1;
    bool ready = gRoomLeft > 0 && !signalled;
    // (Not after the pipe refused a write: its size may have changed since.)
    if (!ready && !signalled && !refused) {
      gRoomLeft = PipeRoom();
      ready = gRoomLeft > 0;
    }
    if (!ready) {
      nfds_t watched = (!signalled && fds[1].fd >= 0) ? 2 : 1;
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

void StartLocalScreen() {
  LearnScreenKind();
  if (const char* limit = std::getenv("DOOR_WRITE_STALL_LIMIT")) {
    char* end = nullptr;
    double value = std::strtod(limit, &end);
    if (end != limit && *end == '\0') SetWriteStallLimit(value);
  }
}

void SetWriteStallLimit(double seconds) { gStallLimit = seconds >= 0 ? seconds : kDefaultStallLimit; }

void LocalPutBytes(const char* bytes, size_t count) {
  if (gLocalOutputBroken) return;
  // Most bytes go here: room known, no signal, one write. The waiting is
  // kept apart so that this stays a few instructions per byte.
  if (count <= gRoomLeft && !ConsoleSignalled()) {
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

void LocalWrite(std::string_view text) { LocalPutBytes(text.data(), text.size()); }

void LocalLine(std::string_view text) {
  LocalWrite(text);
  LocalWrite("\r\n");
}

void ResetLocalScreen() {
  gLocalOutputBroken = false;
  gRoomLeft = 0;
  LearnScreenKind();
}
