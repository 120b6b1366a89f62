// The world's options menu: its turn costs, equipping under the class rules
// and the ranged list, looking at an item, and erasing the character.
#include <string>
#include <vector>

#include "game/rules.h"
#include "tests/town_support.h"

using namespace world_test;
using town_test::FromUpTo;

namespace {

// Matched byte for byte, down to the two spaces after the last colon. The echo of the pressed key
// follows directly, so leaving at once reads kOptions + "Q\r\n", and a command that stays in the
// menu is followed by the whole text again.
const std::string kOptions =
    "         Kestrelby, Beyond Varnok Options\r\n"
    "         (E)quip Weapons + Armor\r\n"
    "         (U)se an Item\r\n"
    "         (Y)ell Word of Power/Invoke Item\r\n"
    "         (L)ook into adjacent rooms for Items/Monsters\r\n"
    "         (M)essage Base Menu\r\n"
    "         (S)earch for Secret Doors\r\n"
    "         (K)ill Yourself (Erase your Character)\r\n"
    "         (Q)uit to Main Game Menu\r\n"
    "\r\n"
    "Command: [E, K, L, U, S, M, Y, Q]:  ";
// Ends with its line, without a prompt, so the echoed key opens the next line: kEquip + "W\r\n".
const std::string kEquip =
    "Do you wish to equip...\r\n(A)rmor, (W)eapon, (R)anged Weapon, or (Q)uit\r\n";
// Starts with the echo of the Q that leaves the equip menu. Whatever its words say, the options
// menu comes next, which is why the tests expect kOptions after it and a second Q to get out.
const std::string kEquipLeft = "Q\r\n\r\nReturning to Main Game Menu\r\n\r\n";

// Holds copies of the screen text and the saved record, so a test can go on using them after the
// session inside InOptions is gone.
struct Visit {
  std::string options;  // from the first options menu to the room shown after it
  CharacterRecord me;
  std::string out;
};

// The caller stands in the market square; keys after O, then X.
Visit InOptions(Fixture& f, const std::string& keys) {
  // Done here for every visit; tests that call Play themselves have to do it on their own.
  f.NoRat();
  Session s;
  // The keys passed in must leave the options menu themselves, normally with a closing Q.
  // Otherwise the final X would be read by a menu and not by the world's command prompt.
  Play(s, f, "O" + keys + "X");
  Visit v;
  v.out = s.out();
  // The text is cut where the next room display begins, so it ends with the echo of the last Q and
  // its line end.
  v.options = FromUpTo(s.out(), kOptions, "\r\n\r\nYou are ");
  // The caller is the first user record. It is read back from the data files, so the tests check
  // what was saved and not only what was shown.
  v.me = harness::ReadUsers(s.dir.path()).at(0);
  return v;
}

// Builds a weapon with only the fields these tests care about. The casts are needed because brace
// initialisation refuses to narrow an int that is not a constant.
WeaponRecord Carried(const std::string& name, const std::string& classUsage, int damage, int bonus = 0) {
  return WeaponRecord{name, classUsage, 0, 0, static_cast<int16_t>(damage), static_cast<int16_t>(bonus), 1};
}

}  // namespace

