// door_game --check as a sysop runs it before opening the door: every fault
// a visit would meet listed, the exit code saying whether one would start,
// and nothing changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/settings.h"
#include "tests/harness/harness.h"
#include "tests/harness/transcript.h"

using namespace harness;

namespace {

// Runs the harness's default program in workDir with standard input closed and hands back its exit
// code and output. The first test damages a sound game directory, checks from inside it and
// compares the report; the second names the directory as an argument instead.
RunResult Check(const std::string& workDir, const std::vector<std::string>& args) {
  RunOptions o;
  o.workDir = workDir;
  o.args = args;
  o.closeStdin = true;
  return harness::Run(o);
}

// chmod sets the mode after the write, so neither the umask nor the mode of a settings file
// already there decides what the check sees.
void WriteSettings(const GameDir& g, const std::string& text, mode_t mode) {
  WriteBytesFile(g.dir.File(kSettingsFile), text);
  chmod(g.dir.File(kSettingsFile).c_str(), mode);
}

}  // namespace

// Each case gets its own GameDir, so one case's damage can't reach the next. Warnings leave the
// exit code at 0; a single fault makes it 1.
TEST(ProgramCheck, ListsWhatWouldStopAVisitOrShouldBeMendedAndChangesNothing) {
  // Written with mode 0600 in the cases about other files, so the settings add nothing to their
  // counts. The lambdas hold it by reference, so it must outlive the cases.
  const std::string fresh = SettingsFileText(FreshInstallSettings());
  struct Case {
    const char* what;
    std::function<void(GameDir&)> damage;
    int code;
    // Each is looked for anywhere in the output, so order isn't tested; a closing \r\n also pins
    // where the line ends.
    std::vector<std::string> lines;  // each on the local screen
  };
  const std::vector<Case> cases = {
      {"sound", [&](GameDir& g) { WriteSettings(g, fresh, 0600); }, 0,
       {"door_game --check: .: a visit would start\r\n"}},
      {"no settings file", [](GameDir& g) { std::filesystem::remove(g.dir.File(kSettingsFile)); }, 0,
       {"Warning: door_game.toml is missing: the reset and new-map prompts take the built-in codes",
        "a visit would start (1 warning)\r\n"}},
      {"settings others can read, built-in codes",
       [](GameDir& g) { WriteSettings(g, "[reset]\nclear_traps = 7932\n[new_map]\nrooms = \"XYZ\"\n", 0644); }, 0,
       {"Warning: door_game.toml can be read by group or others",
        "Warning: door_game.toml: the built-in codes are still in use: reset.alias, reset.restore_catalogues, "
        "reset.clear_messages, reset.clear_traps, reset.clear_extended, reset.clear_options, reset.fresh_news, "
        "reset.erase_users, new_map.npc_speech, new_map.monsters\r\n",
        "a visit would start (2 warnings)\r\n"}},
      {"malformed settings", [](GameDir& g) { WriteSettings(g, "[reset]\nclear_traps = 0\n", 0600); }, 1,
       {"door_game.toml:", "a visit would not start (1 fault)\r\n"}},
      {"short and missing data files",
       [&](GameDir& g) {
         // The shortened tables reach the disk only through g.Write(), so ROOMS.DAT is removed
         // after it. One missing file and two short ones make the 3 faults.
         g.world.monsters.resize(99);
         g.world.traps.resize(3);
         g.Write();
         WriteSettings(g, fresh, 0600);
         std::filesystem::remove(g.dir.File("ROOMS.DAT"));
       },
       1,
       {"ROOMS.DAT is missing\r\n", "Runtime error 100 (read past end of file) on file monsters.dat",
        "Runtime error 100 (read past end of file) on file TRAPS.DAT", "a visit would not start (3 faults)\r\n"}},
      {"a missing opening screen, NPC speech and closing screen",
       [&](GameDir& g) {
         // Only openv20.txt counts as a fault. The other two give warnings, which the closing line
         // leaves out once a visit would not start: 1 fault, not 3.
         WriteSettings(g, fresh, 0600);
         for (const char* file : {"openv20.txt", "PICTURE.ANS", "NPCS.DAT"}) std::filesystem::remove(g.dir.File(file));
       },
       1,
       {"Runtime error 2 (file not found) on file openv20.txt",
        "Warning: NPCS.DAT is missing: the first visit makes it",
        "Warning: PICTURE.ANS is missing: callers are shown \"PICTURE.ANS not found!\"",
        "a visit would not start (1 fault)\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    g.Write();
    c.damage(g);
    // Taken after the damage, so that only what the check itself changes can show up as a
    // difference.
    const auto before = Snapshot(g.dir.path());
    RunResult r = Check(g.dir.path(), {"--check"});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.code) << Printable(r.transcript + r.errors);
    for (const std::string& line : c.lines)
      EXPECT_NE(r.transcript.find(line), std::string::npos) << line << "\n" << Printable(r.transcript);
    EXPECT_TRUE(ChangedFiles(before, Snapshot(g.dir.path())).empty());
  }
}

TEST(ProgramCheck, TakesTheGameDirectoryFromTheCommandLine) {
  GameDir g;
  g.Write();
  // The check runs from here, so a sound report can only come from the directory named in the
  // arguments.
  ScratchDir elsewhere;
  RunResult r = Check(elsewhere.path(), {"--check", g.dir.path()});
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript);
  // The report names the directory as it was given, where a check without one prints ".".
  EXPECT_NE(r.transcript.find("door_game --check: " + g.dir.path() + ": a visit would start"), std::string::npos)
      << Printable(r.transcript);
  // A directory that does not exist gives exit code 1, like a fault, and the system's error text.
  RunResult none = Check(elsewhere.path(), {"--check", elsewhere.File("nowhere")});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.transcript.find("nowhere: No such file or directory"), std::string::npos) << Printable(none.transcript);
}
