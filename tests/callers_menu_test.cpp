// The main menu as a returning caller meets it: news, rankings, the day's
// special, the refusals, expert mode, the character sheet, the defaults and
// the inn, run as whole door_game visits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "callers_records.h"
#include "callers_visit.h"
#include "data/character.h"
#include "harness/harness.h"
#include "tools/minimal_world.h"

namespace {

using harness::Colour;
using harness::Printable;

constexpr size_t kRecord = kCharacterLayout.size;
const std::string& kPause = harness::kPauseBytes;

constexpr auto I16At = records::I16At<kCharacterLayout>;
constexpr auto StrAt = records::StrAt<kCharacterLayout>;
using records::Between;
using records::Count;
using harness::Readable;

CharacterRecord Ranked(const std::string& alias, int experience, int characterClass, int race, int level) {
  CharacterRecord c = harness::MakeCharacter("BBS " + alias);
  c.alias = alias;
  c.experience = static_cast<int16_t>(experience);
  c.characterClass = static_cast<int16_t>(characterClass);
  c.race = static_cast<int16_t>(race);
  c.level = static_cast<int16_t>(level);
  return c;
}

class MenuVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    world = MinimalWorld();
    me = harness::MakeCharacter("Caller");
    me.alias = "CALLER";
  }

  // Writes the world with `me` in slot `mySlot` and the other slots as given.
  void WriteAll(int mySlot = 1) {
    world.users.resize(25, BlankCharacter());
    world.users[static_cast<size_t>(mySlot - 1)] = me;
    WriteWorld(dir.path(), world);
  }

  harness::RunResult Visit(const std::string& keys, bool ansi = false) {
    return VisitAs(dir.path(), "Caller", keys, ansi);
  }

  std::string Users() { return harness::ReadFile(dir.path(), kUsersFile); }

  harness::ScratchDir dir;
  WorldFiles world;
  CharacterRecord me;
};

// The opening pause, then the turns line and its pause.
const std::string kArrive = "  ";
// The first entry of a visit: the news and the special pause once each.
const std::string kFirstEntry = "E  ";

TEST_F(MenuVisit, NewsHidesOnlyTheEndMarkerAndLinesBeginningWithASpace) {
  world.news = {"FROG Killed RAT The market square.", "BORIS Was Killed By ORC A dock.", " an indented line",
                "BLANKET of fog", std::string(90, 'Z'), "BLANK"};
  WriteAll();
  auto r = Visit(kArrive + "N Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(Between(r.transcript, "Today's News in Kestrelby...\r\n", "(-*-)"),
            "\r\nFROG Killed RAT The market square.\r\n"
            "\r\nBORIS Was Killed By ORC A dock.\r\n"
            "\r\n"
            "\r\n"
            "\r\n" + std::string(80, 'Z') + "\r\n"
            "\r\n")
      << Printable(r.transcript);
}

TEST_F(MenuVisit, NewsOfOnlyTheEndMarkerShowsTheHeadingAndOneBlankLine) {
  world.news = {"BLANK"};
  WriteAll();
  auto r = Visit(kArrive + "N Q");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(Readable(Between(r.transcript, "]: N", "Command [")), "\n"
            "Today's News in Kestrelby...\n"
            "\n"
            "{PAUSE}-- Kestrelby main menu (mmenuv20.txt) --\n");
}

TEST_F(MenuVisit, MissingNewsFileStopsWithTheFileErrorAndSavesNothing) {
  WriteAll();
  std::remove(dir.File(kNewsFile).c_str());
  std::string before = Users();
  auto r = Visit(kArrive + "N Q");
  EXPECT_EQ(r.exitCode, 2) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("DAILYNWZ.V20"), std::string::npos) << Printable(r.transcript);
  EXPECT_EQ(Users(), before);
}

