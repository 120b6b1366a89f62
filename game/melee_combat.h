// One melee fight against a monster, another player or a guard.
#pragma once

#include <cstdint>
#include <string>

#include "data/creatures.h"

// The opponent's fighting fields. The caller fills it from the monster or
// player record and copies the changed fields back after the fight.
struct CombatOpponent {
  std::string name;
  std::string weaponName;
  std::string armorName;
  int16_t experience = 0;
  int16_t hitPoints = 0;
  int16_t gold = 0;
  int16_t armorWeight = 0;
  int16_t weaponWeight = 0;
  int16_t armorModifier = 0;
  int16_t weaponDamage = 0;
  int16_t weaponBonus = 0;
  int16_t armorClass = 0;
  int16_t room = 0;
  int16_t weaponSpecial = 0;
  std::string armorClassUsage;
  std::string weaponClassUsage;
};

void MeleeCombat(CombatOpponent& opponent);

// A monster's fighting fields with a copy of the room, and the fight's
// changes put back into the monster afterwards.
CombatOpponent OpponentFromMonster(const MonsterRecord& m, int room);
void ReturnToMonster(const CombatOpponent& o, MonsterRecord& m);