TEST(WorldOptions, TheMenuAndTheTurnsEachCommandTakes) {
  struct Case {
    const char* name;
    std::string keys;
    int turns;
  };
  // L costs one turn and S two, so "LSQ" leaves 100 - 1 - 2 = 97. In "EQQ" and "MQQ" the first Q
  // leaves the inner menu and the second the options; in "U\rQ" an empty name ends the question.
  const std::vector<Case> cases = {
      {"look around", "LQ", 99},     {"search", "SQ", 98},        {"both", "LSQ", 97},
      {"equip", "EQQ", 100},         {"message base", "MQQ", 100}, {"an item", "U\rQ", 100},
      {"erase, but no", "KNQ", 100}, {"just leave", "Q", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const Visit v = InOptions(f, c.keys);
    EXPECT_EQ(v.me.turnsLeft, c.turns);
    // The 3 is the length of "Q\r\n". Whatever a command printed, the visit must end with one more
    // full menu and the Q that leaves it.
    EXPECT_EQ(v.options.substr(v.options.size() - (kOptions.size() + 3)), kOptions + "Q\r\n")
        << harness::Printable(v.out);
  }
  Fixture f;
  // Direction 6 is down, which the search has to name in its message. The plain cases above have
  // no such door, so this one gets a fixture of its own.
  f.Link(21, 6, 22, /*secret=*/true);
  const Visit v = InOptions(f, "SQ");
  EXPECT_EQ(v.options, kOptions + "S\r\nYOU FIND A SECRET DOOR TO THE Down\r\n" + kOptions + "Q\r\n")
      << harness::Printable(v.out);
}

TEST(WorldOptions, ASearchWithTheLastTurnEndsTheWorldOnceTheMenuIsLeft) {
  Fixture f;
  // The search takes two turns, 1 - 2 = -1, and the menu still accepts L, which brings the count
  // to -2. Running out of turns does not close the options menu.
  f.me().turnsLeft = 1;
  f.NoRat();
  Session s;
  // No X: leaving the menu with -1 turns ends the world by itself.
  Play(s, f, "OSLQ");
  const std::string& out = s.out();
  EXPECT_NE(out.find(kOptions + "L\r\n"), std::string::npos) << harness::Printable(out);
  // The world's prompt appears once, before the O. The options prompt reads "Command: [" and is
  // not counted here.
  EXPECT_EQ(Count(out, "Command [Help = ?]"), 1u);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.turnsLeft, -2);
}