TEST_F(MenuVisit, RankingsKeepSlotOrderForEqualExperienceAndShowTheCallersOwnValues) {
  world.users.assign(25, BlankCharacter());
  world.users[0] = Ranked("AAA", 300, 3, 6, 1);
  world.users[1] = Ranked("BBB", 500, 2, 3, 1);
  world.users[2] = Ranked("CCC", 500, 9, 0, 2);  // codes outside the tables give empty names
  me.experience = 100;
  WriteAll(4);
  auto r = Visit(kArrive + "L Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(Between(r.transcript, "Character Rankings (Your Updated Stats NOT here untill you save\r\n", "(-*-)"),
            "Name:  BBB -  Evlen-Magic User  -  500 xp - Lv:  1\r\n"
            "Name:  CCC -  -  -  500 xp - Lv:  2\r\n"
            "Name:  AAA -  LandCrab-Thief  -  300 xp - Lv:  1\r\n"
            "Name:  CALLER -  Human-Fighter  -  100 xp - Lv:  1\r\n"
            "\r\n")
      << Printable(r.transcript);
}

TEST_F(MenuVisit, RankingsGiveTheCallersAliasTheValuesInMemory) {
  // Slot 2 bears the caller's alias too (saved before aliases were checked),
  // with other values in the file: while the aliases match, its line shows
  // the caller's values of this visit and sorts by them. Once the caller is
  // renamed in the defaults, no saved line bears the new alias until the
  // visit saves it, and both lines show what the file holds.
  world.users.assign(25, BlankCharacter());
  world.users[1] = Ranked("CALLER", 5000, 3, 5, 3);
  world.users[2] = Ranked("OTHER", 400, 1, 1, 1);
  me.experience = 100;
  WriteAll(1);
  auto r = Visit(kArrive + "L " + "DCnew name\rQ" + "L " + "Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  const std::string heading = "Character Rankings (Your Updated Stats NOT here untill you save\r\n";
  EXPECT_EQ(Between(r.transcript, heading, "(-*-)"),
            "Name:  OTHER -  Human-Fighter  -  400 xp - Lv:  1\r\n"
            "Name:  CALLER -  Human-Fighter  -  100 xp - Lv:  1\r\n"
            "Name:  CALLER -  Human-Fighter  -  100 xp - Lv:  1\r\n"
            "\r\n")
      << Printable(r.transcript);
  size_t second = r.transcript.rfind(heading);
  ASSERT_NE(second, r.transcript.find(heading));
  EXPECT_EQ(Between(r.transcript.substr(second), heading, "(-*-)"),
            "Name:  CALLER -  Orc-Thief  -  5,000 xp - Lv:  3\r\n"
            "Name:  OTHER -  Human-Fighter  -  400 xp - Lv:  1\r\n"
            "Name:  CALLER -  Human-Fighter  -  100 xp - Lv:  1\r\n"
            "\r\n")
      << Printable(r.transcript);
  EXPECT_EQ(StrAt(Users(), 1, "alias"), "NEW NAME");
}

TEST_F(MenuVisit, RankingsLineOfTheCallerShowsThisVisitsLevel) {
  // Enough experience for level 2: the world's level check raises it in
  // memory, and the rankings show it although the file still says 1.
  me.experience = 1000;
  me.level = 1;
  world.users.assign(25, BlankCharacter());
  world.users[1] = Ranked("OTHER", 400, 1, 1, 1);
  WriteAll(1);
  auto r = Visit(kArrive + kFirstEntry + " X" + "L Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("You have raised a level!!!"), std::string::npos) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Name:  CALLER -  Human-Fighter  -  1,000 xp - Lv:  2\r\n"
                              "Name:  OTHER -  Human-Fighter  -  400 xp - Lv:  1\r\n"),
            std::string::npos)
      << Printable(r.transcript);
}

TEST_F(MenuVisit, RankingsPauseIsTiedToPosition22) {
  world.users.assign(25, BlankCharacter());
  // A character renamed to an empty alias still takes a place in the order
  // (position 1 here) but shows no line.
  world.users[0] = Ranked("", 9999, 1, 1, 1);
  for (int i = 1; i <= 22; ++i) world.users[static_cast<size_t>(i)] = Ranked("P" + std::to_string(i), 100 * i, 1, 1, 1);
  me.experience = 1;
  WriteAll(24);
  auto r = Visit(kArrive + "L  Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  std::string list = Between(r.transcript, "Character Rankings (Your Updated Stats NOT here untill you save\r\n",
                             "\r\n\r\n(-*-)");
  // Sorted: the nameless one, P22 ... P1, CALLER. Position 22 is P2, the
  // 21st line shown.
  EXPECT_EQ(Count(list, "(-*-)"), 1u) << Printable(list);
  EXPECT_NE(list.find("Name:  P3 -  Human-Fighter  -  300 xp - Lv:  1\r\n" + kPause +
                      "Name:  P2 -  Human-Fighter  -  200 xp - Lv:  1\r\n"),
            std::string::npos)
      << Printable(list);
  EXPECT_EQ(list.find("Name:  P22 "), 0u) << Printable(list);
  EXPECT_NE(list.find("Name:  CALLER "), std::string::npos);
}

TEST_F(MenuVisit, RankingsWithFewerNamesHaveNoPauseBeforeTheEnd) {
  world.users.assign(25, BlankCharacter());
  for (int i = 1; i <= 20; ++i) world.users[static_cast<size_t>(i)] = Ranked("P" + std::to_string(i), 10 * i, 1, 1, 1);
  WriteAll(1);
  auto r = Visit(kArrive + "L Q");
  ASSERT_EQ(r.exitCode, 0);
  std::string list = Between(r.transcript, "untill you save\r\n", "\r\n\r\n(-*-)");
  EXPECT_EQ(Count(list, "(-*-)"), 0u) << Printable(list);
  EXPECT_EQ(Count(list, "Name:  "), 21u);
}

TEST_F(MenuVisit, TheSpecialIsDrawnOnceAtTheFirstEntryOfTheVisit) {
  world.news = {"ONE ITEM OF NEWS", "BLANK"};
  WriteAll();
  // Enter, the pauses of news and special, leave the world; enter and leave again.
  auto r = Visit(kArrive + kFirstEntry + "X" + "E" + "X" + "Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_EQ(Count(t, "Returning to Main Menu"), 2u) << Printable(t);
  EXPECT_EQ(Count(t, "Todays SPECIAL in The Land of Kestrelby:"), 1u) << Printable(t);
  EXPECT_EQ(Count(t, "Today's News in Kestrelby..."), 1u);
  EXPECT_EQ(Count(t, "ONE ITEM OF NEWS"), 1u);
  std::string special = Between(t, "Todays SPECIAL in The Land of Kestrelby:\r\n", "(-*-)");
  const std::string kTexts[] = {
      "Due to an Unexpected Overnight snow, all weapons lying on the ground\r\n"
      "will not be visible until the snow thaws tommorow\r\n",
      "We are informed that Ed has an illness, so the Weapon Shop will be\r\nclosed until tommorow.\r\n",
      "The Armor Shop will be closed today because Laynor has to Restock the\r\nSuits of Chain Mail.\r\n",
      "All Taverns will be closed today due to the recent Orc Ambushes on our\r\nAle Caravans.\r\n",
      "There is no Special news today in Kestrelby.\r\n"};
  bool known = false;
  for (const std::string& text : kTexts) known = known || special == text;
  EXPECT_TRUE(known) << Printable(special);
  // The news come first, with a blank line before them and after the pause.
  EXPECT_NE(t.find("E\r\n\r\nToday's News in Kestrelby..."), std::string::npos);
  EXPECT_NE(t.find(kPause + "\r\nTodays SPECIAL"), std::string::npos) << Printable(t);
}

TEST_F(MenuVisit, OutOfTurnsOrDeadCallersAreRefusedTheWorld) {
  struct Case {
    int turns, hitPoints;
    bool turnsLine, deadLine;
  };
  const Case cases[] = {{0, 0, true, true}, {0, 5, true, false}, {-3, 5, true, false}, {10, 0, false, true},
                        {10, -2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.turns) + " turns, " + std::to_string(c.hitPoints) + " hit points");
    me.turnsLeft = static_cast<int16_t>(c.turns);
    me.hitPoints = static_cast<int16_t>(c.hitPoints);
    WriteAll();
    auto r = Visit(kArrive + "EQ", true);
    ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
    const std::string& t = r.transcript;
    std::string turnsLine = Colour('4') + "You are out of Turns, you may not enter!\r\n";
    std::string deadLine = Colour('4') + "You cannot enter Kestrelby when you are dead!\r\n";
    EXPECT_EQ(t.find(turnsLine) != std::string::npos, c.turnsLine) << Printable(t);
    EXPECT_EQ(t.find(deadLine) != std::string::npos, c.deadLine) << Printable(t);
    if (c.turnsLine && c.deadLine) {
      EXPECT_NE(t.find(turnsLine + deadLine), std::string::npos);
    }
    EXPECT_EQ(t.find("Todays SPECIAL"), std::string::npos);
    EXPECT_EQ(t.find("Returning to Main Menu"), std::string::npos);
    EXPECT_EQ(I16At(Users(), 1, "turnsLeft"), c.turns);
  }
}

TEST_F(MenuVisit, ExpertModeHidesTheMenuScreenUntilSwitchedOff) {
  WriteAll();
  auto r = Visit(kArrive + "X?X?Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  const std::string screen = "-- Kestrelby main menu (mmenuv20.txt) --\r\n";
  const std::string prompt = "Command [N, I, D, U, L, E, V, X, M, ?, Q]: ";
  std::string menu = r.transcript.substr(r.transcript.find(screen));
  EXPECT_EQ(Count(menu, prompt), 5u);
  EXPECT_NE(menu.find(screen + prompt + "X\r\n" + prompt + "?\r\n" + prompt + "X\r\n" + screen + prompt + "?\r\n" +
                      screen + prompt + "Q\r\n"),
            std::string::npos)
      << Printable(menu);
}

TEST_F(MenuVisit, ScreensOfTheMenuAndMissingOnes) {
  world.texts.erase("upgrade.ans");
  WriteAll();
  // M is listed but not accepted; I and U show their screens and pause.
  auto r = Visit(kArrive + "MI U Q", true);
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_NE(t.find("-- Kestrelby main menu (mmenuv20.ans) --"), std::string::npos);
  EXPECT_EQ(t.find("M\r\n"), std::string::npos);
  // From the first menu on: I and U each show their screen and pause, and the
  // menu comes back after each.
  const std::string menu = "{C9}-- Kestrelby main menu (mmenuv20.ans) --\n";
  const std::string prompt = "{CF}Command [{C9}N, I, D, U, L, E, V, X, M, ?, Q{CF}]: ";
  EXPECT_EQ(Between(Readable(t), "{PAUSE}100\n{PAUSE}", "{C9}Q\n"),
            menu + prompt + "{C9}I\nHow to play Kestrelby (userinfo.v20)\n{PAUSE}" +
            menu + prompt + "{C9}U\nupgrade.ans not found!\n{PAUSE}" + menu + prompt);
}

TEST_F(MenuVisit, CharacterSheetShowsEveryLineInItsColours) {
  me.alias = "SHEETY";
  me.characterClass = 2;
  me.alignment = "NEUTRAL";
  me.experience = 1234;
  me.gold = 56;
  me.level = 1;
  me.strength = 10;
  me.intelligence = 17;
  me.wisdom = 9;
  me.dexterity = 14;
  me.constitution = 11;
  me.weightCapacity = 27;
  me.hitPoints = 3;
  me.maxHitPoints = 4;
  me.spellPoints = 5;
  me.maxSpellPoints = 8;
  me.armorClass = 9;
  me.equippedWeapon = "DAGGER";
  me.equippedArmor = "ROBE";
  me.weapons[1] = WeaponRecord{"DAGGER", "FTMC", 0, 0, 4, 0, 2};
  me.weapons[3] = WeaponRecord{"STAFF", "M", 0, 0, 6, 0, 4};
  me.armors[2] = ArmorRecord{"ROBE", "M", 0, 1, 1};
  me.spells[1] = SpellSlot{"MAGIC MISSLE", "A1", 1};
  me.spells[2] = SpellSlot{"SLEEP", "A4", 4};
  me.spells[5] = SpellSlot{"SHIELD", "A5", 5};
  WriteAll();
  auto r = Visit(kArrive + "V Q", true);
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);

  auto c = [](char digit) { return Colour(digit); };
  std::string expected =
      c('9') + "Name:  " + c('E') + "SHEETY\r\n" +
      c('9') + "Class:  " + c('E') + "Magic User\r\n" +
      c('9') + "Alignment:  " + c('E') + "NEUTRAL\r\n" +
      c('9') + "Experience:  " + c('E') + "1,234\r\n" +
      c('9') + "Gold:  " + c('E') + "56\r\n" +
      // weightLeft is recomputed at the start of the visit: 27 - 2 - 4 - 1.
      c('9') + "Weight Left:  " + c('E') + "20" + c('9') + "/" + c('E') + "27\r\n" +
      c('9') + "Hit Points:  " + c('E') + "3 " + c('9') + "/" + c('E') + " 4\r\n" +
      c('9') + "Spell Points:  " + c('E') + "5 " + c('9') + "/" + c('E') + " 8\r\n" +
      c('9') + "Armor Class:  " + c('E') + "9\r\n" +
      c('9') + "Str - Int - Wis - Dex - Con \r\n" +
      c('E') + " 10    17    9    14    11\r\n" +
      c('9') + "Special Item Carried:  " + c('E') + "\r\n" +
      c('9') + "Weapons/Items Below..      Equipped Weapon:  " + c('F') + "DAGGER\r\n" +
      c('9') + "                           Equipped Projectile Weapon:  " + c('F') + "\r\n" +
      c('E') + "DAGGER\r\n" +
      c('E') + "STAFF\r\n" +
      c('9') + "Armor: Below..             Equipped Armor:  " + c('F') + "ROBE" + c('E') + "\r\n" +
      // An empty first armor slot repeats the equipped armor's name.
      "ROBE\r\n" +
      "ROBE\r\n" +
      c('9') + "Known Spells:\r\n" +
      c('E') + "MAGIC MISSLE     " + c('E') + "SLEEP     \r\n" +
      c('E') + "SHIELD     " + "\r\n" + kPause;
  EXPECT_NE(r.transcript.find("V\r\n" + expected), std::string::npos) << Printable(r.transcript);
}

TEST_F(MenuVisit, CharacterSheetOfAThiefWithoutAlias) {
  me.alias = "";
  me.characterClass = 3;
  me.spells[1] = SpellSlot{"LIGHT", "A2", 2};
  me.armors[1] = ArmorRecord{"LEATHER", "FT", 0, 3, 2};
  me.equippedArmor = "LEATHER";
  WriteAll();
  auto r = Visit(kArrive + "V Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  std::string sheet = Between(r.transcript, "V\r\n", "(-*-)");
  EXPECT_EQ(sheet.find("Name:  Caller\r\nClass:  Thief\r\n"), 0u) << Printable(sheet);
  EXPECT_EQ(sheet.find("Spell Points"), std::string::npos);
  EXPECT_EQ(sheet.find("Known Spells"), std::string::npos);
  // Slot 1 holds armor: its name once, after the equipped line.
  EXPECT_NE(sheet.find("Equipped Armor:  LEATHER\r\nLEATHER\r\n\r\n"), std::string::npos) << Printable(sheet);
}

TEST_F(MenuVisit, DefaultsRenameTheCharacterButNeverToAnotherCharactersName) {
  world.users.assign(25, BlankCharacter());
  world.users[1] = Ranked("GRIMBOLD", 10, 1, 1, 1);
  WriteAll(1);
  // A taken alias (either case, either name) is refused, then a free one is taken.
  auto r = Visit(kArrive + "D" + "Cgrimbold\r" + "Cbbs grimbold\r" + "Csir robin\r" + "Q" + "Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(Count(r.transcript, "Another character already bears that name!"), 2u) << Printable(r.transcript);
  std::string u = Users();
  EXPECT_EQ(StrAt(u, 1, "alias"), "SIR ROBIN");
  EXPECT_EQ(StrAt(u, 1, "bbsAlias"), "Caller");
  EXPECT_EQ(StrAt(u, 2, "alias"), "GRIMBOLD");
}

TEST_F(MenuVisit, DefaultsRenameToTheOwnOrAnEmptyAlias) {
  WriteAll(1);
  // The caller's own names are not "another character's".
  auto r = Visit(kArrive + "DCcaller\rQQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Another character already bears that name!"), std::string::npos);
  EXPECT_EQ(StrAt(Users(), 1, "alias"), "CALLER");

  r = Visit(kArrive + "DC\rQQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(StrAt(Users(), 1, "alias"), "");
}

TEST_F(MenuVisit, DefaultsSwitchTheDisplayOptionsAndColour) {
  WriteAll();
  // Without ANSI: the map starts off, the exit list on. G sets both; D with
  // an override turns colour on, D without one goes back to the drop file.
  auto r = Visit(kArrive + "D" + "GYN" + "DYY" + "Q" + "?" + "D" + "DN" + "Q" + "Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_NE(t.find("Kestrelby, Beyond Varnok (DEFAULTS)\r\nOptions:\r\n(C)hange your Alias\r\n"
                   "(D)o you have ANSI?\r\n(G)ame Description Display:\r\n"
                   "  Room Graphics:  OFF\r\n  Room Descriptions:  ON\r\n(Q)uit Defaults\r\n"
                   "Option [C, D, G, Q]:  G\r\n"
                   "Do you want Room Pictures? [Y/N]:  Y\r\nDo you want Room Descriptions? [Y/N]:  N\r\n"),
            std::string::npos)
      << Printable(t);
  EXPECT_NE(t.find("  Room Graphics:  ON\r\n  Room Descriptions:  OFF\r\n"), std::string::npos);
  EXPECT_NE(t.find("OVERIDE ANSI INIT? [Y/N]:  Y\r\nDo you have ansi? [Y/N]:  Y\r\n"), std::string::npos);
  // Colour is on between the override and the D that undoes it.
  std::string coloured = Between(t, "Do you have ansi? [Y/N]:  Y\r\n", "OVERIDE ANSI INIT? [Y/N]:  N");
  EXPECT_NE(coloured.find(Colour('9') + "Kestrelby, Beyond Varnok (DEFAULTS)"), std::string::npos)
      << Printable(coloured);
  std::string after = t.substr(t.rfind("N\r\n"));
  EXPECT_EQ(after.find('\x1b'), after.find("\x1b[1;36mFarewell")) << Printable(after);
}

class InnVisit : public MenuVisit {
 protected:
  void SetUp() override {
    MenuVisit::SetUp();
    // Room 49 is an inn; the world needs that many rooms.
    world.rooms.resize(49);
    world.rooms[48].description = "The common room of an inn.";
    world.rooms[48].exitOpen[1] = 1;  // south, back into the town
    world.rooms[48].exits[1] = 21;
    me.location = 49;
  }
};

TEST_F(InnVisit, RestingTradesTenGoldAndTenTurnsForOneHitPoint) {
  struct Case {
    int gold, hitPoints, maxHitPoints, rests;
    int goldAfter, hitPointsAfter, turnsSpent;
    bool rested;
  };
  const Case cases[] = {
      {10, 3, 8, 1, 0, 4, 10, true},    // exactly enough
      {35, 3, 8, 2, 15, 5, 20, true},   // twice
      {20, 8, 8, 1, 10, 8, 10, true},   // at full health it still costs
      {9, 3, 8, 1, 9, 3, 0, false},     // too poor: nothing happens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " gold");
    me.gold = static_cast<int16_t>(c.gold);
    me.hitPoints = static_cast<int16_t>(c.hitPoints);
    me.maxHitPoints = static_cast<int16_t>(c.maxHitPoints);
    me.turnsLeft = 100;
    WriteAll();
    std::string rests;
    for (int i = 0; i < c.rests; ++i) rests += c.rested ? "R " : "R";
    // Enter (the special pauses), rest, leave the inn, leave the world.
    auto r = Visit(kArrive + kFirstEntry + rests + "L" + "X" + "Q");
    ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
    EXPECT_NE(r.transcript.find("Welcome to Kestrelby INN!\r\nHow can we help you?\r\n(D)efaults\r\n"
                                "(R)est for a while (10 gold)\r\n(L)eave the INN\r\nChoice [D, R, L]:  "),
              std::string::npos)
        << Printable(r.transcript);
    EXPECT_EQ(Count(r.transcript, "You fell much better!\r\n" + kPause), c.rested ? static_cast<size_t>(c.rests) : 0u);
    std::string u = Users();
    EXPECT_EQ(I16At(u, 1, "gold"), c.goldAfter);
    EXPECT_EQ(I16At(u, 1, "hitPoints"), c.hitPointsAfter);
    // Whatever else the world charges, the rests cost exactly their turns:
    // compare with a visit that only walks in and out.
    me.gold = 0;
    WriteAll();
    auto plain = Visit(kArrive + kFirstEntry + "L" + "X" + "Q");
    ASSERT_EQ(plain.exitCode, 0);
    int plainTurns = I16At(Users(), 1, "turnsLeft");
    EXPECT_EQ(I16At(u, 1, "turnsLeft"), plainTurns - c.turnsSpent);
  }
}

TEST_F(InnVisit, TheInnOpensTheDefaults) {
  WriteAll();
  auto r = Visit(kArrive + kFirstEntry + "DCinnkeeper\rQ" + "L" + "X" + "Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Choice [D, R, L]:  D\r\nKestrelby, Beyond Varnok (DEFAULTS)"), std::string::npos)
      << Printable(r.transcript);
  EXPECT_EQ(StrAt(Users(), 1, "alias"), "INNKEEPER");
}

}  // namespace
