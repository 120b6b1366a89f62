// Walking the world: keys and digits, refused moves, jail cells, exits that
// lead nowhere, and water.
#include <vector>

#include "tests/world_fixture.h"

using namespace world_test;

namespace {

const CharacterRecord& SavedMe(const Session& s) {
  static std::vector<CharacterRecord> users;
  users = harness::ReadUsers(s.dir.path());
  return users.at(0);
}

}  // namespace

// Room 21 of the minimal world is the middle of a grid six rooms wide:
// north 15, south 27, east 22, west 20; room 3 lies in the top row.
TEST(WorldMovement, KeysAndDigitsWalkAndRefusedMovesCostTheirTurn) {
  Fixture f;
  f.NoRat();
  Session s;
  Play(s, f, "8 2 6 4 N N N N U X");
  const std::string& out = s.out();
  // Each move echoes its direction and shows the room it leads to; north out
  // of the top row and up where there is no stair are refused.
  const std::string lane = "A cobbled lane of Kestrelby (room ";
  EXPECT_EQ(harness::Readable(harness::Between(out, "You have 100 turns left\r\n", "Command [Help = ?]:  X")),
            kCommandPrompt + "8North\n" + ShownRoom(lane + "15).", kFourExits, 99) +
            kCommandPrompt + "2South\n" + ShownRoom(kStartRoomText, kFourExits, 98) +
            kCommandPrompt + "6East\n" + ShownRoom(lane + "22).", kFourExits, 97) + "There is a DAGGER Here!\n" +
            kCommandPrompt + "4West\n" + ShownRoom(kStartRoomText, kFourExits, 96) +
            kCommandPrompt + "North\n" + ShownRoom(lane + "15).", kFourExits, 95) +
            kCommandPrompt + "North\n" + ShownRoom(lane + "9).", kFourExits, 94) +
            kCommandPrompt + "North\n" + ShownRoom(lane + "3).", "South East West", 93) +
            kCommandPrompt + "North\nYou cannot GO that way!\n" + ShownRoom(lane + "3).", "South East West", 92) +
            kCommandPrompt + "Up\nYou cannot GO that way!\n" + ShownRoom(lane + "3).", "South East West", 91));
  EXPECT_EQ(Count(out, "You cannot GO that way!"), 2u);
  const CharacterRecord& me = SavedMe(s);
  EXPECT_EQ(me.location, 3);
  EXPECT_EQ(me.turnsLeft, 100 - 9);
}

TEST(WorldMovement, CommandsWithoutATurnAndTheHelpList) {
  Fixture f;
  f.NoRat();
  Session s;
  Play(s, f, "I  ?  M  V  C T X");
  const std::string& out = s.out();
  EXPECT_NE(out.find("Inventory\r\n"), std::string::npos);
  EXPECT_NE(out.find("? HELP\r\n\r\nKestrelby, Command Help Menu\r\n"), std::string::npos);
  EXPECT_NE(out.find("X-Exit to Main Menu\r\n"), std::string::npos);
  EXPECT_NE(out.find("Map of Kestrelby (KESTRL.ANS)"), std::string::npos);
  EXPECT_NE(out.find("The mystic words (MYSTIC.ANS)"), std::string::npos);
  // A fighter's C is the bare key and one empty line; Talk and X take no turn.
  EXPECT_EQ(harness::Readable(harness::Between(out, "The mystic words (MYSTIC.ANS)", "-- Kestrelby main menu")),
            "\n{PAUSE}" + ShownRoom(kStartRoomText, kFourExits, 100) + kCommandPrompt + "C" + ShownRoom(kStartRoomText, kFourExits, 100) + kCommandPrompt +
                "Talk\n" + ShownRoom(kStartRoomText, kFourExits, 100) + kCommandPrompt + "X Exit\nReturning to Main Menu\n\n\n");
  EXPECT_EQ(SavedMe(s).turnsLeft, 100);
  EXPECT_EQ(SavedMe(s).location, 21);
}

TEST(WorldMovement, OpenExitsIntoNoRoomAreRefused) {
  Fixture f;
  f.NoRat();
  f.Link(21, 5, 0);                                // up into room 0
  f.Link(21, 6, -5);                               // down into a negative room
  f.Link(21, 3, kMinimalWorldRooms + 1);           // east past the end of ROOMS.DAT
  f.Link(21, 1, 2700);                             // north far past it
  // Wandering monsters meet the same exits and stay in rooms that exist.
  for (int n : {1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 56, 66, 76}) f.Monster(n, "GHOST", 21);
  Session s;
  Play(s, f, "U D E N X");
  EXPECT_EQ(s.result.exitCode, 0) << s.result.errors;
  EXPECT_EQ(Count(s.out(), "You cannot GO that way!"), 4u);
  EXPECT_EQ(SavedMe(s).location, 21);
  EXPECT_EQ(SavedMe(s).turnsLeft, 96);
  for (const MonsterRecord& m : harness::ReadMonsters(s.dir.path())) {
    if (!m.name.empty()) {
      EXPECT_TRUE(m.location >= 1 && m.location <= kMinimalWorldRooms) << m.location;
    }
  }
}

