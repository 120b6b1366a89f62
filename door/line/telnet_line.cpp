#include "door/line/telnet_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>

#include "door/base/clock.h"
#include "door/base/stop.h"
#include "door/base/wire.h"

namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kWill = 251;
constexpr uint8_t kDont = 254;
// A connection that takes this long to accept a byte has no caller left.
constexpr double kSendWaitSeconds = 30.0;

int socketFd = -1;
bool gone = false;
TelnetDecoder decoder;
std::deque<uint8_t> waiting;
std::string& pending = *new std::string;  // gathered for the caller, IAC doubled

// Takes whatever the socket holds now into the queue of data bytes.
void Fill() {
  if (socketFd < 0 || gone) return;
  uint8_t buffer[512];
  for (;;) {
    ssize_t n = recv(socketFd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      std::string data;
      decoder.Feed(buffer, static_cast<size_t>(n), data);
      for (char c : data) waiting.push_back(static_cast<uint8_t>(c));
      if (static_cast<size_t>(n) < sizeof buffer) return;
      continue;
    }
    if (n == 0) {
      gone = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) gone = true;
    return;
  }
}

}  // namespace

void TelnetDecoder::Feed(const uint8_t* in, size_t len, std::string& out) {
  for (size_t i = 0; i < len; ++i) {
    const uint8_t b = in[i];
    switch (state) {
      case kData:
      case kAfterCr:
        if (b == kIac) {
          state = kCommand;
          break;
        }
        // Enter arrives as CR LF or CR NUL; the door wants the CR alone.
        if (state == kAfterCr && (b == '\n' || b == 0)) {
          state = kData;
          break;
        }
        out.push_back(static_cast<char>(b));
        state = b == '\r' ? kAfterCr : kData;
        break;
      case kCommand:
        if (b == kIac) {
          out.push_back(static_cast<char>(kIac));
          state = kData;
        } else if (b == kSb) {
          state = kSub;
        } else if (b >= kWill && b <= kDont) {
          state = kOption;
        } else {
          state = kData;  // a two-byte command: nothing for the game
        }
        break;
      case kOption: state = kData; break;
      case kSub: state = b == kIac ? kSubCommand : kSub; break;
      case kSubCommand: state = b == kSe ? kData : kSub; break;
    }
  }
}

std::string OpenTelnetLine(int fd) {
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return "is not an open descriptor";
  if (!S_ISSOCK(info.st_mode)) return "is not a socket";
  int type = 0;
  socklen_t size = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) {
    return "is not a connected stream socket";
  }
  // The door's own programs must not inherit the caller's connection.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  socketFd = fd;
  gone = false;
  decoder = TelnetDecoder{};
  waiting.clear();
  AddExitStep(CloseTelnetLine);
  return "";
}

bool TelnetLineOpen() { return socketFd >= 0; }

void TelnetSend(uint8_t byte) {
  const char c = static_cast<char>(byte);
  TelnetQueue(&c, 1);
}

void TelnetQueue(const char* bytes, size_t count) {
  if (socketFd < 0 || gone) return;
  for (size_t i = 0; i < count; ++i) {
    pending.push_back(bytes[i]);
    if (static_cast<uint8_t>(bytes[i]) == kIac) pending.push_back(bytes[i]);
  }
}

void TelnetFlush() {
  if (pending.empty()) return;
  if (socketFd >= 0 && !gone) {
    WireLine line{socketFd, true, false, false};
    if (WriteToLine(line, pending.data(), pending.size(), kSendWaitSeconds) != WireResult::kDone) gone = true;
  }
  pending.clear();
}

bool TelnetCharReady() {
  if (waiting.empty()) Fill();
  return !waiting.empty();
}

uint8_t TelnetReceive() {
  if (!TelnetCharReady()) return 0;
  uint8_t b = waiting.front();
  waiting.pop_front();
  return b;
}

bool TelnetLineGone(bool ask) {
  if (socketFd < 0) return false;
  if (ask && !gone && waiting.empty()) {
    pollfd p{socketFd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
      if ((p.revents & (POLLERR | POLLNVAL)) != 0) gone = true;
      // Readable may mean closed: a read tells, keeping any data it finds.
      else if ((p.revents & (POLLIN | POLLHUP)) != 0) Fill();
    }
  }
  // Keys the caller sent before hanging up are still played.
  return gone && waiting.empty();
}

int TelnetPollFd() { return socketFd; }

void CloseTelnetLine() {
  if (socketFd < 0) return;
  TelnetFlush();
  if (!gone) WaitUntilTaken(socketFd, kLastBytesWaitSeconds, 0);
  close(socketFd);
  socketFd = -1;
}
