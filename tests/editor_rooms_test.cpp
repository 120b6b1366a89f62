// The map generator: a room's screen, every key, paging and jumps within
// 1..5000, rooms past the end of ROOMS.DAT, rooms written at once while the
// tables wait for the end, and extended descriptions in a full pool.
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
using editor_test::kPause;
using editor_test::Screen;

namespace {

// These lines follow the extended description, whose length varies, so they are kept apart from
// the rest of the screen. Finding them directly behind the "(E)" line proves that no extended line
// was shown.
const std::string kRoomKeys = Screen(
    "(M) Move to a specific Room|"
    "(]) Rooms + 1|"
    "([) Rooms - 1|");

// The screen of a room with no exits, no secret doors and no extended lines.
std::string BareRoomScreen(const std::string& number, const std::string& description,
                           const std::string& terrain) {
  // The room number comes in as text because the screen groups thousands, as in "5,000". The exits
  // stay in colour notation here, and the Screen call below converts them with the rest.
  std::string exits;
  for (const char* label : {"^C1(2) North:   ^CE ", "^C1(3) South:   ^CE ", "^C1(4) East:    ^CE ",
                            "^C1(5) West:    ^CE ", "^C1(6) Up:      ^CE ", "^C1(7) Down:    ^CE "})
    exits += std::string(label) + "0|^C1          Secret Door:^CE  NO|";
  return Screen("Room#:  " + number + "|^C1(1) Room Desc: ^CE " + description + "|" + exits +
                "^C7(8) Secret Doors?|^C1(9) Terrain:  ^CE" + terrain + "|(0) Quit|(E) xtended Description|") +
         kRoomKeys;
}

}  // namespace

TEST(EditorRooms, ScreenShowsExitsSecretDoorsTerrainAndExtendedLines) {
  Editor e;
  // Index 20 is room 21. The exit arrays run north, south, east, west, up, down, so index 2 is
  // east.
  e.world.rooms[20].secretExit[2] = 1;  // the east door of the square
  // A record belongs to the room number it carries, not to its place in the table. This one names
  // room 22, so its line must not turn up on the screen of room 21.
  e.world.extended[5] = ExtendedRecord{22, {"Not the square's.", "", "", ""}};
  RunResult r = e.Run("VM21\r0");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // The map generator opens on room 1, so the comparison starts at the jump prompt to leave out
  // that first screen. From there it is exact to the end of the transcript.
  EXPECT_EQ(After(r.transcript, "Enter the Room to jump to:"),
            "Enter the Room to jump to:21\r\n" +
                Screen("Room#:  21|"
                       "^C1(1) Room Desc: ^CE The market square of Kestrelby, busy with traders.|"
                       "^C1(2) North:   ^CE 15|"
                       "^C1          Secret Door:^CE  NO|"
                       "^C1(3) South:   ^CE 27|"
                       "^C1          Secret Door:^CE  NO|"
                       "^C1(4) East:    ^CE 22|"
                       "^C1          Secret Door:^CE  YES|"
                       "^C1(5) West:    ^CE 20|"
                       "^C1          Secret Door:^CE  NO|"
                       "^C1(6) Up:      ^CE 0|"
                       "^C1          Secret Door:^CE  NO|"
                       "^C1(7) Down:    ^CE 0|"
                       "^C1          Secret Door:^CE  NO|"
                       "^C7(8) Secret Doors?|"
                       "^C1(9) Terrain:  ^CETOWN|"
                       "(0) Quit|"
                       "(E) xtended Description|"
                       "^CE   Stalls of bread and leather line the square.^C1|"
                       "^CE   A fountain splashes in its middle.^C1|") +
                kRoomKeys + "0\r\n" + kMainMenu + kClosing)
      << Printable(r.transcript);
  // Nothing was changed, so the room went back as it was.
  EXPECT_EQ(ReadRooms(e.dir.path()), e.world.rooms);
}

