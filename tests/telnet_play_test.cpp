// Playing over telnet on 127.0.0.1, the two ways the README describes:
// door_game as a stdio door started by telnetd for one connection that socat
// accepts, driven by the telnet client on a pseudo-terminal; and door_game
// with a remote caller on a serial line that socat bridges from a TCP port
// to a pseudo-terminal named in MODEM.CFG. Every process is bounded in time
// and ends by itself when the visit ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;

constexpr int kWaitMs = 20000;

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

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

// The program's full path from PATH and the system directories, or "".
std::string FindProgram(const std::string& name) {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

// A port on 127.0.0.1 that nobody listens on at this moment.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  close(s);
  return port;
}

// True once something listens on the port: binding it then fails. A probe
// connection would take the listener's only caller.
bool WaitListening(int port, pid_t listener) {
  long long end = NowMs() + kWaitMs;
  while (NowMs() < end) {
    if (waitpid(listener, nullptr, WNOHANG) == listener) return false;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    int r = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int err = errno;
    close(s);
    if (r != 0 && err == EADDRINUSE) return true;
    usleep(20000);
  }
  return false;
}

// Starts argv[0] in dir with standard input and output as given (-1: the
// null device) and standard error into `errFd`.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir, int inFd, int outFd,
            int errFd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null = open("/dev/null", O_RDWR);
  dup2(inFd >= 0 ? inFd : null, 0);
  dup2(outFd >= 0 ? outFd : null, 1);
  dup2(errFd >= 0 ? errFd : null, 2);
  if (chdir(dir.c_str()) != 0) _exit(90);
  unsetenv("DOOR_IDLE_LIMIT");
  setenv("DOOR_SEED", "1", 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(91);
}

// Waits for the process; its exit code, or -1 when it had to be killed.
int WaitFor(pid_t pid) {
  long long end = NowMs() + kWaitMs;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && NowMs() < end) usleep(10000);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until no process has `dir` as its working directory.
bool WaitUntilNothingRunsIn(const std::string& dir) {
  std::string wanted = std::filesystem::canonical(dir).string();
  long long end = NowMs() + kWaitMs;
  while (NowMs() < end) {
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ec;
      auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", ec);
      if (!ec && cwd.string() == wanted) found = true;
    }
    if (!found) return true;
    usleep(20000);
  }
  return false;
}

struct Step {
  std::string waitFor;
  std::string keys;
};

// A new caller creates a fighter and leaves from the main menu.
const std::vector<Step> kVisit = {
    {"(-*-)", " "},
    {")lias?", "B"},
    {"Instructions? [Y/N]: ", "N"},
    {"625xp\r\n", "F"},
    {"Races?! [Y/N]:", "N"},
    {"and Crab:", "H"},
    {"(-*-)", " "},
    {"vil\r\n", "N"},
    {"Keep these Stats?", "Y"},
    {"Command [", "Q"},
};

// The caller's end of a connection: a file descriptor that carries what the
// caller sees and takes what the caller types.
class Caller {
 public:
  explicit Caller(int fd) : fd_(fd) { SetNonBlocking(fd_); }
  ~Caller() { Close(); }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  bool Sees(const std::string& text) {
    long long end = NowMs() + kWaitMs;
    for (;;) {
      size_t at = seen.find(text, cursor_);
      if (at != std::string::npos) {
        cursor_ = at + text.size();
        return true;
      }
      long long left = end - NowMs();
      if (left <= 0 || fd_ < 0) return false;
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
      if (!Drain(fd_, seen) && seen.find(text, cursor_) == std::string::npos) return false;
    }
  }

  void Types(const std::string& keys) {
    ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  void Play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      ASSERT_TRUE(Sees(step.waitFor)) << step.waitFor << "\n" << Printable(seen);
      Types(step.keys);
    }
  }

  // Reads until the other end closes (bounded).
  void ReadToEnd() {
    long long end = NowMs() + kWaitMs;
    while (fd_ >= 0 && NowMs() < end) {
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, 100);
      if (!Drain(fd_, seen)) return;
    }
  }

  std::string seen;

 private:
  int fd_;
  size_t cursor_ = 0;
};

class TelnetPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteMinimalWorld(game_.path());
    logFd_ = open(work_.File("processes.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  void TearDown() override {
    for (pid_t pid : pids_) {
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    if (logFd_ >= 0) close(logFd_);
  }

  std::string WriteDrop(bool remote) {
    harness::DropFileFields drop;
    drop.remote = remote;
    drop.ansi = true;
    return harness::WriteDropFile(game_.path(), drop);
  }

  std::string ProcessLog() { return harness::ReadFile(work_.path(), "processes.log"); }

  // The telnet client on a pseudo-terminal of its own, as a caller runs it.
  int StartTelnetClient(const std::string& telnet, int port) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0) return -1;
    fcntl(master, F_SETFD, FD_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      int slave = open(name, O_RDWR);
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2) close(slave);
      setenv("TERM", "ansi", 1);
      std::string portText = std::to_string(port);
      execl(telnet.c_str(), "telnet", "127.0.0.1", portText.c_str(), static_cast<char*>(nullptr));
      _exit(91);
    }
    pids_.push_back(pid);
    telnetPid_ = pid;
    return master;
  }

  int ConnectTo(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(s);
      return -1;
    }
    return s;
  }

  harness::ScratchDir game_;
  harness::ScratchDir work_;  // outside the game directory: logs, the line's link
  int logFd_ = -1;
  std::vector<pid_t> pids_;
  pid_t telnetPid_ = -1;
};

// ------------------------------------------------ a stdio door under telnetd

class TelnetdDoorTest : public TelnetPlayTest {
 protected:
  void SetUp() override {
    TelnetPlayTest::SetUp();
    socat_ = FindProgram("socat");
    telnetd_ = FindProgram("telnetd");
    telnet_ = FindProgram("telnet");
    if (socat_.empty() || telnetd_.empty() || telnet_.empty()) {
      GTEST_SKIP() << "socat, telnetd and telnet are needed";
    }
    drop_ = WriteDrop(false);
  }

  // The board's side: scripts/telnet-door.sh waits for one connection.
  void Listen() {
    port_ = FreePort();
    ASSERT_GT(port_, 0);
    std::string script = std::string(SOURCE_ROOT) + "/scripts/telnet-door.sh";
    listener_ = Spawn({"/bin/sh", script, "listen", std::to_string(port_), game_.path(),
                       harness::DoorGamePath(), drop_},
                      game_.path(), -1, logFd_, logFd_);
    pids_.push_back(listener_);
    ASSERT_TRUE(WaitListening(port_, listener_)) << ProcessLog();
  }

  std::string socat_, telnetd_, telnet_;
  std::string drop_;
  int port_ = -1;
  pid_t listener_ = -1;
};

TEST_F(TelnetdDoorTest, TelnetCallerPlaysAVisitStartToFinish) {
  Listen();
  int fd = StartTelnetClient(telnet_, port_);
  ASSERT_GE(fd, 0);
  Caller caller(fd);
  caller.Play(kVisit);
  ASSERT_TRUE(caller.Sees("Exiting Program, Returning to BBS\r\n")) << Printable(caller.seen);
  ASSERT_TRUE(caller.Sees("Connection closed by foreign host.")) << Printable(caller.seen);
  EXPECT_EQ(WaitFor(listener_), 0) << ProcessLog();
  WaitFor(telnetPid_);

  // Line ends pass as the door sends them: no CR added in front of LF.
  EXPECT_EQ(caller.seen.find("\r\r\n"), std::string::npos) << Printable(caller.seen);
  // The keys reached the door one by one and were echoed by it alone.
  EXPECT_NE(caller.seen.find(")lias?B\r\n"), std::string::npos) << Printable(caller.seen);
  EXPECT_NE(caller.seen.find(harness::Colour('E')), std::string::npos);
  auto users = harness::ReadUsers(game_.path());
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users[0].bbsAlias, "TESTER");
}

