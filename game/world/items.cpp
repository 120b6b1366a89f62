#include "game/world/items.h"

#include <string>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"
#include "game/town/shop_counter.h"

namespace {

using shop_counter::ChangeWeightLeft;

// Weapons and armor go the same ways between the ground and the carried
// slots; only what is left behind in an emptied record differs.
void EmptyGroundRecord(WeaponRecord& w) {
  w.name.clear();
  w.special = 0;
  w.location = 0;
}
void EmptyGroundRecord(ArmorRecord& a) {
  a.name.clear();
  a.location = 0;
}

// The special code goes with the weapon: an emptied slot keeps none.
void EmptySlot(WeaponRecord& s) { shop_counter::EmptyWeaponSlot(s); }
void EmptySlot(ArmorRecord& s) { shop_counter::EmptyArmorSlot(s); }

// Takes the first item of that name lying here that is light enough into the
// first empty slot. True when such an item was met (taken, or left because
// every slot is full); the heavier ones before it are refused aloud.
template <typename Record, int N, int Slots>
bool TakeFromGround(Table1<Record, N>& ground, Table1<Record, Slots>& slots,
                    const std::string& name, int room, bool& taken) {
  for (Record& item : ground) {
    if (item.name != name || item.location != room) continue;
    if (gs.character.weightLeft < item.weight) {
      SendLine("^C4It's too heavy!"_c);
      continue;
    }
    for (Record& slot : slots) {
      if (!slot.name.empty()) continue;
      slot = item;
      slot.location = 0;
      SendLine("^CF"_c + name + " ^C7Taken!"_c);
      ChangeWeightLeft(-item.weight);
      EmptyGroundRecord(item);
      taken = true;
      break;
    }
    return true;
  }
  return false;
}

// Lays the first carried item of that name into the lowest free record of
// the ground. True when a slot of that name was found.
template <typename Record, int Slots, int N>
bool DropToGround(Table1<Record, Slots>& slots, Table1<Record, N>& ground,
                  const std::string& name, int room) {
  for (Record& slot : slots) {
    if (slot.name != name) continue;
    const int free = FindFreeRecord(ground);
    // With every record in use the item has nowhere to lie: it stays carried.
    if (free == 0) return true;
    ChangeWeightLeft(slot.weight);
    shop_counter::UnequipItemNamed(name);
    Record& item = ground[free];
    item = slot;
    item.location = Sat16(room);
    EmptySlot(slot);
    return true;
  }
  return false;
}

}  // namespace

void PickUpItem(int room) {
  SendText("^CE Name:^CF "_c);
  std::string name;
  InputUpper(name, kItemNameLength);

  bool taken = false;
  // An empty name would match the free catalogue records.
  if (!name.empty() && !TakeFromGround(gs.weapons, gs.character.weapons, name, room, taken)) {
    TakeFromGround(gs.armors, gs.character.armors, name, room, taken);
  }
  if (!taken) SendLine("^C4That item is not here!"_c);
}

void DropItem(int room) {
  NewLine();
  SendLine("^CEYou have these items to drop:  "_c);
  for (const WeaponRecord& w : gs.character.weapons) {
    if (!w.name.empty()) SendLine("^CF"_c + w.name);
  }
  for (const ArmorRecord& a : gs.character.armors) {
    if (!a.name.empty()) SendLine("^CF"_c + a.name);
  }
  SendText("^C9Which item do you wish to drop?: "_c);
  std::string name;
  InputUpper(name, kItemNameLength);
  // An empty name would match the empty slots.
  if (name.empty()) return;

  if (!DropToGround(gs.character.weapons, gs.weapons, name, room)) {
    DropToGround(gs.character.armors, gs.armors, name, room);
  }
}
