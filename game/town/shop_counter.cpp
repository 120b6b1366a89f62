/*
 * Does the slot, gold and weight bookkeeping of buying and selling on the one shared character,
 * gs.character. Slots count from 1 and an empty name marks a free one, so looking for a free slot
 * and looking for a named item are the same scan. A sale unequips the item, gives back its weight
 * and empties the slot, in that order, before the gold is paid.
 */
#include "game/town/shop_counter.h"

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"
#include "game/town/shop_lists.h"

namespace shop_counter {

namespace {

// Counting from 1 leaves 0 to mean not found. An empty name finds the first free slot.
template <typename Slots>
int LowestNamed(const Slots& slots, const std::string& name) {
  for (int i = 1; i <= slots.size(); ++i) {
    if (slots[i].name == name) return i;
  }
  return 0;
}

template <typename Slots>
int CountNamed(const Slots& slots, const std::string& name) {
  int n = 0;
  for (const auto& slot : slots) n += slot.name == name ? 1 : 0;
  return n;
}

}  // namespace

int LowestEmptyWeaponSlot() { return LowestNamed(gs.character.weapons, std::string()); }
int LowestEmptyArmorSlot() { return LowestNamed(gs.character.armors, std::string()); }
int WeaponSlotNamed(const std::string& name) { return LowestNamed(gs.character.weapons, name); }
int ArmorSlotNamed(const std::string& name) { return LowestNamed(gs.character.armors, name); }
int WeaponSlotsNamed(const std::string& name) { return CountNamed(gs.character.weapons, name); }
int ArmorSlotsNamed(const std::string& name) { return CountNamed(gs.character.armors, name); }

std::string AskItemToSell() {
  SendText("^C9Enter Item to Sell:  ^CE"_c);
  std::string typed;
  InputUpper(typed, kItemNameLength);
  return typed;
}

bool AcceptsOffer(int offer) {
  SendLine("^C9The Shop owner offers you^CE "_c + FormatNumber(offer) + "^C9 Gold!"_c);
  const char answer = AnswerKey("^CFDO YOU ACCEPT!!!?\?!? [Y/N]: "_c, "YN");
  return answer == 'Y';
}

// Zeroing bonus, weight and special matters because CarryInFreeWeaponSlot sets only name, class
// letters and damage; values left here would pass to the next potion or boat.
void EmptyWeaponSlot(WeaponRecord& slot) {
  slot.name.clear();
  slot.classUsage.clear();
  slot.special = 0;
  slot.damage = 0;
  slot.bonus = 0;
  slot.weight = 0;
}

void UnequipItemNamed(const std::string& name) {
  CharacterRecord& c = gs.character;
  // An equipment field with nothing in it is an empty string too, so an empty name would match it.
  if (name.empty()) return;
  if (c.equippedWeapon == name) {
    c.equippedWeapon.clear();
    c.weaponDamage = 0;
    c.weaponBonus = 0;
  }
  if (c.equippedMissile == name) {
    c.equippedMissile.clear();
    c.missileDamage = 0;
    c.missileBonus = 0;
  }
  if (c.equippedArmor == name) {
    c.equippedArmor.clear();
    c.armorModifier = 0;
    // The armor class has to be worked out again once the modifier is gone.
    ArmorClassFor(c);
  }
}

void SellWeaponSlot(int slot, int price) {
  WeaponRecord& sold = gs.character.weapons[slot];
  // The slot's name and weight are needed before EmptyWeaponSlot wipes them, as sold refers to the
  // slot itself.
  UnequipItemNamed(sold.name);
  ChangeWeightLeft(sold.weight);
  EmptyWeaponSlot(sold);
  ChangeGold(price);
  SendLine("^C4SOLD TO THAT FAT GUY WITH THE WEAPON!"_c);
  PauseKey();
}

void CarryInFreeWeaponSlot(std::string_view name, int price) {
  const int free = LowestEmptyWeaponSlot();
  if (free == 0) return;
  WeaponRecord& slot = gs.character.weapons[free];
  slot.name = name;
  slot.classUsage = shop_lists::kEveryClass;
  slot.damage = 0;
  ChangeGold(-price);
}

void BuyIntoFreeWeaponSlot(std::string_view name, int price, std::string_view tooPoor) {
  // Gold equal to the price is enough: 50 gold buys a 50 gold potion and leaves 0.
  if (gs.character.gold < price) {
    SendLine(tooPoor);
    return;
  }
  CarryInFreeWeaponSlot(name, price);
}

// Checks nothing: gold, class, weight and a slot above 0 are up to the calling shop. The result
// refers to the carried slot itself, so changes made through it reach the character.
WeaponRecord& CarryBoughtWeapon(int free, std::string_view name, int damage, int weight,
                                std::string_view classLetters, int price) {
  ChangeGold(-price);
  ChangeWeightLeft(-weight);
  WeaponRecord& slot = gs.character.weapons[free];
  slot.name = name;
  slot.damage = static_cast<int16_t>(damage);
  slot.bonus = 0;
  slot.classUsage = classLetters;
  slot.weight = static_cast<int16_t>(weight);
  return slot;
}

void EmptyArmorSlot(ArmorRecord& slot) {
  slot.name.clear();
  slot.classUsage.clear();
  slot.weight = 0;
  slot.modifier = 0;
}

// The sum is made in long long before Sat16 narrows it, so 32760 gold plus 20 ends at 32767
// instead of wrapping to a negative number.
void ChangeGold(long long by) {
  gs.character.gold = Sat16(static_cast<long long>(gs.character.gold) + by);
}

void ChangeWeightLeft(long long by) {
  gs.character.weightLeft = Sat16(static_cast<long long>(gs.character.weightLeft) + by);
}

}  // namespace shop_counter
