// The Debian package as a sysop meets it, without touching this machine:
// built with cpack, unpacked into a scratch root, a game directory made
// with its install command, a visit played and the maintenance run there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;
namespace fs = std::filesystem;

namespace {

// A command on the PATH, or "" when it is not installed.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The bound is <= so that an empty last entry is looked at too. For "/usr/bin:/bin", 13
  // characters long, start goes 0, 9 and then 14, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry gives the bare name, which access() looks up in the current directory, as
    // PATH rules have it.
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// Runs one program to its end in `dir`. Standard input is closed after `keys`, so a tool that asks
// an unexpected question meets the end of input.
RunResult RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                  const std::string& keys = "") {
  RunOptions options;
  options.program = program;
  options.args = args;
  options.workDir = dir;
  options.keys = keys;
  options.closeStdin = true;
  options.timeoutSeconds = 180;
  return harness::Run(options);
}

class DebianPackage : public testing::Test {
 protected:
  // A fault here is kept for the tests to fail on: a failed assertion in
  // the suite's set-up would only mark them skipped, which ctest counts as
  // no failure.
  static void SetUpTestSuite() {
    // Must come before Build(), which puts the package and the unpacked tree under this directory.
    // Both are made once and shared by the tests of the suite.
    scratch_ = std::make_unique<ScratchDir>();
    setupFault_ = Build();
  }
  // Returns "" on success, else a text saying which step failed. Each step needs the one before
  // it: the package is built, found by its extension, then unpacked into Root().
  static std::string Build() {
    std::string cpack = OnPath("cpack");
    if (cpack.empty()) return "cpack is part of cmake";
    RunResult built = RunTool(cpack, {"--config", std::string(PROGRAM_BIN_DIR) + "/CPackConfig.cmake", "-G", "DEB",
                                      "-B", scratch_->File("pkg")},
                              scratch_->path());
    if (built.exitCode != 0) return "cpack: exit " + std::to_string(built.exitCode) + "\n" + built.transcript + built.errors;
    // The file name is searched for rather than composed, so a new version or architecture in it
    // needs no change here. Only the top level of pkg is read, not its subdirectories.
    for (const auto& e : fs::directory_iterator(scratch_->File("pkg")))
      if (e.path().extension() == ".deb") deb_ = e.path().string();
    // An exit code of 0 alone is not enough: without a file, the unpacking below would have no
    // package to work on.
    if (deb_.empty()) return "cpack made no .deb\n" + built.transcript;
    // With -x the files are only extracted: nothing is registered with dpkg, no install script of
    // the package runs, and no root rights are needed.
    RunResult unpacked = RunTool(OnPath("dpkg-deb"), {"-x", deb_, Root()}, scratch_->path());
    if (unpacked.exitCode != 0) return "dpkg-deb -x: " + unpacked.errors;
    return "";
  }
  static void TearDownTestSuite() { scratch_.reset(); }

  // Valid only between the suite's set-up and tear-down, as it goes through scratch_.
  static std::string Root() { return scratch_->File("root"); }
  static std::string Games(const std::string& program) { return Root() + "/usr/games/" + program; }

  // Static because gtest makes a new fixture object for each test, while the package has to
  // outlast them all.
  static std::unique_ptr<ScratchDir> scratch_;
  static std::string deb_;
  static std::string setupFault_;
};

std::unique_ptr<ScratchDir> DebianPackage::scratch_;
std::string DebianPackage::deb_;
std::string DebianPackage::setupFault_;

}  // namespace

