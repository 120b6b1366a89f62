/*
 * Serves one choice per visit at the armor counter. RunArmory builds the offers for the room,
 * prints them, reads a key and hands that same table to Purchase, Sell or Steal. Buying and a
 * lucky theft both end in TakeArmor, which fills a slot in gs.character; Sell empties one again
 * and keeps the worn armor in step. Steal sets a random roll against TheftThreshold and leaves
 * gs.armoryClosed set when the thief is caught.
 */
#include "game/town/armory.h"

#include <array>
#include <string>

#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/town/shop_counter.h"
#include "game/town/shop_lists.h"
#include "game/town/weapon_shop.h"
#include "game/world/guards.h"

using namespace shop_counter;
using shop_lists::ArmorOffer;

namespace {

using Offers = std::array<ArmorOffer, 9>;

bool OnList(int n) { return n >= 1 && n <= 9; }

// Puts the piece into the lowest free armor slot; a full set of slots takes
// nothing and says nothing.
void TakeArmor(const ArmorOffer& offer, bool stolen) {
  const int free = LowestEmptyArmorSlot();
  // Leaving here, before gold or weight moves, means a buyer without a free slot is not charged.
  if (free == 0) return;
  if (stolen) {
    SendLine("^CFYou switfly grab the Armor and Run!"_c);
  } else {
    SendLine("^CF"_c + offer.name + " ^C9Purchaced!"_c);
    ChangeGold(-offer.price);
  }
  // weightLeft counts what can still be carried, so taking a piece lowers it and Sell raises it by
  // the slot's stored weight.
  ChangeWeightLeft(-offer.weight);
  ArmorRecord& slot = gs.character.armors[free];
  slot.classUsage = offer.classLetters;
  slot.modifier = static_cast<int16_t>(offer.modifier);
  slot.name = offer.name;
  slot.weight = static_cast<int16_t>(offer.weight);
}

bool ClassMayWear(const ArmorOffer& offer) {
  return CanClassUse(offer.name, offer.classLetters,
                     rules::ShopperClassLetter(gs.character.characterClass));
}

void Purchase(const Offers& offers, int n) {
  if (!OnList(n)) return;
  const ArmorOffer& offer = offers[static_cast<size_t>(n - 1)];
  const CharacterRecord& c = gs.character;
  // With several obstacles the gold message wins over the weight one; a piece barred by class
  // alone falls through without a word.
  if (c.gold >= offer.price && ClassMayWear(offer) && c.weightLeft >= offer.weight) {
    TakeArmor(offer, false);
  } else if (c.gold < offer.price) {
    SendLine("^C4Come Back When you have more MONEY!"_c);
  } else if (c.weightLeft < offer.weight) {
    SendLine("^C4IT'S TOO HEAVY FOR YOU!"_c);
  }
}

void Steal(const Offers& offers, int& room) {
  SendText("^CFChoose [1-9]:  "_c);
  const int n = InputNumber("");
  // Reaching for nothing on the shelves draws no one's eye.
  if (!OnList(n)) return;
  const ArmorOffer& offer = offers[static_cast<size_t>(n - 1)];
  const int roll = RandomBelow(100) + 1;
  // The roll runs from 1 to 100 and a tie is a catch: at threshold 90 the rolls 91 to 100 get
  // away, while a magic user of level 4, with 50, gets away on half of them.
  if (roll <= TheftThreshold(gs.character)) {
    SendLine("^C4You are COUGHT! You quickly exit the store and it closes for today!"_c);
    gs.armoryClosed = true;
    GuardEncounter(room, 'Y');
    return;
  }
  if (ClassMayWear(offer) && gs.character.weightLeft >= offer.weight) {
    TakeArmor(offer, true);
    return;
  }
  SendLine("^C4You cannot support that Weapon! Too Bad!"_c);
  // Purchase repeats the class and weight tests that just failed, so no sale can follow; it can at
  // most add the money or weight message.
  Purchase(offers, n);
}

void Sell(const Offers& offers) {
  CharacterRecord& c = gs.character;
  SendLine("^C9Armor you have to Sell!^CF"_c);
  for (const ArmorRecord& slot : c.armors) SendLine(slot.name);
  const std::string typed = AskItemToSell();
  if (typed.empty()) return;
  const int s = ArmorSlotNamed(typed);
  if (s == 0) return;
  for (const ArmorOffer& offer : offers) {
    if (offer.name != typed) continue;
    // Half of this armory's price, rounded down: 25 gives 12. Armor missing from the room's offers
    // finds no match and cannot be sold here.
    const int price = offer.price / 2;
    if (AcceptsOffer(price)) {
      ArmorRecord& slot = c.armors[s];
      // Counted while the slot is still filled, so 1 means the last copy; with a second one of the
      // same name the caller stays armored.
      if (ArmorSlotsNamed(typed) == 1 && c.equippedArmor == typed) {
        // The armor class follows armorModifier every turn, so the sold
        // armor's protection goes with its modifier.
        c.equippedArmor.clear();
        c.armorModifier = 0;
        ArmorClassFor(c);
      }
      ChangeWeightLeft(slot.weight);
      EmptyArmorSlot(slot);
      ChangeGold(price);
      SendLine("^C4SOLD TO THAT FAT GUY WITH THE ARMOR!"_c);
      PauseKey();
    }
    return;
  }
}

}  // namespace

int TheftThreshold(const CharacterRecord& character) {
  if (character.characterClass != rules::kMagicUser) return 90;
  if (character.level <= 1) return 80;
  if (character.level == 2) return 70;
  if (character.level == 3) return 60;
  return 50;
}

void RunArmory(int& room) {
  const Offers offers = shop_lists::ArmoryOffers(room);
  SendLine("^CEWelcome to the Armory"_c);
  PauseKey();
  SendLine(shop_lists::kArmoryHeading);
  for (const ArmorOffer& offer : offers) SendLine(offer.line);
  NewLine();
  SendLine("^C9Do you wish to:"_c);
  SendLine("^C9(^CFB^C9)uy"_c);
  SendLine("^C9(^CFS^C9)ell Armor"_c);
  SendLine("^C9(^CFA^C9)ttempt to Steal"_c);
  SendLine("^C9(^CFE^C9)^CFxit Shop"_c);
  NewLine();
  SendLine("^C9You have ^CF"_c + FormatNumber(gs.character.gold) + "^C9 Gold Left"_c);
  const char key = AnswerKey("^CEOption? [B,S,E,A]:  "_c, "BASE");
  if (key == 'B') {
    SendText("^CFChoose [1-9]:  "_c);
    Purchase(offers, InputNumber(""));
  } else if (key == 'S') {
    Sell(offers);
  } else if (key == 'A') {
    Steal(offers, room);
  }
}
