// The editors that write one record at a time: the player editor (found by
// game alias or BBS alias, whatever the case) and the trap editor.
#include <gtest/gtest.h>

#include <cctype>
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

// The editor echoes a key right behind this prompt, so the prompt, a "[" and a new "User #1"
// heading in a row show that the key was read and the same character drawn again.
const std::string kWhichItem = Screen("^C9Which Item to Edit????^CE  ");

// Slot 1: SYSOP; slot 3: a mixed-case BBS alias under another game name;
// slot 5: a character without a game alias.
void AddPlayers(Editor& e) {
  // Users are indexed from 0 while slots count from 1: index 2 is slot 3 and index 4 is slot 5.
  e.world.users[2] = MakeCharacter("Mixed Case");
  e.world.users[2].alias = "GRIMBOLD";
  e.world.users[4] = MakeCharacter("ELSA");
  // An empty game alias gives the search for an empty name something it could wrongly match.
  e.world.users[4].alias = "";
}

}  // namespace

// After returns the transcript from the marker on, marker included, so the comparison runs to the
// last byte: an extra line behind the player's screen fails it just as a wrong value does.
TEST(EditorPlayers, ScreenShowsTheCharactersValues) {
  Editor e;
  // Five digits bring out the thousands separator: 12345 is shown as 12,345.
  e.world.users[0].gold = 12345;
  // This Q leaves the player editor; Run adds another for the main menu.
  RunResult r = e.Run("Psysop\rQ");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(After(r.transcript, "P\r\n"),
            "P\r\n" +
                Screen("^C9Enter User Alias to Edit:  SYSOP|"
                       "^C9User #^CE1|"
                       "^C9(N) ame:  ^CESYSOP|"
                       "^C9Class:  ^CEFighter|"
                       "^C9(A) lignment:  ^CEGOOD|"
                       "^C9(L) ocation:  ^CE21|"
                       "^C9(E) xperience:  ^CE120|"
                       "^C9(G) old:  ^CE12,345|"
                       "^C9(W) eight Left:  ^CE26^C9/^CE26|"
                       "^C9(H) it Points:  ^CE8 ^C9/^CE 8|"
                       "^C9(S)pell Points:  ^CE0 ^C9/^CE 0|"
                       "^C9Armor Class:  ^CE10|"
                       "^CF(1)   (2)   (3)   (4)   (5)|"
                       "^C9Str - Int - Wis - Dex - Con |"
                       "^CE 14    10    10    12    9|"
                       "^C9(Q) ^CEuit|"
                       "^C9Which Item to Edit????^CE  Q|") +
                kMainMenu + kClosing)
      << Printable(r.transcript);
  // Q wrote the record back as it was.
  EXPECT_EQ(ReadUsers(e.dir.path()), e.world.users);
}

