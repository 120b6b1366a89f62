/*
 * Moves weapons and armor between the ground and the character's pack. Items on the ground are
 * records in gs.weapons and gs.armors whose location is the room; a record with an empty name is
 * free. PickUpItem tries the weapons, then the armor, while DropItem needs a free record to put
 * the item in. Either way the fields are copied first and the source name cleared afterwards, so
 * the item exists once, and weightLeft moves by its weight.
 */
#include "game/items.h"

#include <string>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "door/input.h"
#include "door/output.h"
#include "game/session.h"

namespace {

// Slots count from 1 to 8, which leaves 0 to mean that the pack is full.
int FirstEmptyWeaponSlot() {
  for (int k = 1; k <= 8; ++k) {
    if (gs.character.weapons[k].name.empty()) return k;
  }
  return 0;
}

int FirstEmptyArmorSlot() {
  for (int k = 1; k <= 3; ++k) {
    if (gs.character.armors[k].name.empty()) return k;
  }
  return 0;
}

// weightLeft is the capacity still unused: taking an item of 5 with 20 left leaves 15. DropItem
// adds the same weight back.
void LoseWeight(int weight) {
  gs.character.weightLeft = Sat16(static_cast<long long>(gs.character.weightLeft) - weight);
}

// True when a weapon of that name lying here was light enough to carry
// (taken, or left because every slot is full).
bool TakeWeapon(const std::string& name, int room, bool& taken) {
  for (WeaponRecord& w : gs.weapons) {
    if (w.name != name || w.location != room) continue;
    // The search goes on after a weapon that is too heavy, since another of the same name here may
    // be lighter.
    if (gs.character.weightLeft < w.weight) {
      SendLine("\x03" "4It's too heavy!");
      continue;
    }
    const int slot = FirstEmptyWeaponSlot();
    if (slot != 0) {
      WeaponRecord& s = gs.character.weapons[slot];
      s.name = w.name;
      s.damage = w.damage;
      s.bonus = w.bonus;
      s.weight = w.weight;
      s.classUsage = w.classUsage;
      s.special = w.special;
      s.location = 0;
      SendLine("\x03" "F" + name + " \x03" "7Taken!");
      LoseWeight(w.weight);
      // Clearing the name frees the record for a later drop. Damage, bonus and weight may stay
      // behind because DropItem overwrites them.
      w.name.clear();
      w.special = 0;
      w.location = 0;
      taken = true;
    }
    // True even with every slot full, which keeps PickUpItem from going on to the armor; `taken`
    // then stays false.
    return true;
  }
  return false;
}

void TakeArmor(const std::string& name, int room, bool& taken) {
  for (ArmorRecord& a : gs.armors) {
    if (a.name != name || a.location != room) continue;
    if (gs.character.weightLeft < a.weight) {
      SendLine("\x03" "4It's too heavy!");
      continue;
    }
    const int slot = FirstEmptyArmorSlot();
    if (slot != 0) {
      ArmorRecord& s = gs.character.armors[slot];
      s.name = a.name;
      s.modifier = a.modifier;
      s.weight = a.weight;
      s.classUsage = a.classUsage;
      s.location = 0;
      SendLine("\x03" "F" + name + " \x03" "7Taken!");
      LoseWeight(a.weight);
      a.name.clear();
      a.location = 0;
      taken = true;
    }
    return;
  }
}

}  // namespace

void PickUpItem(int room) {
  SendText("\x03" "E Name:\x03" "F ");
  std::string name;
  InputUpper(name, 25);

  bool taken = false;
  // An empty name would match the free catalogue records.
  if (!name.empty()) {
    if (!TakeWeapon(name, room, taken)) TakeArmor(name, room, taken);
  }
  if (!taken) SendLine("\x03" "4That item is not here!");
}

void DropItem(int room) {
  NewLine();
  SendLine("\x03" "EYou have these items to drop:  ");
  for (const WeaponRecord& w : gs.character.weapons) {
    if (!w.name.empty()) SendLine("\x03" "F" + w.name);
  }
  for (const ArmorRecord& a : gs.character.armors) {
    if (!a.name.empty()) SendLine("\x03" "F" + a.name);
  }
  SendText("\x03" "9Which item do you wish to drop?: ");
  std::string name;
  InputUpper(name, 25);
  // An empty name would match the first empty slot of the pack.
  if (name.empty()) return;

  for (WeaponRecord& s : gs.character.weapons) {
    if (s.name != name) continue;
    // The free record is found before anything changes, so a refusal leaves the pack and
    // weightLeft as they were.
    const int free = FindFreeWeaponRecord(gs.weapons);
    if (free == 0) {
      // Nowhere on the ground to keep it: the item stays carried.
      SendLine("\x03" "4There is no room here to drop it!");
      return;
    }
    // The weight has to be given back here, before the slot's weight is set to 0 below.
    gs.character.weightLeft = Sat16(static_cast<long long>(gs.character.weightLeft) + s.weight);
    WeaponRecord& e = gs.weapons[free];
    e.name = s.name;
    e.damage = s.damage;
    e.weight = s.weight;
    e.bonus = s.bonus;
    e.special = s.special;
    e.classUsage = s.classUsage;
    e.location = Sat16(room);
    s.name.clear();
    s.classUsage.clear();
    s.damage = 0;
    s.bonus = 0;
    s.weight = 0;
    return;
  }
  // Reached only if no carried weapon has the name, so a weapon is dropped before armor of the
  // same name.
  for (ArmorRecord& s : gs.character.armors) {
    if (s.name != name) continue;
    const int free = FindFreeArmorRecord(gs.armors);
    if (free == 0) {
      SendLine("\x03" "4There is no room here to drop it!");
      return;
    }
    gs.character.weightLeft = Sat16(static_cast<long long>(gs.character.weightLeft) + s.weight);
    ArmorRecord& e = gs.armors[free];
    e.name = s.name;
    e.weight = s.weight;
    e.modifier = s.modifier;
    e.classUsage = s.classUsage;
    e.location = Sat16(room);
    s.name.clear();
    s.classUsage.clear();
    s.weight = 0;
    s.modifier = 0;
    return;
  }
}
