// What the room display shows: darkness, snow, monsters, items, other
// players, and the town map drawn byte for byte.
#include <string>
#include <vector>

#include "game/rules.h"
#include "game/session.h"
#include "game/world/room_display.h"
#include "game/world/town_map.h"
#include "tests/harness/capture.h"
#include "tests/world_fixture.h"

using namespace world_test;

namespace {

std::string C(char digit) { return harness::Colour(digit); }

// Wall and box pieces of the map, code page 437.
const std::string kTopLeft = "\xDA", kLine = "\xC4", kTopRight = "\xBF", kSide = "\xB3",
                  kBottomLeft = "\xC0", kBottomRight = "\xD9", kOmega = "\xEA";

}  // namespace

TEST(WorldRoomDisplay, DeepRoomsAreDarkButStillShowWhatIsThere) {
  Fixture f;
  f.NoRat();
  // Rooms 2665..2729 are dark: a walk from the lit 2730 through the last
  // dark room to the lit 2664 and on into the first dark room.
  f.StandIn(2730);
  f.Link(2730, 4, 2729);
  f.Link(2729, 1, 2664);
  f.Link(2729, 3, 2730);
  f.Link(2664, 2, 2665);
  f.Link(2665, 1, 2664);
  f.Monster(5, "CAVE BAT", 2729);
  f.Weapon(5, "BONE CLUB", 2729);
  Session s;
  Play(s, f, "W N S X", /*ansi=*/true);
  const std::string& out = s.out();
  // The lit rooms: their exits and map show.
  EXPECT_NE(out.find(C('9') + "There are exits to the:" + C('F') + "  West \r\n"), std::string::npos);
  EXPECT_NE(out.find(C('9') + "There are exits to the:" + C('F') + "  South \r\n"), std::string::npos);
  // The dark ones: no exit words, the darkness line, no map, but the
  // monster and weapon are listed.
  const std::string darkExits = "You are An empty room.\r\n" + C('9') + "There are exits to the:" + C('F') + "  " +
                                C('8') + " IT'S DARK!\r\n\r\n" + C('1') + "You have ";
  EXPECT_EQ(Count(out, darkExits), 2u) << harness::Printable(out);
  std::string dark = After(out, darkExits);
  ASSERT_FALSE(dark.empty()) << harness::Printable(out);
  dark = dark.substr(0, dark.find("Command ["));
  EXPECT_NE(dark.find("CAVE BAT"), std::string::npos);
  EXPECT_NE(dark.find("BONE CLUB"), std::string::npos);
  EXPECT_EQ(Count(out, kTopLeft), 2u);  // maps of the lit rooms only
}

TEST(WorldRoomDisplay, MonstersItemsAndOtherPlayersInTheRoom) {
  Fixture f;
  f.NoRat();
  f.Monster(3, "OGRE", 21, 999);
  f.Monster(4, "DRAGON", 21, 1000);
  f.Monster(7, "DEAD ORC", 21, 0);
  f.Monster(97, "STATUE", 21, 50);
  f.Monster(98, "", 21, 50);  // a nameless slot holds no monster
  f.Weapon(9, "MACE", 21);
  f.Armor(8, "CHAIN", 21);
  f.world.users[1] = harness::MakeCharacter("ALICE");
  f.world.users[2] = harness::MakeCharacter("BOB");
  f.world.users[2].hitPoints = 0;
  f.world.users[3] = harness::MakeCharacter("CAROL");
  f.world.users[3].condition = "INVISIBLE";
  f.world.users[4] = harness::MakeCharacter("DAVE");
  f.world.users[4].location = 22;
  Session s;
  Play(s, f, "X");
  std::string room = After(s.out(), "You are The market square");
  room = room.substr(0, room.find("Command ["));
  EXPECT_EQ(room.substr(room.find("You have 100 turns left\r\n")),
            "You have 100 turns left\r\n"
            "You see a OGRE here!\r\n"
            "You see a STATUE here!\r\n"
            "There is a MACE Here!\r\n"
            "There is a CHAIN Armor here!\r\n"
            "ALICE is here!\r\n"
            "BOB's  Dead Body is here!\r\n");
}

TEST(WorldRoomDisplay, SnowHidesItemsOnTheGround) {
  Fixture f;
  f.NoRat();
  f.Weapon(9, "MACE", 21);
  f.Armor(8, "CHAIN", 21);
  // The day's special brings the snow on some seeds; look for one.
  bool found = false;
  for (int seed = 1; seed <= 400 && !found; ++seed) {
    Session s;
    std::string keys;
    for (int i = 0; i < 60; ++i) keys += "I ";
    Play(s, f, keys + "X", false, std::to_string(seed));
    if (s.out().find("Due to an Unexpected Overnight snow") == std::string::npos) {
      EXPECT_NE(s.out().find("There is a MACE Here!"), std::string::npos);
      continue;
    }
    found = true;
    EXPECT_EQ(s.out().find("There is a MACE Here!"), std::string::npos);
    EXPECT_EQ(s.out().find("There is a CHAIN Armor here!"), std::string::npos);
    // About one display in ten mentions it.
    const size_t snowLines = Count(s.out(), "\r\n\r\nIt is Snowing\r\n\r\n");
    EXPECT_GE(snowLines, 1u);
    EXPECT_LE(snowLines, 20u);
  }
  EXPECT_TRUE(found);
}

