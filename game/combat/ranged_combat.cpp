/*
 * Fires one exchange of shots from the player's room at a monster in an adjoining one, then lets
 * it close in for melee. RangedAttack gathers the monsters behind the room's exits, checks the
 * equipped missile weapon and asks for a target by name. RangedExchange works on a CombatOpponent
 * copy of the monster, so damage and spoils count only once ReturnToMonster has put the copy back.
 * The character is changed in place in gs, which also supplies the monsters and the current room.
 */
#include "game/combat/ranged_combat.h"

#include <string>
#include <vector>

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/combat/melee_combat.h"
#include "game/session.h"
#include "game/world/guards.h"

namespace {


// A letter `first` with `second` exactly `gap` places after it.
bool HoldsPair(const std::string& name, char first, size_t gap, char second) {
  // Adding the gap to i, not subtracting it from size(), keeps a name shorter than the gap from
  // wrapping the unsigned bound. In "CROSSBOW" the B at 5 and the W at 7 match with gap 2.
  for (size_t i = 0; i + gap < name.size(); ++i) {
    if (name[i] == first && name[i + gap] == second) return true;
  }
  return false;
}

// Monsters within range, in the order they are listed: by number, then
// through each exit N S E W U D. An exit of 0 leads nowhere, so a monster
// placed nowhere is never seen through it.
std::vector<int> MonstersInRange() {
  std::vector<int> seen;
  for (int n = 1; n <= gs.monsters.size(); ++n) {
    const MonsterRecord& m = gs.monsters[n];
    if (m.name.empty()) continue;
    for (int16_t exit : gs.currentRoom.exits) {
      // Two exits into the same room list its monsters twice; RangedAttack still acts on the first
      // match alone.
      if (exit != 0 && m.location == exit) seen.push_back(n);
    }
  }
  return seen;
}

void PlayerShot(CombatOpponent& o, int toHit, int damage) {
  const CharacterRecord& c = gs.character;
  if (AttackHits(toHit, o.armorClass)) {
    switch (RandomBelow(3) + 1) {
      case 1: SendText("^CFWith great speed, your "_c); break;
      case 2: SendText("^CFYou quickly fire your "_c); break;
      default: SendText("^CFBlood gushed from the "_c + o.name + " as your "); break;
    }
    SendLine("^C9"_c + c.equippedMissile + "^CF hits the monster for"_c);
    SendLine("^CF"_c + FormatNumber(damage) + " points damage");
    o.hitPoints = Sat16(static_cast<long long>(o.hitPoints) - damage);
  } else {
    switch (RandomBelow(3) + 1) {
      case 1: SendLine("^CEYour projectile whizzes close to the monster's head"_c); break;
      case 2: SendLine("^CEThe "_c + o.name + " quickly dodges your missile"); break;
      default: SendLine("^CEYou just graze the "_c + o.name + "'s skin, but no damage"); break;
    }
  }
}

// A kill by a shot: experience at every level, and no news.
void ShotDown(CombatOpponent& o) {
  CharacterRecord& c = gs.character;
  // Whatever the shot left, the copy ends at -50, so the record put back fails the living check
  // (below 1) that guards each new exchange.
  o.hitPoints = -50;
  c.experience = Sat16(static_cast<long long>(c.experience) + o.experience);
  SendLine("^C9You have defeated the "_c + o.name + "!");
  SendLine("^CEFor defeating this Monster, you gain:  "_c + FormatNumber(o.experience) +
           " Experience!");
  TakeOpponentSpoils(o);
}

void MonsterShot(const CombatOpponent& o, int damage) {
  CharacterRecord& c = gs.character;
  if (AttackHits(RandomBelow(20) + o.weaponBonus, c.armorClass)) {
    switch (RandomBelow(3) + 1) {
      case 1: SendLine("^C2Your body shrieks in pain as the "_c + o.name + "'s^C9 "_c); break;
      case 2: SendLine("^C2You are dazed as the^C9 "_c); break;
      default: SendLine("^C2You see the missle come closer as the monster ^C9"_c); break;
    }
    // The character has no working copy here: the loss is in gs at once, and RangedExchange reads
    // the death from it.
    c.hitPoints = Sat16(static_cast<long long>(c.hitPoints) - damage);
    SendLine(o.weaponName + " ^CEHits you for^C9 "_c + FormatNumber(damage) +
             " ^CEpoints damage!"_c);
  } else {
    SendLine("^C4The "_c + o.name + " misses!");
  }
}

}  // namespace

