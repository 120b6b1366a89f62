// The world loop: entering, the room services, monsters that wander, pick
// up weapons and attack, and the saving when the character dies or the
// turns run out.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/world_fixture.h"

using namespace world_test;

namespace {

// One monster at the head of every band, so that whichever band moves in a
// cycle, one of these is in it.
const std::vector<int> kBandHeads = {1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 56, 66, 76};

// Keeps a monster where it stands: no room has this terrain.
MonsterRecord& Rooted(MonsterRecord& m) {
  m.restriction = "NOWHERE";
  return m;
}

// A monster that no blow reaches (armor class 11) and that never strikes
// back (1000 hit points): a fight with it ends only when the character runs.
MonsterRecord& Untouchable(MonsterRecord& m) {
  m.armorClass = 11;
  m.hitPoints = 1000;
  return m;
}

// Armor worn, so that a fight starts without sending the caller to equip.
void Armored(Fixture& f) {
  f.me().armors[1] = ArmorRecord{"ROBE", "FTMC", 0, 1, 0};
  f.me().equippedArmor = "ROBE";
}

// Each "R " is a command (a ranged attack with nothing to shoot, and its
// pause) or, in a fight, a try to run (and its pause).
std::string Runs(int times) { return Repeat("R ", times); }

size_t Cycles(const Session& s) { return Count(s.out(), "Command [Help = ?]:"); }

}  // namespace

TEST(WorldLoop, UnExitableRoomSendsTheCharacterToRoomOne) {
  Fixture f;
  f.NoRat();
  f.StandIn(25);
  f.Room(25).exitOpen = {};
  Session s;
  Play(s, f, "X" + kPad + "E" + kPad + "X");
  EXPECT_EQ(Count(s.out(), "In Un-Exitable Room, transporting.."), 1u);
  EXPECT_NE(s.out().find("transporting..\r\n(-*-)"), std::string::npos);
  EXPECT_NE(s.out().find("You are The north gate of Kestrelby."), std::string::npos);
  EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(0).location, 1);
}

// A dropped item stays named as equipped while the caller is in the world;
// entering again with nothing of its kind carried forgets it. Armor still
// carried keeps its equipment.
TEST(WorldLoop, EnteringForgetsTheEquipmentOfAnEmptyKind) {
  Fixture f;
  f.NoRat();
  CharacterRecord& me = f.me();
  me.weapons[2] = WeaponRecord{"SWORD", "FT", 0, 0, 8, 1, 4};
  me.armors[3] = ArmorRecord{"ROBE", "FTMC", 0, 1, 2};
  me.equippedWeapon = "SWORD";
  me.equippedMissile = "SLING";
  me.weaponDamage = 8;
  me.weaponBonus = 1;
  me.missileDamage = 3;
  me.missileBonus = 2;
  me.equippedArmor = "ROBE";
  me.armorModifier = 2;
  {
    // Dropping the wielded sword unequips it at once; the sling, of which
    // nothing is carried, waits for the next entry.
    SCOPED_TRACE("dropped, then out with X");
    Session s;
    Play(s, f, "LSWORD\r X");
    const CharacterRecord saved = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(saved.equippedWeapon, "");
    EXPECT_EQ(saved.weaponDamage, 0);
    EXPECT_EQ(saved.equippedMissile, "SLING");
  }
  {
    SCOPED_TRACE("dropped, out and in again");
    Session s;
    Play(s, f, "LSWORD\r X", false, "1", "E" + kPad + "X" + kPad + "Q");
    const CharacterRecord saved = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(saved.equippedWeapon, "");
    EXPECT_EQ(saved.equippedMissile, "");
    EXPECT_EQ(saved.weaponDamage, 0);
    EXPECT_EQ(saved.weaponBonus, 0);
    EXPECT_EQ(saved.missileDamage, 0);
    EXPECT_EQ(saved.missileBonus, 0);
    EXPECT_EQ(saved.equippedArmor, "ROBE");
    EXPECT_EQ(saved.armorModifier, 2);
  }
}

