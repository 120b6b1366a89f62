// A whole visit as a caller meets it: opening screen, colour, the closing
// screen and line, what is written back, and what a damaged world or a
// vanished caller does to the files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/transcript.h"

using namespace harness;

namespace {

// Keys of a returning caller's shortest visit: past the opening screen, past
// the turns line, quit the main menu.
const std::string kQuickVisit = "  Q";

struct Game : GameDir {
  DropFileFields drop;

  std::string Write() { return GameDir::Write(drop); }
  RunResult Play(const std::string& keys, bool closeStdin = false) {
    std::string dropPath = Write();
    return RunDoorGame(dir.path(), dropPath, keys, closeStdin);
  }
};

}  // namespace

TEST(ProgramVisit, ClosingScreenThenGreyLineWithColour) {
  Game g;
  g.drop.ansi = true;
  RunResult r = g.Play(kQuickVisit);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  const std::string& t = r.transcript;
  EXPECT_NE(t.find("Welcome to Kestrelby (openv20.ans)"), std::string::npos) << Printable(t);
  EXPECT_EQ(t.find("openv20.txt"), std::string::npos);
  // The menu prompt's colour codes become ANSI sequences.
  EXPECT_NE(t.find(Colour('F') + "Command [" + Colour('9') + "N, I, D"), std::string::npos);
  size_t exiting = t.find("Exiting Program, Returning to BBS");
  size_t picture = t.find("Farewell from Kestrelby (PICTURE.ANS)");
  ASSERT_NE(exiting, std::string::npos);
  ASSERT_NE(picture, std::string::npos);
  EXPECT_LT(exiting, picture);
  // The very last thing sent leaves the caller's terminal light grey.
  const std::string ending = "(PICTURE.ANS)\r\n" + Colour('7') + "\r\n";
  ASSERT_GE(t.size(), ending.size());
  EXPECT_EQ(t.substr(t.size() - ending.size()), ending) << Printable(t);
}

TEST(ProgramVisit, WithoutColourTheTextScreenAndNoColourCodes) {
  Game g;
  g.drop.ansi = false;
  RunResult r = g.Play(kQuickVisit);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  const std::string& t = r.transcript;
  EXPECT_NE(t.find("Welcome to Kestrelby (openv20.txt)"), std::string::npos) << Printable(t);
  EXPECT_EQ(t.find("openv20.ans"), std::string::npos);
  EXPECT_NE(t.find("Command [N, I, D, U, L, E, V, X, M, ?, Q]: "), std::string::npos) << Printable(t);
  // PICTURE.ANS is shown as it is; nothing before it carries an escape or a
  // colour code byte, and the closing line is a bare line break.
  size_t picture = t.find("\x1b[1;36mFarewell from Kestrelby (PICTURE.ANS)\r\n");
  ASSERT_NE(picture, std::string::npos) << Printable(t);
  EXPECT_EQ(t.substr(0, picture).find('\x1b'), std::string::npos) << Printable(t);
  EXPECT_EQ(t.find('\x03'), std::string::npos);
  EXPECT_EQ(t.substr(picture), "\x1b[1;36mFarewell from Kestrelby (PICTURE.ANS)\r\n\r\n");
}

TEST(ProgramVisit, OpeningScreenIsSentByteByByte) {
  // A colour code inside the opening screen loses its 0x03 and shows its
  // digit, even with colour on; a bare LF goes out as CR LF; Ctrl-Z ends it.
  Game g;
  g.drop.ansi = true;
  g.world.texts["openv20.ans"] = "Gate\x03" "4keeper\nSecond line\r\n\x1aSAUCE trailer";
  RunResult r = g.Play(kQuickVisit);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(harness::Readable(r.transcript.substr(0, r.transcript.find("Command ["))), "Gate4keeper\n"
            "Second line\n"
            "{PAUSE}100\n"
            "{PAUSE}{C9}-- Kestrelby main menu (mmenuv20.ans) --\n"
            "{CF}");
  EXPECT_EQ(r.transcript.find("SAUCE"), std::string::npos);
}

