// The editors of the in-memory tables: monsters and their options, the
// weapon and armor catalogues, and NPC speech. Each screen, each key, the
// bounds of ] and [ (the trap editor's too) and the jumps, and what the
// files hold afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor_fixture.h"

using namespace harness;
using editor_test::After;
using editor_test::Count;
using editor_test::Editor;
using editor_test::kClosing;
using editor_test::kMainMenu;
using editor_test::Screen;

namespace {

// The text after the last `label` of the transcript, up to the line's end.
std::string LastShown(const std::string& transcript, const std::string& label) {
  // Searching from the end finds the screen painted last, so after several keys the result is
  // where the editor finally stands. A missing label gives a text that matches no number and reads
  // well in a failure. If no line end follows, substr takes the rest of the transcript.
  size_t at = transcript.rfind(label);
  if (at == std::string::npos) return "(not shown)";
  size_t start = at + label.size();
  return transcript.substr(start, transcript.find("\r\n", start) - start);
}

}  // namespace

TEST(EditorMonsters, ScreenShowsEveryFieldAndTheOption) {
  Editor e;
  // Large enough to show the thousands separator: 1500 must appear as 1,500.
  e.world.monsters[0].gold = 1500;
  e.world.monsters[0].restriction = "CAVE";
  // Options are a table of their own, matched to the monsters by position, so entry 0 belongs to
  // monster 1.
  e.world.options[0] = 3;
  RunResult r = e.Run("MQ");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // After keeps the marker it looks for, which is why the expected text begins with the echoed M
  // as well.
  EXPECT_EQ(After(r.transcript, "M\r\nVarnok"),
            "M\r\n" +
                Screen("Varnok Wandering Monster Creator|"
                       "^C1Monster Number:^CE  1|"
                       "^C1(^CE1^C1)^CE Monster Name:^C9    GIANT RAT|"
                       "^C1(^CE2^C1)^CE Monster Weapon:^C9  TEETH|"
                       "^C1(^CE3^C1)^CE Monster Armor:^C9   FUR|"
                       "^C1(^CE4^C1)^CE Monster Locate:^C9  15|"
                       "^C1(^CE5^C1)^CE Monster H.P.'s:^C9  4|"
                       "^C1(^CE6^C1)^CE Monster Gold:^C9  1,500|"
                       "^C1(^CE7^C1)^CE Monster Experience:^C9  10|"
                       "^C1(^CE8^C1)^CE Monster NPC#(0 if a monster):^C9  0|"
                       "^C1(^CE9^C1)^CE Monster Restrictions:^C9 CAVE|"
                       "^C1(^CE0^C1)^CE Monster Alignment: ^C9NEUTRAL|"
                       "^C1(^CEO^C1)^CE ptions:  ^C93|"
                       "^C1(^CEJ^C1)^CE Jump to a Monster|"
                       "^C1(^CEQ^C1)^CE Quit to Main Menu|"
                       "^C1(^CE]^C1)^CE Advence 1 Monster|"
                       "^C1(^CE[^C1)^CE Decline 1 Monster|"
                       "Q|") +
                kMainMenu + kClosing)
      << Printable(r.transcript);
}

