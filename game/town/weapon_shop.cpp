/*
 * Runs the weapon shop for gs.character: RunWeaponShop shows kWeaponShop and the menu, then hands
 * the key to BuyStep or SellStep until Q or the list's leave number ends the visit. Buying checks
 * gold, class, weight and a free slot before shop_counter changes anything. Selling goes by the
 * typed name and pays half the list price.
 */
#include "game/town/weapon_shop.h"

#include <string>

#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/town/shop_counter.h"
#include "game/town/shop_lists.h"

using namespace shop_counter;
using shop_lists::kWeaponShop;
using shop_lists::WeaponOffer;

namespace {

void Buy(const WeaponOffer& offer) {
  CharacterRecord& c = gs.character;
  // The order decides the message: the class is looked at only when the gold suffices, so a poor
  // shopper hears about gold alone. CanClassUse prints its own line when it refuses, which is why
  // no branch below does.
  const bool allowed = c.gold >= offer.price &&
                       CanClassUse(offer.name, offer.classLetters,
                                   rules::ShopperClassLetter(c.characterClass)) &&
                       c.weightLeft >= offer.weight;
  if (!allowed) {
    if (c.gold < offer.price) {
      SendLine("^C4You do not have enough gold!"_c);
    } else if (c.weightLeft < offer.weight) {
      SendLine("^C4It's too heavy!"_c);
    }
    return;
  }
  const int free = LowestEmptyWeaponSlot();
  // Must come before CarryBoughtWeapon, which takes the gold at once and does not check the slot
  // number.
  if (free == 0) {
    SendLine("^C4YOU HAVE NO SPACE LEFT!"_c);
    return;
  }
  const WeaponRecord& slot =
      CarryBoughtWeapon(free, offer.name, offer.damage, offer.weight, offer.classLetters, offer.price);
  SendLine("^CF"_c + slot.name + " ^C9Purchaced!"_c);
}

// False when the caller chose to leave the shop.
bool BuyStep() {
  SendText("^CEWhich item do you want? [^C91-15^C9]:  ^CE"_c);
  const int n = InputNumber("");
  if (n == shop_lists::kLeaveWeaponShop) {
    SendLine("^CEExiting Bob's Weapons"_c);
    return false;
  }
  // Other numbers buy nothing, and true still brings the shop's list up again.
  if (n >= 1 && n <= static_cast<int>(kWeaponShop.size())) Buy(kWeaponShop[static_cast<size_t>(n - 1)]);
  return true;
}

void SellStep() {
  CharacterRecord& c = gs.character;
  SendLine("^C9Weapons you have to Sell!^CF"_c);
  for (const WeaponRecord& slot : c.weapons) {
    // The star marks a weapon with a bonus; a typed name that starts with one is turned away
    // below.
    SendLine(slot.bonus != 0 && !slot.name.empty() ? "*" + slot.name : slot.name);
  }
  const std::string typed = AskItemToSell();
  if (typed.empty() || typed.front() == '*') return;
  const int s = WeaponSlotNamed(typed);
  if (s == 0) return;
  for (const WeaponOffer& offer : kWeaponShop) {
    // A name missing from this shop's list, such as a potion or boat in a weapon slot, runs the
    // loop out without an offer.
    if (offer.name != typed) continue;
    // Integer division rounds down, though the present list has even prices: 30 gives 15.
    const int price = offer.price / 2;
    if (AcceptsOffer(price)) SellWeaponSlot(s, price);
    return;
  }
}

}  // namespace

bool CanClassUse(std::string_view itemName, std::string_view classLetters, char classLetter) {
  if (classLetters.find(classLetter) != std::string_view::npos) return true;
  SendLine("^C4Your class cannot support the "_c + itemName);
  return false;
}

void RunWeaponShop() {
  for (;;) {
    SendLine("^CEWelcome to the Weapon Shop"_c);
    PauseKey();
    for (const WeaponOffer& offer : kWeaponShop) {
      if (!offer.heading.bytes.empty()) SendLine(offer.heading);
      SendLine(offer.line);
    }
    NewLine();
    SendLine("^C4(^CF15^C4)^CF Leave the Weapons Shop  "_c);
    SendLine("^C9You have^CF "_c + FormatNumber(gs.character.gold) + " ^C9Gold Pices"_c);
    SendLine("^C9(^CFB^C9)^CFuy Weapon"_c);
    SendLine("^C9(^CFS^C9)^CFell Weapon"_c);
    SendLine("^C9(^CFQ^C9)^CFuit to Game"_c);
    const char key = AnswerKey("^C9Command [^CEB, S, Q^C9]: ^CE"_c, "BSQ");
    if (key == 'Q') return;
    if (key == 'B') {
      if (!BuyStep()) return;
    } else {
      SellStep();
    }
  }
}