TEST(EditorRooms, EachKeyChangesItsFieldAndTheRoomIsWritten) {
  struct Case {
    const char* what;
    std::string keys;                      // typed in room 1, before 0
    std::function<void(RoomRecord&)> change;
    std::string seen;                      // a segment of the transcript
  };
  // Of the 80 characters typed, 78 reach the record; the rest are dropped.
  const std::string longLine(80, 'x');
  // The first character is the item and the rest its value: "27\r" is item 2, north, with
  // destination 7. Items 2 to 7 stand for exits[0] to exits[5], so "512\r613\r714\r" sets the last
  // three in one visit.
  const std::vector<Case> cases = {
      {"description", "1a new hall\r", [](RoomRecord& r) { r.description = "A NEW HALL"; },
       "1\r\nEnter the Room Description\r\nA NEW HALL\r\n"},
      {"description of 80 characters", "1" + longLine + "\r",
       [](RoomRecord& r) { r.description = std::string(78, 'X'); }, std::string(78, 'X') + "\r\n"},
      {"north to 7", "27\r",
       [](RoomRecord& r) {
         // A destination and its open flag change together: a room number above 0 opens the exit,
         // and 0 closes it.
         r.exits[0] = 7;
         r.exitOpen[0] = 1;
       },
       "2\r\nEnter Destination:  7\r\n"},
      {"south to 0 closes it", "30\r",
       [](RoomRecord& r) {
         r.exits[1] = 0;
         r.exitOpen[1] = 0;
       },
       "3\r\nEnter Destination:  0\r\n"},
      {"east to a word reads as 0", "4abc\r",
       [](RoomRecord& r) {
         // A word is not refused but taken as 0, so it closes the exit like a typed 0.
         r.exits[2] = 0;
         r.exitOpen[2] = 0;
       },
       "4\r\nEnter Destination:  ABC\r\n"},
      {"west, up and down", "512\r613\r714\r",
       [](RoomRecord& r) {
         r.exits[3] = 12;
         r.exits[4] = 13;
         r.exits[5] = 14;
         r.exitOpen[3] = r.exitOpen[4] = r.exitOpen[5] = 1;
       },
       "7\r\nEnter Destination:  14\r\n"},
      {"terrain", "9forest\r", [](RoomRecord& r) { r.terrain = "FOREST"; },
       Screen("9|^CEEnter New Terrain:  ^C9FOREST|")},
      {"a secret north door", "81\r", [](RoomRecord& r) { r.secretExit[0] = 1; },
       "8\r\nWhich Direction is Secret?\r\n(1)North, (2)South, (3)East, (4)West, (5)Up, (6)Down?\r\n1\r\n"
       "Direction is now secret\r\n"},
      {"the secret door toggled back", "81\r81\r", [](RoomRecord&) {},
       "1\r\nDirection is now secret\r\n"},
      {"a secret down door", "86\r", [](RoomRecord& r) { r.secretExit[5] = 1; },
       "6\r\nDirection is now secret\r\n"},
      {"no such direction: 7", "87\r", [](RoomRecord&) {},
       "(1)North, (2)South, (3)East, (4)West, (5)Up, (6)Down?\r\n7\r\nRoom#:  1\r\n"},
      {"no such direction: 0", "80\r", [](RoomRecord&) {},
       "(1)North, (2)South, (3)East, (4)West, (5)Up, (6)Down?\r\n0\r\nRoom#:  1\r\n"},
      {"quitting at once", "", [](RoomRecord&) {}, "Room#:  1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    // An up flag with no destination is cleared by whatever key is pressed.
    e.world.rooms[0].exitOpen[4] = 1;
    e.RunSeeing("V" + c.keys + "0", c.seen);
    std::vector<RoomRecord> expected = e.world.rooms;
    // The stray flag is cleared before the case's own change, because "west, up and down" gives
    // room 1 an up exit and must set the flag again. In the other order that case would expect the
    // exit closed.
    expected[0].exitOpen[4] = 0;
    c.change(expected[0]);
    EXPECT_EQ(ReadRooms(e.dir.path()), expected);
  }
  // The toggled door said both.
  Editor e;
  // A case above looks for a single segment, so the second message needs a run of its own:
  // "secret" first, "visible" after it, and two messages in all.
  RunResult r = e.Run("V81\r81\r0");
  EXPECT_NE(r.transcript.find("Direction is now secret\r\n"), std::string::npos);
  EXPECT_NE(After(r.transcript, "Direction is now secret").find("Direction is now visible\r\n"),
            std::string::npos)
      << Printable(r.transcript);
  EXPECT_EQ(Count(r.transcript, "Direction is now"), 2u);
}

TEST(EditorRooms, PagingAndJumpsStayWithinOneTo5000) {
  struct Case {
    const char* what;
    std::string keys;  // typed in the room editor, before 0
    std::string seen;  // a segment of the transcript
  };
  // A refused jump prints the error and draws the current room again, which is room 1 in these
  // cases.
  const std::string invalid = Screen("^C4That is an INVALID room number!|") + "Room#:  1\r\n";
  // Paging stops at both ends and does not wrap: [ on room 1 stays on 1, and ] on room 5000 stays
  // on 5000. "]][" goes through rooms 1, 2, 3 and back to 2.
  const std::vector<Case> cases = {
      {"[ on room 1", "[", "[\r\nRoom#:  1\r\n"},
      {"] on room 5000", "M5000\r]", "]\r\nRoom#:  5,000\r\n"},
      {"] then [", "]][", "[\r\nRoom#:  2\r\n"},
      {"a jump to 25", "M25\r", "Enter the Room to jump to:25\r\nRoom#:  25\r\n"},
      {"a jump to 5001", "M5001\r", "Enter the Room to jump to:5001\r\n" + invalid},
      {"a jump to 0", "M0\r", "Enter the Room to jump to:0\r\n" + invalid},
      {"a jump to -3", "M-3\r", "Enter the Room to jump to:-3\r\n" + invalid},
      {"a jump to a word", "Mnine\r", "Enter the Room to jump to:NINE\r\n" + invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    // The jump to room 5000 goes far past the last room on file, and the comparison below shows
    // that such a visit does not make the file longer.
    e.RunSeeing("V" + c.keys + "0", c.seen);
    // Looking at rooms changes none of them.
    EXPECT_EQ(ReadRooms(e.dir.path()), e.world.rooms);
  }
}

TEST(EditorRooms, TheRoomShownAfterAPageIsTheOneAfterTheRoomJustWritten) {
  Editor e;
  // Key 1 changes room 1, ] moves to room 2, [ returns and 0 leaves. Moving off room 1 has to
  // write it, or coming back would show the old description.
  RunResult r = e.Run("V1hall\r][0");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // Room 1 is drawn once more after the change; the end of that screen, the ] and the heading of
  // room 2 must follow one another directly.
  EXPECT_NE(After(r.transcript, "HALL\r\n").find(kRoomKeys + "]\r\nRoom#:  2\r\n"), std::string::npos)
      << Printable(r.transcript);
  // Back on room 1, the screen shows what the file now holds.
  EXPECT_NE(r.transcript.find("[\r\n" + Screen("Room#:  1|^C1(1) Room Desc: ^CE HALL|")), std::string::npos)
      << Printable(r.transcript);
  EXPECT_EQ(ReadRooms(e.dir.path())[0].description, "HALL");
}

TEST(EditorRooms, RoomsAreWrittenAtOnceAndTheTablesOnlyAtTheEnd) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "the sysop quits" : "the sysop hangs up in the menu");
    Editor e;
    // "V1hall\r0" changes room 1 and returns to the menu; "W1sword\rQ" renames the first weapon
    // and leaves its editor. Without quit the keys end there, and the closed input acts as the
    // hang-up.
    RunResult r = e.Run("V1hall\r0W1sword\rQ", "", quit);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(ReadRooms(e.dir.path())[0].description, "HALL");
    std::vector<WeaponRecord> weapons = ReadWeapons(e.dir.path());
    // The new weapon name reaches the file when the main menu is left with Q. After a hang-up the
    // file still says DAGGER, while the room's change survives both endings.
    EXPECT_EQ(weapons[0].name, quit ? "SWORD" : "DAGGER");
    EXPECT_EQ(r.transcript.find("Thank you for using") != std::string::npos, quit);
  }
}

