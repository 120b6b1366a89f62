// The town's shops as a caller meets them: the lists, buying and every
// refusal, selling at half price, stealing at the armory, the fletcher's two
// kinds of shop and its ammunition, potions and boats; checked on the
// transcript and on the character record the visit leaves behind.
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "door/base/color_text.h"
#include "door/io/output.h"
#include "game/town/armory.h"
#include "game/town/shop_lists.h"
#include "tests/harness/transcript.h"
#include "tests/world_fixture.h"

using namespace world_test;
using harness::Between;

namespace {

// What PauseKey leaves in the transcript.
const std::string& kPause = harness::kPauseBytes;
// Doubles as the end marker for slices of the transcript: text between a choice and this line is
// what the shop said before giving the caller back to the room.
const std::string kRoomShown = "You are An empty room.";

// A shop room with a way out, nothing else in it, and a character with
// the class, gold and carrying capacity asked for.
Fixture ShopFixture(int room, int characterClass = 1, int gold = 75, int capacity = 26) {
  Fixture f;
  f.NoRat();
  f.StandIn(room);
  f.Link(room, 1, 21);
  CharacterRecord& me = f.me();
  me.characterClass = static_cast<int16_t>(characterClass);
  me.gold = static_cast<int16_t>(gold);
  me.weightCapacity = static_cast<int16_t>(capacity);
  // Weight left starts at the full capacity, so after a purchase the expected value is the
  // capacity less the weight of the goods. Items a test adds to the character afterwards are not
  // taken off here.
  me.weightLeft = static_cast<int16_t>(capacity);
  return f;
}

// The pebbles weigh nothing, so a purchase refused with these slots is refused for want of a slot
// and not for weight.
void FillWeaponSlots(Fixture& f) {
  for (WeaponRecord& slot : f.me().weapons) slot = WeaponRecord{"PEBBLE", "FTMC", 0, 0, 1, 0, 0};
}

// Like the pebbles, the rags have no weight and also no modifier, which leaves the full slots as
// the one obstacle.
void FillArmorSlots(Fixture& f) {
  for (ArmorRecord& slot : f.me().armors) slot = ArmorRecord{"RAG", "FTMC", 0, 0, 0};
}

// The first fixed seed, from 1 on, whose visit shows `text`; 0 when none
// of the first 300 does. A day whose news closes the armory is passed over.
int SeedShowing(const Fixture& f, const std::string& keys, const std::string& text) {
  for (int seed = 1; seed <= 300; ++seed) {
    // A new session for each seed keeps one visit from affecting the next; the fixture is const
    // and is played again unchanged.
    Session s;
    Play(s, f, keys, false, std::to_string(seed));
    if (s.out().find("The Armor Shop will be closed") != std::string::npos) continue;
    if (s.out().find(text) != std::string::npos) return seed;
  }
  // Zero cannot be mistaken for a seed, as the search starts at 1. Callers assert on it before
  // replaying the visit.
  return 0;
}

}  // namespace

// A choice of 0 buys nothing and brings the list and menu round again, so the full text is
// expected twice: on entry and after the 0.
TEST(WeaponShop, ShowsItsListAndMenuEveryPass) {
  Fixture f = ShopFixture(69);
  Session s;
  // The space after the choice answers the pause that follows the welcome line of the second pass;
  // Q then leaves the shop.
  Play(s, f, "B0\r Q X");
  const std::string pass =
      "Welcome to the Weapon Shop\r\n" + kPause +
      "AXES                COST IN GP  DAMAGE  WEIGHT\r\n"
      "1) BattleAxe          14        1-8     6        \r\n"
      "2) Hand Axe           8         1-4     3        \r\n"
      "DAGGERS                                             \r\n"
      "3) Normal Dagger      8         1-4     1        \r\n"
      "SWORD                                               \r\n"
      "4) Short Sword        14        1-6     4        \r\n"
      "5) Normal Sword       20        1-8     6        \r\n"
      "6) Long Sword         24        1-8     6        \r\n"
      "7) Bastard Sword      30        1-9     7        \r\n"
      "8) Two-Handed Sword   40        1-10    8        \r\n"
      "OTHER WEAPONS                                       \r\n"
      "9) Mace               12        1-6     4        \r\n"
      "10) Club               4        1-3     3        \r\n"
      "11) Spear              6        1-6     2        \r\n"
      "12) Quarter Staff      4        1-6     2        \r\n"
      "13) Warhammer         10        1-6     5        \r\n"
      "14) Morning Star       8        1-4     3        \r\n"
      "\r\n"
      "(15) Leave the Weapons Shop  \r\n"
      "You have 75 Gold Pices\r\n"
      "(B)uy Weapon\r\n"
      "(S)ell Weapon\r\n"
      "(Q)uit to Game\r\n"
      "Command [B, S, Q]: ";
  EXPECT_EQ(Count(s.out(), pass), 2u) << harness::Printable(s.out());
  // Pins the order as well as the count: first pass, the echoed choice, second pass, and the room
  // straight after Q with no farewell line.
  EXPECT_NE(s.out().find(pass + "B\r\nWhich item do you want? [1-15]:  0\r\n" + pass +
                         "Q\r\n" + kRoomShown),
            std::string::npos)
      << harness::Printable(s.out());
}