TEST(ProgramVisit, ReturningCallerSeesTurnsFormatted) {
  struct Case {
    int16_t turns;
    std::string shown;
  };
  for (const Case& c : {Case{999, "999"}, Case{1000, "1,000"}, Case{12345, "12,345"}, Case{-1234, "-1234"}}) {
    Game g;
    g.world.users[0].turnsLeft = c.turns;
    RunResult r = g.Play(kQuickVisit);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    // The opening screen's pause, then the turns on their own line and a pause.
    EXPECT_EQ(harness::Readable(harness::Between(r.transcript, "(openv20.txt)\r\n", "-- Kestrelby main menu")),
              "{PAUSE}" + c.shown + "\n{PAUSE}")
        << c.turns;
  }
}

TEST(ProgramVisit, CharacterIsSavedInItsOwnSlotAndTheWorldWrittenBack) {
  Game g;
  g.world.users[0] = MakeCharacter("SOMEONE ELSE");
  g.world.users[2] = MakeCharacter("TESTER");
  // Carrying a weight-3 weapon with capacity 26: the visit recomputes the
  // weight left that the record got wrong.
  g.world.users[2].weapons[1] = WeaponRecord{"CLUB", "FTC", 0, 0, 3, 0, 3};
  g.world.users[2].weightLeft = 0;
  g.world.users[2].turnsLeft = 77;
  g.world.users[2].location = 14;
  // Over-long tables keep their records past the game's counts.
  g.world.monsters.resize(105);
  g.world.weapons.resize(152);
  g.world.armors.resize(151);
  g.world.options.resize(100);
  RunResult r = g.Play(kQuickVisit);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);

  std::vector<CharacterRecord> users = ReadUsers(g.dir.path());
  ASSERT_EQ(users.size(), 25u);
  CharacterRecord expected = g.world.users[2];
  expected.weightLeft = 23;
  EXPECT_EQ(users[2], expected);
  EXPECT_EQ(users[0], g.world.users[0]);
  for (size_t s = 3; s < users.size(); ++s) EXPECT_TRUE(users[s].bbsAlias.empty()) << "slot " << s + 1;

  EXPECT_EQ(ReadMonsters(g.dir.path()), g.world.monsters);
  EXPECT_EQ(ReadWeapons(g.dir.path()), g.world.weapons);
  EXPECT_EQ(ReadArmors(g.dir.path()), g.world.armors);
  EXPECT_EQ(ReadMonsters(g.dir.path())[0], g.world.monsters[0]);
  EXPECT_EQ(ReadWeapons(g.dir.path())[0], g.world.weapons[0]);
  EXPECT_EQ(ReadArmors(g.dir.path())[0], g.world.armors[0]);
  EXPECT_EQ(ReadOptions(g.dir.path()), g.world.options);
}

TEST(ProgramVisit, FirstVisitCreatesTheCharacterInTheFirstFreeSlot) {
  Game g;
  g.world.users[0] = MakeCharacter("SOMEONE ELSE");
  // Bbs name, no instructions, fighter, no race help, human, pause,
  // good, keep the stats; then quit the menu.
  RunResult r = g.Play(" BNFNH GYQ");
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  std::vector<CharacterRecord> users = ReadUsers(g.dir.path());
  ASSERT_EQ(users.size(), 25u);
  EXPECT_EQ(users[0], g.world.users[0]);
  EXPECT_EQ(users[1].bbsAlias, "TESTER");
  EXPECT_EQ(users[1].characterClass, 1);
  EXPECT_EQ(users[1].race, 1);
  EXPECT_EQ(users[1].turnsLeft, 100);
  EXPECT_EQ(users[1].location, 21);
  EXPECT_EQ(users[1].alignment, "GOOD");
}

TEST(ProgramVisit, CallerGoneMidVisitSavesNothing) {
  // Standard input ends at the turns pause, at the main menu, or before the
  // opening screen's pause: "No Carrier" locally, exit 0, every file as it was.
  for (const std::string& keys : {std::string(""), std::string(" "), std::string("  ")}) {
    Game g;
    g.world.users[0].turnsLeft = 42;
    std::string dropPath = g.Write();
    auto before = Snapshot(g.dir.path());
    RunResult r = RunDoorGame(g.dir.path(), dropPath, keys, /*closeStdin=*/true);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << "keys '" << keys << "'";
    EXPECT_NE(r.transcript.find("No Carrier"), std::string::npos) << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find("PICTURE.ANS"), std::string::npos);
    EXPECT_EQ(ChangedGameFiles(before, Snapshot(g.dir.path())), std::vector<std::string>{})
        << "keys '" << keys << "'";
  }
}