TEST(EditorPlayers, FoundByGameAliasOrBbsAliasWhateverTheCase) {
  struct Case {
    std::string typed;
    int slot;  // 0: nobody
  };
  // The empty name must find nobody although slot 5 has an empty game alias, and "mixed" must find
  // nobody because the whole alias has to match, not just its start.
  const std::vector<Case> cases = {
      {"grimbold", 3}, {"Mixed Case", 3}, {"mixed case", 3}, {"MIXED CASE", 3},
      {"elsa", 5},     {"", 0},           {"nobody", 0},     {"mixed", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Editor e;
    AddPlayers(e);
    RunResult r = e.Run("P" + c.typed + "\rQ");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    std::string typed = c.typed;
    // The editor echoes the name in capitals, so the expected prompt is built the same way.
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast.
    for (char& ch : typed) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string asked = Screen("^C9Enter User Alias to Edit:  ") + typed + "\r\n";
    // With nobody found there is no editor to leave, so the Q after the name already ends the main
    // menu, and the closing text follows the error and the menu directly.
    if (c.slot == 0) {
      EXPECT_EQ(After(r.transcript, asked), asked + Screen("^C4NO SUCH USER!||") + kMainMenu + kClosing)
          << Printable(r.transcript);
    } else {
      // The heading depends on the record, not on what was typed: slot 3 found by its BBS alias
      // still shows GRIMBOLD. Slot 5 falls back to its BBS alias, under a label without the (N)
      // key.
      std::string name = c.slot == 5 ? "^C9Name:  ^CEELSA|" : "^C9(N) ame:  ^CEGRIMBOLD|";
      EXPECT_NE(r.transcript.find(asked + Screen("^C9User #^CE" + std::to_string(c.slot) + "|" + name)),
                std::string::npos)
          << Printable(r.transcript);
    }
    EXPECT_EQ(ReadUsers(e.dir.path()), e.world.users);
  }
}

TEST(EditorPlayers, EachKeySetsItsFieldsAndIsWrittenAtOnce) {
  struct Case {
    const char* what;
    std::string keys;
    std::function<void(CharacterRecord&)> change;
    std::string seen;  // a segment of the transcript
  };
  // The first character of the keys picks the item and the rest, up to Enter, is the value:
  // "125\r" is item 1 with 25, giving strength 25. Alignment takes a single key without Enter, and
  // "AXN" shows that X is passed over, since N alone follows the prompt.
  const std::vector<Case> cases = {
      {"strength", "125\r", [](CharacterRecord& c) { c.strength = 25; },
       Screen("1|^C9Enter new Strength [3-25]:  25|")},
      {"the other attributes, unchecked", "27\r38\r40\r599\r",
       [](CharacterRecord& c) {
         // The keys are items 2 to 5 with the values 7, 8, 0 and 99. The last two lie outside the
         // 3-25 named in the strength prompt and are stored as typed.
         c.intelligence = 7;
         c.wisdom = 8;
         c.dexterity = 0;
         c.constitution = 99;
       },
       Screen("^CE 14    7    8    0    99|")},
      {"alias", "Nthe grey\r", [](CharacterRecord& c) { c.alias = "THE GREY"; },
       Screen("N|^C9Enter new Alias:  THE GREY|^C9User #^CE1|^C9(N) ame:  ^CETHE GREY|")},
      {"alignment good", "AG", [](CharacterRecord& c) { c.alignment = "GOOD"; },
       Screen("A|^C9Enter new Alignment (G), (N), (E): G|")},
      {"alignment neutral", "AX" "N", [](CharacterRecord& c) { c.alignment = "NEUTRAL"; },
       Screen("^C9Enter new Alignment (G), (N), (E): N|")},
      {"alignment evil", "AE", [](CharacterRecord& c) { c.alignment = "EVIL"; },
       Screen("^C9(A) lignment:  ^CEEVIL|")},
      {"location", "L30\r", [](CharacterRecord& c) { c.location = 30; },
       Screen("L|^C9Enter new Location:  ^CE30|")},
      {"experience", "E5000\r", [](CharacterRecord& c) { c.experience = 5000; },
       Screen("E|^C9Enter Experience:  [0.32000]^CE5000|")},
      {"gold", "G999\r", [](CharacterRecord& c) { c.gold = 999; }, Screen("G|^C9Enter new User's Gold:  999|")},
      {"capacity, the weight left kept", "W40\r", [](CharacterRecord& c) { c.weightCapacity = 40; },
       Screen("^C9(W) eight Left:  ^CE26^C9/^CE40|")},
      {"hit points revive the dead", "H25\r",
       [](CharacterRecord& c) { c.hitPoints = c.maxHitPoints = 25; },
       Screen("^C9(H) it Points:  ^CE25 ^C9/^CE 25|")},
      {"spell points", "S12\r", [](CharacterRecord& c) { c.spellPoints = c.maxSpellPoints = 12; },
       Screen("S|^C9Enter new Spell Points:  12|")},
      {"] and [ change nothing", "][", [](CharacterRecord&) {}, kWhichItem + "[\r\n" + Screen("^C9User #^CE1|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    // The expected record starts from this value too, so keys other than H must leave -50 alone,
    // while H sets the current and maximum points together.
    e.world.users[0].hitPoints = -50;  // dead
    // No Q: the sysop hangs up inside the editor, after the keys.
    e.RunSeeing("PSYSOP\r" + c.keys, c.seen, /*quit=*/false);
    // The run works on files, so e.world still holds the starting values. The change goes to slot
    // 1 of the copy, and comparing the whole list catches a write to the wrong record.
    std::vector<CharacterRecord> expected = e.world.users;
    c.change(expected[0]);
    EXPECT_EQ(ReadUsers(e.dir.path()), expected);
  }
}

TEST(EditorPlayers, ClassNamesAndADamagedClassNumber) {
  struct Case {
    int16_t characterClass;
    const char* shown;
  };
  // Numbers 9 and 0 have no class name; they must give a blank, with the rest of the screen still
  // following.
  const std::vector<Case> cases = {{2, "Magic User"}, {3, "Thief"}, {4, "Cleric"}, {9, ""}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characterClass);
    Editor e;
    e.world.users[0].characterClass = c.characterClass;
    RunResult r = e.Run("PSYSOP\rQ");
    // The segment takes in the start of the next line, because with an empty name "Class:  " alone
    // would match the screen of any class.
    EXPECT_NE(r.transcript.find(Screen(std::string("^C9Class:  ^CE") + c.shown + "|^C9(A) lignment:")),
              std::string::npos)
        << Printable(r.transcript);
  }
}

TEST(EditorTraps, ScreenShowsTheTrap) {
  Editor e;
  // The fields are name, damage, room and chance, while the screen lists chance before room.
  // Different values make a mix-up visible, and 1021 shows the thousands separator.
  e.world.traps[0] = TrapRecord{"PIT", 6, 1021, 40};
  RunResult r = e.Run("TQ");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(After(r.transcript, "T\r\n"),
            "T\r\n" +
                Screen("^CETrap #^C91|"
                       "^C9Kestrelby, Trap Editor|"
                       "^C9(^CE1^C9)Trap Name:  ^CEPIT|"
                       "^C9(^CE2^C9)Trap Damage:  ^CE6|"
                       "^C9(^CE3^C9)Chance of Setting off %/100:  ^CE40|"
                       "^C9(^CE4^C9)Room of Trap Locate:  ^CE1,021|"
                       "^C9(^CE]^C9)Move up 1 Trap|"
                       "^C9(^CE[^C9)Move down 1 Trap|"
                       "^C9(^CEQ^C9)uit Trap Editor|"
                       "|"
                       "^C9Command [^CE1, 2, 3, 4, ], [, Q^C9]:  ^CEQ|") +
                kMainMenu + kClosing)
      << Printable(r.transcript);
  EXPECT_EQ(ReadTraps(e.dir.path()), e.world.traps);
}

TEST(EditorTraps, KeysSetTheTrapAndItIsWrittenBeforeTheNextIsShown) {
  struct Case {
    const char* what;
    std::string keys;
    std::function<void(std::vector<TrapRecord>&)> change;
    std::string seen;
  };
  // The digit picks the item here too: "212\r" sets damage to 12 and "3100\r" sets chance to 100.
  // In the last case six ] lead from trap 1 to trap 7, index 6, and the seventh must save the new
  // name before it shows the next trap.
  const std::vector<Case> cases = {
      {"name", "1spikes\r", [](std::vector<TrapRecord>& t) { t[0].name = "SPIKES"; },
       Screen("1|^C9Enter Trap Name:  ^CESPIKES|")},
      {"damage", "212\r", [](std::vector<TrapRecord>& t) { t[0].damage = 12; },
       Screen("2|^C9Enter Trap Damage:  ^CE12|")},
      {"chance", "3100\r", [](std::vector<TrapRecord>& t) { t[0].chance = 100; },
       Screen("3|^C9Enter Chance of Setting off:  ^CE100|")},
      {"room 0: no trap", "40\r", [](std::vector<TrapRecord>& t) { t[0].room = 0; },
       Screen("4|^C9Enter room trap is in:  ^CE0|")},
      // Trap 7 keeps its new name; trap 8 comes up as it was.
      {"trap 7, then ]", "]]]]]]1gas\r]", [](std::vector<TrapRecord>& t) { t[6].name = "GAS"; },
       "]\r\n" + Screen("^CETrap #^C98|^C9Kestrelby, Trap Editor|^C9(^CE1^C9)Trap Name:  ^CEDART|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    e.world.traps[0] = TrapRecord{"PIT", 6, 21, 40};
    // Index 7 is trap 8, which needs a name of its own to be recognised after the seventh ].
    e.world.traps[7] = TrapRecord{"DART", 2, 23, 10};
    // The sysop hangs up inside the editor: every trap is on file already.
    e.RunSeeing("T" + c.keys, c.seen, /*quit=*/false);
    // Comparing the whole file also shows that traps merely paged through stay as they were.
    std::vector<TrapRecord> expected = e.world.traps;
    c.change(expected);
    EXPECT_EQ(ReadTraps(e.dir.path()), expected);
  }
}
