/*
 * Trades in bows and ammunition until the caller quits. RunFletcher works out once from the room
 * whether the great bows are on offer, and that flag steers both the printed list and BuyStep, so
 * the two agree. Bows occupy weapon slots, while ammunition raises a counter in the character
 * record; SellStep takes back bows alone. BuyStep's return value decides whether the loop goes on.
 */
#include "game/town/fletcher.h"

#include <string>

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/combat/ranged_combat.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/town/shop_counter.h"
#include "game/town/shop_lists.h"

using namespace shop_counter;
using shop_lists::AmmunitionOffer;
using shop_lists::BowOffer;
using shop_lists::kFletcherAmmunition;
using shop_lists::kFletcherBows;

namespace {

bool Offered(const BowOffer& bow, bool greatBows) { return bow.everyFletcher || greatBows; }

void BuyBow(const BowOffer& bow) {
  CharacterRecord& c = gs.character;
  const int free = LowestEmptyWeaponSlot();
  // Gold, weight allowance and a free slot are all tested before CarryBoughtWeapon is called; a
  // lack of one of them ends the purchase without a message.
  if (c.gold < bow.price || c.weightLeft < bow.weight || free == 0) return;
  const WeaponRecord& slot =
      CarryBoughtWeapon(free, bow.name, bow.damage, bow.weight, bow.classLetters, bow.price);
  SendLine("^CF"_c + slot.name + "^C9 Purchaced!"_c);
  PauseKey();
}

void BuyAmmunition(const AmmunitionOffer& ammunition) {
  CharacterRecord& c = gs.character;
  if (c.gold < ammunition.price) return;
  ChangeGold(-ammunition.price);
  // The offer names its counter by a pointer to member, so one function fills whichever missile
  // count the choice belongs to.
  int16_t& counter = c.*ammunition.counter;
  // The sum is made in long long, where it cannot overflow, before Sat16 brings it back to 16
  // bits.
  counter = Sat16(static_cast<long long>(counter) + shop_lists::kAmmunitionBundle);
}

// False when the caller chose to leave the shop.
bool BuyStep(bool greatBows) {
  SendText(greatBows ? "^CEWhich Item to Buy? [1-5, 7, 8, 9, 0]:  ^C9"_c
                     : "^CEWhich Item to Buy? [1-3, 7, 8, 9, 0]:  ^C9"_c);
  const int n = InputNumber("");
  if (n == shop_lists::kLeaveFletcher) return false;
  if (n >= 1 && n <= static_cast<int>(kFletcherBows.size())) {
    const BowOffer& bow = kFletcherBows[static_cast<size_t>(n - 1)];
    if (Offered(bow, greatBows)) BuyBow(bow);
    return true;
  }
  // Ammunition is found by its choice number, not by its place in the table; a number that nothing
  // matches leads back to the menu.
  for (const AmmunitionOffer& ammunition : kFletcherAmmunition) {
    if (ammunition.choice == n) BuyAmmunition(ammunition);
  }
  return true;
}

void SellStep() {
  CharacterRecord& c = gs.character;
  SendLine("^C9Weapons you have to Sell!^CF"_c);
  for (const WeaponRecord& slot : c.weapons) {
    if (IsRangedWeapon(slot.name, false)) SendLine(slot.name);
  }
  const std::string typed = AskItemToSell();
  if (typed.empty()) return;
  const int s = WeaponSlotNamed(typed);
  if (s == 0) return;
  for (const BowOffer& bow : kFletcherBows) {
    // A bow must be marked boughtBack to get a price; another weapon held under the typed name
    // ends the sale without an offer.
    if (!bow.boughtBack || bow.name != typed) continue;
    const int price = bow.price / 2;
    if (AcceptsOffer(price)) {
      // The count must come before the sale: 1 means the last bow of that name is going, so it
      // cannot stay equipped.
      if (WeaponSlotsNamed(typed) == 1 && c.equippedMissile == typed) c.equippedMissile.clear();
      SellWeaponSlot(s, price);
    }
    return;
  }
}

}  // namespace

void RunFletcher(int room) {
  const bool greatBows = rules::RoomIn(room, rules::kGreatBowFletcherRooms);
  for (;;) {
    SendLine("^C9Welcome to the Fletcher's Shop!"_c);
    PauseKey();
    SendLine(shop_lists::kFletcherHeading);
    for (const BowOffer& bow : kFletcherBows) {
      if (Offered(bow, greatBows)) SendLine(bow.line);
    }
    for (const AmmunitionOffer& ammunition : kFletcherAmmunition) SendLine(ammunition.line);
    SendLine(shop_lists::kLeaveFletcherLine);
    NewLine();
    SendLine("^C9(^CFB^C9)^CFuy Weapon"_c);
    SendLine("^C9(^CFS^C9)^CFell Weapon"_c);
    SendLine("^C9(^CFQ^C9)^CFuit to game"_c);
    SendLine("^C9You have ^CF"_c + FormatNumber(gs.character.gold) + "^C9 Gold Left"_c);
    const char key = AnswerKey("^CEEnter Command: [B, S, Q]: "_c, "BSQ");
    if (key == 'Q') return;
    if (key == 'B') {
      if (!BuyStep(greatBows)) return;
    } else {
      SellStep();
    }
  }
}
