// Whole visits of a remote caller: door_game in a scratch game directory,
// its serial line a pseudo-terminal named in MODEM.CFG, the test playing the
// caller on the master side while the local screen is read from standard
// output. Standard input is /dev/null: nobody sits at the local keyboard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;

constexpr int kWaitMs = 15000;

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Appends what the fd has; false once it has ended.
bool Drain(int fd, std::string& into) {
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

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A prompt the caller waits for, and the keys typed once it is there.
struct Step {
  std::string waitFor;
  std::string keys;
};

// A new caller: the opening pause, the BBS name, no instructions, a fighter,
// no race information, human, the pause, neutral, keep the roll.
const std::vector<Step> kCreation = {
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

class RemoteVisitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteMinimalWorld(dir_.path());
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    char name[128];
    ASSERT_EQ(ptsname_r(master_, name, sizeof name), 0);
    line_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    SetNonBlocking(master_);
    // Held by the test so the line stays readable after the door lets go.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave_, 0);
    harness::DropFileFields drop;
    drop.remote = true;
    drop.ansi = true;
    drop.lines[21] = "2";  // port index 1; MODEM.CFG names the line for it
    drop_ = harness::WriteDropFile(dir_.path(), drop);
    WriteBytesFile(dir_.File("MODEM.CFG"), line_ + "\r\n0\r\n");
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, out_}) {
      if (fd >= 0) close(fd);
    }
  }

  void StartDoor() {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::string program = harness::DoorGamePath();
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      close(null);
      if (chdir(dir_.path().c_str()) != 0) _exit(90);
      unsetenv("DOOR_IDLE_LIMIT");
      setenv("DOOR_SEED", "1", 1);
      execl(program.c_str(), "door_game", drop_.c_str(), static_cast<char*>(nullptr));
      _exit(91);
    }
    close(out[1]);
    out_ = out[0];
    SetNonBlocking(out_);
  }

  // Reads the caller's side until `text` arrives after what earlier waits
  // found.
  bool CallerSees(const std::string& text) {
    long long end = NowMs() + kWaitMs;
    for (;;) {
      size_t at = caller_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      long long left = end - NowMs();
      if (left <= 0 || master_ < 0) return false;
      pollfd p[2] = {{master_, POLLIN, 0}, {out_, POLLIN, 0}};
      poll(p, 2, static_cast<int>(left < 100 ? left : 100));
      Drain(master_, caller_);
      Drain(out_, local_);  // keeps the door from blocking on a full pipe
    }
  }

  void Play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      ASSERT_TRUE(CallerSees(step.waitFor)) << step.waitFor << "\n" << Printable(caller_);
      CallerTypes(step.keys);
    }
  }

  void CallerTypes(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  void HangUp() {
    close(master_);
    master_ = -1;
  }

  // Waits for the door to end; returns its exit code (-1: killed).
  int Finish() {
    long long end = NowMs() + kWaitMs;
    bool open = true;
    while (open && NowMs() < end) {
      pollfd p[2] = {{out_, POLLIN, 0}, {master_, POLLIN, 0}};
      poll(p, master_ >= 0 ? 2 : 1, 100);
      open = Drain(out_, local_);
      if (master_ >= 0) Drain(master_, caller_);
    }
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && NowMs() < end) usleep(10000);
    if (done == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      ADD_FAILURE() << "door_game did not end\n" << Printable(local_);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Reads the caller's side until it holds `size` bytes (what was sent may
  // still be on its way through the pseudo-terminal when the door ends).
  void CallerReceives(size_t size) {
    long long end = NowMs() + kWaitMs;
    while (caller_.size() < size && NowMs() < end) {
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 100);
      Drain(master_, caller_);
    }
  }

  std::string ModemLine() const { return "Modem at address: " + line_ + " CTS: 0\r\n"; }

  harness::ScratchDir dir_;
  std::string drop_;
  std::string line_;
  int master_ = -1;
  int slave_ = -1;
  int out_ = -1;
  pid_t pid_ = -1;
  std::string caller_;
  std::string local_;
  size_t seen_ = 0;
};

TEST_F(RemoteVisitTest, NewCallerCreatesACharacterReachesTheMenuAndLeaves) {
  StartDoor();
  Play(kCreation);
  Play({{"Command [", "Q"}});
  ASSERT_TRUE(CallerSees("Exiting Program, Returning to BBS"));
  EXPECT_EQ(Finish(), 0);

  // The sysop saw exactly what the caller saw, after the line's own report.
  ASSERT_EQ(local_.rfind(ModemLine(), 0), 0u) << Printable(local_);
  std::string mirrored = local_.substr(ModemLine().size());
  CallerReceives(mirrored.size());
  EXPECT_EQ(caller_, mirrored) << Printable(caller_) << "\n----\n" << Printable(mirrored);
  EXPECT_EQ(caller_.find("\r\r\n"), std::string::npos);
  EXPECT_NE(caller_.find(harness::Colour('9')), std::string::npos);

  auto users = harness::ReadUsers(dir_.path());
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users[0].bbsAlias, "TESTER");
}

TEST_F(RemoteVisitTest, CallerHangingUpMidVisitEndsItWithNoCarrierAndNothingSaved) {
  auto before = harness::Snapshot(dir_.path());
  StartDoor();
  Play(kCreation);
  ASSERT_TRUE(CallerSees("Command ["));
  HangUp();
  EXPECT_EQ(Finish(), 0);
  ASSERT_GE(local_.size(), 12u);
  EXPECT_EQ(local_.substr(local_.size() - 12), "No Carrier\r\n") << Printable(local_);
  EXPECT_EQ(local_.find("Returning to BBS"), std::string::npos);
  // Only the log file, which the drop file makes the door create, is new.
  std::vector<std::string> changed =
      harness::ChangedFiles(before, harness::Snapshot(dir_.path()));
  EXPECT_EQ(changed, std::vector<std::string>{"door.log"});
}

struct BadConfig {
  const char* name;
  const char* file;  // "@" stands for the line's path
  const char* message;
};

class RemoteConfigTest : public RemoteVisitTest, public ::testing::WithParamInterface<BadConfig> {};

TEST_P(RemoteConfigTest, BadModemConfigStopsBeforeAnythingReachesTheCaller) {
  std::string file = GetParam().file;
  if (size_t at = file.find('@'); at != std::string::npos) file.replace(at, 1, line_);
  WriteBytesFile(dir_.File("MODEM.CFG"), file);
  auto before = harness::Snapshot(dir_.path());
  StartDoor();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(local_, std::string(GetParam().message) + "\r\n");
  // Anything sent would be on its way by now; give it a moment to show.
  pollfd p{master_, POLLIN, 0};
  poll(&p, 1, 200);
  Drain(master_, caller_);
  EXPECT_EQ(caller_, "");
  std::vector<std::string> changed =
      harness::ChangedFiles(before, harness::Snapshot(dir_.path()));
  for (const std::string& name : changed) EXPECT_EQ(name, "door.log");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RemoteConfigTest,
    ::testing::Values(BadConfig{"Address", "COM2\r\n0\r\n", "Invalid address in MODEM.CFG."},
                      BadConfig{"Cts", "@\r\nyes\r\n", "Invalid cts in MODEM.CFG."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