TEST(WorldMovement, JailCellsLockTheHorizontalExitsWhileJailed) {
  for (bool jailed : {true, false}) {
    SCOPED_TRACE(jailed ? "jailed" : "free");
    Fixture f;
    f.NoRat();
    f.StandIn(229);
    f.me().jailDays = jailed ? 1 : 0;
    f.Link(229, 1, 21);
    f.Link(229, 3, 22);
    f.Link(229, 5, 15);
    Session s;
    Play(s, f, jailed ? "N E U X" : "N X");
    const std::string& out = s.out();
    if (jailed) {
      EXPECT_NE(out.find("There are exits to the:  Locked Exits!East Up \r\n"), std::string::npos);
      EXPECT_EQ(Count(out, "You cannot GO that way!"), 2u);
      // Up and down are no part of the lock.
      EXPECT_EQ(SavedMe(s).location, 15);
      EXPECT_EQ(SavedMe(s).turnsLeft, 97);
    } else {
      EXPECT_NE(out.find("There are exits to the:  North East Up \r\n"), std::string::npos);
      EXPECT_EQ(SavedMe(s).location, 21);
    }
  }
}

// Room 21 is the shore, 22 and 23 east of it water, 17 (north of 23)
// forest, and a cave lies below 22.
TEST(WorldMovement, WaterNeedsABoatAndChargesBoatTurns) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> slots;
    int start;
    const char* keys;
    int room;
    int turns;
    std::vector<const char*> lines;
  };
  const std::vector<Case> cases = {
      {"no boat", {}, 21, "E X", 21, 99,
       {"YOU HAVE NO WAY TO ENTER THE WATER!\r\nYou cannot GO that way!"}},
      {"raft", {{5, "RAFT"}}, 21, "E E N W W X", 21, 99 - 4 * 4,
       {"You enter the Cool Waters", "You can't LEAVE the water here!\r\nYou cannot GO that way!"}},
      {"frigate before raft", {{2, "FRIGATE"}, {6, "RAFT"}}, 21, "E E X", 23, 98,
       {"You enter the Cool Waters"}},
      {"reached water without a boat", {}, 22, "E X", 23, 98, {}},
      {"trieme", {{1, "TRIEME"}}, 22, "W X", 21, 97, {}},
      {"down from the water into a cave", {}, 22, "D X", 30, 99, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    f.Room(21).terrain = "SHORE";
    f.Room(22).terrain = "WATER";
    f.Room(23).terrain = "WATER";
    f.Room(17).terrain = "FOREST";
    f.Room(30).terrain = "CAVE";
    f.Link(22, 6, 30);
    for (auto [slot, boat] : c.slots) f.me().weapons[slot] = WeaponRecord{boat, "FTMC", 0, 0, 0, 0, 0};
    f.StandIn(c.start);
    Session s;
    Play(s, f, c.keys);
    for (const char* line : c.lines) EXPECT_NE(s.out().find(line), std::string::npos) << line;
    EXPECT_EQ(SavedMe(s).location, c.room);
    EXPECT_EQ(SavedMe(s).turnsLeft, c.turns);
  }
}

// The help list with colour on, every line in order: the caller's terminal
// shows exactly these colours, so a wrong digit or a lost line must fail.
TEST(WorldMovement, TheHelpListLineByLineInItsColours) {
  Fixture f;
  f.NoRat();
  Session s;
  Play(s, f, "? X", true);
  const std::vector<std::string> lines = {
      "^C9Kestrelby, Command Help Menu",
      "^CERemember to EQUIP items in the 'O'ptions menu when you get them!",
      "^CFT^C9-alk to NPC",
      "^CF8 or (N) ^C9-orth",
      "^CF2 or (S) ^C9-outh",
      "^CF6 or (E) ^C9-ast",
      "^CF4 or (W) ^C9-est",
      "^CF9 or (U) ^C9-p",
      "^CF3 or (D) ^C9-own",
      "^CF1 or (R) ^C9-anged Attack (Bows/Slings)",
      "^CF5 or (A) ^C9-ttack User/Monster/NPC",
      "^CF7 or (P) ^C9-ick up Armor/Items/Potions/Keys/Weapons",
      "^CFL^C9-eave Armor/Items/Potions/Keys/Weapons",
      "^CFI^C9-nventory",
      "^CFV^C9-iew Mystic Weapons of Kestrelby",
      "^CFC^C9)-ast Spell (IF Mu or Cleric)",
      "^CFM^C9-ap of Kestrelby (TOWN)",
      "^CFO^C9-ther Options (Suicide/Equip Certain Items/User Notes/Mail+Post)",
      "^CFQ^C9-uaff a Potion",
      "^CFX^C9-Exit to Main Menu",
  };
  // The key's echo ends its line, then one empty line, the list and the pause.
  std::string expected = "\r\n\r\n";
  for (const std::string& line : lines) expected += harness::Coloured(line) + "\r\n";
  EXPECT_EQ(harness::Between(s.out(), "? HELP", harness::kPauseBytes), expected)
      << harness::Printable(s.out());
  EXPECT_EQ(Count(s.out(), "Kestrelby, Command Help Menu"), 1u);
}
