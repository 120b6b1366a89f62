// What the town's shops do alike: finding a free slot for a purchase, the
// sale prompt, the shop owner's offer and emptying a sold slot.
#pragma once

#include <string>
#include <string_view>

#include "data/character.h"

namespace shop_counter {

// The lowest empty weapon slot (1..8) / armor slot (1..3), or 0 when all
// are used.
int LowestEmptyWeaponSlot();
int LowestEmptyArmorSlot();
// The lowest weapon / armor slot bearing exactly this name, or 0.
int WeaponSlotNamed(const std::string& name);
int ArmorSlotNamed(const std::string& name);
// How many weapon / armor slots bear exactly this name.
int WeaponSlotsNamed(const std::string& name);
int ArmorSlotsNamed(const std::string& name);

// The sale prompt; gives the name typed (upper case, at most 25).
std::string AskItemToSell();
// The owner's offer and the caller's answer: true on Y.
bool AcceptsOffer(int offer);

void EmptyWeaponSlot(WeaponRecord& slot);
// Hands weapon slot 1..8 over the counter for the price agreed.
void SellWeaponSlot(int slot, int price);
// Potions and boats ride in the lowest free weapon slot, weigh nothing and
// suit every class; with every slot used nothing is bought and no gold
// taken.
void CarryInFreeWeaponSlot(std::string_view name, int price);
// The same bought at a shop's counter: short of the price, the shop's
// `tooPoor` line and nothing else.
void BuyIntoFreeWeaponSlot(std::string_view name, int price, std::string_view tooPoor);
// A bought weapon in carried slot `free` (1..8), bonus 0, its price and
// weight taken off the character.
WeaponRecord& CarryBoughtWeapon(int free, std::string_view name, int damage, int weight,
                                std::string_view classLetters, int price);
void EmptyArmorSlot(ArmorRecord& slot);
// An item that leaves the character (sold, dropped) is no longer wielded or
// worn: its damage or protection goes with it, so it cannot be kept while
// the item itself goes to the shop or to another caller.
void UnequipItemNamed(const std::string& name);

// Gold and carrying capacity change without running past what the record
// can hold.
void ChangeGold(long long by);
void ChangeWeightLeft(long long by);

}  // namespace shop_counter
