// Every program's command line as a sysop's shell scripts meet it: --help,
// --version, and refusals that do nothing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

// Runs each program in a new game directory and compares the directory before and after, along
// with the exit code and which stream the answer came on. A name here serves both to find the
// program and as the exact word expected in its usage and version text.
const std::vector<std::string> kPrograms = {"door_game",   "world_editor", "daily_maint",  "monster_maint",
                                            "world_build", "world_dump",   "minimal_world"};

// An empty program name leaves the harness to run its default, the door itself. The keys take a
// door visit through to its closing message, as the last test needs, and the time limit ends a
// program that waits instead of answering.
RunResult RunIn(const GameDir& g, const std::string& program, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = program == "door_game" ? "" : ProgramPath(program);
  options.workDir = g.dir.path();
  options.args = args;
  options.keys = "  Q";
  options.closeStdin = true;
  options.timeoutSeconds = 15;
  return harness::Run(options);
}

}  // namespace

TEST(ProgramCommandLine, HelpAndVersionAnswerOnStandardOutputAndDoNothing) {
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    GameDir g;
    std::string drop = g.Write(DropFileFields{});
    auto before = Snapshot(g.dir.path());
    RunResult help = RunIn(g, program, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_NE(help.transcript.find("Usage: " + program + " "), std::string::npos) << help.transcript;
    EXPECT_EQ(help.errors, "");
    RunResult version = RunIn(g, program, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.errors;
    // regex_match must cover the whole output, so "door_game 1.2.3" and a newline pass, but an
    // extra line fails.
    EXPECT_TRUE(std::regex_match(version.transcript, std::regex(program + " [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.transcript;
    // One comparison covers both runs, since the snapshot was taken before --help.
    EXPECT_TRUE(ChangedFiles(before, Snapshot(g.dir.path())).empty());
  }
}

TEST(ProgramCommandLine, UsageErrorsExitTwoWithTheUsageAndChangeNothing) {
  struct Case {
    std::string program;
    std::vector<std::string> args;  // "@" is the path of a good drop file
  };
  // "--bogus" before a good drop file is refused, though the last test shows the same word ignored
  // after it.
  const std::vector<Case> cases = {
      {"door_game", {"--bogus", "@"}},      {"door_game", {"-x"}},
      {"door_game", {}},                    {"world_editor", {"--no-such", "@"}},
      {"world_editor", {}},                 {"daily_maint", {"extra"}},
      {"daily_maint", {"--all"}},           {"monster_maint", {"now"}},
      {"monster_maint", {"-v"}},            {"world_build", {}},
      {"world_build", {"--bogus", "a", "b"}}, {"world_dump", {"a", "b", "c"}},
      {"minimal_world", {}},                {"minimal_world", {"--help-me", "x"}},
  };
  for (const Case& c : cases) {
    GameDir g;
    DropFileFields sysop;
    // With a sysop's drop file, a refusal can't be put down to the caller's standing.
    sysop.sysop = true;
    std::string drop = g.Write(sysop);
    // The cases are const and the drop file's path differs for each GameDir, so "@" is replaced in
    // a copy.
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = drop;
    SCOPED_TRACE(c.program + " " + testing::PrintToString(args));
    auto before = Snapshot(g.dir.path());
    RunResult r = RunIn(g, c.program, args);
    EXPECT_EQ(r.exitCode, 2) << r.transcript << r.errors;
    // The usage goes to standard error here, while --help prints it on standard output.
    EXPECT_EQ(r.transcript, "");
    EXPECT_NE(r.errors.find("Usage: " + c.program + " "), std::string::npos) << r.errors;
    EXPECT_TRUE(ChangedFiles(before, Snapshot(g.dir.path())).empty());
  }
}

TEST(ProgramCommandLine, DoorProgramsIgnoreWhatFollowsTheDropFileAndTakeOneAfterDashes) {
  struct Case {
    const char* what;
    std::string name;               // the drop file's name in the game directory
    std::vector<std::string> args;  // "@" is the drop file
  };
  // Options end at the drop file's name, or at "--", which lets "-chain.txt" be taken as a file
  // and not as options.
  const std::vector<Case> cases = {
      {"board's extra arguments", "CHAIN.TXT", {"@", "-N", "3", "--bogus"}},
      {"a name that begins with a dash", "-chain.txt", {"--", "@"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    g.Write(DropFileFields{});
    WriteDropFile(g.dir.path(), DropFileFields{}, c.name);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = c.name;
    RunResult r = RunIn(g, "door_game", args);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    // The closing message shows that a visit really ran, which exit code 0 alone would not, as
    // --help gives it too.
    EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos)
        << Printable(r.transcript + r.errors);
  }
}