TEST_F(TelnetdDoorTest, TelnetCallerHangingUpEndsTheVisitWithNothingSaved) {
  auto before = harness::Snapshot(game_.path());
  Listen();
  int fd = StartTelnetClient(telnet_, port_);
  ASSERT_GE(fd, 0);
  Caller caller(fd);
  caller.Play({kVisit.begin(), kVisit.end() - 2});
  ASSERT_TRUE(caller.Sees("Keep these Stats?"));
  kill(telnetPid_, SIGKILL);
  WaitFor(telnetPid_);
  // telnetd hangs up the door's terminal; the door ends and so does the
  // listener.
  EXPECT_NE(WaitFor(listener_), -1) << ProcessLog();
  EXPECT_TRUE(WaitUntilNothingRunsIn(game_.path()));
  auto changed = harness::ChangedFiles(before, harness::Snapshot(game_.path()));
  for (const std::string& name : changed) EXPECT_EQ(name, "door.log");
}

// ------------------------------------------ a serial line bridged by socat

class BridgedLineTest : public TelnetPlayTest {
 protected:
  void SetUp() override {
    TelnetPlayTest::SetUp();
    socat_ = FindProgram("socat");
    if (socat_.empty()) GTEST_SKIP() << "socat is needed";
    link_ = work_.File("line");
    WriteBytesFile(game_.File("MODEM.CFG"), link_ + "\r\n0\r\n");
    drop_ = WriteDrop(true);
  }

  // scripts/telnet-line.sh answers the call: the bridge, then the door on
  // the line once the caller is connected.
  void Connect() {
    port_ = FreePort();
    ASSERT_GT(port_, 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETFD, FD_CLOEXEC);
    std::string script = std::string(SOURCE_ROOT) + "/scripts/telnet-line.sh";
    answer_ = Spawn({"/bin/sh", script, std::to_string(port_), link_, game_.path(),
                     harness::DoorGamePath(), drop_},
                    work_.path(), -1, out[1], logFd_);
    pids_.push_back(answer_);
    close(out[1]);
    local_ = std::make_unique<Caller>(out[0]);
    ASSERT_TRUE(WaitListening(port_, answer_)) << ProcessLog();
    int fd = ConnectTo(port_);
    ASSERT_GE(fd, 0);
    caller_ = std::make_unique<Caller>(fd);
  }

  std::string socat_;
  std::string link_;
  std::string drop_;
  int port_ = -1;
  pid_t answer_ = -1;
  std::unique_ptr<Caller> caller_;
  std::unique_ptr<Caller> local_;  // the door's local screen
};

TEST_F(BridgedLineTest, RemoteCallerPlaysAVisitWhileTheSysopWatches) {
  Connect();
  caller_->Play(kVisit);
  ASSERT_TRUE(caller_->Sees("Exiting Program, Returning to BBS\r\n"));
  local_->ReadToEnd();
  EXPECT_EQ(WaitFor(answer_), 0) << ProcessLog();
  // The visit is over: the bridge has hung up on the caller.
  caller_->ReadToEnd();

  std::string modem = "Modem at address: " + link_ + " CTS: 0\r\n";
  ASSERT_EQ(local_->seen.rfind(modem, 0), 0u) << Printable(local_->seen);
  EXPECT_EQ(caller_->seen, local_->seen.substr(modem.size()));
  auto users = harness::ReadUsers(game_.path());
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users[0].bbsAlias, "TESTER");
}

TEST_F(BridgedLineTest, CallerDroppingTheConnectionEndsTheVisitWithNoCarrier) {
  auto before = harness::Snapshot(game_.path());
  Connect();
  caller_->Play({kVisit.begin(), kVisit.end() - 2});
  ASSERT_TRUE(caller_->Sees("Keep these Stats?"));
  caller_->Close();
  local_->ReadToEnd();
  EXPECT_EQ(WaitFor(answer_), 0) << ProcessLog();
  ASSERT_GE(local_->seen.size(), 12u);
  EXPECT_EQ(local_->seen.substr(local_->seen.size() - 12), "No Carrier\r\n")
      << Printable(local_->seen);
  auto changed = harness::ChangedFiles(before, harness::Snapshot(game_.path()));
  EXPECT_EQ(changed, std::vector<std::string>{"door.log"});
}

}  // namespace
