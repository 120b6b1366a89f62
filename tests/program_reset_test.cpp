// The hidden game-reset prompt: who is offered it, and what each code does
// to the files. Each run stops at the opening screen's pause (standard input
// ends there), so the only changes are the reset action's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const std::string kPrompt = "TO Reset Game, enter code:  ";

// A world in which every file the reset actions touch holds something.
WorldFiles LivedInWorld() {
  WorldFiles w = MinimalWorld();
  w.users[0] = MakeCharacter("TESTER");
  w.users[2] = MakeCharacter("ANOTHER PLAYER");
  w.messages[0].title = "HELLO";
  w.messages[0].author = "ANOTHER PLAYER";
  w.messages[0].lines[0] = "FIRST POST";
  w.traps[4] = TrapRecord{"PIT", 6, 22, 50};
  w.options[0] = 3;
  w.options[99] = 7;
  w.news = {"ANOTHER PLAYER Killed GIANT RAT A cobbled lane", "BLANK"};
  return w;
}

// The lived-in world in a game directory.
struct LivedInGame : GameDir {
  LivedInGame() { world = LivedInWorld(); }
};

struct ResetRun : LivedInGame {
  RunResult result;
  std::vector<std::string> changed;

  ResetRun(const DropFileFields& drop, const std::string& keys) {
    std::string dropPath = Write(drop);
    auto before = Snapshot(dir.path());
    result = RunDoorGame(dir.path(), dropPath, keys, /*closeStdin=*/true);
    changed = ChangedGameFiles(before, Snapshot(dir.path()));
    std::sort(changed.begin(), changed.end());
  }
};

DropFileFields Sysop() {
  DropFileFields drop;
  drop.sysop = true;
  return drop;
}

}  // namespace

TEST(ProgramReset, EachCodeChangesItsFilesOnly) {
  struct Case {
    std::string typed;
    std::vector<std::string> changed;  // sorted
    std::function<void(const ResetRun&)> check;
  };
  auto restored = [](const ResetRun& run) {
    EXPECT_EQ(ReadWeapons(run.dir.path()), run.world.weaponBackup);
    EXPECT_EQ(ReadArmors(run.dir.path()), run.world.armorBackup);
  };
  auto nothing = [](const ResetRun&) {};
  const std::vector<Case> cases = {
      {"418", {"allarmor.dat", "weapons.dat"}, restored},
      {"5107", {"MSGS.DAT"},
       [](const ResetRun& run) {
         EXPECT_EQ(ReadMessages(run.dir.path()), std::vector<MessageRecord>(25));
       }},
      {"7932", {"TRAPS.DAT"},
       [](const ResetRun& run) { EXPECT_EQ(ReadTraps(run.dir.path()), std::vector<TrapRecord>(50)); }},
      {"28593", {"EXTENDED.DAT"},
       [](const ResetRun& run) {
         EXPECT_EQ(ReadExtended(run.dir.path()), std::vector<ExtendedRecord>(100));
         size_t start = run.result.transcript.find("Start\r\n");
         EXPECT_NE(start, std::string::npos) << Printable(run.result.transcript);
         EXPECT_NE(run.result.transcript.find("Finished\r\n", start), std::string::npos);
       }},
      {"4271", {"OPTIONS.DAT"},
       [](const ResetRun& run) { EXPECT_EQ(ReadOptions(run.dir.path()), std::vector<int16_t>(100, 0)); }},
      {"8364", {"DAILYNWZ.V20"},
       [](const ResetRun& run) {
         EXPECT_EQ(ReadLines(run.dir.path(), "DAILYNWZ.V20"), std::vector<std::string>{"BLANK"});
       }},
      {"6152", {"DAILYNWZ.V20", "users.dat"},
       [](const ResetRun& run) {
         EXPECT_EQ(ReadLines(run.dir.path(), "DAILYNWZ.V20"), std::vector<std::string>{"BLANK"});
         EXPECT_EQ(ReadUsers(run.dir.path()), std::vector<CharacterRecord>(25, BlankCharacter()));
       }},
      // Only the low 16 bits of the number count.
      {"65954", {"allarmor.dat", "weapons.dat"}, restored},
      {"-65118", {"allarmor.dat", "weapons.dat"}, restored},
      // Anything else does nothing.
      {"0", {}, nothing},
      {"", {}, nothing},
      {"X", {}, nothing},
      {"418X", {}, nothing},
      {"419", {}, nothing},
      {"100000", {}, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code '" + c.typed + "'");
    ResetRun run(Sysop(), c.typed + "\r");
    ASSERT_FALSE(run.result.timedOut) << Printable(run.result.transcript);
    EXPECT_EQ(run.result.exitCode, 0) << Printable(run.result.transcript + run.result.errors);
    // The visit goes on to the opening screen after the action.
    EXPECT_NE(run.result.transcript.find("(openv20.txt)"), std::string::npos) << Printable(run.result.transcript);
    EXPECT_EQ(run.changed, c.changed);
    c.check(run);
  }
}

TEST(ProgramReset, PromptOnlyForTheSysopOrTheExactResetAlias) {
  struct Case {
    std::string alias;
    bool sysop;
    bool prompted;
  };
  const std::vector<Case> cases = {
      {"QB FLIP", false, true},   {"qb flip", false, false}, {"QB FLIP ", false, false},
      {"Qb Flip", false, false},  {"SOMEONE", true, true},   {"SOMEONE", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias + (c.sysop ? " (sysop)" : ""));
    DropFileFields drop;
    drop.alias = c.alias;
    drop.sysop = c.sysop;
    // Without the prompt the code is typed into the opening screen's pause
    // and the new-character questions, which ignore it.
    ResetRun run(drop, "8364\r");
    ASSERT_FALSE(run.result.timedOut) << Printable(run.result.transcript);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.transcript.find(kPrompt) != std::string::npos, c.prompted) << Printable(run.result.transcript);
    EXPECT_EQ(run.result.transcript.rfind(kPrompt, 0) == 0, c.prompted);
    EXPECT_EQ(run.changed, c.prompted ? std::vector<std::string>{"DAILYNWZ.V20"} : std::vector<std::string>{});
  }
}

TEST(ProgramReset, VisitGoesOnWithTheRestoredCatalogues) {
  LivedInGame g;
  const WorldFiles& w = g.world;
  RunResult r = RunDoorGame(g.dir.path(), g.Write(Sysop()), "418\r  Q");
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos);
  // Loaded after the reset and written back at the end: still the backups.
  EXPECT_EQ(ReadWeapons(g.dir.path()), w.weaponBackup);
  EXPECT_EQ(ReadArmors(g.dir.path()), w.armorBackup);
  EXPECT_EQ(ReadUsers(g.dir.path())[0], w.users[0]);
}

TEST(ProgramReset, EraseAllUsersLeadsToANewCharacterInTheSameVisit) {
  LivedInGame g;
  g.world.users[0].experience = 900;
  std::string dropPath = g.Write(Sysop());
  // The code; past the opening screen; the new-character questions (bbs
  // name, no instructions, fighter, no race help, human, pause, good, keep);
  // quit.
  RunResult r = RunDoorGame(g.dir.path(), dropPath, "6152\r BNFNH GYQ");
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Hello new user! Welcome to Kestrelby!"), std::string::npos);
  std::vector<CharacterRecord> users = ReadUsers(g.dir.path());
  ASSERT_EQ(users.size(), 25u);
  EXPECT_EQ(users[0].bbsAlias, "TESTER");
  EXPECT_EQ(users[0].experience, 0);
  EXPECT_EQ(users[2], BlankCharacter());
}