TEST(WorldRoomDisplay, TownMapByteForByte) {
  struct Case {
    const char* name;
    int room;
    std::vector<int> open;  // directions
    std::vector<int> secret;
    int monsters;
    int players;
    bool armor;
    std::string expected;
  };
  const MapFrame frame(kTopLeft, kLine, kTopRight, kSide, kBottomLeft, kBottomRight);
  const std::string &pad = frame.pad, &wall3 = frame.wall3, &top = frame.top, &topEnd = frame.topEnd,
                    &bottom = frame.bottom, &bottomEnd = frame.bottomEnd, &sideEnd = frame.sideEnd;
  const std::string westWall = pad + kSide;
  const std::string emptyGround = pad + kSide + "     " + sideEnd;
  const std::vector<Case> cases = {
      {"room 70, north and south open", 70, {1, 2}, {}, 0, 0, false,
       top + C('F') + "WPN" + topEnd +
           pad + kSide + "     " + sideEnd +
           westWall + " " + "    " + C('1') + kSide + "\r\n" +
           emptyGround +
           bottom + C('F') + "ARM" + bottomEnd},
      {"room 70, north closed", 70, {2}, {}, 0, 0, false,
       top + wall3 + topEnd +
           pad + kSide + "     " + sideEnd +
           westWall + " " + "    " + C('1') + kSide + "\r\n" +
           emptyGround +
           bottom + C('F') + "ARM" + bottomEnd},
      {"room 2638, west, east, up and down", 2638, {3, 4, 5, 6}, {}, 1, 0, true,
       top + wall3 + topEnd +
           pad + kSide + C('4') + kOmega + "    " + sideEnd +
           C('F') + "  ARM" + C('F') + "\x12" + "    " + C('F') + "EQP" + "\r\n" +
           pad + kSide + " " + "   " + C('3') + "^" + sideEnd +
           bottom + wall3 + bottomEnd},
      {"room outside the tables, four sides open", 1000, {1, 2, 3, 4}, {}, 0, 0, false,
       top + "   " + topEnd +
           pad + kSide + "     " + sideEnd +
           "     " + " " + "    " + " " + "\r\n" +
           emptyGround +
           bottom + "   " + bottomEnd},
      {"five markers of six creatures, up arrow", 1000, {5, 6}, {6}, 3, 3, false,
       top + wall3 + topEnd +
           pad + kSide + C('4') + kOmega + C('4') + kOmega + C('4') + kOmega + C('5') + kOmega +
           C('5') + kOmega + sideEnd +
           westWall + C('F') + "\x18" + "    " + C('1') + kSide + "\r\n" +
           emptyGround +
           bottom + wall3 + bottomEnd},
      {"down arrow", 1000, {6}, {}, 0, 0, false,
       top + wall3 + topEnd +
           pad + kSide + "     " + sideEnd +
           westWall + C('F') + "\x19" + "    " + C('1') + kSide + "\r\n" +
           emptyGround +
           bottom + wall3 + bottomEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    f.StandIn(c.room);
    // Exits lead back to the room itself, so nothing but the map changes.
    for (int d : c.open) f.Link(c.room, d, c.room, false);
    for (int d : c.secret) f.Room(c.room).secretExit[static_cast<size_t>(d - 1)] = 1;
    for (int i = 0; i < c.monsters; ++i) f.Monster(96 + i, "IMP", c.room);
    f.Monster(90, "", c.room);  // a nameless slot gets no marker
    for (int i = 0; i < c.players; ++i) {
      f.world.users[static_cast<size_t>(1 + i)] = harness::MakeCharacter("P" + std::to_string(i));
      f.world.users[static_cast<size_t>(1 + i)].location = static_cast<int16_t>(c.room);
    }
    if (c.armor) f.Armor(1, "CHAIN", c.room);
    Session s;
    Play(s, f, "X", /*ansi=*/true);
    const std::string map = After(s.out(), top);
    ASSERT_FALSE(map.empty()) << harness::Printable(s.out());
    EXPECT_EQ(harness::Printable(map.substr(0, map.find(C('1') + "You have "))),
              harness::Printable(c.expected));
  }
}

TEST(WorldRoomDisplay, WeaponMarkerIsOneOfThree) {
  Fixture f;
  f.NoRat();
  f.Weapon(2, "MACE", 21);
  Session s;
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "I ";
  Play(s, f, keys + "X", /*ansi=*/true);
  const std::string ground = C('1') + "    " + kSide;
  size_t seen = 0;
  std::string kinds;
  for (size_t at = s.out().find(ground + C('E')); at != std::string::npos;
       at = s.out().find(ground + C('E'), at + 1)) {
    const char marker = s.out()[at + ground.size() + C('E').size()];
    EXPECT_TRUE(marker == '\xF4' || marker == '\xF5' || marker == '\x9D');
    if (kinds.find(marker) == std::string::npos) kinds += marker;
    ++seen;
  }
  EXPECT_EQ(seen, 31u);
  EXPECT_GE(kinds.size(), 2u);  // chosen anew at every display
}

// One room of every row of the label tables, each side open alone.
TEST(WorldRoomDisplay, TownMapLabelsOfEverySide) {
  struct Case {
    int room;
    int side;  // 1 north, 2 south, 3 east, 4 west
    const char* label;
  };
  const std::vector<Case> cases = {
      {1878, 1, "TWN"},   {2517, 1, "WPN"},    {41, 1, "TAV"},      {593, 1, "ARM"},
      {2528, 1, "INN"},   {763, 1, "GLD"},     {824, 4, "  TWN"},   {2600, 4, "  GLD"},
      {1409, 4, "  ARM"}, {1466, 4, " BOAT"},  {2637, 4, "   WPN"}, {597, 4, "  POT"},
      {2649, 4, "  INN"}, {1277, 4, "  BOW"},  {1381, 4, "  EQP"},  {1536, 4, "  TAV"},
      {1591, 3, "TWN"},   {526, 3, "ARM"},     {1295, 3, "EAT"},    {2638, 3, "EQP"},
      {2589, 3, "GLD"},   {1462, 3, "TAV"},    {458, 2, "TWN"},     {2495, 2, "TAV"},
      {2351, 2, "BOW"},   {2609, 2, "ARM"},    {2607, 2, "INN"},    {2620, 2, "WPN"},
      {590, 2, "GLD"},    {1319, 2, "POT"},    {85, 2, "EQP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Fixture f;
    f.NoRat();
    f.StandIn(c.room);
    f.Link(c.room, c.side, c.room);
    Session s;
    Play(s, f, "X", /*ansi=*/true);
    const std::string label = C('F') + c.label;
    std::string expected;
    switch (c.side) {
      case 1: expected = kTopLeft + kLine + label + C('1') + kLine + kTopRight; break;
      case 2: expected = kBottomLeft + kLine + label + C('1') + kLine + kBottomRight; break;
      case 3: expected = " " + std::string("    ") + label + "\r\n"; break;
      case 4: expected = "\r\n" + label + " " + "    " + C('1') + kSide; break;
    }
    EXPECT_NE(s.out().find(expected), std::string::npos) << harness::Printable(s.out());
  }
}

// While secret doors are being looked for, closed sides draw no wall; the
// middle line still ends where the east side would stand. Called in
// memory: no file sets the search going. Colour codes stay off.
TEST(WorldRoomDisplay, TownMapLeavesTheWallsOutWhileSecretDoorsAreSought) {
  gs = SessionState{};
  gs.currentRoom.exitOpen[0] = 1;    // north open
  gs.currentRoom.exitOpen[5] = 1;    // down open but secret: no arrow
  gs.currentRoom.secretExit[5] = 1;
  gs.seeSecretDoors = true;
  std::string out;
  {
    harness::StdoutCapture capture;
    ShowTownMap(1000);
    out = capture.Take();
  }
  EXPECT_EQ(harness::Printable(out),
            harness::Printable("    " + kTopLeft + kLine + "   " + kLine + kTopRight + "\r\n" +
                               "    " + kSide + "     " + kSide + "\r\n" +
                               "     \r\n" +
                               "    " + kSide + "     " + kSide + "\r\n" +
                               "    " + kBottomLeft + kLine + kLine + kBottomRight + "\r\n"));
}

// The deep rooms are lit for the rest of the visit once the light is on.
// Called in memory: nothing in the files turns the light on.
TEST(WorldRoomDisplay, LightShowsTheExitsOfADeepRoom) {
  for (bool light : {false, true}) {
    SCOPED_TRACE(light ? "light on" : "dark");
    gs = SessionState{};
    gs.currentRoom.description = "In the deep.";
    gs.currentRoom.exitOpen[0] = 1;
    gs.currentRoom.exits[0] = 2699;
    gs.showExits = true;
    gs.lightOn = light;
    std::string out;
    {
      harness::StdoutCapture capture;
      ShowRoom(2700, 5);
      out = capture.Take();
    }
    EXPECT_EQ(gs.inDarkness, !light);
    EXPECT_EQ(out, light ? "You are In the deep.\r\nThere are exits to the:  North \r\n"
                           "You have 5 turns left\r\n"
                         : "You are In the deep.\r\nThere are exits to the:   IT'S DARK!\r\n"
                           "\r\nYou have 5 turns left\r\n");
  }
}
