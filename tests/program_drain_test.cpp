// A board that stops reading the door's output the moment the door has
// exited: the door waits (at most a second) until its caller's line has
// taken everything, so the closing screen's last lines are not lost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "serial_support.h"
#include "tests/harness/harness.h"

using namespace harness;

namespace {

enum class Screen { Pipe, Socket };

struct SlowBoardRun {
  std::string seen;
  int exitCode = -1;
  long long msAfterLastByte = 0;  // how long the door stayed once all was read
};

// Runs the visit with `keys` on standard input (kept open) and standard
// output read 32 bytes every 10 ms, as a slow board reads; once the door
// has exited, nothing more is read.
SlowBoardRun RunWithSlowBoard(const GameDir& g, const std::string& drop, const std::string& keys, Screen screen) {
  int out[2], in[2];
  if (screen == Screen::Pipe) {
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  } else {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out), 0);
  }
  EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (chdir(g.dir.path().c_str()) != 0) _exit(120);
    setenv("DOOR_SEED", "1", 1);
    std::string program = DoorGamePath();
    execl(program.c_str(), program.c_str(), drop.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  close(out[1]);
  close(in[0]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  SlowBoardRun r;
  long long lastByte = serial_support::NowMs();
  for (long long end = serial_support::NowMs() + serial_support::kWaitMs; serial_support::NowMs() < end;) {
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    char buffer[32];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      r.seen.append(buffer, static_cast<size_t>(n));
      lastByte = serial_support::NowMs();
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      r.msAfterLastByte = serial_support::NowMs() - lastByte;
      pid = -1;
      break;
    }
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  close(in[1]);
  return r;
}

TEST(ProgramDrain, ASlowBoardGetsTheWholeClosingScreen) {
  for (Screen screen : {Screen::Pipe, Screen::Socket}) {
    SCOPED_TRACE(screen == Screen::Pipe ? "pipe" : "socket");
    GameDir g;
    std::string drop = g.Write(DropFileFields{});
    const std::string keys = "  Q";
    RunResult fast = RunDoorGame(g.dir.path(), drop, keys);
    ASSERT_EQ(fast.exitCode, 0);
    ASSERT_GT(fast.transcript.size(), 64u);
    SlowBoardRun slow = RunWithSlowBoard(g, drop, keys, screen);
    EXPECT_EQ(slow.exitCode, 0);
    EXPECT_EQ(slow.seen, fast.transcript);
    // The door leaves as soon as the board has it all.
    EXPECT_LT(slow.msAfterLastByte, 500);
  }
}

}  // namespace