TEST(ProgramVisit, DamagedOrMissingFileStopsWithoutWriting) {
  struct Case {
    const char* what;
    void (*damage)(WorldFiles&, const std::string& dir);
    const char* file;  // named in the message
    int code;
  };
  const std::vector<Case> cases = {
      {"users.dat short", [](WorldFiles& w, const std::string&) { w.users.resize(24); }, "users.dat", 100},
      {"monsters.dat short", [](WorldFiles& w, const std::string&) { w.monsters.resize(99); }, "monsters.dat", 100},
      {"weapons.dat short", [](WorldFiles& w, const std::string&) { w.weapons.resize(149); }, "weapons.dat", 100},
      {"allarmor.dat short", [](WorldFiles& w, const std::string&) { w.armors.resize(10); }, "allarmor.dat", 100},
      {"NPCS.DAT short", [](WorldFiles& w, const std::string&) { w.npcs.resize(24); }, "NPCS.DAT", 100},
      {"OPTIONS.DAT short", [](WorldFiles& w, const std::string&) { w.options.resize(99); }, "OPTIONS.DAT", 100},
      {"TRAPS.DAT short", [](WorldFiles& w, const std::string&) { w.traps.resize(49); }, "TRAPS.DAT", 100},
      {"EXTENDED.DAT short", [](WorldFiles& w, const std::string&) { w.extended.resize(99); }, "EXTENDED.DAT",
       100},
      {"openv20.txt missing", [](WorldFiles& w, const std::string&) { w.texts.erase("openv20.txt"); },
       "openv20.txt", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    c.damage(g.world, g.dir.path());
    std::string dropPath = g.Write();
    auto before = Snapshot(g.dir.path());
    RunResult r = RunDoorGame(g.dir.path(), dropPath, kQuickVisit);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, c.code) << Printable(r.transcript + r.errors);
    EXPECT_NE((r.transcript + r.errors).find(c.file), std::string::npos) << Printable(r.transcript + r.errors);
    EXPECT_EQ(r.transcript.find("Exiting Program"), std::string::npos);
    EXPECT_EQ(ChangedGameFiles(before, Snapshot(g.dir.path())), std::vector<std::string>{});
  }
}

TEST(ProgramVisit, LocationOutsideTheWorldPutsTheCharacterInTheTown) {
  struct Case {
    const char* what;
    int16_t location;
  } cases[] = {{"past the last room", kMinimalWorldRooms + 5}, {"room 0", 0}, {"negative", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.world.users[0].location = c.location;
    RunResult r = g.Play(kQuickVisit);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript);
    EXPECT_NE(r.transcript.find("Character TESTER was in room " + std::to_string(c.location) +
                                ", which ROOMS.DAT does not hold: placed in room 21\r\n"),
              std::string::npos)
        << Printable(r.transcript);
    EXPECT_EQ(ReadUsers(g.dir.path())[0].location, 21);
  }
}

TEST(ProgramVisit, MissingDataFilesStopWithFileNotFound) {
  for (const char* file : {"ROOMS.DAT", "EXTENDED.DAT", "users.dat", "monsters.dat", "weapons.dat", "allarmor.dat",
                           "OPTIONS.DAT", "TRAPS.DAT"}) {
    SCOPED_TRACE(file);
    Game g;
    std::string dropPath = g.Write();
    std::remove(g.dir.File(file).c_str());
    auto before = Snapshot(g.dir.path());
    RunResult r = RunDoorGame(g.dir.path(), dropPath, kQuickVisit);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 2) << Printable(r.transcript + r.errors);
    EXPECT_NE((r.transcript + r.errors).find(file), std::string::npos) << Printable(r.transcript + r.errors);
    EXPECT_EQ(ChangedGameFiles(before, Snapshot(g.dir.path())), std::vector<std::string>{});
  }
}

