// Playing over telnet on 127.0.0.1, the two ways the README describes:
// door_game as a stdio door started by telnetd for one connection that socat
// accepts, driven by the telnet client on a pseudo-terminal; and door_game
// with a remote caller on a serial line that socat bridges from a TCP port
// to a pseudo-terminal named in MODEM.CFG. Every process ends by itself when
// the visit ends; whatever a failing test leaves running is stopped at its
// end.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "serial_support.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;
using serial_support::kWaitMs;
using serial_support::NowMs;
using serial_support::Step;
using serial_support::Stream;
using serial_support::WaitForExit;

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

// Every process below `root`: children, and the orphans of their children,
// which come back to this process as it is their reaper.
std::vector<pid_t> Descendants(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    // pid (comm) state ppid ...: the name may hold blanks and parentheses.
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (rest >> state >> parent) children[parent].push_back(std::stoi(name));
  }
  std::vector<pid_t> found;
  std::vector<pid_t> todo = {root};
  while (!todo.empty()) {
    pid_t pid = todo.back();
    todo.pop_back();
    for (pid_t child : children[pid]) {
      found.push_back(child);
      todo.push_back(child);
    }
  }
  return found;
}

// True when the process or one below it holds a socket that listens on the
// port of 127.0.0.1. Probing with a connection would take the listener's
// only caller, and a bind probe cannot tell our listener from another
// program that happens to hold the port.
bool ListensOn(pid_t listener, int port) {
  std::set<std::string> inodes;
  std::vector<pid_t> tree = Descendants(listener);
  tree.push_back(listener);
  for (pid_t pid : tree) {
    std::error_code ec;
    std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", ec);
    if (ec) continue;
    for (const auto& fd : fds) {
      std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
      if (!ec && target.rfind("socket:[", 0) == 0) {
        inodes.insert(target.substr(8, target.size() - 9));
      }
    }
  }
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
  std::ifstream table("/proc/net/tcp");
  std::string row;
  std::getline(table, row);  // the heading
  while (std::getline(table, row)) {
    std::istringstream fields(row);
    std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode)) {
      continue;
    }
    if (address == local && state == "0A" && inodes.count(inode) != 0) return true;
  }
  return false;
}