TEST(EditorRooms, RoomsPastTheEndOfTheFileReadAsEmptyRooms) {
  Editor e;  // ROOMS.DAT holds 30 rooms
  RunResult r = e.Run("VM40\r]1far away\r0");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.transcript.find("Enter the Room to jump to:40\r\n" + BareRoomScreen("40", "", "")),
            std::string::npos)
      << Printable(r.transcript);
  EXPECT_NE(r.transcript.find(kClosing), std::string::npos);
  // Room 40 was only looked at; room 41 was changed, so the file reaches it
  // with empty rooms between.
  std::vector<RoomRecord> rooms = ReadRooms(e.dir.path());
  ASSERT_EQ(rooms.size(), 41u);
  std::vector<RoomRecord> expected = e.world.rooms;
  // Growing the list from 30 to 40 adds rooms 31 to 40 as default records, which is how the gap
  // must read back. Room 41 then goes in at index 40 with just its description set.
  expected.resize(40);
  RoomRecord far;
  far.description = "FAR AWAY";
  expected.push_back(far);
  EXPECT_EQ(rooms, expected);

  // Only looking past the end leaves the file as it is.
  Editor look;
  // Rooms 4000 and 3999 are shown and left unchanged, so the file must still end at room 30.
  look.Run("VM4000\r[0");
  EXPECT_EQ(ReadRooms(look.dir.path()), look.world.rooms);
}

