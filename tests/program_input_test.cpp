// The line editor and the idle time-out as the sysop meets them at the
// game-reset prompt: what is echoed, which number is read, and the visit
// ending when a line takes too long.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const std::string kPrompt = "TO Reset Game, enter code:  ";

struct SysopGame : GameDir {
  std::string dropPath;
  std::map<std::string, std::string> before;

  SysopGame() {
    DropFileFields drop;
    drop.sysop = true;
    dropPath = Write(drop);
    before = Snapshot(dir.path());
  }
  std::vector<std::string> Changed() const { return ChangedGameFiles(before, Snapshot(dir.path())); }
  // The reset prompt answered in steps, with an idle limit of one second.
  RunResult RunWithIdleLimit(std::vector<KeyStep> steps) const {
    RunOptions options;
    options.workDir = dir.path();
    options.args = {dropPath};
    options.env["DOOR_IDLE_LIMIT"] = "1";
    options.steps = std::move(steps);
    return harness::Run(options);
  }
};

// What the prompt line shows: from the prompt to the end of the line.
std::string EchoOf(const std::string& transcript) {
  size_t at = transcript.find(kPrompt);
  if (at == std::string::npos) return "<no prompt>";
  size_t from = at + kPrompt.size();
  size_t end = transcript.find("\r\n", from);
  return transcript.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

TEST(ProgramInput, LineEditorAtTheResetPrompt) {
  // 418 restores the catalogues, so the file shows which number was read.
  struct Case {
    const char* what;
    std::string keys;
    std::string echo;
    bool restores;
  };
  const std::vector<Case> cases = {
      {"seven characters at most", "00004189\r", "0000418", true},
      {"backspace", "4199\b\b8\r", "4199\b \b\b \b8", true},
      {"backspace on an empty line", "\b\b418\r", "418", true},
      {"Ctrl-X erases the line", "999\x18" "418\r", "999\b \b\b \b\b \b418", true},
      {"Ctrl-U erases the line", "77\x15" "418\r", "77\b \b\b \b418", true},
      {"Ctrl-N ends the line", "418\x0e", "418", true},
      {"DEL erases like backspace", "4189\x7f\r", "4189\b \b", true},
      {"other control keys are ignored", "4\x07" "18\r", "418", true},
      {"not a number in full", "418X\r", "418X", false},
      {"leading spaces", "  418\r", "  418", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SysopGame g;
    RunResult r = RunDoorGame(g.dir.path(), g.dropPath, c.keys, /*closeStdin=*/true);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(EchoOf(r.transcript), c.echo) << Printable(r.transcript);
    EXPECT_EQ(g.Restored(), c.restores);
  }
}

TEST(ProgramInput, KeyPastTheIdleLimitEndsTheVisitAtOnce) {
  SysopGame g;
  RunResult r = g.RunWithIdleLimit({{kPrompt, 0, "41"}, {"41", 1.2, "8\r  Q"}});
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.transcript.find("No Carrier"), std::string::npos) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Welcome to Kestrelby"), std::string::npos);
  EXPECT_EQ(g.Changed(), std::vector<std::string>{});
}

TEST(ProgramInput, LateLineEndsTheVisitBeforeAnythingIsSaved) {
  // Ended with CR past the limit: the line is still handed back (the reset
  // runs), and the next output ends the visit with nothing of it saved.
  SysopGame g;
  RunResult r = g.RunWithIdleLimit({{kPrompt, 0, "418"}, {"418", 1.2, "\r  Q"}});
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.transcript.find("No Carrier"), std::string::npos) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Welcome to Kestrelby"), std::string::npos);
  EXPECT_EQ(r.transcript.find("Exiting Program"), std::string::npos);
  EXPECT_EQ(ReadUsers(g.dir.path()), g.world.users);
}

// Two pauses of 0.8 s under a limit of 1.5 s: with Ctrl-A between them the
// line is read (a slow machine has 0.7 s to spare); without it the third
// key is always past the limit. The clock itself is tested in-process
// (door_input_test); this is the real program's limit at a real prompt.
class ProgramInputCtrlA : public ::testing::TestWithParam<bool> {};

TEST_P(ProgramInputCtrlA, RestartsTheIdleClock) {
  const bool ctrlA = GetParam();
  SysopGame g;
  RunOptions options;
  options.workDir = g.dir.path();
  options.args = {g.dropPath};
  options.env["DOOR_IDLE_LIMIT"] = "1.5";
  options.closeStdin = true;
  options.steps = {{kPrompt, 0, "4"}, {"4", 0.8, ctrlA ? "\x01" : ""}, {"", 0.8, "18\r"}};
  RunResult r = harness::Run(options);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(g.Restored(), ctrlA) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Welcome to Kestrelby") != std::string::npos, ctrlA) << Printable(r.transcript);
}

INSTANTIATE_TEST_SUITE_P(ProgramInput, ProgramInputCtrlA, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "WithCtrlA" : "WithoutCtrlA"; });