// Waits until the listener listens on the port; false when it ends first
// (the port was taken after all) or does not get there in time.
bool WaitListening(int port, pid_t listener) {
  long long end = NowMs() + kWaitMs;
  while (NowMs() < end) {
    if (waitpid(listener, nullptr, WNOHANG) == listener) return false;
    if (ListensOn(listener, port)) return true;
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

// A new caller creates a fighter and leaves from the main menu.
std::vector<Step> FullVisit() {
  std::vector<Step> steps = serial_support::NewFighterSteps();
  steps.push_back({"Command [", "Q"});
  return steps;
}

// A new caller's steps up to the roll, which is left unanswered.
std::vector<Step> UpToTheRoll() {
  std::vector<Step> steps = serial_support::NewFighterSteps();
  steps.pop_back();
  return steps;
}

// Kills whatever a test left running below this process and reaps it all.
void StopEverythingBelow() {
  long long end = NowMs() + kWaitMs;
  for (;;) {
    std::vector<pid_t> left = Descendants(getpid());
    for (pid_t pid : left) kill(pid, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (left.empty() || NowMs() >= end) return;
    usleep(10000);
  }
}

class TelnetPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Orphans of the daemons and bridges come back here, so that TearDown
    // finds and stops them whatever happened in the test.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    WriteMinimalWorld(game_.path());
    logFd_ = open(work_.File("processes.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  void TearDown() override {
    StopEverythingBelow();
    if (logFd_ >= 0) close(logFd_);
  }

  // Starts a script that waits on a free port of 127.0.0.1 ("PORT" in argv
  // stands for it) and returns once it listens. A port is free when chosen
  // and may be taken before the script binds it; then another is tried.
  // With `localScreen` the script's standard output is a pipe read there.
  pid_t StartListener(std::vector<std::string> argv, const std::string& dir, int& port,
                      std::unique_ptr<Stream>* localScreen = nullptr) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port = FreePort();
      if (port <= 0) continue;
      std::vector<std::string> args = argv;
      for (std::string& a : args) {
        if (a == "PORT") a = std::to_string(port);
      }
      int out[2] = {-1, -1};
      if (localScreen != nullptr) {
        if (pipe(out) != 0) break;
        fcntl(out[0], F_SETFD, FD_CLOEXEC);
      }
      pid_t pid = Spawn(args, dir, -1, localScreen != nullptr ? out[1] : logFd_, logFd_);
      if (localScreen != nullptr) {
        close(out[1]);
        *localScreen = std::make_unique<Stream>(out[0]);
      }
      if (pid > 0 && WaitListening(port, pid)) return pid;
      if (pid > 0) WaitForExit(pid);
    }
    ADD_FAILURE() << "the listener did not start\n" << ProcessLog();
    return -1;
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
    // The build's own dependencies (scripts/install-deps.sh): missing, they
    // fail the test rather than let it pass unseen.
    ASSERT_FALSE(socat_.empty() || telnetd_.empty() || telnet_.empty())
        << "socat, telnetd and telnet are needed: scripts/install-deps.sh installs them";
    drop_ = WriteDrop(false);
  }

  // The board's side: scripts/telnet-door.sh waits for one connection.
  void Listen() {
    std::string script = std::string(SOURCE_ROOT) + "/scripts/telnet-door.sh";
    listener_ = StartListener(
        {"/bin/sh", script, "listen", "PORT", game_.path(), harness::DoorGamePath(), drop_},
        game_.path(), port_);
    ASSERT_GT(listener_, 0);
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
  Stream caller(fd);
  caller.Play(FullVisit());
  ASSERT_TRUE(caller.Sees("Exiting Program, Returning to BBS\r\n")) << Printable(caller.seen);
  ASSERT_TRUE(caller.Sees("Connection closed by foreign host.")) << Printable(caller.seen);
  EXPECT_EQ(WaitForExit(listener_), 0) << ProcessLog();
  WaitForExit(telnetPid_);

  // Line ends pass as the door sends them: no CR added in front of LF.
  EXPECT_EQ(caller.seen.find("\r\r\n"), std::string::npos) << Printable(caller.seen);
  // The keys reached the door one by one and were echoed by it alone.
  EXPECT_NE(caller.seen.find(")lias?B\r\n"), std::string::npos) << Printable(caller.seen);
  EXPECT_NE(caller.seen.find(harness::Colour('E')), std::string::npos);
  serial_support::ExpectNewCallerSaved(game_.path());
}

TEST_F(TelnetdDoorTest, TelnetCallerHangingUpEndsTheVisitWithNothingSaved) {
  auto before = harness::Snapshot(game_.path());
  Listen();
  int fd = StartTelnetClient(telnet_, port_);
  ASSERT_GE(fd, 0);
  Stream caller(fd);
  caller.Play(UpToTheRoll());
  ASSERT_TRUE(caller.Sees("Keep these Stats?"));
  kill(telnetPid_, SIGKILL);
  WaitForExit(telnetPid_);
  // telnetd hangs up the door's terminal; the door ends and so does the
  // listener.
  EXPECT_NE(WaitForExit(listener_), -1) << ProcessLog();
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
    ASSERT_FALSE(socat_.empty()) << "socat is needed: scripts/install-deps.sh installs it";
    link_ = work_.File("line");
    WriteBytesFile(game_.File("MODEM.CFG"), link_ + "\r\n0\r\n");
    drop_ = WriteDrop(true);
  }

  // scripts/telnet-line.sh answers the call: the bridge, then the door on
  // the line once the caller is connected. The paths are given as a sysop
  // pastes them: absolute, or relative to where the script is started
  // (then the directory above the game's, so none of them holds from the
  // game directory too).
  void Connect(bool relativePaths = false) {
    std::string script = std::string(SOURCE_ROOT) + "/scripts/telnet-line.sh";
    std::string from = relativePaths ? std::filesystem::path(game_.path()).parent_path().string() : work_.path();
    auto given = [&](const std::string& path) {
      return relativePaths ? std::filesystem::relative(path, from).string() : path;
    };
    answer_ = StartListener({"/bin/sh", script, "PORT", given(link_), given(game_.path()),
                             given(harness::DoorGamePath()), given(drop_)},
                            from, port_, &local_);
    ASSERT_GT(answer_, 0);
    int fd = ConnectTo(port_);
    ASSERT_GE(fd, 0);
    caller_ = std::make_unique<Stream>(fd);
  }

  std::string socat_;
  std::string link_;
  std::string drop_;
  int port_ = -1;
  pid_t answer_ = -1;
  std::unique_ptr<Stream> caller_;
  std::unique_ptr<Stream> local_;  // the door's local screen
};

TEST_F(BridgedLineTest, RemoteCallerPlaysAVisitWhileTheSysopWatches) {
  Connect();
  caller_->Play(FullVisit(), local_.get());
  ASSERT_TRUE(caller_->Sees("Exiting Program, Returning to BBS\r\n"));
  local_->ReadToEnd();
  EXPECT_EQ(WaitForExit(answer_), 0) << ProcessLog();
  // The visit is over: the bridge has hung up on the caller.
  caller_->ReadToEnd();

  std::string modem = "Modem at address: " + link_ + " CTS: 0\r\n";
  ASSERT_EQ(local_->seen.rfind(modem, 0), 0u) << Printable(local_->seen);
  EXPECT_EQ(caller_->seen, local_->seen.substr(modem.size()));
  serial_support::ExpectNewCallerSaved(game_.path());
}

TEST_F(BridgedLineTest, CallerDroppingTheConnectionEndsTheVisitWithNoCarrier) {
  auto before = harness::Snapshot(game_.path());
  Connect();
  caller_->Play(UpToTheRoll(), local_.get());
  ASSERT_TRUE(caller_->Sees("Keep these Stats?"));
  caller_->Close();
  local_->ReadToEnd();
  EXPECT_EQ(WaitForExit(answer_), 0) << ProcessLog();
  serial_support::ExpectEndsWithNoCarrier(local_->seen);
  auto changed = harness::ChangedFiles(before, harness::Snapshot(game_.path()));
  EXPECT_EQ(changed, std::vector<std::string>{"door.log"});
}

TEST_F(BridgedLineTest, PathsRelativeToWhereTheScriptStartsWork) {
  Connect(/*relativePaths=*/true);
  caller_->Play(FullVisit(), local_.get());
  ASSERT_TRUE(caller_->Sees("Exiting Program, Returning to BBS\r\n")) << Printable(local_->seen);
  local_->ReadToEnd();
  EXPECT_EQ(WaitForExit(answer_), 0) << ProcessLog();
  caller_->ReadToEnd();
  serial_support::ExpectNewCallerSaved(game_.path());
}

}  // namespace
