/*
 * Keeps the boat counter open in a loop that prints the stock, reads a key and handles one
 * purchase per pass. The table kBoatShop supplies the printed lines, the upper limit of the
 * choice, and the name and price handed to BuyIntoFreeWeaponSlot.
 */
#include "game/town/boat_shop.h"

#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"
#include "game/town/shop_counter.h"
#include "game/town/shop_lists.h"

using shop_lists::BoatOffer;
using shop_lists::kBoatShop;

void RunBoatShop() {
  for (;;) {
    SendLine("^CEWelcome to the Sailor's Sea Voyagers shop!"_c);
    NewLine();
    SendLine(shop_lists::kBoatHeading);
    for (const BoatOffer& boat : kBoatShop) SendLine(boat.line);
    SendLine(shop_lists::kBoatQuitLine);
    NewLine();
    SendLine("^C9DO you want to:"_c);
    SendLine("^C9(^CFB^C9)^CFuy a Boat"_c);
    SendLine("^C9(^CFS^C9)^CFell a Boat"_c);
    SendLine("^C9(^CFQ^C9)^CFuit to town.."_c);
    const char key = AnswerKey("^C9Enter Command [B, S, Q]:  ^CF"_c, "BSQ");
    if (key == 'Q') return;
    if (key == 'S') {
      SendLine("^C9NOT DONE!"_c);
      continue;
    }
    SendText("^CFEnter Boat # [1-3, 4=quit]: ^C9"_c);
    const int n = InputNumber("");
    // A number outside the table ends the whole visit, not just the purchase, and the test keeps n
    // - 1 a valid index below.
    if (n < 1 || n > static_cast<int>(kBoatShop.size())) return;
    // Water travel finds a bought boat by its name in the weapon slots.
    const BoatOffer& boat = kBoatShop[static_cast<size_t>(n - 1)];
    shop_counter::BuyIntoFreeWeaponSlot(boat.name, boat.price, "^C4You dont have enough GOLD!"_c);
  }
}