TEST(EditorRooms, ExtendedDescriptionTakesTheRoomsOwnRecordElseTheLowestFree) {
  struct Case {
    const char* what;
    int room;
    bool fullPool;  // records 2..100 belong to rooms 101..199
    int slot;       // 0: nothing stored
  };
  // Room 21 owns record 1 in the minimal world. Room 5 owns none, so it takes record 2, or nothing
  // once the pool is full. Room 21 can still rewrite its own record then, since that needs no free
  // one.
  const std::vector<Case> cases = {
      {"a room without one", 5, false, 2},
      {"a room with its own", 21, false, 1},
      {"a room without one, pool full", 5, true, 0},
      {"a room with its own, pool full", 21, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    if (c.fullPool) {
      // Record i goes to room 99 + i at index i - 1: record 2 to room 101, record 100 to room 199.
      // Rooms 5 and 21 are outside that range, so neither gains a record here.
      for (int i = 2; i <= 100; ++i)
        e.world.extended[static_cast<size_t>(i - 1)] = ExtendedRecord{static_cast<int16_t>(99 + i), {"busy", "", "", ""}};
    }
    std::string n = std::to_string(c.room);
    // Two pauses when the description is stored.
    RunResult r = e.Run("VM" + n + "\rEfirst line\rsecond line\r\rlast\r  0");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // The third line typed is a bare Enter. It is kept as an empty line and does not end the
    // entry, so "LAST" is still read as the fourth. This much appears whether or not a record can
    // be had.
    std::string typed = Screen("E|^C9Enter Extended Description, up to 5 lines|") +
                        "FIRST LINE\r\nSECOND LINE\r\n\r\nLAST\r\n" + Screen("^C4Changing|");
    std::vector<ExtendedRecord> expected = e.world.extended;
    std::string shown = "Room#:  " + n + "\r\n";
    if (c.slot != 0) {
      ExtendedRecord written{static_cast<int16_t>(c.room), {"FIRST LINE", "SECOND LINE", "", "LAST"}};
      expected[static_cast<size_t>(c.slot - 1)] = written;
      // After the first pause the room number and the lines are listed back, the empty third one
      // included; then come the second pause and the room's screen.
      EXPECT_NE(r.transcript.find(typed + Screen("^C4Changed!:  Slot: " + std::to_string(c.slot) +
                                                 "  Room#: " + n + "|") +
                                  kPause + n + "\r\nFIRST LINE\r\nSECOND LINE\r\n\r\nLAST\r\n" + kPause +
                                  shown),
                std::string::npos)
          << Printable(r.transcript);
      // The next pass shows the new lines, and only them.
      std::string next = After(After(r.transcript, typed), shown);
      // Unlike the listing after the change, the room's screen skips the empty third line, so LAST
      // follows SECOND LINE directly.
      EXPECT_NE(next.find("(E) xtended Description\r\n" +
                          Screen("^CE   FIRST LINE^C1|^CE   SECOND LINE^C1|^CE   LAST^C1|") + kRoomKeys),
                std::string::npos)
          << Printable(next);
    } else {
      // With no record to be had there is no "Changed!" and no pause: the room is drawn straight
      // after "Changing". The two spaces meant for the pauses are left for the room editor to
      // read.
      EXPECT_NE(r.transcript.find(typed + shown), std::string::npos) << Printable(r.transcript);
      std::string next = After(After(r.transcript, typed), shown);
      EXPECT_NE(next.find("(E) xtended Description\r\n" + kRoomKeys), std::string::npos) << Printable(next);
    }
    // The whole table is compared, so room 21's old text must be replaced in place, not joined by
    // a second record, and a full pool must not give up another room's record for room 5.
    EXPECT_EQ(ReadExtended(e.dir.path()), expected);
  }
}

TEST(EditorRooms, AfterTheRoomsCodeEveryRoomIsEmpty) {
  Editor e;
  // The code is typed ahead of the login pause, so the rooms are already empty when the map
  // generator opens. The keys then visit rooms 1, 2 and 5000.
  RunResult r = e.Run("V]M5000\r0", "6152");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  for (const char* n : {"1", "2", "5,000"}) {
    SCOPED_TRACE(n);
    EXPECT_NE(r.transcript.find(BareRoomScreen(n, "", "")), std::string::npos) << Printable(r.transcript);
  }
  // The file grows from 30 rooms to the full 5000, and an empty room on file equals a default
  // RoomRecord.
  EXPECT_EQ(ReadRooms(e.dir.path()), std::vector<RoomRecord>(5000, RoomRecord{}));
}
