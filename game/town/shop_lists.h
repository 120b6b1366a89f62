// The town shops' fixed price lists. Each entry holds the line the shop
// shows for it next to the values a purchase uses, so that what the caller
// reads on the list is what he pays and carries.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/character.h"
#include "door/base/color_text.h"
#include "game/rules.h"

namespace shop_lists {

// Class letters of items every class may carry.
inline constexpr std::string_view kEveryClass = "FTMC";

// Weapon shop: melee weapons, bought with bonus 0.
struct WeaponOffer {
  // Only entries that open a group carry one; RunWeaponShop skips it when its bytes are empty, so
  // no blank line appears.
  ColorText heading;  // a list line shown before this entry, or empty
  // The number, price, damage and weight in this text are typed by hand and must change together
  // with the fields below.
  ColorText line;
  // Upper case, because SellStep compares it exactly with the upper-case text from AskItemToSell.
  std::string_view name;
  // Gold paid. The weapon shop buys back at half, so a battleaxe for 14 returns 7.
  int price;
  // The top of the range shown in the line: 1-8 is stored as 8.
  int damage;
  // Taken off the character's weightLeft on purchase and given back from the slot's copy on sale.
  int weight;
  // One letter per class, searched by CanClassUse: FT admits F and T and refuses M and C.
  std::string_view classLetters;
};

// The number shown is the position plus one, as BuyStep reads row n - 1: 9 gives row 8, the mace.
// An entry added or moved needs its own number, the numbers after it and kLeaveWeaponShop
// adjusted.
inline constexpr std::array<WeaponOffer, 14> kWeaponShop = {{
    {"AXES                COST IN GP  DAMAGE  WEIGHT"_c,
     "^CF1^C1)^CE BattleAxe         ^C1 14 ^CE       1-8     6        "_c, "BATTLEAXE", 14, 8, 6,
     "FT"},
    {{}, "^CF2^C1)^CE Hand Axe          ^C1 8  ^CE       1-4     3        "_c, "HAND AXE", 8, 4, 3,
     "FT"},
    {"^C1DAGGERS                  ^C1    ^CE                       "_c,
     "^CF3^C1)^CE Normal Dagger     ^C1 8  ^CE       1-4     1        "_c, "DAGGER", 8, 4, 1, "FTM"},
    {"^C1SWORD                    ^C1    ^CE                       "_c,
     "^CF4^C1)^CE Short Sword       ^C1 14 ^CE       1-6     4        "_c, "SHORT SWORD", 14, 6, 4,
     "FT"},
    {{}, "^CF5^C1)^CE Normal Sword      ^C1 20 ^CE       1-8     6        "_c, "SWORD", 20, 8, 6,
     "FT"},
    {{}, "^CF6^C1)^CE Long Sword        ^C1 24 ^CE       1-8     6        "_c, "LONG SWORD", 24, 8, 6,
     "FT"},
    {{}, "^CF7^C1)^CE Bastard Sword     ^C1 30 ^CE       1-9     7        "_c, "BASTARD SWORD", 30,
     9, 7, "F"},
    {{}, "^CF8^C1)^CE Two-Handed Sword  ^C1 40 ^CE       1-10    8        "_c, "TWO-HANDED SWORD",
     40, 10, 8, "F"},
    {"^C1OTHER WEAPONS            ^C1    ^CE                       "_c,
     "^CF9^C1)^CE Mace              ^C1 12 ^CE       1-6     4        "_c, "MACE", 12, 6, 4, "FTC"},
    {{}, "^CF10^C1)^CE Club             ^C1  4 ^CE       1-3     3        "_c, "CLUB", 4, 3, 3,
     "FTMC"},
    {{}, "^CF11^C1)^CE Spear            ^C1  6 ^CE       1-6     2        "_c, "SPEAR", 6, 6, 2,
     "FT"},
    {{}, "^CF12^C1)^CE Quarter Staff    ^C1  4 ^CE       1-6     2        "_c, "QUARTER STAFF", 4, 6,
     2, "FTMC"},
    {{}, "^CF13^C1)^CE Warhammer        ^C1 10 ^CE       1-6     5        "_c, "WARHAMMER", 10, 6, 5,
     "FTC"},
    {{}, "^CF14^C1)^CE Morning Star     ^C1  8 ^CE       1-4     3        "_c, "MORNING STAR", 8, 4,
     3, "FTMC"},
}};
// The number past the list that leaves the weapon shop.
inline constexpr int kLeaveWeaponShop = 15;

// Armory: nine pieces; the ninth depends on the room.
struct ArmorOffer {
  // The columns run weight, price, modifier, while the fields run price, modifier, weight: leather
  // armor shows 4, 50, 2 and is stored as 50, 2, 4.
  ColorText line;
  std::string_view name;
  int price;
  int modifier;
  int weight;
  std::string_view classLetters;
};

inline constexpr ColorText kArmoryHeading =
    "^C9Armor Name       Armor Weight    Armor Price AC-Modifier"_c;
// Plate mail must stay in the last row, since ArmoryOffers puts field plate at index 8 and both
// lines carry the number 9.
inline constexpr std::array<ArmorOffer, 9> kArmory = {{
    {"^CE1) Robes               2              15           1    "_c, "ROBES", 15, 1, 2, "FTMC"},
    {"^CE2) Leather Armor       4              50           2    "_c, "LEATHER ARMOR", 50, 2, 4,
     "FTC"},
    {"^CE3) Studded Leather     5              60           3    "_c, "STUDDED LEATHER", 60, 3, 5,
     "FTC"},
    {"^CE4) Ring Mail           11             70           4    "_c, "RING MAIL", 70, 4, 11, "FC"},
    {"^CE5) Scale Mail          10             90           4    "_c, "SCALE MAIL", 90, 4, 10, "FC"},
    {"^CE6) Chain Mail          12             100          5    "_c, "CHAIN MAIL", 100, 5, 12,
     "FC"},
    {"^CE7) Banded Mail         16             115          6    "_c, "BANDED MAIL", 115, 6, 16,
     "FC"},
    {"^CE8) Splint Mail         15             140          6    "_c, "SPLINT MAIL", 140, 6, 15,
     "FC"},
    {"^CE9) Plate Mail          17             150          7    "_c, "PLATE MAIL", 150, 7, 17,
     "FC"},
}};
// Lists class letter F alone, where the plate mail it replaces takes F and C.
inline constexpr ArmorOffer kFieldPlate = {
    "^CE9) Field Plate         20             200          8    "_c, "FIELD PLATE", 200, 8, 20, "F"};

// The armory's list in this room.
constexpr std::array<ArmorOffer, 9> ArmoryOffers(int room) {
  // Works on a copy, so kArmory stays as it is and each call starts from plate mail again.
  std::array<ArmorOffer, 9> offers = kArmory;
  if (room == rules::kFieldPlateArmoryRoom) offers[8] = kFieldPlate;
  return offers;
}

// Fletcher: bows, and ammunition by the ten.
struct BowOffer {
  // A colour code takes one digit after ^C, so ^C91) is colour 9 followed by the choice 1).
  ColorText line;
  std::string_view name;
  int price;
  // The highest value of the range in the line, 10 for the great bow's 1 - 10.
  int damage;
  int weight;
  std::string_view classLetters;
  bool everyFletcher;  // otherwise only where the great bows are made
  // Kept apart from everyFletcher, although the two flags agree in every row of the table below.
  bool boughtBack;
};

inline constexpr ColorText kFletcherHeading =
    "^C9  Name                 Price   Damage   Weight    Class Usage"_c;
inline constexpr std::array<BowOffer, 5> kFletcherBows = {{
    {"^C91)^CECrossbow             60     1 - 8      5        Fighter"_c, "CROSSBOW", 60, 8, 5, "F",
     true, true},
    {"^C92)^CEShort Bow            50     1 - 6      3     Fighter\\Thief"_c, "SHORT BOW", 50, 6, 3,
     "FT", true, true},
    {"^C93)^CESling                10     1 - 4      1     All Classes"_c, "SLING", 10, 4, 1, "FTMC",
     true, true},
    {"^C94)^CELong Bow             65     1 - 7      4     Fighter\\Thief"_c, "LONG BOW", 65, 7, 4,
     "FT", false, false},
    {"^C95)^CEGreat Bow           150     1 - 10     5         Fighter"_c, "GREAT BOW", 150, 10, 5,
     "F", false, false},
}};

struct AmmunitionOffer {
  // The number typed for it. It is stored because these rows start at 7, so the position in the
  // table cannot serve as the choice.
  int choice;
  ColorText line;
  // For the whole bundle, not for one piece: ten bolts cost 5 gold.
  int price;
  // Names the count in the character record that this offer belongs to. Applied with .* to a
  // character, it lets the same code handle bolts, arrows and stones.
  int16_t CharacterRecord::*counter;
};
// The tens in the lines below are plain text and must follow this number.
inline constexpr int kAmmunitionBundle = 10;
inline constexpr std::array<AmmunitionOffer, 3> kFletcherAmmunition = {{
    {7, "^CF7)^CE10 Bolts (X-Bow)      5       --       -            -"_c, 5, &CharacterRecord::bolts},
    {8, "^CF8)^CE10 Arrows (Bow)       4       --       -            -"_c, 4, &CharacterRecord::arrows},
    {9, "^CF9)^CE10 Stones (Sling)     1       --       -            -"_c, 1, &CharacterRecord::stones},
}};
// The choice that leaves the fletcher.
inline constexpr int kLeaveFletcher = 0;
inline constexpr ColorText kLeaveFletcherLine = "^CF0)^CFEXIT SHOP"_c;

// Potion shop: potions weigh nothing carried, whatever the list says.
struct PotionOffer {
  // Shows the effect, while name holds what the character carries: Potion of Healing becomes BLUE
  // POTION in the slot.
  ColorText line;
  // The potion code looks for this exact text in the weapon slots, so a change here has to be made
  // there too.
  std::string_view name;
  int price;
};
inline constexpr ColorText kPotionHeading = "^C9NAME                          PRICE        WEIGHT"_c;
// Row n - 1 answers the number n typed in RunPotionShop, whose prompt names 1-5 in plain text.
inline constexpr std::array<PotionOffer, 5> kPotionShop = {{
    {"^CE1^C9)^CEPotion of Healing         50             1"_c, "BLUE POTION", 50},
    {"^CE2^C9)^CEPotion of Strength       150             1"_c, "RED POTION", 150},
    {"^CE3^C9)^CEPotion of Dexterity      150             1"_c, "GREEN POTION", 150},
    {"^CE4^C9)^CEPotion of S.P. Regen      50             1"_c, "YELLOW POTION", 50},
    {"^CE5^C9)^CEUnlocking Potion         100             1"_c, "CLEAR POTION", 100},
}};

// Boat shop: boats weigh nothing carried.
struct BoatOffer {
  ColorText line;
  std::string_view name;
  int price;
  // Lower is better: ten moves over water cost 40 turns by raft and 10 by frigate.
  int turnsPerMove;  // what a move over water costs with it
};
inline constexpr ColorText kBoatHeading = "^C9Type of Boat      TurnsPerMove      Cost"_c;
inline constexpr std::array<BoatOffer, 3> kBoatShop = {{
    {"^CF1)^C9Raft                   4              75"_c, "RAFT", 75, 4},
    {"^CF2)^C9Trieme                 3             150"_c, "TRIEME", 150, 3},
    {"^CF3)^C9Frigate                1             300"_c, "FRIGATE", 300, 1},
}};
// The first 4 belongs to the colour code; the second is the choice, the next number after the
// three boats.
inline constexpr ColorText kBoatQuitLine = "^C44)^C5QUIT!"_c;

}  // namespace shop_lists
