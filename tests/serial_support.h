// Shared by the serial-line and telnet tests: bounded waits on file
// descriptors, a pseudo-terminal pair standing in for the caller's line, the
// reader that plays one end of a conversation, and the keys of a new caller.
// Every wait is bounded, generously, so that a slow or busy machine is not
// mistaken for a fault while a door that hangs still fails the test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace serial_support {

// The bound of every single wait (one prompt, one process ending).
constexpr int kWaitMs = 30000;

inline long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Appends what the fd has; false once it has ended (end of file or error).
inline bool Drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return !(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK));
  }
}

inline void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Waits (bounded) until the fd has something to read or has ended.
inline void WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  poll(&p, 1, kWaitMs);
}

// A pseudo-terminal pair: the master is the caller's end (non-blocking), the
// slave the line the door opens by its path. The test keeps the slave open
// too, so the line's setting can be read at any time and the master does not
// see a hang-up when the door lets go of the line.
struct PseudoLine {
  int master = -1;
  int slave = -1;
  std::string path;
};

// False (with the reason added as a test failure) when no pair can be made.
inline bool OpenPseudoLine(PseudoLine& line) {
  line.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    return false;
  }
  char name[128];
  if (ptsname_r(line.master, name, sizeof name) != 0) {
    ADD_FAILURE() << "no pseudo-terminal name";
    return false;
  }
  line.path = name;
  fcntl(line.master, F_SETFD, FD_CLOEXEC);
  SetNonBlocking(line.master);
  line.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line.slave < 0) {
    ADD_FAILURE() << "cannot open " << name;
    return false;
  }
  return true;
}

// Starts `program` in `dir` with the drop file as its one argument, standard
// input /dev/null (nobody at the local keyboard), DOOR_SEED 1 and the usual
// idle limit; its standard output (the local screen) is read from
// *localScreen. Returns the process id, -1 when it cannot be started.
inline pid_t StartDoorProgram(const std::string& program, const std::string& dir, const std::string& drop,
                              int* localScreen) {
  int out[2];
  if (pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    close(null);
    if (chdir(dir.c_str()) != 0) _exit(90);
    unsetenv("DOOR_IDLE_LIMIT");
    setenv("DOOR_SEED", "1", 1);
    std::string name = program.substr(program.find_last_of('/') + 1);
    execl(program.c_str(), name.c_str(), drop.c_str(), static_cast<char*>(nullptr));
    _exit(91);
  }
  close(out[1]);
  *localScreen = out[0];
  return pid;
}

// Waits (bounded) for the process to end and reaps it; its exit code, or -1
// when it was killed by a signal or had to be killed because it did not end.
inline int WaitForExit(pid_t pid, bool* hung = nullptr) {
  long long end = NowMs() + kWaitMs;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && NowMs() < end) usleep(10000);
  if (hung != nullptr) *hung = done == 0;
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A prompt one end waits for, and the keys typed once it is there.
struct Step {
  std::string waitFor;
  std::string keys;
};

// A new caller: the opening pause, the BBS name, no instructions, a fighter,
// no race information, human, the pause, neutral, keep the roll. The main
// menu's prompt comes next.
inline const std::vector<Step>& NewFighterSteps() {
  static const std::vector<Step> steps = {
      {"(-*-)", " "},
      {")lias?", "B"},
      {"Instructions? [Y/N]: ", "N"},
      {"625xp\r\n", "F"},
      {"Races?! [Y/N]:", "N"},
      {"and Crab:", "H"},
      {"(-*-)", " "},
      {"vil\r\n", "N"},
      {"Keep these Stats?", "Y"},
  };
  return steps;
}

// The new caller's character is in users.dat under the drop file's alias.
inline void ExpectNewCallerSaved(const std::string& dir) {
  auto users = harness::ReadUsers(dir);
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users[0].bbsAlias, "TESTER");
}

// The local screen's last line is the one a visit whose caller is gone ends
// with.
inline void ExpectEndsWithNoCarrier(const std::string& local) {
  const std::string last = "No Carrier\r\n";
  ASSERT_GE(local.size(), last.size()) << harness::Printable(local);
  EXPECT_EQ(local.substr(local.size() - last.size()), last) << harness::Printable(local);
}

// One end of a conversation: what arrives on the fd gathers in `seen`, and
// each awaited text is looked for after the one found before it. The fd is
// made non-blocking and closed with the reader.
class Stream {
 public:
  Stream() = default;
  explicit Stream(int fd) { Attach(fd); }
  ~Stream() { Close(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  void Attach(int fd) {
    Close();
    fd_ = fd;
    if (fd_ >= 0) SetNonBlocking(fd_);
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

  // Reads until `text` arrives (bounded); false when it does not, or when
  // the other end closes first. `alsoDrain` is read meanwhile, so that a
  // process writing to both does not block on the one not watched.
  bool Sees(const std::string& text, Stream* alsoDrain = nullptr) {
    long long end = NowMs() + kWaitMs;
    for (;;) {
      size_t at = seen.find(text, cursor_);
      if (at != std::string::npos) {
        cursor_ = at + text.size();
        return true;
      }
      long long left = end - NowMs();
      if (left <= 0 || fd_ < 0) return false;
      PollWith(alsoDrain, static_cast<int>(left < 100 ? left : 100));
      bool open = Drain(fd_, seen);
      if (alsoDrain != nullptr) alsoDrain->DrainSome();
      if (!open && seen.find(text, cursor_) == std::string::npos) return false;
    }
  }

  // Reads until the other end closes (bounded), draining `alsoDrain` too.
  void ReadToEnd(Stream* alsoDrain = nullptr) {
    long long end = NowMs() + kWaitMs;
    while (fd_ >= 0 && NowMs() < end) {
      PollWith(alsoDrain, 100);
      bool open = Drain(fd_, seen);
      if (alsoDrain != nullptr) alsoDrain->DrainSome();
      if (!open) return;
    }
  }

  // Reads until `size` bytes have arrived in all (bounded): what was sent may
  // still be on its way when the sender ends.
  void ReadUpTo(size_t size) {
    long long end = NowMs() + kWaitMs;
    while (fd_ >= 0 && seen.size() < size && NowMs() < end) {
      PollWith(nullptr, 100);
      if (!Drain(fd_, seen)) return;
    }
  }

  void DrainSome() {
    if (fd_ >= 0) Drain(fd_, seen);
  }

  void Types(const std::string& keys) {
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for each prompt and answers it.
  void Play(const std::vector<Step>& steps, Stream* alsoDrain = nullptr) {
    for (const Step& step : steps) {
      ASSERT_TRUE(Sees(step.waitFor, alsoDrain))
          << "waiting for " << harness::Printable(step.waitFor) << "\n"
          << harness::Printable(seen);
      Types(step.keys);
    }
  }

  std::string seen;

 private:
  void PollWith(Stream* other, int ms) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {other != nullptr ? other->fd_ : -1, POLLIN, 0}};
    poll(p, 2, ms);
  }

  int fd_ = -1;
  size_t cursor_ = 0;
};

}  // namespace serial_support
