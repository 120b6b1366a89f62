// Fights on the fixture world: an armed character in the market square
// (room 21) and foes that stand still and never attack on their own.
#pragma once

#include <string>
#include <vector>

#include "tests/world_fixture.h"

namespace combat_test {

using namespace world_test;

inline constexpr const char* kSquare = "The market square of Kestrelby, busy with traders.";

// A sword and a robe, carried and equipped; the character's own armor
// class comes from the robe at every cycle.
inline void Armed(Fixture& f, int damage = 8, int bonus = 0) {
  CharacterRecord& me = f.me();
  me.weapons[1] = WeaponRecord{"SWORD", "FT", 0, 0, static_cast<int16_t>(damage),
                               static_cast<int16_t>(bonus), 4};
  me.armors[1] = ArmorRecord{"ROBE", "FTMC", 0, 1, 0};
  me.equippedWeapon = "SWORD";
  me.weaponDamage = static_cast<int16_t>(damage);
  me.weaponBonus = static_cast<int16_t>(bonus);
  me.equippedArmor = "ROBE";
}

// Monster n in room 21 that stays there and waits to be attacked.
inline MonsterRecord& Foe(Fixture& f, int n, const std::string& name, int hitPoints,
                          int armorClass = 10) {
  MonsterRecord& m = f.Monster(n, name, 21, hitPoints);
  m.restriction = "NOWHERE";
  m.armorClass = static_cast<int16_t>(armorClass);
  m.weaponName = "CLAW";
  m.weaponDamage = 1;
  m.armorName = "NATURAL";
  return m;
}

// Attack monster n from the command prompt.
inline std::string AttackMonster(int n) { return "AY" + std::to_string(n) + "\r"; }

using harness::FromThrough;

// The pause prompt and its erasing, as the transcript shows them.
inline const std::string& kPause = harness::kPauseBytes;

}  // namespace combat_test