TEST_F(DebianPackage, HoldsTheProgramsTheWorldTheManualPagesAndTheExamples) {
  // Stops the test here and shows the failed build step, instead of a row of missing files below.
  ASSERT_EQ(setupFault_, "");
  for (const char* program : {"door_game", "world_editor", "daily_maint", "monster_maint", "world_build",
                              "world_dump", "kestrelby-install"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(access(Games(program).c_str(), X_OK), 0);
    EXPECT_TRUE(fs::exists(Root() + "/usr/share/man/man6/" + program + ".6.gz"));
  }
  for (const char* file : {"games/kestrelby/world/rooms.toml", "games/kestrelby/world/screens/openv20.ans",
                           "doc/kestrelby/copyright", "doc/kestrelby/examples/kestrelby-maint.service",
                           "doc/kestrelby/examples/kestrelby-maint.timer", "doc/kestrelby/examples/kestrelby-maint.cron"}) {
    EXPECT_TRUE(fs::exists(Root() + "/usr/share/" + file)) << file;
  }
}

TEST_F(DebianPackage, ItsInstallCommandMakesAGameDirectoryThatPlaysAndIsMaintained) {
  ASSERT_EQ(setupFault_, "");
  // Nothing in this test creates bbs or kestrelby first; that is left to the install command.
  const std::string game = scratch_->File("bbs/kestrelby");
  RunResult installed = RunTool(Games("kestrelby-install"), {game}, scratch_->path());
  ASSERT_EQ(installed.exitCode, 0) << installed.transcript << installed.errors;
  // The command it prints has to name door_game under the scratch root, where it was unpacked, and
  // not a fixed /usr/games.
  EXPECT_NE(installed.transcript.find("cd " + game + " && " + Games("door_game") + " /path/to/CHAIN.TXT"),
            std::string::npos)
      << installed.transcript;
  EXPECT_NE(installed.transcript.find("kept"), std::string::npos) << installed.transcript;
  struct stat settings{};
  ASSERT_EQ(stat((game + "/door_game.toml").c_str(), &settings), 0);
  // The mask drops the file type bits of st_mode. What remains must be exactly read and write for
  // the owner, nothing for group or others.
  EXPECT_EQ(settings.st_mode & 0777, 0600u);

  // A second run leaves the world it finds.
  auto before = Snapshot(game);
  // Same arguments as the first run, so only the world already there can make the difference
  // between exit codes 0 and 1.
  RunResult again = RunTool(Games("kestrelby-install"), {game}, scratch_->path());
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.errors.find("already holds a world"), std::string::npos) << again.errors;
  EXPECT_TRUE(ChangedFiles(before, Snapshot(game)).empty());

  // A new caller: a human fighter, into the world and back, then quit.
  std::string drop = WriteDropFile(game, DropFileFields{});
  // The keys answer the prompts in order, so a prompt added to or taken out of character creation
  // shifts the ones after it.
  RunResult visit = RunTool(Games("door_game"), {drop}, game, " BNFNH GYN E  X Q");
  ASSERT_EQ(visit.exitCode, 0) << Printable(visit.transcript + visit.errors);
  EXPECT_NE(visit.transcript.find("Exiting Program, Returning to BBS"), std::string::npos)
      << Printable(visit.transcript);
  std::vector<CharacterRecord> users = ReadUsers(game);
  ASSERT_FALSE(users.empty());
  // The new character must have been saved in the first record, under the alias from the drop
  // file.
  EXPECT_EQ(users[0].bbsAlias, "TESTER");

  for (const char* program : {"daily_maint", "monster_maint"}) {
    // The maintenance programs get no arguments; they find the game by the directory they are run
    // in.
    RunResult maint = RunTool(Games(program), {}, game);
    EXPECT_EQ(maint.exitCode, 0) << program << ": " << maint.transcript << maint.errors;
  }
  // The users are read again, since `users` dates from before the maintenance.
  EXPECT_EQ(ReadUsers(game)[0].turnsLeft, 150);
  EXPECT_EQ(ReadFile(game, "DAILYNWZ.V20"), "BLANK\r\n");
}

TEST_F(DebianPackage, LintianFindsNoError) {
  ASSERT_EQ(setupFault_, "");
  std::string lintian = OnPath("lintian");
  // A missing lintian fails the test rather than skipping it, so the check can't drop out
  // unnoticed.
  ASSERT_FALSE(lintian.empty()) << "lintian is needed: scripts/install-deps.sh installs it";
  // Only findings of the level error give a failing exit code; warnings alone let the test pass.
  RunResult r = RunTool(lintian, {"--fail-on", "error", deb_}, scratch_->path());
  EXPECT_EQ(r.exitCode, 0) << r.transcript << r.errors;
}