// Covers purchases and refusals together with the order of the checks. Lack of gold ends the
// matter at once, while class and weight are both reported when both stand in the way.
TEST(WeaponShop, BuysWhenGoldClassWeightAndASlotAllowIt) {
  struct Case {
    const char* name;
    int characterClass;
    int gold;
    int capacity;
    bool slotsFull;
    int choice;
    std::string said;  // between the choice and the next pass
    int goldAfter;
    WeaponRecord bought;  // in slot 1; empty name: nothing bought
  };
  // Gold and weight are tested at their limits: 40 gold and 8 weight left just buy the two-handed
  // sword, while 13 gold falls one short of the battleaxe at 14. The damage in the record is the
  // top of the listed range, so 1-8 becomes 8.
  const std::vector<Case> cases = {
      {"a fighter buys a battleaxe", 1, 75, 26, false, 1, "BATTLEAXE Purchaced!\r\n", 61,
       {"BATTLEAXE", "FT", 0, 0, 8, 0, 6}},
      {"weight left just enough", 1, 40, 8, false, 8, "TWO-HANDED SWORD Purchaced!\r\n", 0,
       {"TWO-HANDED SWORD", "F", 0, 0, 10, 0, 8}},
      {"a magic user's dagger", 2, 8, 26, false, 3, "DAGGER Purchaced!\r\n", 0,
       {"DAGGER", "FTM", 0, 0, 4, 0, 1}},
      {"one gold short", 1, 13, 26, false, 1, "You do not have enough gold!\r\n", 13, {}},
      {"a thief and the bastard sword", 3, 75, 26, false, 7,
       "Your class cannot support the BASTARD SWORD\r\n", 75, {}},
      {"a thief, the bastard sword, too little room", 3, 75, 6, false, 7,
       "Your class cannot support the BASTARD SWORD\r\nIt's too heavy!\r\n", 75, {}},
      {"short of gold is told before the class", 3, 10, 26, false, 7,
       "You do not have enough gold!\r\n", 10, {}},
      {"too heavy", 1, 75, 5, false, 5, "It's too heavy!\r\n", 75, {}},
      {"every slot used", 1, 75, 26, true, 1, "YOU HAVE NO SPACE LEFT!\r\n", 75, {}},
      {"nothing below the list", 1, 75, 26, false, -1, "", 75, {}},
      {"nothing past the leaving number", 1, 75, 26, false, 16, "", 75, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(69, c.characterClass, c.gold, c.capacity);
    if (c.slotsFull) FillWeaponSlots(f);
    Session s;
    Play(s, f, "B" + std::to_string(c.choice) + "\r Q X");
    // The slice runs from the echoed number to the next welcome line, so an empty string means the
    // shop showed the list again without a word.
    EXPECT_EQ(Between(s.out(), "[1-15]:  " + std::to_string(c.choice) + "\r\n",
                      "Welcome to the Weapon Shop"),
              c.said);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    // With full slots the record still holds the pebbles, so the comparison with an empty slot
    // further down would not apply.
    if (c.slotsFull) {
      EXPECT_EQ(saved.weapons[1].name, "PEBBLE");
      continue;
    }
    EXPECT_EQ(saved.weapons[1], c.bought);
    // A refused purchase has a default record in c.bought, and its zero weight makes this expect
    // the full capacity.
    EXPECT_EQ(saved.weightLeft, c.capacity - c.bought.weight);
    // The slot after the purchase must stay empty, which shows that one purchase fills a single
    // slot.
    EXPECT_EQ(saved.weapons[2], WeaponRecord{});
  }
}

// The torch already holds slot 1, so the club must land in slot 2 and the quarter staff in slot 3
// without overwriting anything.
TEST(WeaponShop, SeveralPurchasesInOneStayFillTheNextFreeSlots) {
  Fixture f = ShopFixture(69);
  f.me().weapons[1] = WeaponRecord{"TORCH", "FTMC", 0, 0, 1, 0, 1};
  Session s;
  Play(s, f, "B10\r B12\r Q X");
  const CharacterRecord saved = Saved(s);
  EXPECT_EQ(saved.weapons[1].name, "TORCH");
  EXPECT_EQ(saved.weapons[2].name, "CLUB");
  EXPECT_EQ(saved.weapons[3].name, "QUARTER STAFF");
  EXPECT_EQ(saved.gold, 75 - 4 - 4);
  // The torch's weight of 1 counts although the fixture set weight left to the full 26: 26 less 1,
  // 3 and 2 leaves 20.
  EXPECT_EQ(saved.weightLeft, 26 - 1 - 3 - 2);
}

// Number 15 on the buying prompt leaves the shop outright and prints a farewell, unlike Q at the
// menu, and unlike 0 or 16, which show the list again.
TEST(WeaponShop, FifteenLeavesTheShopForTheRoom) {
  Fixture f = ShopFixture(69);
  Session s;
  Play(s, f, "B15\r X");
  EXPECT_NE(s.out().find("[1-15]:  15\r\nExiting Bob's Weapons\r\n" + kRoomShown),
            std::string::npos)
      << harness::Printable(s.out());
  // A second welcome would mean the choice had gone back to the menu.
  EXPECT_EQ(Count(s.out(), "Welcome to the Weapon Shop"), 1u);
}

// The offer is half the list price of the weapon with the typed name. A name that is not on the
// list, or not carried, draws no offer and no message.
TEST(WeaponShop, BuysBackListedWeaponsAtHalfThePrice) {
  struct Case {
    const char* name;
    WeaponRecord carried;  // in slot 2
    std::string typed;
    std::string answer;  // "" when no offer is made
    std::string said;    // between the typed name and the next pass
    int goldAfter;
    bool sold;
  };
  // A completed sale ends with a pause, which is why the keys below hold more than one space.
  const std::string sold = "SOLD TO THAT FAT GUY WITH THE WEAPON!\r\n" + kPause;
  // The battleaxe at 14 brings 7, the club at 4 brings 2 and the sword at 20 brings 10, whatever
  // its bonus. The backslash in "?\?!" keeps the two question marks and the exclamation mark from
  // being read as a trigraph.
  const std::vector<Case> cases = {
      {"a battleaxe", {"BATTLEAXE", "FT", 0, 0, 8, 0, 6}, "BATTLEAXE", "Y",
       "The Shop owner offers you 7 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 82, true},
      {"a club", {"CLUB", "FTMC", 0, 0, 3, 0, 3}, "CLUB", "Y",
       "The Shop owner offers you 2 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 77, true},
      {"a sword of the world sells by its name", {"SWORD", "FT", 2, 0, 3, 2, 4}, "SWORD", "Y",
       "The Shop owner offers you 10 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 85, true},
      {"the offer refused", {"BATTLEAXE", "FT", 0, 0, 8, 0, 6}, "BATTLEAXE", "N",
       "The Shop owner offers you 7 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: N\r\n", 75, false},
      {"a name off the list", {"LONG BOW", "FT", 0, 0, 7, 0, 4}, "LONG BOW", "", "", 75, false},
      {"the starred name as listed", {"SWORD", "FT", 0, 0, 3, 2, 4}, "*SWORD", "", "", 75, false},
      {"a name not carried", {"CLUB", "FTMC", 0, 0, 3, 0, 3}, "MACE", "", "", 75, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(69);
    f.me().weapons[1] = WeaponRecord{"TORCH", "FTMC", 0, 0, 1, 0, 1};
    f.me().weapons[2] = c.carried;
    Session s;
    // After the answer, one space is for the pause that ends a sale and one for the welcome of the
    // next pass. When no offer is made the answer is empty.
    Play(s, f, "S" + c.typed + "\r" + c.answer + "  Q X");
    EXPECT_EQ(Between(s.out(), "Enter Item to Sell:  " + c.typed + "\r\n",
                      "Welcome to the Weapon Shop"),
              c.said);
    // The list puts a star before a weapon with a bonus, but the star is not part of its name:
    // typing "*SWORD" finds nothing to sell.
    const std::string shown = c.carried.bonus != 0 ? "*" + c.carried.name : c.carried.name;
    // Six blank lines follow the two names, and the slice is compared exactly, so they have to be
    // spelled out.
    EXPECT_EQ(Between(s.out(), "Weapons you have to Sell!\r\n", "Enter Item to Sell:"),
              "TORCH\r\n" + shown + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.weapons[1].name, "TORCH");
    // A sale leaves a fully default record in the slot, not just a blank name; without a sale the
    // weapon must be unchanged.
    EXPECT_EQ(saved.weapons[2], c.sold ? WeaponRecord{} : c.carried);
    // Weight comes back only with a sale. Keeping the battleaxe leaves 26 - 1 - 6 = 19, while
    // selling it leaves 25 with the torch still carried.
    EXPECT_EQ(saved.weightLeft, 26 - 1 - (c.sold ? 0 : c.carried.weight));
  }
}

// The wielded weapon sold goes with its damage: nothing is wielded after.
TEST(WeaponShop, SellingTheWieldedWeaponUnequipsIt) {
  Fixture f = ShopFixture(69);
  f.me().weapons[2] = WeaponRecord{"BATTLEAXE", "FT", 0, 0, 8, 0, 6};
  // Wielding is recorded by name and by separate damage and bonus fields, so a sale has to clear
  // these besides the slot. They start at nonzero values here to make the clearing visible.
  f.me().equippedWeapon = "BATTLEAXE";
  f.me().weaponDamage = 8;
  f.me().weaponBonus = 1;
  Session s;
  Play(s, f, "SBATTLEAXE\rY  Q X");
  // Stops the test if no sale took place, since the fields below would then say nothing about
  // selling.
  ASSERT_NE(s.out().find("SOLD TO THAT FAT GUY WITH THE WEAPON!"), std::string::npos) << harness::Printable(s.out());
  const CharacterRecord saved = Saved(s);
  EXPECT_EQ(saved.equippedWeapon, "");
  EXPECT_EQ(saved.weaponDamage, 0);
  EXPECT_EQ(saved.weaponBonus, 0);
}

// The armory's list depends on the room: eight lines are common, and the ninth is plate mail or
// field plate. Unlike the weapon shop, it gives the caller back to the room after one choice.
TEST(Armory, ShowsTheListOfItsRoomAndLeavesAfterOneChoice) {
  struct Case {
    int room;
    std::string ninth;
  };
  const std::vector<Case> cases = {
      {71, "9) Plate Mail          17             150          7    "},
      {rules::kFieldPlateArmoryRoom, "9) Field Plate         20             200          8    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Fixture f = ShopFixture(c.room);
    Session s;
    Play(s, f, "E X");
    // Built as one string from the welcome to the room text, so anything printed in between, such
    // as a second list, would break the match.
    const std::string pass =
        "Welcome to the Armory\r\n" + kPause +
        "Armor Name       Armor Weight    Armor Price AC-Modifier\r\n"
        "1) Robes               2              15           1    \r\n"
        "2) Leather Armor       4              50           2    \r\n"
        "3) Studded Leather     5              60           3    \r\n"
        "4) Ring Mail           11             70           4    \r\n"
        "5) Scale Mail          10             90           4    \r\n"
        "6) Chain Mail          12             100          5    \r\n"
        "7) Banded Mail         16             115          6    \r\n"
        "8) Splint Mail         15             140          6    \r\n" +
        c.ninth +
        "\r\n"
        "\r\n"
        "Do you wish to:\r\n"
        "(B)uy\r\n"
        "(S)ell Armor\r\n"
        "(A)ttempt to Steal\r\n"
        "(E)xit Shop\r\n"
        "\r\n"
        "You have 75 Gold Left\r\n"
        "Option? [B,S,E,A]:  E\r\n" +
        kRoomShown;
    EXPECT_NE(s.out().find(pass), std::string::npos) << harness::Printable(s.out());
    EXPECT_EQ(Count(s.out(), "Welcome to the Armory"), 1u);
  }
}

// Same order of checks as at the weapon shop: too little gold is reported alone, class and weight
// together. Full slots and numbers off the list are turned down without a message here.
TEST(Armory, BuysWhenGoldClassWeightAndASlotAllowIt) {
  struct Case {
    const char* name;
    int room;
    int characterClass;
    int gold;
    int capacity;
    bool slotsFull;
    int choice;
    std::string said;  // between the choice and the room
    int goldAfter;
    ArmorRecord bought;  // in slot 1; empty name: nothing bought
  };
  // The plates are bought at the limit: 150 gold for plate mail at 150, and for field plate both
  // 200 gold at 200 and 20 weight left at 20. Ring mail at 11 is too heavy for a capacity of 10.
  const std::vector<Case> cases = {
      {"robes weigh what the list says", 71, 1, 75, 26, false, 1, "ROBES Purchaced!\r\n", 60,
       {"ROBES", "FTMC", 0, 2, 1}},
      {"plate mail in an ordinary armory", 71, 1, 150, 26, false, 9, "PLATE MAIL Purchaced!\r\n",
       0, {"PLATE MAIL", "FC", 0, 17, 7}},
      {"field plate in its own armory", rules::kFieldPlateArmoryRoom, 1, 200, 20, false, 9,
       "FIELD PLATE Purchaced!\r\n", 0, {"FIELD PLATE", "F", 0, 20, 8}},
      {"short of gold", 71, 1, 49, 26, false, 2, "Come Back When you have more MONEY!\r\n", 49,
       {}},
      {"a magic user and leather", 71, 2, 75, 26, false, 2,
       "Your class cannot support the LEATHER ARMOR\r\n", 75, {}},
      {"a cleric and field plate, too little room", rules::kFieldPlateArmoryRoom, 4, 200, 10,
       false, 9, "Your class cannot support the FIELD PLATE\r\nIT'S TOO HEAVY FOR YOU!\r\n", 200,
       {}},
      {"too heavy", 71, 1, 75, 10, false, 4, "IT'S TOO HEAVY FOR YOU!\r\n", 75, {}},
      {"every slot used", 71, 1, 75, 26, true, 1, "", 75, {}},
      {"nothing below the list", 71, 1, 75, 26, false, 0, "", 75, {}},
      {"nothing past the list", 71, 1, 75, 26, false, 10, "", 75, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(c.room, c.characterClass, c.gold, c.capacity);
    if (c.slotsFull) FillArmorSlots(f);
    Session s;
    Play(s, f, "B" + std::to_string(c.choice) + "\r X");
    // The slice ends at the room, not at another welcome, because the armory closes its business
    // after one choice.
    EXPECT_EQ(Between(s.out(), "Choose [1-9]:  " + std::to_string(c.choice) + "\r\n", kRoomShown),
              c.said);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    if (c.slotsFull) {
      EXPECT_EQ(saved.armors[1].name, "RAG");
      // A second slot is checked too, so that a purchase forced into a later slot would not go
      // unnoticed.
      EXPECT_EQ(saved.armors[3].name, "RAG");
      continue;
    }
    EXPECT_EQ(saved.armors[1], c.bought);
    EXPECT_EQ(saved.weightLeft, c.capacity - c.bought.weight);
  }
}

// An armory buys back what its own list holds. Plate mail therefore sells in room 71 but draws no
// offer in the room that lists field plate in its place.
TEST(Armory, BuysBackItsOwnListAtHalfThePrice) {
  struct Case {
    const char* name;
    int room;
    ArmorRecord carried;  // in slot 2
    bool equipped;
    std::string said;  // between the typed name and the room
    int goldAfter;
    bool sold;
  };
  const std::string sold = "SOLD TO THAT FAT GUY WITH THE ARMOR!\r\n" + kPause;
  const ArmorRecord plate{"PLATE MAIL", "FC", 0, 17, 7};
  // Half of 150 is 75. The robes cost 15 and bring 7, so the half is rounded down.
  const std::vector<Case> cases = {
      {"plate mail in an ordinary armory", 71, plate, false,
       "The Shop owner offers you 75 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 150,
       true},
      {"plate mail where field plate is sold", rules::kFieldPlateArmoryRoom, plate, false, "", 75,
       false},
      {"a name off the list", 71, {"DRAGON HIDE", "F", 0, 3, 9}, false, "", 75, false},
      {"the armor worn", 71, {"ROBES", "FTMC", 0, 2, 1}, true,
       "The Shop owner offers you 7 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 82, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A capacity of 30 leaves room for the plate mail at 17 together with the cap at 1.
    Fixture f = ShopFixture(c.room, 1, 75, 30);
    CharacterRecord& me = f.me();
    me.armors[1] = ArmorRecord{"CAP", "FTMC", 0, 1, 1};
    me.armors[2] = c.carried;
    // Worn armor is recorded by name and modifier apart from its slot, so the sale has to clear
    // both, and the armor class must follow.
    if (c.equipped) {
      me.equippedArmor = c.carried.name;
      me.armorModifier = c.carried.modifier;
    }
    Session s;
    Play(s, f, "S" + c.carried.name + "\rY  X");
    // Here one blank line follows the two names; the cap stays in slot 1 as something the sale
    // must not touch.
    EXPECT_EQ(Between(s.out(), "Armor you have to Sell!\r\n", "Enter Item to Sell:"),
              "CAP\r\n" + c.carried.name + "\r\n\r\n");
    EXPECT_EQ(Between(s.out(), "Enter Item to Sell:  " + c.carried.name + "\r\n", kRoomShown),
              c.said);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.armors[1].name, "CAP");
    EXPECT_EQ(saved.armors[2], c.sold ? ArmorRecord{} : c.carried);
    EXPECT_EQ(saved.weightLeft, 30 - 1 - (c.sold ? 0 : c.carried.weight));
    if (c.equipped) {
      // The sold armor no longer protects: dexterity 12 leaves the bare 10.
      EXPECT_EQ(saved.equippedArmor, "");
      EXPECT_EQ(saved.armorModifier, 0);
      EXPECT_EQ(saved.armorClass, 10);
    }
  }
}

// Calls the rule directly, without playing a visit. For class 2 the threshold falls by ten a level
// from 80 at level 1 to 50 at level 4 and stays there; level 0 counts as level 1. The other
// classes listed stay at 90.
TEST(Armory, TheftThresholdByClassAndLevel) {
  struct Case {
    int characterClass;
    int level;
    int threshold;
  };
  const std::vector<Case> cases = {
      {1, 1, 90}, {1, 12, 90}, {3, 5, 90},  {4, 1, 90},  {2, 0, 80},  {2, 1, 80},
      {2, 2, 70}, {2, 3, 60},  {2, 4, 50},  {2, 10, 50}, {2, 11, 50}, {2, 30, 50},
  };
  for (const Case& c : cases) {
    CharacterRecord who;
    who.characterClass = static_cast<int16_t>(c.characterClass);
    who.level = static_cast<int16_t>(c.level);
    EXPECT_EQ(TheftThreshold(who), c.threshold) << "class " << c.characterClass << " level "
                                                << c.level;
  }
}

// The caught thief's next moves work whether the guards only watch or take
// him away quietly to the cell below the second armory: C goes quietly
// with them (a fighter's C at the room prompt does nothing), and U climbs
// into the second armory from the first one or from the cell.
TEST(Armory, StealingGrabsTheArmorOrGetsTheThiefCaught) {
  Fixture f = ShopFixture(71);
  // Both the first armory and the cell lead up to room 553, so the same U ends in the same place
  // whichever way the guards behave.
  f.Link(71, 5, 553);
  f.Link(227, 5, 553);
  f.Link(553, 6, 71);
  // A text of its own keeps this room apart from the ones that show kRoomShown.
  f.Room(553).description = "A second armory.";
  const std::string steal = "A1\r";
  const std::string asked = "Choose [1-9]:  1\r\n";

  // The outcome of the theft hangs on the dice, so a seed that gives it is searched for and then
  // replayed with the same keys. Nothing here depends on which seed that turns out to be.
  const int lucky = SeedShowing(f, steal + " X", "You switfly grab the Armor and Run!");
  ASSERT_NE(lucky, 0);
  {
    SCOPED_TRACE("not caught");
    Session s;
    Play(s, f, steal + " X", false, std::to_string(lucky));
    EXPECT_EQ(Between(s.out(), asked, kRoomShown), "You switfly grab the Armor and Run!\r\n");
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, 75);
    // The parentheses are needed: the macro would otherwise split its arguments at the commas
    // inside the braces.
    EXPECT_EQ(saved.armors[1], (ArmorRecord{"ROBES", "FTMC", 0, 2, 1}));
    // Stolen robes still weigh 2, so 26 becomes 24 although no gold was paid.
    EXPECT_EQ(saved.weightLeft, 24);

    // The same luck with every armor slot used takes nothing, silently.
    Fixture full = f;
    FillArmorSlots(full);
    Session none;
    Play(none, full, steal + " X", false, std::to_string(lucky));
    EXPECT_EQ(Between(none.out(), asked, kRoomShown), "");
    EXPECT_EQ(Saved(none).armors[1].name, "RAG");
    EXPECT_EQ(Saved(none).gold, 75);
  }

  const int caught = SeedShowing(f, steal + " X", "You are COUGHT!");
  ASSERT_NE(caught, 0);
  {
    SCOPED_TRACE("caught");
    Session s;
    // The keys agree with the search up to the theft, so the same roll is made. C and U then carry
    // the thief on to the second armory.
    Play(s, f, steal + " C U X", false, std::to_string(caught));
    const std::string out = s.out();
    EXPECT_NE(out.find(asked + "You are COUGHT! You quickly exit the store and it closes for "
                               "today!\r\n"),
              std::string::npos)
        << harness::Printable(out);
    // Being caught in one armory bolts the other as well: room 553 shows its doors shut and then
    // its description, with no list.
    EXPECT_NE(out.find("You try to enter but the doors are bolted Shut!\r\n" + kPause +
                       "You are A second armory."),
              std::string::npos)
        << harness::Printable(out);
    EXPECT_EQ(Count(out, "Welcome to the Armory"), 1u);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, 75);
    EXPECT_EQ(saved.armors[1], ArmorRecord{});
    // The visit must end in the second armory, which proves the way up was open from wherever the
    // thief stood after being caught.
    EXPECT_EQ(saved.location, 553);

    // The same dice, reaching past the shelves: no roll, no guards.
    Session off;
    // With the seed that gets a thief caught, number 10 must lead to nothing at all, so an invalid
    // choice has to be turned away before the dice matter.
    Play(off, f, "A10\r X", false, std::to_string(caught));
    EXPECT_EQ(Between(off.out(), "Choose [1-9]:  10\r\n", kRoomShown), "");
    EXPECT_EQ(Saved(off).location, 71);
  }
}

// One roll of the dice, two thieves: the one with the lower threshold gets
// away with the robes where the other is caught.
TEST(Armory, TheSameRollFreesOneThiefAndCatchesAnother) {
  struct Thief {
    int characterClass;
    int level;
  };
  struct Case {
    const char* name;
    Thief lucky;
    Thief caught;
  };
  // By the thresholds tested above, the first pair stands at 80 against 90 and the second at 50
  // against 60. The second pair also shows that a level beyond ten keeps the lowest value.
  const std::vector<Case> cases = {
      {"a first-level magic user, a fighter", {2, 1}, {1, 1}},
      {"a magic user past the tenth level, one of the third", {2, 11}, {2, 3}},
  };
  auto fixture = [](const Thief& t) {
    Fixture f = ShopFixture(71, t.characterClass);
    f.me().level = static_cast<int16_t>(t.level);
    f.Room(227);  // the cell the caught one goes quietly to
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixture lucky = fixture(c.lucky);
    const Fixture caught = fixture(c.caught);
    bool found = false;
    // Not every seed tells the two apart: some free both thieves and some catch both. The loop
    // passes over those and stops at the first seed that separates them.
    for (int seed = 1; seed <= 300 && !found; ++seed) {
      Session got;
      Play(got, lucky, "A1\r X", false, std::to_string(seed));
      // Also skips a day on which the armory is closed, as the success line is then missing.
      if (got.out().find("You switfly grab the Armor and Run!") == std::string::npos) continue;
      Session lost;
      // The extra C is there for guards who take the thief away, so that X still ends the visit.
      Play(lost, caught, "A1\r C X", false, std::to_string(seed));
      if (lost.out().find("You are COUGHT!") == std::string::npos) continue;
      found = true;
      EXPECT_EQ(Saved(got).armors[1].name, "ROBES");
      EXPECT_EQ(Saved(got).gold, 75);
      EXPECT_EQ(Saved(lost).armors[1], ArmorRecord{});
    }
    // Fails when none of the 300 seeds separates the pair, which would leave the checks inside the
    // loop unrun.
    EXPECT_TRUE(found);
  }
}

// A theft that succeeds on the dice is still refused when the class cannot wear the armor, and the
// shop then goes on to treat the choice as a purchase. The messages of both attempts appear in
// turn.
TEST(Armory, ALuckyThiefStillCannotCarryWhatHisClassCannotWear) {
  struct Case {
    int gold;
    std::string report;  // of the purchase the failed theft falls back to
  };
  const std::string refused = "Your class cannot support the FIELD PLATE\r\n";
  // With 200 gold the purchase gets past the price of 200 and is refused for class, so that line
  // appears twice. With 100 it stops at the price first.
  const std::vector<Case> cases = {
      {200, refused},
      {100, "Come Back When you have more MONEY!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    // The capacity of 30 is more than the field plate's 20, which keeps the weight message out of
    // the expected text.
    Fixture f = ShopFixture(rules::kFieldPlateArmoryRoom, 4, c.gold, 30);
    // "Too Bad!" marks a lucky roll with the wrong class, so the search finds a visit in which the
    // guards did not step in.
    const int lucky = SeedShowing(f, "A9\r X", "Too Bad!");
    ASSERT_NE(lucky, 0);
    Session s;
    Play(s, f, "A9\r X", false, std::to_string(lucky));
    EXPECT_EQ(Between(s.out(), "Choose [1-9]:  9\r\n", kRoomShown),
              refused + "You cannot support that Weapon! Too Bad!\r\n" + c.report);
    const CharacterRecord saved = Saved(s);
    // Neither the failed theft nor the purchase after it may take gold, even when the caller could
    // pay the price.
    EXPECT_EQ(saved.gold, c.gold);
    EXPECT_EQ(saved.armors[1], ArmorRecord{});
  }
}

// Two of the rooms sell three bows and two sell five. The range in the prompt has to follow the
// list, while ammunition keeps the numbers 7 to 9 and the exit 0 in both kinds of shop.
TEST(Fletcher, ListsTheGreatBowsOnlyWhereTheyAreMade) {
  struct Case {
    int room;
    std::string bows;
    std::string prompt;
  };
  const std::string common =
      "1)Crossbow             60     1 - 8      5        Fighter\r\n"
      "2)Short Bow            50     1 - 6      3     Fighter\\Thief\r\n"
      "3)Sling                10     1 - 4      1     All Classes\r\n";
  const std::string great =
      "4)Long Bow             65     1 - 7      4     Fighter\\Thief\r\n"
      "5)Great Bow           150     1 - 10     5         Fighter\r\n";
  const std::vector<Case> cases = {
      {108, common, "Which Item to Buy? [1-3, 7, 8, 9, 0]:  "},
      {1269, common, "Which Item to Buy? [1-3, 7, 8, 9, 0]:  "},
      {551, common + great, "Which Item to Buy? [1-5, 7, 8, 9, 0]:  "},
      {599, common + great, "Which Item to Buy? [1-5, 7, 8, 9, 0]:  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Fixture f = ShopFixture(c.room);
    Session s;
    Play(s, f, "B0\r X");
    // The expected text includes the prompt and the 0 typed at it, so the list, the range offered
    // and the way out are checked in one match.
    const std::string pass =
        "Welcome to the Fletcher's Shop!\r\n" + kPause +
        "  Name                 Price   Damage   Weight    Class Usage\r\n" + c.bows +
        "7)10 Bolts (X-Bow)      5       --       -            -\r\n"
        "8)10 Arrows (Bow)       4       --       -            -\r\n"
        "9)10 Stones (Sling)     1       --       -            -\r\n"
        "0)EXIT SHOP\r\n"
        "\r\n"
        "(B)uy Weapon\r\n"
        "(S)ell Weapon\r\n"
        "(Q)uit to game\r\n"
        "You have 75 Gold Left\r\n"
        "Enter Command: [B, S, Q]: B\r\n" +
        c.prompt + "0\r\n" + kRoomShown;
    EXPECT_NE(s.out().find(pass), std::string::npos) << harness::Printable(s.out());
  }
}

// Unlike the weapon shop, the fletcher refuses without a message, so an empty string stands both
// for a refusal and for ammunition bought. Gold, slots and counters tell the two apart.
TEST(Fletcher, SellsBowsAndAmmunition) {
  struct Case {
    const char* name;
    int room;
    int gold;
    int capacity;
    bool slotsFull;
    int choice;
    std::string said;  // between the choice and the next pass
    int goldAfter;
    WeaponRecord bought;  // in slot 1
    int bolts, arrows, stones;
  };
  // A crossbow takes 60 of 75 gold and leaves 15. Ammunition comes ten at a time and goes into
  // counters, not a weapon slot, so those cases expect an empty slot 1. Long bows are refused in
  // room 108, whose list ends at three.
  const std::vector<Case> cases = {
      {"a crossbow at its listed price", 108, 75, 26, false, 1, "CROSSBOW Purchaced!\r\n" + kPause,
       15, {"CROSSBOW", "F", 0, 0, 8, 0, 5}, 0, 0, 0},
      {"a sling", 108, 10, 26, false, 3, "SLING Purchaced!\r\n" + kPause, 0,
       {"SLING", "FTMC", 0, 0, 4, 0, 1}, 0, 0, 0},
      {"a great bow where it is made", 551, 150, 26, false, 5, "GREAT BOW Purchaced!\r\n" + kPause,
       0, {"GREAT BOW", "F", 0, 0, 10, 0, 5}, 0, 0, 0},
      {"no long bow elsewhere", 108, 75, 26, false, 4, "", 75, {}, 0, 0, 0},
      {"a bow too dear", 108, 49, 26, false, 2, "", 49, {}, 0, 0, 0},
      {"a bow too heavy", 108, 75, 4, false, 1, "", 75, {}, 0, 0, 0},
      {"no free slot", 108, 75, 26, true, 3, "", 75, {}, 0, 0, 0},
      {"bolts with gold to spare", 108, 5, 26, false, 7, "", 0, {}, 10, 0, 0},
      {"bolts one gold short", 108, 4, 26, false, 7, "", 4, {}, 0, 0, 0},
      {"arrows", 108, 75, 26, false, 8, "", 71, {}, 0, 10, 0},
      {"stones", 108, 1, 26, false, 9, "", 0, {}, 0, 0, 10},
      {"no sixth choice", 551, 75, 26, false, 6, "", 75, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(c.room, 1, c.gold, c.capacity);
    if (c.slotsFull) FillWeaponSlots(f);
    Session s;
    // A bow's purchase ends with a pause of its own before the next welcome brings another, hence
    // two spaces.
    Play(s, f, "B" + std::to_string(c.choice) + "\r  Q X");
    // Both forms of the prompt end in ", 0]:  ", so this marker works with either range.
    EXPECT_EQ(Between(s.out(), ", 0]:  " + std::to_string(c.choice) + "\r\n",
                      "Welcome to the Fletcher's Shop!"),
              c.said);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.bolts, c.bolts);
    EXPECT_EQ(saved.arrows, c.arrows);
    EXPECT_EQ(saved.stones, c.stones);
    if (c.slotsFull) continue;
    EXPECT_EQ(saved.weapons[1], c.bought);
    // For ammunition c.bought is a default record of weight 0, so the expectation also says that
    // bolts, arrows and stones add no load.
    EXPECT_EQ(saved.weightLeft, c.capacity - c.bought.weight);
  }
}

// Buying bolts returns to the menu and 0 leaves, so two welcomes are expected. The bolts paid for
// in the first pass must still be there afterwards.
TEST(Fletcher, ZeroLeavesTheShop) {
  Fixture f = ShopFixture(108);
  Session s;
  Play(s, f, "B7\r B0\r X");
  EXPECT_NE(s.out().find("0]:  0\r\n" + kRoomShown), std::string::npos)
      << harness::Printable(s.out());
  EXPECT_EQ(Count(s.out(), "Welcome to the Fletcher's Shop!"), 2u);
  EXPECT_EQ(Saved(s).bolts, 10);
}

// Offers are half the list price: 25 for the short bow at 50, 5 for the sling at 10 and 30 for the
// crossbow at 60. The long bow draws no offer although this room sells it.
TEST(Fletcher, BuysBackCrossbowsShortBowsAndSlings) {
  struct Case {
    const char* name;
    WeaponRecord carried;  // in slot 3
    bool equipped;
    std::string said;  // between the typed name and the next pass
    int goldAfter;
    bool sold;
  };
  const std::string sold = "SOLD TO THAT FAT GUY WITH THE WEAPON!\r\n" + kPause;
  const std::vector<Case> cases = {
      {"a short bow", {"SHORT BOW", "FT", 0, 0, 6, 0, 3}, false,
       "The Shop owner offers you 25 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 100,
       true},
      {"the sling in hand", {"SLING", "FTMC", 0, 0, 4, 0, 1}, true,
       "The Shop owner offers you 5 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 80, true},
      {"a crossbow", {"CROSSBOW", "F", 0, 0, 8, 0, 5}, false,
       "The Shop owner offers you 30 Gold!\r\nDO YOU ACCEPT!!!?\?!? [Y/N]: Y\r\n" + sold, 105, true},
      {"a long bow is not bought back", {"LONG BOW", "FT", 0, 0, 7, 0, 4}, false, "", 75, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(551, 1, 75, 30);
    CharacterRecord& me = f.me();
    // These two share part of their names with the shop's goods. They must survive the sale, and
    // their weights of 2 and 1 stay counted below.
    me.weapons[1] = WeaponRecord{"BOW OF BONE", "FT", 0, 0, 5, 0, 2};
    me.weapons[2] = WeaponRecord{"SLINGSHOT", "FT", 0, 0, 2, 0, 1};
    me.weapons[3] = c.carried;
    me.stones = 5;  // the arrows are out: only the slings are shown
    if (c.equipped) me.equippedMissile = c.carried.name;
    Session s;
    Play(s, f, "S" + c.carried.name + "\rY  Q X");
    // The short bow and the crossbow are missing from the displayed list in this setup, yet typing
    // their names still sells them. The display and the sale do not go by the same rule.
    const bool listed = c.carried.name == "SLING";
    EXPECT_EQ(Between(s.out(), "Weapons you have to Sell!\r\n", "Enter Item to Sell:"),
              "SLINGSHOT\r\n" + std::string(listed ? "SLING\r\n" : ""));
    EXPECT_EQ(Between(s.out(), "Enter Item to Sell:  " + c.carried.name + "\r\n",
                      "Welcome to the Fletcher's Shop!"),
              c.said);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.weapons[3], c.sold ? WeaponRecord{} : c.carried);
    EXPECT_EQ(saved.weightLeft, 30 - 2 - 1 - (c.sold ? 0 : c.carried.weight));
    // The missile weapon in hand is kept by name in a field of its own, which the sale must clear
    // along with the slot.
    if (c.equipped) {
      EXPECT_EQ(saved.equippedMissile, "");
    }
  }
}

// A potion is stored as a weapon record in the first free slot. Success and full slots are both
// silent; only the lack of gold has a message.
TEST(PotionShop, SellsAPotionThatRidesInAWeaponSlot) {
  struct Case {
    const char* name;
    int gold;
    bool slotsFull;
    int choice;
    std::string said;  // between the choice and the next pass
    int goldAfter;
    std::string bought;  // slot 1
  };
  const std::vector<Case> cases = {
      {"healing with exactly its price", 50, false, 1, "", 0, "BLUE POTION"},
      {"the unlocking potion", 120, false, 5, "", 20, "CLEAR POTION"},
      {"too little gold", 149, false, 2, "YOU DONT HAVE ENOUGH MONEY!\r\n", 149, ""},
      {"every slot used", 75, true, 1, "", 75, "PEBBLE"},
      {"nothing past the list", 500, false, 6, "", 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(16, 1, c.gold);
    if (c.slotsFull) FillWeaponSlots(f);
    Session s;
    // This shop's text has no pause between passes, so Q follows the choice directly.
    Play(s, f, "B" + std::to_string(c.choice) + "\rQ X");
    // Written with the gold held on entry and running up to the next welcome, so the message, or
    // its absence, is part of the match.
    const std::string pass =
        "Welcome to Balthazar's Potion Shop!\r\n"
        "Our Specials for the day...\r\n"
        "NAME                          PRICE        WEIGHT\r\n"
        "1)Potion of Healing         50             1\r\n"
        "2)Potion of Strength       150             1\r\n"
        "3)Potion of Dexterity      150             1\r\n"
        "4)Potion of S.P. Regen      50             1\r\n"
        "5)Unlocking Potion         100             1\r\n"
        "\r\n"
        "You have " +
        std::to_string(c.gold) +
        " Gold left\r\n"
        "Do you wish to:\r\n"
        "(B)uy a Potion\r\n"
        "(Q)uit Potion Shop\r\n"
        "Enter Option [B, Q]: B\r\n"
        "Which Potion [1-5]:  " +
        std::to_string(c.choice) + "\r\n" + c.said + "Welcome to Balthazar's Potion Shop!";
    EXPECT_NE(s.out().find(pass), std::string::npos) << harness::Printable(s.out());
    EXPECT_NE(s.out().find("Enter Option [B, Q]: Q\r\nYou are "), std::string::npos);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.weapons[1].name, c.bought);
    // The details are checked for potions really bought; after a refusal slot 1 is empty and has
    // no class usage to compare.
    if (!c.slotsFull && !c.bought.empty()) {
      EXPECT_EQ(saved.weapons[1].classUsage, "FTMC");
      // The list shows a weight of 1, but the record carries 0, which is why the weight left stays
      // at 26 below.
      EXPECT_EQ(saved.weapons[1].weight, 0);
    }
    EXPECT_EQ(saved.weightLeft, 26);
  }
}

// The potion rides in its slot until it is drunk in the shop's room.
TEST(PotionShop, ABoughtPotionIsCarriedAndDrunk) {
  Fixture f = ShopFixture(16, 1, 150);
  Session s;
  // B2 buys the potion and the first Q leaves the shop. The next Q is typed in the room and lists
  // the potions carried, and the name chooses the one to drink.
  Play(s, f, "B2\rQ QRED POTION\rQ X");
  EXPECT_NE(s.out().find("Potions you are Carrying:\r\nRED POTION\r\n"), std::string::npos)
      << harness::Printable(s.out());
  EXPECT_NE(s.out().find("Your Muscles Grow before your Eyes!"), std::string::npos);
  const CharacterRecord saved = Saved(s);
  EXPECT_EQ(saved.gold, 0);
  EXPECT_EQ(saved.strength, 15);
  // Drinking must empty the slot entirely, so the potion cannot be drunk twice.
  EXPECT_EQ(saved.weapons[1], WeaponRecord{});
}

// A purchase, a refusal for gold and a refusal for slots all return to the menu, whereas 4 and 0
// at the number prompt leave the shop. The keys that stay inside therefore need a closing B4.
TEST(BoatShop, SellsABoatAndLeavesOnAnyNumberOffTheList) {
  struct Case {
    const char* name;
    int gold;
    bool slotsFull;
    std::string keys;
    std::string said;  // after the first boat number typed, up to the room
    int goldAfter;
    std::string bought;  // slot 1
  };
  const std::string again = "Welcome to the Sailor's Sea Voyagers shop!";
  const std::vector<Case> cases = {
      {"a raft", 75, false, "B1\rB4\r", again, 0, "RAFT"},
      {"a frigate one gold short", 299, false, "B3\rB4\r",
       "You dont have enough GOLD!\r\n" + again, 299, ""},
      {"every slot used", 300, true, "B3\rB4\r", again, 300, "PEBBLE"},
      {"four leaves", 300, false, "B4\r", "", 300, ""},
      {"nought leaves", 300, false, "B0\r", "", 300, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = ShopFixture(1451, 1, c.gold);
    if (c.slotsFull) FillWeaponSlots(f);
    Session s;
    Play(s, f, c.keys + " X");
    const std::string pass =
        "Welcome to the Sailor's Sea Voyagers shop!\r\n"
        "\r\n"
        "Type of Boat      TurnsPerMove      Cost\r\n"
        "1)Raft                   4              75\r\n"
        "2)Trieme                 3             150\r\n"
        "3)Frigate                1             300\r\n"
        "4)QUIT!\r\n"
        "\r\n"
        "DO you want to:\r\n"
        "(B)uy a Boat\r\n"
        "(S)ell a Boat\r\n"
        "(Q)uit to town..\r\n"
        "Enter Command [B, S, Q]:  B\r\n"
        "Enter Boat # [1-3, 4=quit]: " +
        c.keys.substr(1, 1) + "\r\n" + c.said;
    EXPECT_NE(s.out().find(pass), std::string::npos) << harness::Printable(s.out());
    // The last number typed stands just before the final Enter, at size - 2: for "B1\rB4\r" that
    // is position 4, the 4. The room must follow it directly.
    EXPECT_NE(s.out().find("[1-3, 4=quit]: " + c.keys.substr(c.keys.size() - 2, 1) + "\r\n" +
                           kRoomShown),
              std::string::npos);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.weapons[1].name, c.bought);
    // A boat takes a weapon slot but no carrying capacity, so the full 26 remains even with the
    // raft.
    EXPECT_EQ(saved.weightLeft, 26);
  }
}

// Selling is offered on the menu but answers NOT DONE! and shows the shop again, with the gold
// unchanged.
TEST(BoatShop, SellingIsNotDoneAndQuitLeaves) {
  Fixture f = ShopFixture(1453);
  Session s;
  Play(s, f, "SQ X");
  EXPECT_NE(s.out().find("Enter Command [B, S, Q]:  S\r\nNOT DONE!\r\nWelcome to the Sailor's"),
            std::string::npos)
      << harness::Printable(s.out());
  EXPECT_NE(s.out().find("Enter Command [B, S, Q]:  Q\r\n" + kRoomShown), std::string::npos);
  EXPECT_EQ(Saved(s).gold, 75);
}

// Bought goods are carried: a raft from the shop takes the caller onto the
// water, and a potion stays in the saved record for the next visit.
TEST(BoatShop, ABoughtRaftCarriesTheCallerOntoTheWater) {
  Fixture f = ShopFixture(1451, 1, 125);
  f.Link(1451, 3, 1460);
  // The terrain is what makes the way need a boat; the description gives the room a text the test
  // can recognise.
  f.Room(1460).terrain = "WATER";
  f.Room(1460).description = "On the open water.";
  f.Link(1460, 4, 1451);
  {
    SCOPED_TRACE("without a boat");
    Session s;
    // The refused move leaves the caller in the shop's room, so a second Q is typed before X.
    Play(s, f, "Q E Q X");
    EXPECT_NE(s.out().find("YOU HAVE NO WAY TO ENTER THE WATER!"), std::string::npos);
  }
  {
    SCOPED_TRACE("with the raft bought");
    Session s;
    Play(s, f, "B1\rQ E X");
    EXPECT_NE(s.out().find("You enter the Cool Waters\r\n"), std::string::npos)
        << harness::Printable(s.out());
    EXPECT_NE(s.out().find("You are On the open water."), std::string::npos);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.weapons[1].name, "RAFT");
    // The raft costs 75 of the 125 gold and is paid for once; crossing onto the water takes
    // nothing more.
    EXPECT_EQ(saved.gold, 50);
    EXPECT_EQ(saved.location, 1460);
  }
}

// The starter world's shops serve a caller who stands in them: each shows
// its counter, sells, and hands the caller back to the room.
TEST(StarterWorldShops, EveryKindOfShopTradesInItsRoom) {
  // The world is built once by running world_build, and the cases below work on copies of the
  // result.
  harness::ScratchDir built;
  harness::RunOptions build;
  build.program = harness::ProgramPath("world_build");
  build.args = {std::string(SOURCE_ROOT) + "/world", built.path() + "/game"};
  build.workDir = built.path();
  build.closeStdin = true;
  // Without a finished world no case could run, so a failed build ends the test here.
  ASSERT_EQ(harness::Run(build).exitCode, 0);

  struct Case {
    int room;
    std::string keys;
    std::string shown;  // the room shown after the shop
    int goldAfter;
    std::string weapon;  // carried in weapon slot 1 afterwards
    std::string armor;   // in armor slot 1
    int stones;
  };
  // The character starts with 75 gold, which gives the sums: the dagger at 8 leaves 67, robes at
  // 15 leave 60, stones at 1 leave 74, healing at 50 leaves 25 and the raft at 75 leaves nothing.
  const std::vector<Case> cases = {
      {69, "B3\r Q", "in a Weapon Shop, blades hanging on every wall", 67, "DAGGER", "", 0},
      {71, "B1\r", "in an Armory, mail shirts stacked on racks", 60, "", "ROBES", 0},
      {108, "B9\r Q", "in a Fletcher's shop, bows and quivers everywhere", 74, "", "", 10},
      {16, "B1\rQ", "in a Potion Shop, coloured flasks glinting on shelves", 25, "BLUE POTION", "",
       0},
      {1451, "B1\rQ", "at a Boat Wright's pier on the water's edge", 0, "RAFT", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    harness::ScratchDir s;
    // Each case gets its own copy, so gold spent or goods bought in one shop do not carry over to
    // the next.
    std::filesystem::copy(built.path() + "/game", s.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // The file is written with 25 records, blank but for the first, which becomes the caller
    // standing in the shop's room.
    std::vector<CharacterRecord> users(25, BlankCharacter());
    users[0] = harness::MakeCharacter(kAlias);
    users[0].location = static_cast<int16_t>(c.room);
    // Comes after the copy, which overwrites existing files and could otherwise replace these
    // users.
    WriteUsersFile(s.File("users.dat"), users);
    harness::DropFileFields drop;
    // The drop file names the same alias as record 0, and that is the record read back after the
    // visit.
    drop.alias = kAlias;
    harness::RunOptions o;
    o.workDir = s.path();
    o.args = {harness::WriteDropFile(s.path(), drop)};
    o.keys = kPad + "E" + kPad + c.keys + kPad + "X" + kPad + "Q" + kPad;
    o.closeStdin = true;
    const harness::RunResult r = harness::Run(o);
    ASSERT_EQ(r.exitCode, 0) << harness::Printable(r.transcript);
    EXPECT_NE(r.transcript.find("You are " + c.shown), std::string::npos)
        << harness::Printable(r.transcript);
    const CharacterRecord saved = harness::ReadUsers(s.path()).at(0);
    EXPECT_EQ(saved.gold, c.goldAfter);
    EXPECT_EQ(saved.weapons[1].name, c.weapon);
    EXPECT_EQ(saved.armors[1].name, c.armor);
    EXPECT_EQ(saved.stones, c.stones);
    // Trading must leave the caller where he stood, in the shop's own room.
    EXPECT_EQ(saved.location, c.room);
  }
}

namespace {

// The numbers a list line shows, as the pattern's groups pick them out of
// the line without its colour codes; empty when the pattern does not fit.
std::vector<int> Shown(std::string_view line, const char* pattern) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ColorEscape) {
      // Skips the character after the escape along with the escape itself, since the two form one
      // colour code. An escape at the very end of the line simply ends the loop.
      ++i;
    } else {
      text += line[i];
    }
  }
  // The match refers into text and does not copy it, so text has to stay alive and unchanged until
  // the numbers are read.
  std::smatch m;
  std::vector<int> numbers;
  // A search, not a full match, so a pattern may fit anywhere in the line; those that need the end
  // of the line say so with $.
  if (!std::regex_search(text, m, std::regex(pattern))) return numbers;
  // Group 0 is the whole match, so the numbers begin at group 1.
  for (size_t g = 1; g < m.size(); ++g) numbers.push_back(std::stoi(m[g]));
  return numbers;
}

}  // namespace

// Every list line shows the price and weight (and damage) its purchase
// uses.
TEST(ShopLists, EachLineShowsWhatItsPurchaseUses) {
  using V = std::vector<int>;
  for (const auto& w : shop_lists::kWeaponShop) {
    // The damage group takes the top of the range: a line with 14, 1-8 and 6 gives {14, 8, 6}. The
    // parentheses around V{...} keep its commas from splitting the macro's arguments.
    EXPECT_EQ(Shown(w.line, R"(\s(\d+)\s+1-(\d+)\s+(\d+)\s*$)"), (V{w.price, w.damage, w.weight}))
        << w.name;
  }
  // Both kinds of armory are walked, as their ninth offers differ.
  for (int room : {71, rules::kFieldPlateArmoryRoom}) {
    for (const auto& a : shop_lists::ArmoryOffers(room)) {
      // The armory's columns run weight, price, modifier, unlike the weapon shop where the price
      // comes first. The robes' line gives {2, 15, 1}.
      EXPECT_EQ(Shown(a.line, R"(\s(\d+)\s+(\d+)\s+(\d+)\s*$)"), (V{a.weight, a.price, a.modifier}))
          << a.name;
    }
  }
  for (const auto& b : shop_lists::kFletcherBows) {
    // The range is written with spaces here, and the class column follows the weight, so the
    // pattern ends in a space and not at the end of the line.
    EXPECT_EQ(Shown(b.line, R"(\s(\d+)\s+1 - (\d+)\s+(\d+)\s)"), (V{b.price, b.damage, b.weight}))
        << b.name;
  }
  for (const auto& a : shop_lists::kFletcherAmmunition) {
    // Takes the choice number from the start of the line and the price after the closing bracket
    // of the name; the 10 of the bundle is matched but not captured. Bolts give {7, 5}.
    EXPECT_EQ(Shown(a.line, R"(^(\d)\)10 .*\)\s+(\d+)\s)"), (V{a.choice, a.price}));
  }
  for (const auto& p : shop_lists::kPotionShop) {
    // The weight column is matched but left out of the comparison, because a potion bought is
    // recorded with weight 0 whatever the line shows.
    EXPECT_EQ(Shown(p.line, R"(\s(\d+)\s+\d+$)"), (V{p.price})) << p.name;
  }
  for (const auto& b : shop_lists::kBoatShop) {
    // Boats have no weight column; the line ends in turns per move and price, so the raft gives
    // {4, 75}.
    EXPECT_EQ(Shown(b.line, R"(\s(\d+)\s+(\d+)$)"), (V{b.turnsPerMove, b.price})) << b.name;
  }
}
