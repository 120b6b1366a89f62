#include "game/melee_combat.h"

#include "data/bytes.h"

// The rounds of a fight come with the combat work; a fight ends at once.
void MeleeCombat(CombatOpponent& opponent) { (void)opponent; }

// Makes a separate copy, so the monster record keeps its old values until ReturnToMonster is
// called.
CombatOpponent OpponentFromMonster(const MonsterRecord& m, int room) {
  CombatOpponent o;
  o.name = m.name;
  o.weaponName = m.weaponName;
  o.armorName = m.armorName;
  o.experience = m.experience;
  o.hitPoints = m.hitPoints;
  o.gold = m.gold;
  o.armorWeight = m.armorWeight;
  o.weaponWeight = m.weaponWeight;
  o.armorModifier = m.armorModifier;
  o.weaponDamage = m.weaponDamage;
  o.weaponBonus = m.weaponBonus;
  o.armorClass = m.armorClass;
  o.room = Sat16(room);
  o.weaponSpecial = m.weaponSpecial;
  o.armorClassUsage = m.armorClassUsage;
  o.weaponClassUsage = m.weaponClassUsage;
  return o;
}

// The name and the room stay the monster's own: the room was only a copy.
void ReturnToMonster(const CombatOpponent& o, MonsterRecord& m) {
  m.weaponName = o.weaponName;
  m.armorName = o.armorName;
  m.experience = o.experience;
  m.hitPoints = o.hitPoints;
  m.gold = o.gold;
  m.armorWeight = o.armorWeight;
  m.weaponWeight = o.weaponWeight;
  m.armorModifier = o.armorModifier;
  m.weaponDamage = o.weaponDamage;
  m.weaponBonus = o.weaponBonus;
  m.armorClass = o.armorClass;
  m.weaponSpecial = o.weaponSpecial;
  m.armorClassUsage = o.armorClassUsage;
  m.weaponClassUsage = o.weaponClassUsage;
}
