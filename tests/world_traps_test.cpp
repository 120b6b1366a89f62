// Traps: the first trap of the room is rolled each cycle, and one that goes
// off hurts once and is blanked in TRAPS.DAT at once.
#include <string>
#include <vector>

#include "tests/world_fixture.h"

using namespace world_test;

TEST(WorldTraps, ASureTrapGoesOffOnceAndIsBlankOnDisk) {
  Fixture f;
  f.NoRat();
  f.me().hitPoints = 50;
  f.me().maxHitPoints = 50;
  f.world.traps[4] = TrapRecord{"SPIKED PIT", 10, 15, 100};
  f.world.traps[5] = TrapRecord{"NET", 3, 9, 0};  // never goes off
  Session s;
  // Into the trapped room, stay two cycles, on into the room of the net,
  // and back; the caller then hangs up, so only the trap's own write counts.
  Play(s, f, "N I  I  N I  S X", false, "1", "");
  const std::string& out = s.out();
  EXPECT_EQ(Count(out, "You suddenly run into a SPIKED PIT !\r\n"), 1u);
  EXPECT_EQ(Count(out, "You suddenly run into a NET"), 0u);
  const size_t at = out.find("You take ");
  ASSERT_NE(at, std::string::npos);
  const int damage = std::stoi(out.substr(at + 9));
  EXPECT_GE(damage, 1);
  EXPECT_LE(damage, 10);
  // It goes off as the room is entered, before the prompt.
  EXPECT_EQ(harness::Readable(harness::Between(out, "You have 100 turns left\r\n", "Command [Help = ?]:  Inventory")),
            kCommandPrompt + "North\n" + ShownRoom("A cobbled lane of Kestrelby (room 15).", kFourExits, 99) +
                "You suddenly run into a SPIKED PIT !\nYou take " + std::to_string(damage) + " damage!\n");
  const std::vector<TrapRecord> traps = harness::ReadTraps(s.dir.path());
  EXPECT_EQ(traps.at(4), TrapRecord{});
  EXPECT_EQ(traps.at(5), (TrapRecord{"NET", 3, 9, 0}));
}

TEST(WorldTraps, OnlyTheFirstTrapOfTheRoomIsRolled) {
  struct Case {
    const char* name;
    int firstChance;
    size_t firstFires;
  };
  const std::vector<Case> cases = {{"first never fires", 0, 0}, {"first fires once", 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    f.me().hitPoints = 50;
    f.world.traps[2] = TrapRecord{"TRIPWIRE", 2, 21, static_cast<int16_t>(c.firstChance)};
    f.world.traps[6] = TrapRecord{"FALLING ROCK", 2, 21, 100};
    Session s;
    Play(s, f, "I  I  I  X");
    EXPECT_EQ(Count(s.out(), "run into a TRIPWIRE !"), c.firstFires);
    // The second trap waits for the next visit even after the first is gone.
    EXPECT_EQ(Count(s.out(), "FALLING ROCK"), 0u);
    const std::vector<TrapRecord> traps = harness::ReadTraps(s.dir.path());
    EXPECT_EQ(traps.at(6), (TrapRecord{"FALLING ROCK", 2, 21, 100}));
  }
}

// A caller who stays in a trapped room meets its roll again in every cycle
// until the trap has gone off; after that it stays quiet.
TEST(WorldTraps, StayingInTheRoomRollsTheTrapEachCycleUntilItGoesOff) {
  bool laterCycle = false;
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Fixture f;
    f.NoRat();
    f.me().hitPoints = 50;
    f.world.traps[0] = TrapRecord{"LOOSE STONE", 1, 21, 30};
    Session s;
    std::string keys;
    for (int i = 0; i < 20; ++i) keys += "I  ";
    Play(s, f, keys + "X", false, std::to_string(seed));
    const std::string& out = s.out();
    EXPECT_LE(Count(out, "run into a LOOSE STONE !"), 1u);
    const size_t fired = out.find("run into a LOOSE STONE !");
    if (fired != std::string::npos && fired > out.find("Command [")) laterCycle = true;
  }
  EXPECT_TRUE(laterCycle);
}