TEST(WorldLoop, ServicesComeBackEveryCycle) {
  struct Case {
    const char* name;
    int room;
    int characterClass;
    const char* line;  // "" for none
  };
  const std::vector<Case> cases = {
      {"a thief in the fighters' and mages' hall", 589, 3, "NOT HERE!"},
      {"a cleric there", 552, 4, "NOT HERE!"},
      {"a thief in the mages' guild", 17, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    f.StandIn(c.room);
    f.Link(c.room, 1, 21);
    f.me().characterClass = static_cast<int16_t>(c.characterClass);
    Session s;
    Play(s, f, "I  I  X");
    if (*c.line) {
      EXPECT_EQ(Count(s.out(), std::string(c.line) + "\r\nYou are An empty room."), 3u);
    } else {
      EXPECT_EQ(Count(s.out(), "NOT HERE!"), 0u);
    }
  }
}

TEST(WorldLoop, ClosedShopsAndTavernsTurnTheCallerAwayEachCycle) {
  struct Case {
    int room;
    const char* special;  // the day's special that closes it
    const char* line;
  };
  const std::vector<Case> cases = {
      {69, "so the Weapon Shop will be", "You try to enter but the doors are bolted Shut!"},
      {71, "The Armor Shop will be closed", "You try to enter but the doors are bolted Shut!"},
      {68, "All Taverns will be closed", "You try to enter, but there is NO ALE THERE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Fixture f;
    f.NoRat();
    f.StandIn(c.room);
    f.Link(c.room, 2, 21);
    bool found = false;
    for (int seed = 1; seed <= 400 && !found; ++seed) {
      Session s;
      Play(s, f, "I  I  X", false, std::to_string(seed));
      if (s.out().find(c.special) == std::string::npos) {
        EXPECT_EQ(Count(s.out(), c.line), 0u);
        continue;
      }
      found = true;
      EXPECT_EQ(Count(s.out(), std::string(c.line) + "\r\n(-*-)"), 3u);
    }
    EXPECT_TRUE(found);
  }
}

// Room 2 is forest, room 3 water. A monster of every band stands in room 2
// with every exit open onto the water, unrestricted; a water monster of
// every band stands in room 4, its exits open onto the same water, where
// the character waits.
TEST(WorldLoop, MonstersWanderOnlyOntoTheirTerrain) {
  Fixture f;
  f.NoRat();
  for (int n : {2, 3, 4}) f.Room(n) = RoomRecord{};
  f.Room(2).terrain = "FOREST";
  f.Room(3).terrain = "WATER";
  f.Room(3).description = "The lake.";
  f.Room(4).terrain = "FOREST";
  for (int d = 1; d <= 6; ++d) {
    f.Link(2, d, 3);
    f.Link(4, d, 3);
  }
  f.Link(3, 5, 0);  // open, but into no room: nothing leaves the lake
  f.StandIn(3);
  for (int head : kBandHeads) {
    f.Monster(head, "WOLF", 2);
    f.Monster(head + 1, "EEL", 4).restriction = "WATER";
  }
  Session s;
  Play(s, f, Repeat("I ", 8) + "X");
  EXPECT_EQ(Count(s.out(), "WOLF"), 0u);
  EXPECT_GE(Count(s.out(), "EEL enters the room\r\n"), 1u);
  int eelsInLake = 0;
  const std::vector<MonsterRecord> monsters = harness::ReadMonsters(s.dir.path());
  for (const MonsterRecord& m : monsters) {
    if (m.name == "WOLF") {
      EXPECT_EQ(m.location, 2);
    }
    if (m.name == "EEL") {
      EXPECT_TRUE(m.location == 3 || m.location == 4) << m.location;
      if (m.location == 3) ++eelsInLake;
    }
  }
  EXPECT_GE(eelsInLake, 1);
  EXPECT_EQ(static_cast<size_t>(eelsInLake), Count(s.out(), "EEL enters the room\r\n"));
}

// Rooms 21 and 22 lead into each other every way, so whichever band moves
// in a cycle, its monster steps once, with one line. Snow stops the
// wandering in about half of the cycles.
TEST(WorldLoop, SnowHalvesTheWandering) {
  Fixture f;
  f.NoRat();
  for (int d = 1; d <= 6; ++d) {
    f.Link(21, d, 22);
    f.Link(22, d, 21);
  }
  for (int head : kBandHeads) f.Monster(head, "WOLF", 21);
  const auto moves = [](const Session& s) {
    return Count(s.out(), "WOLF left the Room\r\n") + Count(s.out(), "WOLF enters the room\r\n");
  };
  const int cycles = 200;
  bool snowSeen = false;
  bool clearSeen = false;
  for (int seed = 1; seed <= 400 && !(snowSeen && clearSeen); ++seed) {
    Session probe;
    Play(probe, f, "X", false, std::to_string(seed));
    const bool snow = probe.out().find("Due to an Unexpected Overnight snow") != std::string::npos;
    if ((snow && snowSeen) || (!snow && clearSeen)) continue;
    SCOPED_TRACE(snow ? "snowing" : "clear");
    Session s;
    Play(s, f, Repeat("I ", cycles - 1) + "X", false, std::to_string(seed));
    if (snow) {
      snowSeen = true;
      EXPECT_GT(moves(s), 70u);
      EXPECT_LT(moves(s), 130u);
    } else {
      clearSeen = true;
      EXPECT_EQ(moves(s), static_cast<size_t>(cycles));
    }
  }
  EXPECT_TRUE(snowSeen);
  EXPECT_TRUE(clearSeen);
}

TEST(WorldLoop, MonstersLeaveAndTheBandsAbove95NeverMove) {
  Fixture f;
  f.NoRat();
  for (int head : kBandHeads) f.Monster(head, "WOLF", 21);
  f.Monster(97, "GOLEM", 21);
  Session s;
  Play(s, f, "I X");
  EXPECT_GE(Count(s.out(), "WOLF left the Room\r\n"), 1u);
  EXPECT_EQ(Count(s.out(), "GOLEM left"), 0u);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(96).location, 21);
}

TEST(WorldLoop, LowestMonsterOfTheBandPicksUpOneWeapon) {
  Fixture f;
  f.NoRat();
  f.Link(21, 5, 0);  // the only way on, and monsters cannot take it
  f.Room(21).exitOpen = {0, 0, 0, 0, 1, 0};
  for (int head : kBandHeads) {
    f.Monster(head, "GOBLIN", 21).weaponName = "";
    f.Monster(head + 1, "GOBLIN", 21).weaponName = "";
  }
  f.Weapon(4, "SPEAR", 21) = WeaponRecord{"SPEAR", "F", 2, 21, 6, 1, 3};
  f.Weapon(9, "SPEAR", 21);
  Session s;
  Play(s, f, "X");  // one cycle
  EXPECT_EQ(Count(s.out(), "GOBLIN Picks up the SPEAR\r\n"), 1u);
  const std::vector<MonsterRecord> monsters = harness::ReadMonsters(s.dir.path());
  std::vector<int> armed;
  for (size_t i = 0; i < monsters.size(); ++i) {
    if (!monsters[i].weaponName.empty()) armed.push_back(static_cast<int>(i + 1));
  }
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_NE(std::find(kBandHeads.begin(), kBandHeads.end(), armed[0]), kBandHeads.end());
  const MonsterRecord& taker = monsters.at(static_cast<size_t>(armed[0] - 1));
  EXPECT_EQ(taker.weaponName, "SPEAR");
  EXPECT_EQ(taker.weaponDamage, 6);
  EXPECT_EQ(taker.weaponBonus, 1);
  EXPECT_EQ(taker.weaponSpecial, 2);
  const std::vector<WeaponRecord> weapons = harness::ReadWeapons(s.dir.path());
  EXPECT_EQ(weapons.at(3).name, "");
  EXPECT_EQ(weapons.at(3).location, 0);
  EXPECT_EQ(weapons.at(8).name, "SPEAR");  // one weapon per cycle
}

TEST(WorldLoop, WhoAttacksOnItsOwn) {
  struct Case {
    const char* name;
    const char* monsterAlignment;
    int monster;
    const char* condition;
    bool attacks;
  };
  const std::vector<Case> cases = {
      {"lawful good, never", "LAWFUL GOOD", 3, "", false},
      {"prime evil against the invisible", "PRIME EVIL", 3, "INVISIBLE", false},
      {"prime evil above 95 never", "PRIME EVIL", 97, "", false},
      {"good monster, good character: 1 in 12", "GOOD", 3, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armored(f);
    Untouchable(Rooted(f.Monster(c.monster, "FIEND", 21, 10, c.monsterAlignment)));
    f.me().condition = c.condition;
    Session s;
    Play(s, f, Runs(60) + "X");
    const size_t cycles = Cycles(s);
    const size_t attacks = Count(s.out(), "The FIEND Attacks you!\r\n");
    if (c.attacks) {
      EXPECT_GE(attacks, 1u);
      EXPECT_LT(attacks, cycles / 3);
    } else {
      EXPECT_EQ(cycles, 61u);
      EXPECT_EQ(attacks, 0u);
    }
  }
}

// A prime evil monster attacks in the first cycle without a roll; the fight
// it starts is fought to the end, so it falls there and attacks no more.
TEST(WorldLoop, PrimeEvilAttacksAtOnce) {
  Fixture f;
  f.NoRat();
  Armored(f);
  Rooted(f.Monster(3, "FIEND", 21, 1, "PRIME EVIL")).armorClass = 10;
  Session s;
  Play(s, f, "I I I X");
  EXPECT_EQ(Count(s.out(), "The FIEND Attacks you!\r\n"), 1u);
  EXPECT_EQ(Count(s.out(), "Do you wish to"), 0u);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(2).hitPoints, -50);
}

TEST(WorldLoop, EvilMonstersAttackGoodCharactersOftenButNotAlways) {
  Fixture f;
  f.NoRat();
  Armored(f);
  Untouchable(Rooted(f.Monster(3, "FIEND", 21, 10, "EVIL")));
  Session s;
  Play(s, f, Runs(400) + "X");
  const size_t cycles = Cycles(s);
  const size_t attacks = Count(s.out(), "The FIEND Attacks you!\r\n");
  EXPECT_GT(cycles, 40u);
  EXPECT_GT(attacks, cycles / 4);
  EXPECT_LT(attacks, cycles);
}

// A 12-sided roll below the threshold of the pair attacks: 600 cycles give
// about 50 attacks for every step of the threshold above 1.
struct AmbushCase {
  const char* monster;
  const char* character;
  int threshold;
  const char* name;
};
const AmbushCase kAmbushCases[] = {
    {"EVIL", "GOOD", 8, "EvilAgainstGood"},          {"EVIL", "NEUTRAL", 5, "EvilAgainstNeutral"},
    {"EVIL", "EVIL", 2, "EvilAgainstEvil"},          {"NEUTRAL", "GOOD", 6, "NeutralAgainstGood"},
    {"NEUTRAL", "NEUTRAL", 6, "NeutralAgainstNeutral"}, {"NEUTRAL", "EVIL", 6, "NeutralAgainstEvil"},
    {"GOOD", "GOOD", 2, "GoodAgainstGood"},          {"GOOD", "NEUTRAL", 5, "GoodAgainstNeutral"},
    {"GOOD", "EVIL", 8, "GoodAgainstEvil"},
    {"evil", "GOOD", 0, "AlignmentComparedExactly"},
};

// One case a test, so that the cases (thousands of cycles each) run side by
// side.
class WorldLoopAmbush : public ::testing::TestWithParam<AmbushCase> {};

TEST_P(WorldLoopAmbush, ChancesFollowBothAlignments) {
  const AmbushCase& c = GetParam();
  Fixture f;
  f.NoRat();
  Armored(f);
  Untouchable(Rooted(f.Monster(3, "FIEND", 21, 10, c.monster)));
  f.me().alignment = c.character;
  Session s;
  Play(s, f, Runs(4000) + "X");
  const int cycles = static_cast<int>(Cycles(s));
  EXPECT_GT(cycles, 500);
  const int attacks = static_cast<int>(Count(s.out(), "The FIEND Attacks you!\r\n"));
  const int expected = c.threshold > 0 ? cycles * (c.threshold - 1) / 12 : 0;
  EXPECT_NEAR(attacks, expected, cycles / 15);
}

INSTANTIATE_TEST_SUITE_P(Alignments, WorldLoopAmbush, ::testing::ValuesIn(kAmbushCases),
                         [](const ::testing::TestParamInfo<AmbushCase>& param) { return std::string(param.param.name); });

// The loop saves the world itself when the turns run out or the character
// dies; the caller then hangs up in the main menu, so the end of the visit
// saves nothing more.
TEST(WorldLoop, SavesOnTheLastTurnAndOnDeath) {
  {
    SCOPED_TRACE("last turn");
    Fixture f;
    f.NoRat();
    f.me().turnsLeft = 1;
    Rooted(f.Monster(2, "GOBLIN", 15)).weaponName = "";
    f.Weapon(3, "SPEAR", 15);
    Session s;
    Play(s, f, "N", false, "1", "");
    EXPECT_NE(s.out().find("You have 1 turns left"), std::string::npos);
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(me.location, 15);
    EXPECT_EQ(me.turnsLeft, 0);
    // The monster table went out with it.
    const std::vector<MonsterRecord> monsters = harness::ReadMonsters(s.dir.path());
    EXPECT_EQ(monsters.at(1).location, 15);
  }
  {
    SCOPED_TRACE("death by a trap, after one more command");
    Fixture f;
    f.NoRat();
    f.me().hitPoints = 1;
    f.world.traps[0] = TrapRecord{"PIT", 0, 15, 100};
    Session s;
    Play(s, f, "N I  I  X", false, "1", "");
    EXPECT_NE(s.out().find("You take 1 damage!\r\n"), std::string::npos);
    EXPECT_EQ(Count(s.out(), "Inventory"), 1u);
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(me.hitPoints, 0);
    EXPECT_EQ(me.location, 15);
    EXPECT_EQ(me.turnsLeft, 99);
  }
  {
    SCOPED_TRACE("leaving with X saves nothing in the loop");
    Fixture f;
    f.NoRat();
    Session s;
    Play(s, f, "N X", false, "1", "");
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(me.location, 21);
    EXPECT_EQ(me.turnsLeft, 100);
  }
}

TEST(WorldLoop, DiseaseWorksOnTheTensOfTurnsLeft) {
  for (int turns : {50, 51}) {
    SCOPED_TRACE(turns);
    Fixture f;
    f.NoRat();
    f.me().condition = "DISEASED";
    f.me().turnsLeft = static_cast<int16_t>(turns);
    f.me().hitPoints = 20;
    f.me().maxHitPoints = 20;
    Session s;
    Play(s, f, Repeat("I  ", 30) + "X");
    // The character sheet of every cycle shows the hit points.
    std::vector<int> seen;
    const std::string label = "Hit Points:  ";
    for (size_t at = s.out().find(label); at != std::string::npos;
         at = s.out().find(label, at + 1)) {
      seen.push_back(std::stoi(s.out().substr(at + label.size())));
    }
    ASSERT_EQ(seen.size(), 30u);
    bool changed = false;
    int before = 20;
    for (int hp : seen) {
      EXPECT_LE(std::abs(hp - before), 1);
      changed = changed || hp != before;
      before = hp;
    }
    EXPECT_EQ(changed, turns == 50);
  }
}
