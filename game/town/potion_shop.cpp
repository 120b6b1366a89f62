/*
 * Sells the five potions of kPotionShop, redrawing the whole menu with the current gold after each
 * purchase or refused entry until Q is pressed. A typed number becomes a table row here;
 * shop_counter::BuyIntoFreeWeaponSlot then checks the gold, finds the slot and takes the price.
 */
#include "game/town/potion_shop.h"

#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"
#include "game/town/shop_counter.h"
#include "game/town/shop_lists.h"

using shop_lists::kPotionShop;
using shop_lists::PotionOffer;

void RunPotionShop() {
  for (;;) {
    SendLine("^C9Welcome to Balthazar's Potion Shop!"_c);
    SendLine("^CEOur Specials for the day..."_c);
    SendLine(shop_lists::kPotionHeading);
    for (const PotionOffer& potion : kPotionShop) SendLine(potion.line);
    NewLine();
    SendLine("^C9You have ^CE"_c + FormatNumber(gs.character.gold) + "^C9 Gold left"_c);
    SendLine("^C9Do you wish to:"_c);
    SendLine("^C9(^CEB^C9)^CEuy a Potion"_c);
    SendLine("^C9(^CEQ^C9)^CEuit Potion Shop"_c);
    const char key = AnswerKey("^C9Enter Option [B, Q]: ^CE"_c, "BQ");
    if (key == 'Q') return;
    SendText("^CFWhich Potion [1-5]:  "_c);
    const int n = InputNumber("");
    // The list counts from 1 and the table from 0: 5 buys row 4, while 0 or 6 shows the menu
    // again.
    if (n < 1 || n > static_cast<int>(kPotionShop.size())) continue;
    // The potion code finds a bought potion by its name in the weapon slots.
    const PotionOffer& potion = kPotionShop[static_cast<size_t>(n - 1)];
    shop_counter::BuyIntoFreeWeaponSlot(potion.name, potion.price, "^C4YOU DONT HAVE ENOUGH MONEY!"_c);
  }
}