TEST(EditorMonsters, EachKeySetsItsFieldsAndTheTableIsSavedAtTheEnd) {
  struct Case {
    const char* what;
    std::string keys;
    // It gets the option beside the monster because the two are saved in different files; a case
    // changes one and the other must come out as it was.
    std::function<void(MonsterRecord&, int16_t&)> change;  // the rat and its option
    std::string seen;
  };
  // The first character is the field's key and the rest is the answer: "421\r" is key 4 with
  // location 21. "699999\r" is key 6 with 99999, which is echoed as typed but stored as 32767, the
  // most a signed 16-bit field holds.
  const std::vector<Case> cases = {
      {"name", "1cave bear\r", [](MonsterRecord& m, int16_t&) { m.name = "CAVE BEAR"; },
       Screen("1|^C1Enter Monster Name:^CE  CAVE BEAR|")},
      {"the whole weapon", "2club\r3\r6\r1\rft\r12\r",
       [](MonsterRecord& m, int16_t&) {
         // Key 2 asks six questions in a row, so the answers have to come in the order of the
         // prompts: name, weight, damage, bonus, class usage, option.
         m.weaponName = "CLUB";
         m.weaponWeight = 3;
         m.weaponDamage = 6;
         m.weaponBonus = 1;
         m.weaponClassUsage = "FT";
         m.weaponSpecial = 12;
       },
       Screen("2|^C1Enter Monster Weapon:^CE  CLUB|^C1Enter Weapon Weight (1-8):^CE  3|"
              "^C1Enter Weapon Damage:^CE  6|^C1Enter Weapon Bonus:^CE  1|^C1Enter Class Usage:^CE  FT|"
              "^C1Enter Weapon Option [0 if none]:^CE  12|")},
      {"the whole armor, its weight unchecked", "3hide\r25\r4\rftmcx\r",
       [](MonsterRecord& m, int16_t&) {
         // The prompt says 1-20, yet 25 is stored as given. The fifth class letter is not taken,
         // so "ftmcx" becomes FTMC.
         m.armorName = "HIDE";
         m.armorWeight = 25;
         m.armorModifier = 4;
         m.armorClassUsage = "FTMC";
       },
       Screen("3|^C1Enter Monster Armor:^CE  HIDE|^C1Enter Armor Weight (1-20):^CE  25|"
              "^C1Enter the Armor Class Mondifer:^CE  4|^C1Enter Class Usage:^CE  FTMC|")},
      {"location", "421\r", [](MonsterRecord& m, int16_t&) { m.location = 21; },
       Screen("4|^C1Enter Monster Location:^CE  21|")},
      {"hit points revive a dead monster", "530\r",
       [](MonsterRecord& m, int16_t&) { m.hitPoints = m.maxHitPoints = 30; },
       Screen("5|^C1Enter Monster H.P.'s:^CE  30|")},
      {"gold held at the field's limit", "699999\r", [](MonsterRecord& m, int16_t&) { m.gold = 32767; },
       Screen("6|^C1Enter Monster Gold:^CE  99999|")},
      {"experience", "7250\r", [](MonsterRecord& m, int16_t&) { m.experience = 250; },
       Screen("7|^C1Enter Monster Experience:^CE  250|")},
      {"an empty NPC number makes a normal monster", "8\r", [](MonsterRecord& m, int16_t&) { m.npcNumber = 0; },
       Screen("8|^C1Enter NPC#:  [ENTER FOR NORMAL MONSTER]:^CE  |")},
      {"NPC number", "85\r", [](MonsterRecord& m, int16_t&) { m.npcNumber = 5; }, "NORMAL MONSTER]:"},
      {"restriction", "9water\r", [](MonsterRecord& m, int16_t&) { m.restriction = "WATER"; },
       Screen("9|^C1Which Terrain to Restrict Passage? : ^CEWATER|")},
      {"alignment upper-cased", "0lawful good\r", [](MonsterRecord& m, int16_t&) { m.alignment = "LAWFUL GOOD"; },
       Screen("0|^C1Enter Alignment:  ^CELAWFUL GOOD|")},
      {"option", "O7\r", [](MonsterRecord&, int16_t& option) { option = 7; },
       Screen("O|^C9New Option?:  ^CE7|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    MonsterRecord& rat = e.world.monsters[0];
    // With zero hit points the case for key 5 must raise both the current and the maximum value,
    // while the other cases show that no other edit revives the monster. The NPC number 3 below
    // gives the empty answer to key 8 something to clear.
    rat.hitPoints = 0;  // killed
    rat.npcNumber = 3;
    e.RunSeeing("M" + c.keys + "Q", c.seen);
    std::vector<MonsterRecord> expected = e.world.monsters;
    std::vector<int16_t> options = e.world.options;
    // The case changes a copy of the world as it was written, so the comparisons also catch an
    // edit that touches another field or record.
    c.change(expected[0], options[0]);
    // Comes after the change, since the armor case alters the modifier: 4 gives a class of 10 - 4
    // = 6. Before it, the old modifier would be used.
    for (MonsterRecord& m : expected) m.armorClass = static_cast<int16_t>(10 - m.armorModifier);
    EXPECT_EQ(ReadMonsters(e.dir.path()), expected);
    EXPECT_EQ(ReadOptions(e.dir.path()), options);
  }
}

// ] on the last record and [ on the first stay where they are, in every
// editor that pages with them (the map generator's own test covers rooms).
TEST(EditorPaging, NextAndPreviousStayWithinTheRecords) {
  struct Case {
    const char* editor;  // its menu key
    std::string label;   // before the record number on its screen
    // The number of records, used both as the highest number and as the count of ] keys to send.
    int last;
  };
  const std::vector<Case> cases = {
      {"M", Screen("^C1Monster Number:^CE  "), 100},
      {"W", Screen("^C9Item Number:  ^CE"), 150},
      {"A", Screen("^C9Item Number:  ^CE"), 150},
      {"S", Screen("^C1NPC Number:^CE  "), 25},
      {"T", Screen("^CETrap #^C9"), 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    Editor e;
    RunResult first = e.Run(c.editor + std::string("[Q"));
    // Two screens show record 1: the one on entry and the one painted again after [. The line end
    // in the search keeps 1 from matching 10 or 100.
    EXPECT_EQ(Count(first.transcript, c.label + "1\r\n"), 2u) << Printable(first.transcript);
    Editor f;
    // Starting at 1, one key fewer than the number of records reaches the last, and the final key
    // must stay there. With 25 NPCs, 24 keys reach 25 and the 25th paints it again, hence the two
    // screens counted below.
    RunResult last = f.Run(c.editor + std::string(static_cast<size_t>(c.last), ']') + "Q");
    std::string lastNumber = std::to_string(c.last);
    EXPECT_EQ(LastShown(last.transcript, c.label), lastNumber);
    EXPECT_EQ(Count(last.transcript, c.label + lastNumber + "\r\n"), 2u) << Printable(last.transcript);
    // Paging changes nothing.
    EXPECT_EQ(ReadMonsters(f.dir.path())[0].name, "GIANT RAT");
    // These tables are compared whole. The monsters are checked by name only, because a run that
    // ends normally recomputes their armor class.
    EXPECT_EQ(ReadWeapons(f.dir.path()), f.world.weapons);
    EXPECT_EQ(ReadArmors(f.dir.path()), f.world.armors);
    EXPECT_EQ(ReadNpcs(f.dir.path()), f.world.npcs);
    EXPECT_EQ(ReadTraps(f.dir.path()), f.world.traps);
  }
}

TEST(EditorMonsters, PagingAndJumpsStayWithinOneTo100) {
  struct Case {
    const char* what;
    std::string keys;
    std::string shown;  // the monster number on the last screen
  };
  // The refused jumps start from 5, so staying in place can be told from being moved to the
  // nearest bound: a jump to 0 held at 1 would show 1, and one to 101 held at 100 would show 100.
  const std::vector<Case> cases = {
      {"] twice", "]]", "3"},
      {"a jump to 100", "J100\r", "100"},
      {"] after a jump to 100", "J100\r]", "100"},
      {"a jump to 0", "J5\rJ0\r", "5"},
      {"a jump to 101", "J5\rJ101\r", "5"},
      {"a jump to -3", "J5\rJ-3\r", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    RunResult r = e.Run("M" + c.keys + "Q");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(LastShown(r.transcript, Screen("^C1Monster Number:^CE  ")), c.shown) << Printable(r.transcript);
  }
  Editor e;
  // A refused jump gives no message: the creator's screen follows the typed number directly, still
  // on monster 1.
  RunResult r = e.Run("MJ0\rQ");
  EXPECT_NE(r.transcript.find(Screen("J|^C9WHat Monster #? :  ^CE0|Varnok Wandering Monster Creator|"
                                     "^C1Monster Number:^CE  1|")),
            std::string::npos)
      << Printable(r.transcript);
}

TEST(EditorItems, ScreensShowEveryFieldAndTwelveBlankLines) {
  // In Screen a bar stands for a line end. The first one after "uit Items" closes that line and
  // the others are the blank lines. Weapons and armor share this ending.
  const std::string footer =
      Screen("^C9(^CE]^C9) Next Item|^C9(^CE[^C9) Previous Item|^C9(^CEQ^C9)uit Items|||||||||||||");
  Editor e;
  RunResult weapons = e.Run("WQ");
  EXPECT_EQ(After(weapons.transcript, "W\r\n"),
            "W\r\n" +
                Screen("^C9Item Number:  ^CE1|"
                       "^C9(^CE1^C9)Weapon Name:  ^CEDAGGER|"
                       "^C9(^CE2^C9)Weapon Damage:  ^CE4|"
                       "^C9(^CE3^C9)Weapon Bonus:  ^CE0|"
                       "^C9(^CE4^C9)Weapon Weight:  ^CE1|"
                       "^C9(^CE5^C9)Weapon Location:  ^CE22|"
                       "^C9(^CE6^C9)Class Usage:  ^CEFTMC|"
                       "^C9(^CE7^C9)Special Options:  ^CE0|") +
                footer + "Q\r\n" + kMainMenu + kClosing)
      << Printable(weapons.transcript);
  // A new editor, so the armor screen comes from a run of its own and its transcript holds nothing
  // of the weapons.
  Editor a;
  RunResult armors = a.Run("AQ");
  EXPECT_EQ(After(armors.transcript, "A\r\n"),
            "A\r\n" +
                Screen("^C9Item Number:  ^CE1|"
                       "^C9(^CE1^C9)Armor Name:  ^CELEATHER ARMOR|"
                       "^C9(^CE2^C9)Armor Modifier:  ^CE2|"
                       "^C9(^CE3^C9)Armor Weight:  ^CE3|"
                       "^C9(^CE4^C9)Armor Location:  ^CE20|"
                       "^C9(^CE5^C9)Class Usage:  ^CEFTC|") +
                footer + "Q\r\n" + kMainMenu + kClosing)
      << Printable(armors.transcript);
}

TEST(EditorItems, WeaponKeysSetTheirFields) {
  struct Case {
    std::string keys;
    // Applied to a copy of the table, it names the one field that may differ after the run.
    std::function<void(WeaponRecord&)> change;
    std::string seen;
  };
  // Here too the key comes first: "32\r" is key 3 with a bonus of 2, and "2-3\r" is key 2 with -3,
  // as damage may be negative.
  const std::vector<Case> cases = {
      {"1short bow\r", [](WeaponRecord& w) { w.name = "SHORT BOW"; },
       Screen("1|^C9Enter new Weapon Name:  ^CESHORT BOW|")},
      {"2-3\r", [](WeaponRecord& w) { w.damage = -3; }, Screen("2|^C9Enter Weapon Damage:  ^CE-3|")},
      {"32\r", [](WeaponRecord& w) { w.bonus = 2; }, Screen("3|^C9Enter Weapon Bonus:  ^CE2|")},
      {"45\r", [](WeaponRecord& w) { w.weight = 5; }, Screen("4|^C9Enter Weapon Weight:  ^CE5|")},
      {"521\r", [](WeaponRecord& w) { w.location = 21; }, Screen("5|^C9Enter Weapon Location:  ^CE21|")},
      {"6ftmcx\r", [](WeaponRecord& w) { w.classUsage = "FTMC"; },
       Screen("6|^C9Enter Classes that Can use this Weapon [F-T-M-C]:FTMC|")},
      {"79\r", [](WeaponRecord& w) { w.special = 9; },
       Screen("7|^C9Enter Special Ability:  [0 if none]: ^CE9|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Editor e;
    // Record 2 is a free one: ] reaches it.
    e.RunSeeing("W]" + c.keys + "Q", c.seen);
    std::vector<WeaponRecord> expected = e.world.weapons;
    // One ] leads from record 1 to record 2, which is index 1. Record 1 holds the dagger, so an
    // edit that ignored the paging would spoil it and fail the comparison.
    c.change(expected[1]);
    EXPECT_EQ(ReadWeapons(e.dir.path()), expected);
  }
}

TEST(EditorItems, ArmorKeysSetTheirFields) {
  struct Case {
    std::string keys;
    std::function<void(ArmorRecord&)> change;
    std::string seen;
  };
  // The numbers do not mean what they do for weapons: 2 is the modifier, 3 the weight, 4 the
  // location and 5 the classes.
  const std::vector<Case> cases = {
      {"1chain mail\r", [](ArmorRecord& a) { a.name = "CHAIN MAIL"; },
       Screen("1|^C9Enter new Armor Name:  ^CECHAIN MAIL|")},
      {"24\r", [](ArmorRecord& a) { a.modifier = 4; }, Screen("2|^C9Enter Armor Modifier:  ^CE4|")},
      {"38\r", [](ArmorRecord& a) { a.weight = 8; }, Screen("3|^C9Enter Armor Weight:  ^CE8|")},
      {"421\r", [](ArmorRecord& a) { a.location = 21; }, Screen("4|^C9Enter Armor Location:  ^CE21|")},
      {"5fc\r", [](ArmorRecord& a) { a.classUsage = "FC"; },
       Screen("5|^C9Which classes can use this Armor[F-T-M-C]:FC|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Editor e;
    // Without paging the edit falls on record 1, already filled with the leather armor, so each
    // answer has to replace an old value and not add to it.
    e.RunSeeing("A" + c.keys + "Q", c.seen);
    std::vector<ArmorRecord> expected = e.world.armors;
    c.change(expected[0]);
    EXPECT_EQ(ReadArmors(e.dir.path()), expected);
  }
}

TEST(EditorItems, AWeaponGivenANameAndARoomLiesThereInTheGame) {
  Editor e;
  // Key 5 with 21 puts the sword in room 21. The run has to finish before the game starts, because
  // weapon edits reach the file only at the end.
  RunResult r = e.Run("W]1runed sword\r521\rQ");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // The sysop's character stands in room 21; into the world and out again.
  DropFileFields caller;
  caller.alias = "SYSOP";
  // The game runs in the same directory and so reads the weapon file the editor has just saved. It
  // gets a drop file of its own for this visit.
  RunResult visit = RunDoorGame(e.dir.path(), WriteDropFile(e.dir.path(), caller, "GAME.TXT"),
                                "     E     X     Q     ", /*closeStdin=*/true);
  EXPECT_EQ(visit.exitCode, 0);
  EXPECT_NE(visit.transcript.find("There is a RUNED SWORD Here!"), std::string::npos)
      << Printable(visit.transcript);
}

TEST(EditorNpcs, ScreenShowsTheFirstFiveKeywordsAndFiles) {
  Editor e;
  NpcRecord& npc = e.world.npcs[0];
  // The empty third entry must keep its line, so the fourth does not move up. The sixth must not
  // appear, since this screen lists five of each.
  npc.keywords = {"HELLO", "BYE", "", "GOLD", "SWORD", "SIXTH"};
  npc.keywordFiles = {"HELLO.TXT", "BYE.TXT", "", "GOLD.TXT", "SWORD.TXT", "SIXTH.TXT"};
  RunResult r = e.Run("SQ");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(After(r.transcript, "S\r\n"),
            "S\r\n" +
                Screen("^CFOuter Reaches of Varnok NPC Speach Editor|"
                       "^C1NPC Number:^CE  1|"
                       "^C1(^CF0^C1) NPC Keyword1:^CE  HELLO|"
                       "^C1(^CF1^C1) NPC Keyword2:^CE  BYE|"
                       "^C1(^CF2^C1) NPC Keyword3:^CE  |"
                       "^C1(^CF3^C1) NPC Keyword4:^CE  GOLD|"
                       "^C1(^CF4^C1) NPC Keyword5:^CE  SWORD|"
                       "^C1(^CF5^C1) NPC File1:^CE  HELLO.TXT|"
                       "^C1(^CF6^C1) NPC File2:^CE  BYE.TXT|"
                       "^C1(^CF7^C1) NPC File3:^CE  |"
                       "^C1(^CF8^C1) NPC File4:^CE  GOLD.TXT|"
                       "^C1(^CF9^C1) NPC File5:^CE  SWORD.TXT|"
                       "^C1(^CFA-E=^CEKeywords6-10,^CF F-J=^CEKeywordFilenames6-10^C1)|"
                       "^C1(^CF]^C1) Advance 1 NPC|"
                       "^C1(^CF[^C1) Decreace 1 NPC|"
                       "^C1(^CFQ^C1) Quit NPC Speach Editor|"
                       "^C1Command (^CE0-9, ], [, Q^C1):  Q|") +
                kMainMenu + kClosing)
      << Printable(r.transcript);
}

TEST(EditorNpcs, KeysEditKeywordsAndFilesOneToTen) {
  struct Case {
    std::string keys;
    // Selects which of the two lists the key edits, and with it the prompt that is expected.
    bool file;
    size_t k;           // keyword or file number, from 1
    std::string value;  // as stored
  };
  // The keys run in four blocks of five: 0-4 are keywords 1-5, 5-9 files 1-5, A-E keywords 6-10
  // and F-J files 6-10. So 9 is file 5 and E is keyword 10. The long file name is cut to twelve
  // characters, the length of an 8.3 name.
  const std::vector<Case> cases = {
      {"0hello\r", false, 1, "HELLO"},
      {"4bye\r", false, 5, "BYE"},
      {"Aname\r", false, 6, "NAME"},
      {"Ework\r", false, 10, "WORK"},
      {"5hello.txt\r", true, 1, "HELLO.TXT"},
      {"9x\r", true, 5, "X"},
      {"Fa.txt\r", true, 6, "A.TXT"},
      {"Jtoolongfilename.txt\r", true, 10, "TOOLONGFILEN"},
      {"0\r", false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Editor e;
    // Gives the last case something to erase: an empty answer clears the keyword and does not keep
    // the old one.
    e.world.npcs[0].keywords[0] = "OLD";
    // No key reaches the eleventh keyword, so it must survive the saving of the record around it.
    e.world.npcs[0].keywords[10] = "ELEVENTH";
    RunResult r = e.Run("S" + c.keys + "Q");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    std::string prompt = c.file ? "^C1Enter new keyword Filename:  " : "^C1Enter new keyword:  ";
    // The prompt is followed by the value as stored, so the cut and the upper case already show on
    // the screen while typing.
    EXPECT_NE(r.transcript.find(Screen(c.keys.substr(0, 1) + "|" + prompt + c.value + "|")), std::string::npos)
        << Printable(r.transcript);
    std::vector<NpcRecord> expected = e.world.npcs;
    (c.file ? expected[0].keywordFiles : expected[0].keywords)[c.k - 1] = c.value;
    EXPECT_EQ(ReadNpcs(e.dir.path()), expected);
  }
}

TEST(EditorNpcs, LeavingTheEditorSavesTheSpeechSoComingBackLosesNothing) {
  // The first visit sets keyword 1 of NPC 1. The second opens on NPC 1 again, goes on to NPC 2
  // with ] and sets its keyword 1.
  Editor e;
  // The sysop hangs up in the main menu after two visits to the editor.
  RunResult r = e.Run("S0first\rQS]0second\rQ", "", /*quit=*/false);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // Without the closing text the run did not leave through the menu's quit, so what is on disk
  // afterwards was saved on leaving the speech editor. The monsters are therefore compared as
  // written, with no armor class recomputed.
  EXPECT_EQ(r.transcript.find("Thank you for using"), std::string::npos);
  // Back in the editor, NPC 1 still holds the first edit.
  EXPECT_EQ(Count(r.transcript, Screen("^C1(^CF0^C1) NPC Keyword1:^CE  FIRST|")), 2u) << Printable(r.transcript);
  // Both edits are expected together: the save after the second visit must not put the old NPC 1
  // back.
  std::vector<NpcRecord> expected = e.world.npcs;
  expected[0].keywords[0] = "FIRST";
  expected[1].keywords[0] = "SECOND";
  EXPECT_EQ(ReadNpcs(e.dir.path()), expected);
  // The tables that wait for the end were not written.
  EXPECT_EQ(ReadMonsters(e.dir.path()), e.world.monsters);
}
