/*
 * Lists the living monsters and other players in the room, asks for one by number and runs the
 * melee through a CombatOpponent copy. SelectTarget settles the kind of opponent; FightMonster and
 * FightPlayer check the number, fill the copy, fight and put the result back. A monster's result
 * goes into gs.monsters. A player's goes straight to his character slot in shared play, and
 * otherwise into gs.foughtPlayers with a flag, where later target lists find it and
 * SaveFoughtPlayers writes it out.
 */
#include "game/combat/target_selection.h"

#include <string>

#include "data/bytes.h"
#include "data/character.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/combat/melee_combat.h"
#include "game/session.h"
#include "game/visit/shared_play.h"
#include "game/world/guards.h"

namespace {


using Snapshot = Table1<CharacterRecord, kPlayerSlots>;

// The caller must have checked that n is in the table, as the record is read without a test.
bool MonsterPresent(int n, int room) {
  const MonsterRecord& m = gs.monsters[n];
  return m.location == room && m.hitPoints >= 1;
}

// The caller's own record is also among the slots; comparing bbsAlias keeps him from being offered
// to himself.
bool PlayerPresent(const CharacterRecord& r, int room) {
  return r.bbsAlias != gs.character.bbsAlias && r.location == room && r.hitPoints >= 1;
}

void Refuse() { SendLine("^C4That is not a valid number!"_c); }

bool AskYesNo(std::string_view prompt) {
  const char key = AnswerKey(prompt, "YN");
  return key == 'Y';
}

void FightMonster(int& room) {
  if (!AskYesNo("^CFDo you wish to Attack a monster/NPC? [Y/N]:  "_c)) return;
  SendText("^C9Enter Monster Number:  "_c);
  const int32_t n = InputNumber("");
  const bool inRange = gs.monsters.Holds(n);
  bool confirmed = true;
  if (inRange && gs.monsters[n].npcNumber != 0) {
    SendLine("^CEThis Monster is a ^C9NPC^CE. Are you sure you want to fight?"_c);
    confirmed = AnswerKey("YN") == 'Y';
  }
  // One message covers a number outside the table, a monster that is dead or elsewhere, and a
  // declined NPC question. The range test stands first because MonsterPresent indexes the table.
  if (!inRange || !MonsterPresent(n, room) || !confirmed) {
    Refuse();
    return;
  }
  MonsterRecord& m = gs.monsters[n];
  gs.foughtMonster = n;
  // The flag tells the two kinds of fight apart: 1 here, 0 in FightPlayer, where foughtMonster
  // also keeps the 0 that SelectTarget gave it.
  gs.fightingMonster = 1;
  CombatOpponent o = OpponentFromMonster(m, room);
  MeleeCombatWithMonster(o, n);
  ReturnToMonster(o, m);
  if (m.npcNumber != 0 && gs.character.hitPoints > 0) GuardEncounter(room, 'N');
}

// The first slot of that name (an empty name finds the first free slot).
template <typename Record, int N>
Record* SlotNamed(Table1<Record, N>& slots, const std::string& name) {
  for (Record& slot : slots) {
    if (slot.name == name) return &slot;
  }
  return nullptr;
}

// Copies a field only if the fight changed it, and then as a value, not a difference. If gold was
// 100 before and after, a record now holding 130 keeps 130; if the fight left 60, the record gets
// 60.
template <typename T>
void TakeChange(const T& before, const T& after, T& now) {
  if (!(after == before)) now = after;
}

// Each field that FightPlayer changes after taking its `before` copy has to be listed here, or
// shared play loses that change. The weapon and armor slots are compared and copied as whole
// tables.
void TakeFightChanges(const CharacterRecord& before, const CharacterRecord& after, CharacterRecord& now) {
  TakeChange(before.experience, after.experience, now.experience);
  TakeChange(before.hitPoints, after.hitPoints, now.hitPoints);
  TakeChange(before.gold, after.gold, now.gold);
  TakeChange(before.equippedArmorWeight, after.equippedArmorWeight, now.equippedArmorWeight);
  TakeChange(before.equippedWeaponWeight, after.equippedWeaponWeight, now.equippedWeaponWeight);
  TakeChange(before.armorModifier, after.armorModifier, now.armorModifier);
  TakeChange(before.weaponDamage, after.weaponDamage, now.weaponDamage);
  TakeChange(before.weaponBonus, after.weaponBonus, now.weaponBonus);
  TakeChange(before.armorClass, after.armorClass, now.armorClass);
  TakeChange(before.equippedWeapon, after.equippedWeapon, now.equippedWeapon);
  TakeChange(before.equippedArmor, after.equippedArmor, now.equippedArmor);
  TakeChange(before.weapons, after.weapons, now.weapons);
  TakeChange(before.armors, after.armors, now.armors);
}

void FightPlayer(Snapshot& players, int room) {
  if (!AskYesNo("^CFDo you wish to Attack a User? [Y/N]:  "_c)) return;
  SendText("^C9Enter User Number:  "_c);
  const int32_t n = InputNumber("");
  // In shared play the record is read as it is now, after the waits.
  if (SharedPlay() && players.Holds(n)) ReadCharacterSlot(n, players[n]);
  if (!players.Holds(n) || !PlayerPresent(players[n], room)) {
    Refuse();
    return;
  }
  // Asked for only after the number has passed the checks, so a refused choice holds nobody.
  if (!HoldPlayerForFight(n)) {
    SendLine("^C4That player is busy right now!"_c);
    return;
  }
  CharacterRecord& r = players[n];
  CombatOpponent o;
  o.name = r.bbsAlias;
  o.weaponName = r.equippedWeapon;
  o.armorName = r.equippedArmor;
  // Class usage and special come from the carried slot, not from the equipped fields. If no slot
  // has the name, they stay empty and 0, and the weight already in the record is used.
  if (const WeaponRecord* w = SlotNamed(r.weapons, r.equippedWeapon)) {
    r.equippedWeaponWeight = w->weight;
    o.weaponClassUsage = w->classUsage;
    o.weaponSpecial = w->special;
  }
  if (const ArmorRecord* a = SlotNamed(r.armors, r.equippedArmor)) {
    o.armorClassUsage = a->classUsage;
    r.equippedArmorWeight = a->weight;
  }
  o.experience = r.experience;
  o.hitPoints = r.hitPoints;
  o.gold = r.gold;
  o.armorWeight = r.equippedArmorWeight;
  o.weaponWeight = r.equippedWeaponWeight;
  o.armorModifier = r.armorModifier;
  o.weaponDamage = r.weaponDamage;
  o.weaponBonus = r.weaponBonus;
  o.armorClass = r.armorClass;
  o.room = Sat16(room);
  // Taken after the weights were refreshed from the slots, so that refresh does not count as a
  // change made by the fight.
  const CharacterRecord before = r;

  gs.fightingMonster = 0;
  MeleeCombat(o);

  r.experience = o.experience;
  r.hitPoints = o.hitPoints;
  r.gold = o.gold;
  r.equippedArmorWeight = o.armorWeight;
  r.equippedWeaponWeight = o.weaponWeight;
  r.armorModifier = o.armorModifier;
  r.weaponDamage = o.weaponDamage;
  r.weaponBonus = o.weaponBonus;
  r.armorClass = o.armorClass;
  // The roster keeps its own copy of the hit points, which has to follow the record.
  for (RosterEntry& e : gs.playerRoster) {
    if (e.bbsAlias == r.bbsAlias) e.hitPoints = r.hitPoints;
  }
  // A dropped item left the loser's pack with the fight.
  if (o.weaponName.empty()) {
    // The slot is looked up by the weapon name the record held before the fight, so this must run
    // before equippedWeapon is overwritten below. The armor follows the same order.
    if (WeaponRecord* w = SlotNamed(r.weapons, r.equippedWeapon)) {
      w->name.clear();
      w->damage = 0;
      w->bonus = 0;
      w->weight = 0;
    }
  }
  if (o.armorName.empty()) {
    if (ArmorRecord* a = SlotNamed(r.armors, r.equippedArmor)) {
      a->name.clear();
      a->modifier = 0;
      a->weight = 0;
    }
  }
  r.equippedWeapon = o.weaponName.substr(0, kItemNameLength);
  r.equippedArmor = o.armorName.substr(0, kItemNameLength);
  // In shared play the world is saved at every step, the loser's record
  // with it; otherwise it waits for the end of the visit.
  if (SharedPlay()) {
    // Only the fight's changes: maintenance may have changed the record
    // during its waits (a new day's turns).
    CharacterRecord now;
    ReadCharacterSlot(n, now);
    TakeFightChanges(before, r, now);
    WriteCharacterSlot(n, now);
    PlayerFightOver();
  } else {
    // The record table counts from 1 and the flag array from 0: player 1 has flag 0.
    gs.foughtPlayers[n] = r;
    gs.foughtPlayerChanged[static_cast<size_t>(n - 1)] = true;
  }
}

}  // namespace

