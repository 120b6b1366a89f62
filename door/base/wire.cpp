// The one write loop of every line: the local screen, the serial line and
// the telnet socket.
#include "door/base/wire.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "door/base/clock.h"
#include "door/base/stop.h"

namespace {

// What a descriptor that may block takes for sure once poll() says it is
// writable: a pseudo-terminal or a socket a nearly empty queue.
constexpr size_t kRoomAfterPoll = 128;

ssize_t WriteOnce(const WireLine& line, const char* bytes, size_t count) {
  if (line.socket) return send(line.fd, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL);
  return write(line.fd, bytes, count);
}

}  // namespace

WireResult WriteToLine(const WireLine& line, const char* bytes, size_t count, double stallSeconds,
                       bool (*waitHook)(double deadline)) {
  size_t done = 0;
  size_t room = line.askFirst ? 0 : count;
  bool askedAfterSignal = false;
  bool refused = false;  // the line did not take a write: it is full
  // The clock is read only once a wait is needed.
  double deadline = 0;
  while (done < count) {
    const bool signalled = ConsoleSignalled();
    if (room > 0) {
      ssize_t n = WriteOnce(line, bytes + done, std::min(count - done, room));
      if (n > 0) {
        done += static_cast<size_t>(n);
        if (line.blocking) room -= std::min(room, static_cast<size_t>(n));
        deadline = 0;  // progress restarts the limit
        continue;
      }
      if (n < 0 && errno == EINTR && !signalled) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return WireResult::kFailed;
      refused = refused || errno == EAGAIN || errno == EWOULDBLOCK;
      room = 0;
    }
    // After a stop signal the line gets what it takes at once (such as the
    // end of a screen), and no wait.
    if (signalled && (askedAfterSignal || (!line.blocking && done > 0))) return WireResult::kSignalled;
    int ms = 0;
    if (signalled) {
      askedAfterSignal = true;
    } else {
      if (deadline == 0) deadline = MonotonicSeconds() + stallSeconds;
      if (refused && waitHook != nullptr && !waitHook(deadline))
        return ConsoleSignalled() ? WireResult::kSignalled : WireResult::kStalled;
      double left = deadline - MonotonicSeconds();
      if (left <= 0) return WireResult::kStalled;
      ms = static_cast<int>(std::min(left * 1000.0 + 1, 2.0e9));
    }
    // The signal pipe wakes the wait even for a signal that came just
    // before it began.
    pollfd fds[2] = {{line.fd, POLLOUT, 0}, {ConsoleSignalFd(), POLLIN, 0}};
    nfds_t watched = !signalled && fds[1].fd >= 0 ? 2 : 1;
    int r = poll(fds, watched, ms);
    if (r < 0 && errno != EINTR) return WireResult::kFailed;
    if (r > 0 && (fds[0].revents & (POLLERR | POLLNVAL)) != 0) return WireResult::kFailed;
    if (r > 0 && (fds[0].revents & (POLLOUT | POLLHUP)) != 0) {
      room = line.blocking ? kRoomAfterPoll : count - done;
    } else if (!line.blocking && r != 0) {
      room = count - done;  // woken by a signal: the next write tells
    }
  }
  return WireResult::kDone;
}

void WaitUntilTaken(int fd, double seconds, double lastWrite) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return;
  // The slaves of the kernel's pseudo-terminals (/dev/pts/N).
  if (S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143) {
    if (lastWrite <= 0) return;
    double left = std::min(lastWrite + kPseudoTerminalGrace, MonotonicSeconds() + seconds) - MonotonicSeconds();
    if (left <= 0 || ConsoleSignalled()) return;
    pollfd p{ConsoleSignalFd(), POLLIN, 0};
    poll(&p, p.fd >= 0 ? 1 : 0, static_cast<int>(left * 1000.0) + 1);
    return;
  }
  // A pipe tells what it holds unread; a terminal and a socket what they
  // have not sent yet.
  unsigned long request;
  if (S_ISFIFO(st.st_mode)) request = FIONREAD;
  else if (S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode)) request = TIOCOUTQ;
  else return;
  const double deadline = MonotonicSeconds() + seconds;
  for (;;) {
    int queued = 0;
    if (ioctl(fd, request, &queued) != 0 || queued <= 0) return;
    if (ConsoleSignalled() || MonotonicSeconds() >= deadline) return;
    timespec pause{0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}