TEST(ProgramVisit, MissingClosingScreenIsReported) {
  Game g;
  g.world.texts.erase("PICTURE.ANS");
  RunResult r = g.Play(kQuickVisit);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.transcript.find("PICTURE.ANS not found!\r\n"), std::string::npos) << Printable(r.transcript);
  EXPECT_EQ(harness::Count(r.transcript, "Exiting Program"), 1u);
}

TEST(ProgramVisit, SilentCallerIsDroppedAtTheIdleLimitOfEveryWait) {
  // A caller who types nothing is dropped at the idle limit wherever the
  // visit waits: the opening screen's pause, a single key of the main menu,
  // a line. "No Carrier" goes to the local screen and nothing is saved.
  struct Case {
    const char* where;
    bool sysop;
    std::string keys;
    std::string tail;  // the end of the transcript
  } cases[] = {
      {"the opening pause", false, "", "\r\n(-*-)No Carrier\r\n"},
      {"a menu key", false, "  ", "M, ?, Q]: No Carrier\r\n"},
      {"a line input", true, "", "TO Reset Game, enter code:  No Carrier\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Game g;
    g.drop.sysop = c.sysop;
    std::string dropPath = g.Write();
    auto before = Snapshot(g.dir.path());
    RunOptions options;
    options.workDir = g.dir.path();
    options.args = {dropPath};
    options.env["DOOR_IDLE_LIMIT"] = "0.5";
    options.keys = c.keys;
    options.timeoutSeconds = 10;
    RunResult r = harness::Run(options);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.transcript.ends_with(c.tail)) << Printable(r.transcript);
    before.erase("door.log");
    auto after = Snapshot(g.dir.path());
    after.erase("door.log");
    EXPECT_EQ(after, before);
  }
}

TEST(ProgramVisit, GarbageInEveryRecordDoesNotCrashAVisit) {
  // Every table file holds the right number of records, but of noise; the
  // caller's character has numbers far outside their ranges. The visit
  // (character sheet, rankings, news, quit) must end normally.
  Game g;
  uint32_t state = 12345;
  auto noise = [&state](size_t n) {
    std::string bytes(n, '\0');
    for (char& b : bytes) {
      state = state * 1103515245u + 12345u;
      b = static_cast<char>(state >> 16);
    }
    return bytes;
  };
  CharacterRecord& me = g.world.users[0];
  me.strength = 32767;
  me.constitution = -32768;
  me.dexterity = 999;
  me.characterClass = 99;
  me.race = -3;
  me.level = 0;
  me.experience = -32768;
  me.weightCapacity = -32768;
  me.armorModifier = 5000;
  me.weapons[1] = WeaponRecord{"ROCK", "ZZZZ", 32767, -1, 32767, -32768, 32767};
  std::string dropPath = g.Write();
  WriteBytesFile(g.dir.File("users.dat"),
                 ReadFile(g.dir.path(), "users.dat").substr(0, 1383) + noise(24 * 1383));
  for (const auto& [file, size] : std::vector<std::pair<std::string, size_t>>{{"monsters.dat", 100 * 183},
                                                                             {"NPCS.DAT", 25 * 585},
                                                                             {"weapons.dat", 150 * 41},
                                                                             {"allarmor.dat", 150 * 37},
                                                                             {"TRAPS.DAT", 50 * 32},
                                                                             {"OPTIONS.DAT", 100 * 2},
                                                                             {"EXTENDED.DAT", 100 * 318}})
    WriteBytesFile(g.dir.File(file), noise(size));
  auto before = Snapshot(g.dir.path());
  RunResult r = RunDoorGame(g.dir.path(), dropPath, "  V  L  N  Q");
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.signal, 0) << Printable(r.errors);
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
  EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos) << Printable(r.transcript);

  // Into that world and about in it: whatever happens there, the program
  // ends on its own terms.
  for (const auto& [name, bytes] : before) WriteBytesFile(g.dir.File(name), bytes);
  RunResult world = RunDoorGame(g.dir.path(), dropPath, "  E     8 2 6 4 I  P   O   X     Q     ", true);
  ASSERT_FALSE(world.timedOut) << Printable(world.transcript);
  EXPECT_EQ(world.signal, 0) << Printable(world.errors);
  EXPECT_EQ(world.exitCode, 0) << Printable(world.transcript + world.errors);
}
