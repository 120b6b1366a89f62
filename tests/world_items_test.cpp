// Picking items up from the ground and dropping them: weight, slots, the
// order of the catalogues and a full catalogue.
#include <string>
#include <vector>

#include "tests/world_fixture.h"

using namespace world_test;

// Every case plays a whole visit in its own world and scratch directory, then checks both the
// transcript and the files the visit saved. In the key scripts P takes a name ended by \r, the
// space feeds the pause that follows, and X leaves the world.
TEST(WorldItems, PickUpRules) {
  struct Case {
    const char* name;
    void (*setup)(Fixture&);
    const char* keys;
    std::vector<const char*> lines;   // in this order
    // Read by index without a size check, so a new case must list all eight names, with "" for an
    // empty slot.
    std::vector<const char*> carried; // weapon slot names 1..8 after the visit
    std::vector<const char*> armor;   // armor slot names 1..3
    // Numbers count from 1, as in Fixture::Weapon. Armor left behind is not covered by this list.
    std::vector<int> leftOnGround;    // weapon records still lying in room 21
  };
  const std::vector<Case> cases = {
      {"too heavy",
       [](Fixture& f) { f.Weapon(2, "BATTLEAXE", 21, 30); },
       "Pbattleaxe\r X",
       {"It's too heavy!\r\nThat item is not here!\r\n"},
       {"", "", "", "", "", "", "", ""}, {"", "", ""}, {2}},
      {"a heavy one, then a light one of the same name",
       [](Fixture& f) {
         // A fresh character can carry 26, so 50 is refused and 2 fits. The refusal must not end
         // the search: record 2 prints its message and stays, then record 4 is taken.
         f.Weapon(2, "MACE", 21, 50);
         f.Weapon(4, "MACE", 21, 2);
       },
       "PMACE\r X",
       {"It's too heavy!\r\nMACE Taken!\r\n"},
       {"MACE", "", "", "", "", "", "", ""}, {"", "", ""}, {2}},
      {"the lower-numbered of two",
       [](Fixture& f) {
         // Record 3 is taken and 7 stays, so the search goes up by record number.
         f.Weapon(7, "MACE", 21);
         f.Weapon(3, "MACE", 21);
       },
       "PMACE\r X",
       {"MACE Taken!\r\n"},
       {"MACE", "", "", "", "", "", "", ""}, {"", "", ""}, {7}},
      {"all eight slots full",
       [](Fixture& f) {
         // The rocks weigh 0, so only the lack of a slot can cause the refusal. The armor of the
         // same name is light and all armor slots are free, yet it is expected to stay on the
         // ground too.
         for (int k = 1; k <= 8; ++k) f.me().weapons[k] = WeaponRecord{"ROCK", "F", 0, 0, 1, 0, 0};
         f.Weapon(2, "MACE", 21);
         f.Armor(2, "MACE", 21);
       },
       "PMACE\r X",
       {"Pick Name: MACE\r\nThat item is not here!\r\n"},
       {"ROCK", "ROCK", "ROCK", "ROCK", "ROCK", "ROCK", "ROCK", "ROCK"}, {"", "", ""}, {2}},
      {"a weapon before an armor of the same name",
       [](Fixture& f) {
         // The armor has the lower record number, 2 against 6, so the weapon can only win because
         // weapons are searched first.
         f.Armor(2, "SHIELD", 21);
         f.Weapon(6, "SHIELD", 21);
       },
       "PSHIELD\r X",
       {"SHIELD Taken!\r\n"},
       {"SHIELD", "", "", "", "", "", "", ""}, {"", "", ""}, {}},
      {"armor into the first free armor slot",
       [](Fixture& f) {
         // The cap fills slot 1, so the chain has to land in slot 2.
         f.me().armors[1] = ArmorRecord{"CAP", "F", 0, 0, 1};
         f.Armor(2, "CHAIN", 21, 5);
       },
       "PCHAIN\r X",
       {"CHAIN Taken!\r\n"},
       {"", "", "", "", "", "", "", ""}, {"CAP", "CHAIN", ""}, {}},
      {"nothing of that name here, still a turn",
       [](Fixture&) {},
       "PDAGGER\r X",
       {"That item is not here!\r\n"},
       {"", "", "", "", "", "", "", ""}, {"", "", ""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    c.setup(f);
    Session s;
    Play(s, f, c.keys);
    std::string rest = s.out();
    for (const char* line : c.lines) {
      // Searching on from the previous match is what enforces the order of the lines. A miss is
      // fatal and ends the whole test, so the cases after it do not run.
      size_t at = rest.find(line);
      ASSERT_NE(at, std::string::npos) << line << "\n" << harness::Printable(s.out());
      rest = rest.substr(at);
    }
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    // The visit starts with 100 turns. One P costs one turn whether it succeeds or not, and X
    // costs none.
    EXPECT_EQ(me.turnsLeft, 99);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(me.weapons[k].name, c.carried[static_cast<size_t>(k - 1)]);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(me.armors[k].name, c.armor[static_cast<size_t>(k - 1)]);
    std::vector<int> ground;
    const std::vector<WeaponRecord> weapons = harness::ReadWeapons(s.dir.path());
    for (size_t i = 0; i < weapons.size(); ++i) {
      // The index is turned back into a record number, so index 1 is reported as 2.
      if (!weapons[i].name.empty() && weapons[i].location == 21) ground.push_back(static_cast<int>(i + 1));
    }
    EXPECT_EQ(ground, c.leftOnGround);
  }
}

TEST(WorldItems, TakenWeaponMovesItsFieldsAndItsWeight) {
  Fixture f;
  f.NoRat();
  // The assignment replaces the whole record that Weapon has just filled, which gives every field
  // a value of its own to follow into the slot.
  f.Weapon(5, "MACE", 21, 7) = WeaponRecord{"MACE", "FC", 3, 21, 6, 2, 7};
  Session s;
  Play(s, f, "PMACE\r X");
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  // Only the location changes, from 21 to 0, because a carried item lies in no room.
  EXPECT_EQ(me.weapons[1], (WeaponRecord{"MACE", "FC", 3, 0, 6, 2, 7}));
  EXPECT_EQ(me.weightLeft, 26 - 7);
  // Index 4 is record 5. It must be emptied, or the mace would exist twice.
  const WeaponRecord left = harness::ReadWeapons(s.dir.path()).at(4);
  EXPECT_EQ(left.name, "");
  EXPECT_EQ(left.location, 0);
}

TEST(WorldItems, DropGoesIntoTheLowestFreeRecordAndShowsNextCycle) {
  Fixture f;
  f.NoRat();
  f.Weapon(2, "AXE", 5);
  f.Weapon(3, "AXE", 6);  // record 4 is the first free one after DAGGER, 2, 3
  // Slots 3 and 2 are used with gaps before them, so dropping has to find items by name in any
  // slot.
  f.me().weapons[3] = WeaponRecord{"SWORD", "FT", 2, 0, 8, 1, 4};
  f.me().armors[2] = ArmorRecord{"CHAIN", "F", 0, 6, 3};
  f.Armor(2, "CAP", 9);
  Session s;
  Play(s, f, "Lsword\r LCHAIN\r LNOTHING\r X");
  const std::string& out = s.out();
  // Each drop lists what is carried, and the dropped item shows in the room
  // from the next cycle on; a name not carried drops nothing.
  const std::string list = "Leave\nYou have these items to drop:  \n";
  const std::string sword = "There is a SWORD Here!\n", chain = "There is a CHAIN Armor here!\n";
  // The list shows weapons before armor and shrinks with each drop. The third L drops nothing but
  // still costs a turn, taking the count from 98 to 97.
  EXPECT_EQ(harness::Readable(harness::Between(out, "You have 100 turns left\r\n", "Command [Help = ?]:  X")),
            kCommandPrompt + list + "SWORD\nCHAIN\nWhich item do you wish to drop?: SWORD\n" + ShownRoom(kStartRoomText, kFourExits, 99) +
                sword + kCommandPrompt + list + "CHAIN\nWhich item do you wish to drop?: CHAIN\n" +
                ShownRoom(kStartRoomText, kFourExits, 98) + sword + chain + kCommandPrompt + list +
                "Which item do you wish to drop?: NOTHING\n" + ShownRoom(kStartRoomText, kFourExits, 97) + sword + chain);
  const std::vector<WeaponRecord> weapons = harness::ReadWeapons(s.dir.path());
  EXPECT_EQ(weapons.at(3), (WeaponRecord{"SWORD", "FT", 2, 21, 8, 1, 4}));
  const std::vector<ArmorRecord> armors = harness::ReadArmors(s.dir.path());
  // Index 2 is record 3, the first free one after CAP in record 2.
  EXPECT_EQ(armors.at(2), (ArmorRecord{"CHAIN", "F", 21, 6, 3}));
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_TRUE(me.weapons[3].name.empty());
  EXPECT_TRUE(me.armors[2].name.empty());
  // The sword's 4 and the chain's 6 are both given back.
  EXPECT_EQ(me.weightLeft, 26);
  EXPECT_EQ(me.turnsLeft, 97);
}

// What is dropped is no longer wielded or worn, even while another item of
// its kind is still carried: its damage or protection stays with the item
// on the ground, for whoever takes it.
TEST(WorldItems, DroppingTheWieldedWeaponOrTheWornArmorUnequipsIt) {
  Fixture f;
  f.NoRat();
  CharacterRecord& me = f.me();
  me.weapons[2] = WeaponRecord{"DAGGER", "FTMC", 0, 0, 4, 0, 1};
  me.weapons[3] = WeaponRecord{"SWORD", "FT", 0, 0, 8, 1, 4};
  me.armors[1] = ArmorRecord{"ROBE", "FTMC", 0, 1, 0};
  me.armors[2] = ArmorRecord{"CHAIN", "F", 0, 6, 3};
  // Equipment is held as a name plus copied numbers, so these values must match the SWORD and
  // CHAIN records above.
  me.equippedWeapon = "SWORD";
  me.weaponDamage = 8;
  me.weaponBonus = 1;
  me.equippedArmor = "CHAIN";
  me.armorModifier = 3;
  Session s;
  Play(s, f, "LSWORD\r LCHAIN\r X");
  const CharacterRecord saved = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(saved.equippedWeapon, "");
  EXPECT_EQ(saved.weaponDamage, 0);
  EXPECT_EQ(saved.weaponBonus, 0);
  EXPECT_EQ(saved.equippedArmor, "");
  EXPECT_EQ(saved.armorModifier, 0);
  EXPECT_EQ(saved.weapons[2].name, "DAGGER");
  // Starts at 0 so that a sword missing from the room fails the check below.
  int swordDamage = 0;
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path())) {
    if (w.name == "SWORD" && w.location == 21) swordDamage = w.damage;
  }
  EXPECT_EQ(swordDamage, 8);
}

TEST(WorldItems, DropIntoAFullCatalogueKeepsTheItem) {
  Fixture f;
  f.NoRat();
  // Location 0 keeps the pebbles out of every room, but their names still mark all 150 records as
  // taken.
  for (int i = 1; i <= 150; ++i) f.Weapon(i, "PEBBLE", 0);
  f.me().weapons[1] = WeaponRecord{"SWORD", "FT", 0, 0, 8, 1, 4};
  Session s;
  Play(s, f, "LSWORD\r X");
  // Refused as silently as a name that is not carried.
  EXPECT_NE(s.out().find("Which item do you wish to drop?: SWORD\r\n\r\n\r\nYou are "),
            std::string::npos)
      << harness::Printable(s.out());
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.weapons[1].name, "SWORD");
  // The fixture never sets weightLeft, so 22 shows that the visit counts the carried sword's
  // weight of 4.
  EXPECT_EQ(me.weightLeft, 26 - 4);
  // No pebble may be overwritten to make room for the sword.
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path())) EXPECT_EQ(w.name, "PEBBLE");
}