// The flags stay set, so a later call writes the same records again.
void SaveFoughtPlayers() {
  for (int n = 1; n <= kPlayerSlots; ++n) {
    if (gs.foughtPlayerChanged[static_cast<size_t>(n - 1)]) WriteCharacterSlot(n, gs.foughtPlayers[n]);
  }
}

void SelectTarget(int& room) {
  gs.foughtMonster = 0;
  bool monsters = false;
  for (int n = 1; n <= gs.monsters.size(); ++n) {
    if (!MonsterPresent(n, room)) continue;
    monsters = true;
    SendLine("^CF#   Monster Name^CE"_c);
    SendLine(FormatNumber(n) + ") " + gs.monsters[n].name);
  }

  // users.dat as this visit will leave it: a player fought earlier is met
  // as that fight left him.
  Snapshot players;
  for (int n = 1; n <= kPlayerSlots; ++n) {
    if (gs.foughtPlayerChanged[static_cast<size_t>(n - 1)]) {
      players[n] = gs.foughtPlayers[n];
    } else {
      ReadCharacterSlot(n, players[n]);
    }
  }
  bool others = false;
  for (int n = 1; n <= kPlayerSlots; ++n) {
    if (!PlayerPresent(players[n], room)) continue;
    others = true;
    SendLine("^CF#  User Name^CF"_c);
    SendLine(FormatNumber(n) + ") " + players[n].bbsAlias);
  }

  // The question is needed only when both kinds are present. Answering U clears `monsters`, which
  // sends the choice below to FightPlayer.
  if (monsters && others) {
    const char kind = AnswerKey("^C9Do you want to Attack a (^CFU^C9)ser or (^CFM^C9)onster? [U/M]: "_c, "UM");
    if (kind == 'U') monsters = false;
  }
  if (monsters) {
    FightMonster(room);
  } else {
    // Also reached when the room is empty; FightPlayer then still asks, and its own presence check
    // refuses the number.
    FightPlayer(players, room);
  }

}
