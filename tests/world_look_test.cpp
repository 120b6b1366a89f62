// Looking around: what lies behind the plain exits, and the secret doors.
// These are reached through the options menu; here they are called on a
// room set up in memory and checked on what reaches standard output.
#include <gtest/gtest.h>

#include <string>

#include "game/session.h"
#include "game/world/room_display.h"
#include "harness/capture.h"

namespace {

using harness::StdoutCapture;

void Open(int d, int to, bool secret = false) {
  gs.currentRoom.exitOpen[static_cast<size_t>(d - 1)] = 1;
  gs.currentRoom.secretExit[static_cast<size_t>(d - 1)] = secret ? 1 : 0;
  gs.currentRoom.exits[static_cast<size_t>(d - 1)] = static_cast<int16_t>(to);
}

std::string Look() {
  StdoutCapture capture;
  LookAdjacent(21);
  return capture.Take();
}

}  // namespace

TEST(WorldLook, WeaponsThenMonstersThenArmorBehindPlainExits) {
  gs = SessionState{};
  Open(1, 15);
  Open(6, 40);
  Open(3, 22, /*secret=*/true);
  gs.seeSecretDoors = true;  // secret exits are never looked through
  gs.weapons[4] = WeaponRecord{"MACE", "F", 0, 40, 1, 0, 1};
  gs.weapons[9] = WeaponRecord{"AXE", "F", 0, 22, 1, 0, 1};
  gs.monsters[2].name = "ORC";
  gs.monsters[2].hitPoints = 5;
  gs.monsters[2].location = 15;
  gs.monsters[3].name = "DEAD ORC";
  gs.monsters[3].location = 15;
  gs.armors[1] = ArmorRecord{"CHAIN", "F", 15, 1, 1};
  EXPECT_EQ(Look(),
            "You see a MACE to the Down\r\n"
            "You see a ORC to the North\r\n"
            "You see a CHAIN Armor to the North\r\n");
}

TEST(WorldLook, NothingAdjacentWhenTheOnlyExitIsSecretOrLeadsNowhere) {
  gs = SessionState{};
  Open(2, 27, /*secret=*/true);
  Open(4, 0);
  gs.monsters[1].name = "ORC";
  gs.monsters[1].hitPoints = 5;
  gs.monsters[1].location = 27;
  gs.weapons[1] = WeaponRecord{"ROCK", "F", 0, 0, 1, 0, 1};  // lying nowhere
  EXPECT_EQ(Look(), "You see nothing adjacent to you!\r\n");
}

TEST(WorldLook, SearchNamesEverySecretExit) {
  gs = SessionState{};
  Open(1, 15, /*secret=*/true);
  Open(3, 22);
  gs.currentRoom.secretExit[5] = 1;
  StdoutCapture capture;
  SearchSecretDoors(21);
  EXPECT_EQ(capture.Take(),
            "YOU FIND A SECRET DOOR TO THE North\r\n"
            "YOU FIND A SECRET DOOR TO THE Down\r\n");
  EXPECT_EQ(gs.currentRoom.secretExit[0], 1);  // they stay secret
}