// A typed name is tried against the carried weapons in slot order. A refusal for class does not
// stop the search, and a refused or unknown name leaves the equipped weapon as it was.
TEST(WorldOptions, EquippingWeaponsUnderTheClassRules) {
  struct Case {
    const char* name;
    int characterClass;
    std::vector<WeaponRecord> slots;
    std::string typed;
    std::string shown;  // after the W line, up to the next equip menu
    std::string equipped;
    int damage;
    int bonus;
  };
  const std::string head = "Items you have to Equip (For Weapon)\r\n";
  const std::string ask = "Enter Weapon to Equip:  ";
  // The list leaves out weapons that do no damage, yet a typed name can still reach them, as TORCH
  // shows. With two STAFFs the "F" one is refused to the mage and the "M" one behind it is taken,
  // giving 5 and 3. Class 0 matches no letter, so even "FTMC" refuses it. The lower-case "sword"
  // is echoed in capitals.
  const std::vector<Case> cases = {
      {"a fighter's sword", rules::kFighter, {Carried("DAGGER", "FTMC", 4), Carried("SWORD", "FT", 8, 1)},
       "sword", head + "DAGGER\r\nSWORD\r\n" + ask + "SWORD\r\nSWORD Equipped!\r\n", "SWORD", 8, 1},
      {"a thief refused a fighter's axe", rules::kThief,
       {Carried("DAGGER", "FTMC", 4), Carried("AXE", "F", 9, 2)}, "AXE",
       head + "DAGGER\r\nAXE\r\n" + ask + "AXE\r\nYour class cannot Equip/Support the AXE\r\n", "DAGGER", 4, 0},
      {"the refused one, then one the class may use", rules::kMagicUser,
       {Carried("DAGGER", "FTMC", 4), Carried("STAFF", "F", 9), Carried("STAFF", "M", 5, 3)}, "STAFF",
       head + "DAGGER\r\nSTAFF\r\nSTAFF\r\n" + ask +
           "STAFF\r\nYour class cannot Equip/Support the STAFF\r\nSTAFF Equipped!\r\n",
       "STAFF", 5, 3},
      {"a carried name that is not listed", rules::kFighter,
       {Carried("DAGGER", "FTMC", 4), Carried("TORCH", "FTMC", 0, 1)}, "TORCH",
       head + "DAGGER\r\n" + ask + "TORCH\r\nTORCH Equipped!\r\n", "TORCH", 0, 1},
      {"a name not carried is passed over in silence", rules::kFighter, {Carried("DAGGER", "FTMC", 4)},
       "MACE", head + "DAGGER\r\n" + ask + "MACE\r\n", "DAGGER", 4, 0},
      {"a class without a letter", 0, {Carried("DAGGER", "FTMC", 4)}, "DAGGER",
       head + "DAGGER\r\n" + ask + "DAGGER\r\nYour class cannot Equip/Support the DAGGER\r\n", "DAGGER", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.me().characterClass = static_cast<int16_t>(c.characterClass);
    // Carried slots are filled from index 1, so the first entry of a case lands in weapons[1].
    for (size_t k = 0; k < c.slots.size(); ++k) f.me().weapons[static_cast<int>(k + 1)] = c.slots[k];
    // Starting with the dagger in hand lets the refused cases prove that name and damage stay
    // untouched, rather than merely empty.
    f.me().equippedWeapon = "DAGGER";
    f.me().weaponDamage = 4;
    // The Enter closes the typed name, the first Q leaves the equip menu and the second the
    // options menu.
    const Visit v = InOptions(f, "EW" + c.typed + "\rQQ");
    EXPECT_EQ(v.options, kOptions + "E\r\n" + kEquip + "W\r\n" + c.shown + kEquip + kEquipLeft + kOptions +
                             "Q\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.equippedWeapon, c.equipped);
    EXPECT_EQ(v.me.weaponDamage, c.damage);
    EXPECT_EQ(v.me.weaponBonus, c.bonus);
  }
}

// With nothing to list, no name is asked for and the equip menu returns. The keys hold no name for
// that reason: a question would swallow the two Qs.
TEST(WorldOptions, WithOnlyHarmlessWeaponsTheListEndsAtOnce) {
  Fixture f;
  f.me().weapons[2] = Carried("TORCH", "FTMC", 0);
  const Visit v = InOptions(f, "EWQQ");
  EXPECT_EQ(v.options, kOptions + "E\r\n" + kEquip + "W\r\nItems you have to Equip (For Weapon)\r\n" + kEquip +
                           kEquipLeft + kOptions + "Q\r\n")
      << harness::Printable(v.out);
}

// Unlike the weapon list, a refusal here is followed by the line for armor not carried, since a
// refused piece does not count as found. Nothing is worn beforehand, so a failed attempt must
// leave the name empty and the modifier 0.
TEST(WorldOptions, EquippingArmor) {
  struct Case {
    const char* name;
    int characterClass;
    std::string typed;
    std::string shown;
    std::string equipped;
    int modifier;
  };
  const std::string head = "Armors you have to Equip:\r\nCHAIN\r\nROBE\r\nEnter Armor Name to Equip:  ";
  const std::vector<Case> cases = {
      {"a fighter's chain", rules::kFighter, "CHAIN", head + "CHAIN\r\nCHAIN Equipped!\r\n", "CHAIN", 3},
      {"a mage refused the chain", rules::kMagicUser, "CHAIN",
       head + "CHAIN\r\nYou class cannot Equip/Support the CHAIN\r\nYou do not have that Armor!\r\n", "", 0},
      {"a mage's robe", rules::kMagicUser, "ROBE", head + "ROBE\r\nROBE Equipped!\r\n", "ROBE", 1},
      {"armor not carried", rules::kFighter, "PLATE", head + "PLATE\r\nYou do not have that Armor!\r\n", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.me().characterClass = static_cast<int16_t>(c.characterClass);
    // The gap at slot 2 must not show in the list. "FC" has no M, which keeps the mage out of the
    // chain, and the last number is the modifier copied to the character: 3 here, 1 for the robe.
    f.me().armors[1] = ArmorRecord{"CHAIN", "FC", 0, 5, 3};
    f.me().armors[3] = ArmorRecord{"ROBE", "FTMC", 0, 1, 1};
    const Visit v = InOptions(f, "EA" + c.typed + "\rQQ");
    EXPECT_EQ(v.options, kOptions + "E\r\n" + kEquip + "A\r\n" + c.shown + kEquip + kEquipLeft + kOptions +
                             "Q\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.equippedArmor, c.equipped);
    EXPECT_EQ(v.me.armorModifier, c.modifier);
  }
}

// Three outcomes end in the same "do not have" line: an empty list, a name not carried and a
// refusal by class. The ranged weapon is kept in fields of its own, apart from the weapon in hand.
TEST(WorldOptions, TheRangedList) {
  struct Case {
    const char* name;
    std::vector<WeaponRecord> slots;
    std::string typed;  // empty: nothing is asked
    std::string shown;  // after the header, up to the next equip menu
    std::string equipped;
    int damage;
  };
  const std::string ask = "Enter Weapon to Equip:  ";
  const std::string none = "You do not have that Weapon!\r\n";
  // BOW BOW has a B at 0 with a W at 2 and a B at 4 with a W at 6, so it is listed twice. The list
  // does not limit the choice: DAGGER is missing from it and can still be equipped.
  const std::vector<Case> cases = {
      {"bows and slings, once each", {Carried("LONG BOW", "FT", 3, 1), Carried("DAGGER", "FTMC", 4),
                                      Carried("SLING", "FTMC", 2)},
       "LONG BOW", "LONG BOW\r\nSLING\r\n" + ask + "LONG BOW\r\nLONG BOW Equipped!\r\n", "LONG BOW", 3},
      {"a name listed once per matching place", {Carried("BOW BOW", "FT", 2)}, "BOW BOW",
       "BOW BOW\r\nBOW BOW\r\n" + ask + "BOW BOW\r\nBOW BOW Equipped!\r\n", "BOW BOW", 2},
      {"any carried weapon may be named", {Carried("SLING", "FT", 2), Carried("DAGGER", "FTMC", 4)},
       "DAGGER", "SLING\r\n" + ask + "DAGGER\r\nDAGGER Equipped!\r\n", "DAGGER", 4},
      {"nothing to shoot with", {Carried("DAGGER", "FTMC", 4), Carried("DART", "FTMC", 1)}, "", none, "", 0},
      // Only the letters count: B with W two places on.
      {"a bowl passes for a bow", {Carried("BOWL", "FTMC", 1)}, "BOWL",
       "BOWL\r\n" + ask + "BOWL\r\nBOWL Equipped!\r\n", "BOWL", 1},
      {"a name not carried", {Carried("SLING", "FT", 2)}, "BOW", "SLING\r\n" + ask + "BOW\r\n" + none, "", 0},
      {"refused by the class", {Carried("CROSSBOW", "T", 5)}, "CROSSBOW",
       "CROSSBOW\r\n" + ask + "CROSSBOW\r\nYour class cannot Equip/Support the CROSSBOW\r\n" + none, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    for (size_t k = 0; k < c.slots.size(); ++k) f.me().weapons[static_cast<int>(k + 1)] = c.slots[k];
    // When nothing is listed no question comes, so not even an Enter may be sent.
    const std::string typed = c.typed.empty() ? "" : c.typed + "\r";
    const Visit v = InOptions(f, "ER" + typed + "QQ");
    EXPECT_EQ(v.options, kOptions + "E\r\n" + kEquip + "R\r\nItems you have to Equip (For Ranged Weapon)\r\n" +
                             c.shown + kEquip + kEquipLeft + kOptions + "Q\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.equippedMissile, c.equipped);
    EXPECT_EQ(v.me.missileDamage, c.damage);
  }
}

// This list shows every carried weapon, the harmless TORCH included, and skips the empty slots
// between. A name that is not found returns to the menu without a pause, so no key is sent for
// one.
TEST(WorldOptions, LookingAtAnItemNotCarried) {
  Fixture f;
  f.me().weapons[1] = Carried("DAGGER", "FTMC", 4);
  f.me().weapons[4] = Carried("TORCH", "FTMC", 0);
  const Visit v = InOptions(f, "Usword\rQ");
  EXPECT_EQ(v.options, kOptions + "U\r\nDAGGER\r\nTORCH\r\nWhich Weapon do you want to look at:  SWORD\r\n"
                                  "YOU DONT HAVE THAT ITEM!\r\n" + kOptions + "Q\r\n")
      << harness::Printable(v.out);
}

TEST(WorldOptions, ErasingTheCharacterReturnsItsItemsAndEndsTheVisit) {
  Fixture f;
  f.NoRat();
  // A reference into the fixture, read again at the end as the record of what was carried before
  // the erasure.
  CharacterRecord& me = f.me();
  me.weapons[1] = WeaponRecord{"DAGGER", "FTMC", 0, 0, 4, 0, 1};
  me.weapons[3] = WeaponRecord{"RUNED SWORD", "FT", 7, 0, 8, 2, 4};
  me.weapons[8] = WeaponRecord{"SLING", "FT", 0, 0, 2, 1, 1};
  me.armors[2] = ArmorRecord{"CHAIN", "F", 0, 6, 3};
  me.spells[1] = SpellSlot{"MAGIC MISSLE", "A1", 1};
  me.questState = 1;
  me.questCounter = 4;
  me.equippedWeapon = "RUNED SWORD";
  me.gold = 500;
  Session s;
  // Copied once the setup is complete, to show at the end that erasing a character leaves the
  // monster file as it was.
  const std::vector<MonsterRecord> monstersBefore = f.world.monsters;
  Play(s, f, "OKY" + kPad + "QX");
  const std::string& out = s.out();
  EXPECT_NE(out.find(kOptions + "K\r\nARE YOU SURE YOU WANT TO ERASE YOUR CHARACTER? [Y/N]: Y\r\n"
                                "Erasing Character\r\nUpdating Game Information\r\n"),
            std::string::npos)
      << harness::Printable(out);
  // The program ends right there: no menu, no farewell screen.
  EXPECT_EQ(out.substr(out.size() - 27), "Updating Game Information\r\n");
  EXPECT_EQ(s.result.exitCode, 0);

  // The record keeps its place in the file and is reset: level goes back to 1, the other fields
  // checked here to zero or empty.
  const CharacterRecord erased = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(erased.bbsAlias, "");
  EXPECT_EQ(erased.alias, "");
  EXPECT_EQ(erased.equippedWeapon, "");
  EXPECT_EQ(erased.level, 1);
  EXPECT_EQ(erased.gold, 0);
  EXPECT_EQ(erased.turnsLeft, 0);
  EXPECT_EQ(erased.location, 0);
  EXPECT_EQ(erased.questState, 0);
  EXPECT_EQ(erased.questCounter, 0);
  EXPECT_EQ(erased.characterClass, 0);
  for (const WeaponRecord& w : erased.weapons) EXPECT_EQ(w, WeaponRecord{});
  for (const ArmorRecord& a : erased.armors) EXPECT_EQ(a, ArmorRecord{});
  for (const SpellSlot& sp : erased.spells) EXPECT_EQ(sp, SpellSlot{});

  // The minimal world's dagger holds weapon record 1: the three carried
  // weapons take records 2-4 in slot order, the chain armor record 2.
  const std::vector<WeaponRecord> weapons = harness::ReadWeapons(s.dir.path());
  // The vector counts from 0, so at(1) to at(3) are records 2 to 4.
  const std::vector<WeaponRecord> returned = {weapons.at(1), weapons.at(2), weapons.at(3)};
  const std::vector<WeaponRecord> carried = {me.weapons[1], me.weapons[3], me.weapons[8]};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(carried[i].name);
    EXPECT_GE(returned[i].location, 1);
    EXPECT_LE(returned[i].location, 2500);
    // The room an item lands in is not known beforehand, so only its range is checked. Copying it
    // into the expected record lets one comparison cover every other field.
    WeaponRecord expected = carried[i];
    expected.location = returned[i].location;
    EXPECT_EQ(returned[i], expected);
  }
  // Record 5 must still be empty: three weapons carried, three records used.
  EXPECT_EQ(weapons.at(4), WeaponRecord{});
  const std::vector<ArmorRecord> armors = harness::ReadArmors(s.dir.path());
  EXPECT_EQ(armors.at(1).name, "CHAIN");
  EXPECT_EQ(armors.at(1).classUsage, "F");
  EXPECT_EQ(armors.at(1).weight, 6);
  EXPECT_EQ(armors.at(1).modifier, 3);
  EXPECT_GE(armors.at(1).location, 1);
  EXPECT_LE(armors.at(1).location, 2500);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()), monstersBefore);
}

TEST(WorldOptions, ErasingIntoFullCataloguesLosesTheItemsButStillEnds) {
  Fixture f;
  f.NoRat();
  // Fills all 150 records of both catalogues. The items lie in room 0, yet their names alone keep
  // the records taken.
  for (int i = 1; i <= 150; ++i) {
    f.Weapon(i, "PEBBLE", 0);
    f.Armor(i, "RAG", 0);
  }
  f.me().weapons[1] = WeaponRecord{"SWORD", "FT", 0, 0, 8, 1, 4};
  f.me().armors[1] = ArmorRecord{"CHAIN", "F", 0, 6, 3};
  Session s;
  Play(s, f, "OKYQX");
  EXPECT_EQ(s.result.exitCode, 0);
  // Covers every record in the file, so a sword written over a pebble or added behind the last one
  // would fail.
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path())) EXPECT_EQ(w.name, "PEBBLE");
  for (const ArmorRecord& a : harness::ReadArmors(s.dir.path())) EXPECT_EQ(a.name, "RAG");
  const CharacterRecord erased = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(erased.bbsAlias, "");
  EXPECT_EQ(erased.weapons[1], WeaponRecord{});
}

// The weapon's third field picks the text: 0 gives the plain line, 1 an inscription.
TEST(WorldOptions, LookingAtACarriedItemShowsItsInscription) {
  struct Case {
    int special;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {0, "It is just a normal RUNED SWORD\r\n"},
      {1, "The words Yado Xor Lor are inscribed on the RUNED SWORD\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.special);
    Fixture f;
    f.me().weapons[1] = Carried("DAGGER", "FTMC", 4);
    f.me().weapons[2] = WeaponRecord{"RUNED SWORD", "FT", static_cast<int16_t>(c.special), 0, 8, 1, 4};
    // The space answers the pause that follows a found item; without it the Q would be spent
    // there.
    const Visit v = InOptions(f, "URUNED SWORD\r Q");
    EXPECT_EQ(v.options, kOptions + "U\r\nDAGGER\r\nRUNED SWORD\r\nWhich Weapon do you want to look at:  "
                                    "RUNED SWORD\r\n" + c.shown + town_test::kPause + kOptions + "Q\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.turnsLeft, 100);
  }
}

TEST(WorldOptions, WordsOfPowerAreSpokenFromTheMenuForNoTurn) {
  Fixture f;
  // The sword is only carried and never equipped by this test, which is enough for its words to
  // work.
  f.me().weapons[1] = WeaponRecord{"RUNED SWORD", "FT", 6, 0, 8, 1, 4};  // Ris Jal: Knock
  // The words are typed as their initials, RJ for Ris Jal, and the space answers the pause after
  // the spell.
  const Visit v = InOptions(f, "YRJ\r Q");
  EXPECT_NE(v.options.find(kOptions + "Y\r\n"), std::string::npos) << harness::Printable(v.out);
  EXPECT_NE(v.options.find("You cast Knock!\r\n" + town_test::kPause + kOptions + "Q\r\n"), std::string::npos)
      << harness::Printable(v.out);
  EXPECT_EQ(v.me.turnsLeft, 100);
}
