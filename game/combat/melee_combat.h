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

// Rounds until one side is dead, the player gets away or the opponent is
// scared off or put to sleep. Kills and deaths go into the day's news.
void MeleeCombat(CombatOpponent& opponent);
// The same against monster record `monster`; in shared play the record and
// the opponent are kept in line at every wait for a key, and a monster
// another caller killed or that walked off ends the fight without a victory.
void MeleeCombatWithMonster(CombatOpponent& opponent, int monster);
// Shared play's hooks: the opponent into its record before a wait, the
// record into the opponent after the key.
void FightBeforeWait();
void FightAfterKey();

// The to-hit table of melee and ranged fights: armor class -5..10 is hit by
// a roll of at least 18 - armorClass; any other armor class never is.
bool AttackHits(int toHit, int armorClass);

// The special attack of the monster being fought: 1..12, or 0 for none
// (no monster number, or a value the table does not know).
int MonsterSpecialCode();

// A beaten opponent's gold goes to the character, its armor and weapon
// (unless natural) onto the ground of its room; an item the catalogue has
// no record for stays with the opponent.
void TakeOpponentSpoils(CombatOpponent& opponent);

// A dead character's equipment: nothing equipped, every carried weapon and
// armor onto the ground of the room (what finds no record stays carried).
void DropEverythingCarried(int room);

// A monster's fighting fields with a copy of the room, and the fight's
// changes put back into the monster afterwards.
CombatOpponent OpponentFromMonster(const MonsterRecord& m, int room);
void ReturnToMonster(const CombatOpponent& o, MonsterRecord& m);
