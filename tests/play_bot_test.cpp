// play_bot plays the starter world through the real programs and gives the
// same table on every run.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace {

harness::RunResult PlayBot(const std::vector<std::string>& args) {
  harness::ScratchDir dir;
  harness::RunOptions o;
  o.program = harness::ProgramPath("play_bot");
  o.args = args;
  o.workDir = dir.path();
  o.closeStdin = true;
  o.timeoutSeconds = 120;
  return harness::Run(o);
}

}  // namespace

TEST(PlayBot, PlaysTheStarterWorldTheSameWayEveryTime) {
  const std::vector<std::string> args = {std::string(SOURCE_ROOT) + "/world", "--seeds", "1", "--days", "2",
                                         "--classes", "FM", "--races", "HO", "--veterans", "1", "--jobs", "2"};
  harness::RunResult first = PlayBot(args);
  ASSERT_EQ(first.exitCode, 0) << first.errors << first.transcript;
  EXPECT_NE(first.transcript.find("class       chars  fight   kill    xp1  gold1 deaths1  deaths  lvl2 level   gain\n"),
            std::string::npos)
      << first.transcript;
  EXPECT_NE(first.transcript.find("\nFighter         2 "), std::string::npos) << first.transcript;
  EXPECT_NE(first.transcript.find("\nMagic User      2 "), std::string::npos) << first.transcript;
  EXPECT_NE(first.transcript.find("\nOrc        RockSlide         2 "), std::string::npos) << first.transcript;
  // The veteran is counted on its own, not among the new characters.
  EXPECT_NE(first.transcript.find("\nlevel 7     chars  kills  worth 300xp+ hplost\nFighter         1 "),
            std::string::npos)
      << first.transcript;
  // No character got stuck at a prompt the bot does not know.
  EXPECT_TRUE(first.errors.empty()) << first.errors;
  harness::RunResult again = PlayBot(args);
  EXPECT_EQ(again.transcript, first.transcript);
}

TEST(PlayBot, RefusesAWorldItCannotRead) {
  harness::RunResult r = PlayBot({"no-such-world"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("play_bot: no-such-world"), std::string::npos) << r.errors;
}
