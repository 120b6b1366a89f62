// A caller whose screen stops taking output: a hang-up or stop signal still
// ends the door at once, with the terminal restored and nothing saved, and a
// screen that takes nothing for the stall limit counts as a caller gone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>

#include <csignal>
#include <map>
#include <string>

#include "serial_support.h"
#include "tests/harness/harness.h"

using namespace harness;
using serial_support::NowMs;

namespace {

enum class Screen { PseudoTerminal, Socket, Pipe };

const char* NameOf(Screen s) {
  switch (s) {
    case Screen::PseudoTerminal: return "pseudo-terminal";
    case Screen::Socket: return "socket";
    case Screen::Pipe: return "pipe";
  }
  return "?";
}

struct StalledVisit {
  GameDir g;
  std::string dropPath = g.Write(DropFileFields{});
  std::map<std::string, std::string> before = Snapshot(g.dir.path());
  int callerEnd = -1;  // never read: the stall
  int doorEnd = -1;
  int keys[2] = {-1, -1};  // a pipe screen's keyboard: open, and silent
  termios setting{};
  pid_t pid = -1;

  // The door's end is filled to the brim before the door starts, so its very
  // first output blocks.
  explicit StalledVisit(Screen screen, const char* stallLimit = nullptr) {
    if (screen == Screen::PseudoTerminal) {
      serial_support::PseudoLine line;
      if (!serial_support::OpenPseudoLine(line)) return;
      callerEnd = line.master;
      doorEnd = line.slave;
      tcgetattr(doorEnd, &setting);
      setting.c_lflag |= ECHO | ICANON | ISIG;  // cooked, as a board leaves it
      setting.c_oflag |= OPOST | ONLCR;
      tcsetattr(doorEnd, TCSANOW, &setting);
      tcgetattr(doorEnd, &setting);
    } else if (screen == Screen::Socket) {
      int pair[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
      callerEnd = pair[0];
      doorEnd = pair[1];
    } else {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0 || pipe2(keys, O_CLOEXEC) != 0) return;
      callerEnd = ends[0];
      doorEnd = ends[1];
    }
    int flags = fcntl(doorEnd, F_GETFL);
    fcntl(doorEnd, F_SETFL, flags | O_NONBLOCK);
    // A pseudo-terminal moves what it holds on to the other side a little
    // later, so it is full only once it stays full for a while.
    std::string block(4096, 'x');
    for (int quiet = 0; quiet < 5;) {
      bool took = false;
      while (write(doorEnd, block.data(), block.size()) > 0) took = true;
      quiet = took ? 0 : quiet + 1;
      usleep(20000);
    }
    fcntl(doorEnd, F_SETFL, flags);  // the board hands over a blocking line

    pid = fork();
    if (pid == 0) {
      dup2(screen == Screen::Pipe ? keys[0] : doorEnd, 0);
      dup2(doorEnd, 1);
      if (chdir(g.dir.path().c_str()) != 0) _exit(120);
      setenv("DOOR_SEED", "1", 1);
      if (stallLimit != nullptr) setenv("DOOR_WRITE_STALL_LIMIT", stallLimit, 1);
      std::string program = DoorGamePath();
      execl(program.c_str(), program.c_str(), dropPath.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
  }
  ~StalledVisit() {
    for (int fd : {callerEnd, doorEnd, keys[0], keys[1]})
      if (fd >= 0) close(fd);
  }

  // The door is blocked in its first write once it has taken the line over.
  void WaitUntilRaw() const {
    long long end = NowMs() + serial_support::kWaitMs;
    termios now{};
    while (NowMs() < end) {
      if (tcgetattr(doorEnd, &now) != 0 || (now.c_lflag & ICANON) == 0) break;
      usleep(5000);
    }
    usleep(100000);
  }
};

}  // namespace

TEST(ProgramStall, ASignalEndsTheDoorWhileItsOutputIsBlocked) {
  for (Screen screen : {Screen::PseudoTerminal, Screen::Socket, Screen::Pipe}) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(NameOf(screen)) + ", signal " + std::to_string(sig));
      StalledVisit v(screen);
      ASSERT_GT(v.pid, 0);
      v.WaitUntilRaw();
      long long sent = NowMs();
      kill(v.pid, sig);
      bool hung = false;
      int code = serial_support::WaitForExit(v.pid, &hung);
      ASSERT_FALSE(hung);
      EXPECT_EQ(code, 0);
      EXPECT_LT(NowMs() - sent, 1000);
      if (screen == Screen::PseudoTerminal) {
        termios after{};
        ASSERT_EQ(tcgetattr(v.doorEnd, &after), 0);
        EXPECT_EQ(after.c_lflag, v.setting.c_lflag);
        EXPECT_EQ(after.c_iflag, v.setting.c_iflag);
        EXPECT_EQ(after.c_oflag, v.setting.c_oflag);
      }
      EXPECT_EQ(ChangedGameFiles(v.before, Snapshot(v.g.dir.path())), std::vector<std::string>{});
    }
  }
}

TEST(ProgramStall, AScreenThatTakesNothingForTheStallLimitIsACallerGone) {
  for (Screen screen : {Screen::PseudoTerminal, Screen::Socket, Screen::Pipe}) {
    SCOPED_TRACE(NameOf(screen));
    StalledVisit v(screen, "0.3");
    ASSERT_GT(v.pid, 0);
    bool hung = false;
    int code = serial_support::WaitForExit(v.pid, &hung);
    ASSERT_FALSE(hung);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ChangedGameFiles(v.before, Snapshot(v.g.dir.path())), std::vector<std::string>{});
  }
}

// A signal in the middle of a visit, after the character has moved and
// spent a turn in memory, ends it as a hang-up: nothing of the visit is
// saved.
TEST(ProgramStall, ASignalAfterAChangeInMemorySavesNothing) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    GameDir g;
    const std::string drop = g.Write(DropFileFields{});
    const auto before = Snapshot(g.dir.path());
    RunOptions o;
    o.workDir = g.dir.path();
    o.args = {drop};
    o.keys = "     E     N";
    o.steps = {KeyStep{"You have 99 turns left", 0.1, "", nullptr, sig}};
    RunResult r = harness::Run(o);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.transcript.find("You have 99 turns left"), std::string::npos) << Printable(r.transcript);
    ASSERT_GE(r.transcript.size(), 12u);
    EXPECT_EQ(r.transcript.substr(r.transcript.size() - 12), "No Carrier\r\n") << Printable(r.transcript);
    EXPECT_EQ(ChangedGameFiles(before, Snapshot(g.dir.path())), std::vector<std::string>{});
  }
}
