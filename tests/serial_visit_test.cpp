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
#include <unistd.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "serial_support.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;
using serial_support::NewFighterSteps;
using serial_support::Stream;

class RemoteVisitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteMinimalWorld(dir_.path());
    ASSERT_TRUE(serial_support::OpenPseudoLine(line_));
    caller_.Attach(line_.master);
    harness::DropFileFields drop;
    drop.remote = true;
    drop.ansi = true;
    drop.lines[21] = "2";  // port index 1; MODEM.CFG names the line for it
    drop_ = harness::WriteDropFile(dir_.path(), drop);
    WriteBytesFile(dir_.File("MODEM.CFG"), line_.path + "\r\n0\r\n");
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (line_.slave >= 0) close(line_.slave);
  }

  void StartDoor() {
    int screen = -1;
    pid_ = serial_support::StartDoorProgram(harness::DoorGamePath(), dir_.path(), drop_, &screen);
    ASSERT_GE(pid_, 0);
    local_.Attach(screen);
  }

  // Reads the caller's side until `text` arrives after what earlier waits
  // found, keeping the door from blocking on a full local screen.
  bool CallerSees(const std::string& text) { return caller_.Sees(text, &local_); }

  void Play(const std::vector<serial_support::Step>& steps) { caller_.Play(steps, &local_); }

  void HangUp() { caller_.Close(); }

  // Waits for the door to end; returns its exit code (-1: killed).
  int Finish() {
    local_.ReadToEnd(&caller_);
    bool hung = false;
    int code = serial_support::WaitForExit(pid_, &hung);
    pid_ = -1;
    if (hung) ADD_FAILURE() << "door_game did not end\n" << Printable(local_.seen);
    return code;
  }

  std::string ModemLine() const { return "Modem at address: " + line_.path + " CTS: 0\r\n"; }

  harness::ScratchDir dir_;
  std::string drop_;
  serial_support::PseudoLine line_;
  pid_t pid_ = -1;
  Stream caller_;  // the master side of the line
  Stream local_;   // the door's standard output
};

TEST_F(RemoteVisitTest, NewCallerCreatesACharacterReachesTheMenuAndLeaves) {
  StartDoor();
  Play(NewFighterSteps());
  Play({{"Command [", "Q"}});
  ASSERT_TRUE(CallerSees("Exiting Program, Returning to BBS"));
  EXPECT_EQ(Finish(), 0);

  // The sysop saw exactly what the caller saw, after the line's own report.
  ASSERT_EQ(local_.seen.rfind(ModemLine(), 0), 0u) << Printable(local_.seen);
  std::string mirrored = local_.seen.substr(ModemLine().size());
  caller_.ReadUpTo(mirrored.size());
  const std::string& caller = caller_.seen;
  EXPECT_EQ(caller, mirrored) << Printable(caller) << "\n----\n" << Printable(mirrored);
  EXPECT_EQ(caller.find("\r\r\n"), std::string::npos);
  EXPECT_NE(caller.find(harness::Colour('9')), std::string::npos);

  serial_support::ExpectNewCallerSaved(dir_.path());
}

TEST_F(RemoteVisitTest, CallerHangingUpMidVisitEndsItWithNoCarrierAndNothingSaved) {
  auto before = harness::Snapshot(dir_.path());
  StartDoor();
  Play(NewFighterSteps());
  ASSERT_TRUE(CallerSees("Command ["));
  HangUp();
  EXPECT_EQ(Finish(), 0);
  serial_support::ExpectEndsWithNoCarrier(local_.seen);
  EXPECT_EQ(local_.seen.find("Returning to BBS"), std::string::npos);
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
  if (size_t at = file.find('@'); at != std::string::npos) file.replace(at, 1, line_.path);
  WriteBytesFile(dir_.File("MODEM.CFG"), file);
  auto before = harness::Snapshot(dir_.path());
  StartDoor();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(local_.seen, std::string(GetParam().message) + "\r\n");
  // Anything sent would be on its way by now; give it a moment to show.
  pollfd p{caller_.fd(), POLLIN, 0};
  poll(&p, 1, 200);
  caller_.DrainSome();
  EXPECT_EQ(caller_.seen, "");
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