bool IsRangedWeapon(const std::string& name, bool monster) {
  const CharacterRecord& c = gs.character;
  const bool bow = HoldsPair(name, 'B', 2, 'W');
  const bool sling = HoldsPair(name, 'S', 4, 'G');
  if (monster) return bow || sling;
  // The first letter picks the ammunition: "CROSSBOW" needs bolts, "LONG BOW" needs arrows.
  const int bowAmmo = !name.empty() && name[0] == 'C' ? c.bolts : c.arrows;
  return (bow && bowAmmo > 0) || (sling && c.stones > 0);
}

// The number is checked before the record is read. An npcNumber of 0 marks an ordinary monster,
// which needs no confirmation.
bool ConfirmTarget(char kind, int monster) {
  if (kind != 'M' || !gs.monsters.Holds(monster)) return false;
  if (gs.monsters[monster].npcNumber == 0) return true;
  const char key = AnswerKey("^CFThis is not an Enemy! Are you sure you want to fight?!"_c, "YN");
  return key == 'Y';
}

void RangedExchange(char kind, int monster, int& room) {
  if (!gs.monsters.Holds(monster)) return;
  MonsterRecord& m = gs.monsters[monster];
  if (m.hitPoints < 1) return;
  CharacterRecord& c = gs.character;

  CombatOpponent o = OpponentFromMonster(m, room);
  // All rolls except the monster's to-hit are made before the first shot. With a missileBonus of 2
  // and missileDamage of 6, the player's damage is 2 + 0..5 + 1, so 3 to 8.
  const int monsterDamage = o.weaponBonus + RandomBelow(o.weaponDamage) + 1;
  const int playerDamage = c.missileBonus + RandomBelow(c.missileDamage) + 1;
  const int toHit = RandomBelow(20) + c.missileBonus;

  PlayerShot(o, toHit, playerDamage);
  const bool killed = o.hitPoints < 1;
  if (killed) ShotDown(o);
  // Only a surviving monster with at most 999 hit points and a bow or sling shoots back.
  if (!killed && o.hitPoints <= 999 && kind == 'M' && IsRangedWeapon(o.weaponName, true))
    MonsterShot(o, monsterDamage);
  // Must come before the checks below: they and the second copy for the melee read the record,
  // which would otherwise still hold the hit points from before the shot.
  ReturnToMonster(o, m);

  if (c.hitPoints < 1) {
    c.hitPoints = -50;
    SendLine("^C1YOU HAVE DIED!"_c);
    DropEverythingCarried(room);
    return;
  }
  if (killed || m.hitPoints < 1) return;

  NewLine();
  SendLine("^CFThe "_c + m.name + " Advances!");
  PauseKey();
  NewLine();
  gs.foughtMonster = monster;
  // A fresh copy, so the melee starts from the hit points the shots left.
  CombatOpponent close = OpponentFromMonster(m, room);
  MeleeCombatWithMonster(close, monster);
  ReturnToMonster(close, m);
  // Guards answer an attack on an NPC only if the character lived through the melee.
  if (c.hitPoints >= 1 && m.npcNumber != 0) GuardEncounter(room, 'N');
}

void RangedAttack(int& room) {
  SendLine("anged Attack!");
  const std::vector<int> seen = MonstersInRange();
  for (int n : seen)
    SendLine("^CFYou see a^C9 "_c + gs.monsters[n].name + "^CF within Range!"_c);

  const bool armed = IsRangedWeapon(gs.character.equippedMissile, false);
  if (!seen.empty() && armed) {
    SendText("^C9Who do you wish to Fire At?: ^CE"_c);
    std::string name;
    InputUpper(name, kItemNameLength);
    // The first monster of that name is the target, and refusing the confirmation ends the attack
    // without trying a namesake. Empty input matches nothing, since unnamed records were left out
    // of the list.
    for (int n : seen) {
      if (gs.monsters[n].name != name) continue;
      if (ConfirmTarget('M', n)) RangedExchange('M', n, room);
      break;
    }
    return;
  }
  if (armed) {
    SendLine("^C4That Monster/User is not Within your Range"_c);
  } else {
    SendLine("^C4That's not a ranged Weapon!"_c);
  }
}
