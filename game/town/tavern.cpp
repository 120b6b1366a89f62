// The taverns: ale, rumours, tips and the coin toss.
#include "game/town/tavern.h"

#include <cstdint>

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"

namespace {

// RandomBelow(10) gives 0 to 9, so adding 1 makes the cases 1 to 10, and the tenth lands in
// default.
void SendRumour() {
  switch (RandomBelow(10) + 1) {
    case 1: SendLine("^CEI HEAR YOU GET GOOD ALE HERE!"_c); break;
    case 2: SendLine("^CEBOY THAT WAS A GOOD ALE!"_c); break;
    case 3:
      SendLine("^C1I ^C2just ^C3returned ^C4from ^C5the ^C6Goblin ^C7battle..,"_c);
      SendLine("^C8they ^C9may ^CANeed ^CBmore ^CCRecruits."_c);
      break;
    case 4: SendLine("^C4The Orcs and Goblins are having border disputes!"_c); break;
    case 5: SendLine("^CFI hear of a great treasure underneath the city..."_c); break;
    case 6: SendLine("^C3The BUGBEAR word for friend is \"ELA DOOG\""_c); break;
    case 7: SendLine("^C4DAMN THOSE PIRATES! THEY TOOK SOME CRATES OF ALE FROM KESTRELBY!"_c); break;
    case 8: SendLine("^CETHere is a lost Shrine in the Mountains"_c); break;
    case 9: SendLine("^CEThere is a lost race in the caves"_c); break;
    default: SendLine("^C4WE ARE THE UR-QUAN! SUBMIT OR DIE!..oops, this isnt SC2?? sorry :)"_c); break;
  }
}

void OrderDrink() {
  CharacterRecord& c = gs.character;
  // Gold above 0 covers the price of 1, so the purse can fall to 0 here but not below it.
  if (c.gold > 0) {
    c.gold = Sat16(c.gold - 1);
    SendLine("^C9You sit down and order a frosty Ale"_c);
    PauseKey();
    SendLine("^CEBOY THAT WAS A GOOD ALE!  :)"_c);
  } else {
    SendLine("^C4You must be lame not to have 1 GOLD PIECE!"_c);
  }
}

// The amount is compared as typed: cutting it to 16 bits first would let a
// large number pass for a small or a negative one. Below 0 nothing happens,
// since paying out a negative tip or bet would hand the caller gold.
void Tip() {
  SendLine("^C9:^C4)  ^CFHOW MUCH DO YOU GIVE HIM?\?!!?\?!:  "_c);
  const int32_t amount = InputNumber("");
  CharacterRecord& c = gs.character;
  if (amount < 0) return;
  // A tip of all the gold passes and leaves 0; a tip of 0 passes too and costs nothing.
  if (c.gold < amount) {
    SendLine("^CFCOMPRENDE INGLES!?!? YOU DONT HAVE THAT MUCH GOLD!!!"_c);
    return;
  }
  SendLine("^C3He Takes your money and smiles..."_c);
  SendLine("^CEBOY THAT WAS GOOD ALE!"_c);
  c.gold = Sat16(static_cast<long long>(c.gold) - amount);
}

// Takes no stake in advance: the bet is checked against the gold, the toss decided, and the last
// line alone adds or takes the bet. With 100 gold and a bet of 20 the purse ends at 120 or 80. A
// bet of 0 plays through and changes nothing.
void Gamble() {
  SendLine("^CFWelcome to HEADS OR T\"ALE\"S Gambling!"_c);
  SendText("^C9HOW MUCH DO YOU BET!?!:  "_c);
  const int32_t bet = InputNumber("");
  CharacterRecord& c = gs.character;
  if (bet < 0) return;
  if (bet > c.gold) {
    SendLine("^C4YOU DONT HAVE THAT MUCH!"_c);
    return;
  }
  // The toss is made before the question, so the choice has no effect on it. Roll 1 is the edge, 2
  // to 50 is heads and 51 to 100 is tails: 49 rolls in 100 pay heads and 50 pay tails.
  const int roll = RandomBelow(100) + 1;
  const char choice = AnswerKey("^CE(H)eads ^C9 OR  ^CF(T)\"ALE\"S?: "_c, "HT");
  // Stays false on the edge roll, so both choices lose the bet there.
  bool won = false;
  if (roll == 1) {
    SendLine("^C4THATS NEVER HAPPENED! ON THE SIDE OF THE COIN"_c);
  } else if (roll <= 50) {
    won = choice == 'H';
    SendLine(won ? "^C9YOU WIN THIS TIME, ALE STEALER!"_c
                 : "^C9Figures, I knew you had 1 to many of those ALES!"_c);
  } else {
    won = choice == 'T';
    SendLine(won ? "^C9AND YOU WOULD OF LOST TOO IF IT WERENT FOR YOU KIDS!"_c
                 : "^CFYOU LOSE! LOSER! LAME CHICKEN! KOBOLD! LAND CRAB!"_c);
  }
  // The check against c.gold above keeps a loss from going below 0, and Sat16 holds a large win at
  // 32767.
  c.gold = Sat16(static_cast<long long>(c.gold) + (won ? bet : -static_cast<long long>(bet)));
}

}  // namespace

void Tavern(int room) {
  (void)room;
  // Each pass draws the menu again; Q reaches default, the one way out of the loop.
  for (;;) {
    SendLine("^CFBAR MENU"_c);
    SendLine("^CF(^C9O^CF)rder Drink!"_c);
    SendLine("^CF(^C9L^CF)isten for Rumors!"_c);
    SendLine("^CF(^C9T^CF)ip the Bartender!"_c);
    SendLine("^CF(^C9H^CF)eads or Tails Gambling!"_c);
    SendLine("^CF(^C9Q^CF)uit to Kestrelby!"_c);
    const char key = AnswerKey("OLTHQ");
    switch (key) {
      case 'O': OrderDrink(); break;
      case 'L':
        SendRumour();
        // Waits for a key so that the rumour can be read before the menu follows it.
        PauseKey();
        break;
      case 'T': Tip(); break;
      case 'H': Gamble(); break;
      default: return;
    }
  }
}
