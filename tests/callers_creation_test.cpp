// New and returning callers: character lookup, the creation dialogue and
// what reaches users.dat, run as whole door_game visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "callers_records.h"
#include "callers_visit.h"
#include "data/character.h"
#include "game/visit/character_creation.h"
#include "harness/harness.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;

// Slots are counted from 1 in these tests but lie in users.dat from offset 0, so slot s starts at
// (s - 1) * kRecord; slot 3 runs from 2 * kRecord up to 3 * kRecord.
constexpr size_t kRecord = kCharacterLayout.size;

// The layout is bound as a template argument, so a test names just the file bytes, the slot (from
// 1) and the field.
constexpr auto I16At = records::I16At<kCharacterLayout>;
constexpr auto StrAt = records::StrAt<kCharacterLayout>;
using records::Count;

// Field `field` of known spell k (from 1) of slot `slot`.
std::string SpellText(const std::string& u, int slot, int k, std::string_view field) {
  // Spell k counts from 1 while the array element given to Inside counts from 0: spell 5 is
  // element 4.
  return records::TextIn<kCharacterLayout>(
      u, slot, Inside(kCharacterLayout["spells"], static_cast<size_t>(k - 1), kSpellLayout[field]));
}

// Every value one roll shows, in the order of the lines.
struct ShownRoll {
  // A spellPoints of -1 means the roll showed no such line, which keeps it apart from a line
  // showing 0.
  int strength = 0, intelligence = 0, wisdom = 0, dexterity = 0, constitution = 0;
  int gold = 0, hitPoints = 0, armorClass = 0, spellPoints = -1, characterClass = 0;
};

// The number that follows `label` at `at`, moving `at` past its line;
// false when the line there is not that label.
bool ReadShown(const std::string& t, size_t& at, const std::string& label, int& value) {
  // A label that does not match leaves both at and value untouched, so the caller can try another
  // label at the same place. RollsIn depends on that for the optional spell points line.
  if (t.compare(at, label.size(), label) != 0) return false;
  size_t end = t.find("\r\n", at);
  if (end == std::string::npos) return false;
  // std::stoi throws when no number follows the label, so a garbled line ends the test with an
  // exception instead of a wrong value.
  value = std::stoi(t.substr(at + label.size(), end - at - label.size()));
  // Skips the two bytes of the line end. The result is at most the length of the text, so the next
  // compare stays in range even after the last line.
  at = end + 2;
  return true;
}

// Collects the complete rolls of a transcript in the order shown. A roll counts only when its
// lines follow one another directly from strength to class; a roll cut off halfway is dropped, so
// the size checks in the tests also check that each expected roll was shown whole.
std::vector<ShownRoll> RollsIn(const std::string& t) {
  std::vector<ShownRoll> rolls;
  for (size_t at = t.find("Strength:  "); at != std::string::npos; at = t.find("Strength:  ", at)) {
    ShownRoll r;
    bool ok = ReadShown(t, at, "Strength:  ", r.strength) && ReadShown(t, at, "Intelligence:  ", r.intelligence) &&
              ReadShown(t, at, "Wisdom:  ", r.wisdom) && ReadShown(t, at, "Dexterity:  ", r.dexterity) &&
              ReadShown(t, at, "Constitution:  ", r.constitution) && ReadShown(t, at, "Gold:  ", r.gold) &&
              ReadShown(t, at, "Hit Points:  ", r.hitPoints) && ReadShown(t, at, "Armor Class:  ", r.armorClass);
    // Fighters and thieves get no spell points line. The failed read has not moved at, so the
    // class line is then read from the same place.
    if (ok && !ReadShown(t, at, "Spell Points:  ", r.spellPoints)) r.spellPoints = -1;
    ok = ok && ReadShown(t, at, "CLASS:  ", r.characterClass);
    // After a good roll at already stands past its class line. After a bad one it must move by at
    // least one, or the search could find the same label again without end.
    if (ok) rolls.push_back(r);
    else ++at;
  }
  return rolls;
}

// The armor class of a new character: no armor, the dexterity adjustment.
int ArmorClassFromDexterity(int dexterity) {
  // The expected value comes from the game's own ArmorClassFor, so the tests check that shown and
  // stored numbers agree with that function; they do not pin down its figures.
  CharacterRecord c;
  c.dexterity = static_cast<int16_t>(dexterity);
  ArmorClassFor(c);
  return c.armorClass;
}

// GoogleTest builds a new fixture object for each test, so every test has its own directory and
// world and the order of the tests does not matter. The usual course is WriteUsers when other
// characters are needed, then Visit, then Users to look at what was saved.
class CallerVisit : public ::testing::Test {
 protected:
  void SetUp() override { WriteMinimalWorld(dir.path()); }

  // Call this after SetUp and before Visit, since it replaces the users.dat that the minimal world
  // brought.
  void WriteUsers(const std::vector<CharacterRecord>& users) { WriteUsersFile(dir.File(kUsersFile), users); }

  // keys is everything the caller types during the visit. Each prompt takes its answer from the
  // front, so one key too many or too few shifts every answer after it.
  harness::RunResult Visit(const std::string& alias, const std::string& keys, bool ansi = false) {
    return VisitAs(dir.path(), alias, keys, ansi);
  }

  // Reads the file anew on each call; to compare before and after, keep the earlier result in a
  // variable.
  std::string Users() { return harness::ReadFile(dir.path(), kUsersFile); }

  harness::ScratchDir dir;
};

// Opening pause, name by B, no instructions, class, no race information,
// race, the pause after it, alignment.
std::string CreationKeys(char classKey, char raceKey, char alignmentKey) {
  // The leading std::string is needed: a literal plus a char would be pointer arithmetic. The keys
  // stop at the question whether to keep the stats, so callers add N for each reroll and then Y.
  // For C, H and G the result is " B NCNH G".
  return std::string(" B N") + classKey + "N" + raceKey + " " + alignmentKey;
}

// The rolled numbers are not known beforehand, so the dialogue is compared in two pieces around
// them. The numbers are then read from the screen and used as the expected values for the saved
// record. After the creation keys, Y keeps the first roll, 9 is refused, 5 picks the spell and Q
// leaves.
TEST_F(CallerVisit, NewClericIsCreatedAndSavedFieldByField) {
  // A first-spell choice outside 1-6 is asked again.
  auto r = Visit("Mixed Case", CreationKeys('C', 'H', 'G') + "Y" + "9\r5\rQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  const std::string& t = r.transcript;

  // The whole dialogue up to the first roll, then from the roll's last line
  // to the end of the visit.
  EXPECT_EQ(harness::Readable(harness::Between(t, "Hello new user!", "Strength:  ")),
            " Welcome to Kestrelby!\n"
            "Would you like to use your (B)bs name or an (A)lias?B\n"
            "The Following Instructions contain information about the classes\n"
            "You are about to Choose from, and the General Game Itself\n"
            "Would You like To see the Instructions? [Y/N]: N\n"
            "Please Enter a Class\n"
            "(F)ighter:  Specializes in Battle, No Magic. 2ndlv. 1000xp\n"
            "(M)agic User:  Uses Spells + Stalves. MAGIC! 2ndlv. 1250xp\n"
            "(C)leric: NonBladed Weapons/Healing Spells.  2ndlv.  750xp\n"
            "(T)hief: PickPockets, PickLocks, Backstab.   2ndlv.  625xp\n"
            "C\n"
            "Would you like Information About the Races?! [Y/N]:\n"
            "N\n"
            "Enter a Race\n"
            "(H)uman:             No Mondifiers\n"
            "(D)warven:           +1 Strength     /  -1 Constitution\n"
            "(E)lven:             +1 Dexterity    /  -1 Constitution\n"
            "(G)nomish\\Halfling:  +1 Wisdom       /  -1 Intelligence\n"
            "(O)rk-Half:          +1 Str & Dex    /  -1 Con & Int\n"
            "(L)and Crab:         +1 Intelligence /  -1 Strength\n"
            "H\n"
            "\n"
            "{PAUSE}Please Choose an Alignment:\n"
            "(G)ood\n"
            "(N)eutral\n"
            "(E)vil\n"
            "G\n"
            "Mixed Case\n")
      << Printable(t);
  EXPECT_EQ(harness::Readable(harness::Between(t, "CLASS:  ", "Exiting Program")),
            "4\n"
            "Do you want to Keep these Stats? [Y/N]:  Y\n"
            "1) CURE LIGHT WOUNDS\n"
            "2) LIGHT\n"
            "3) CURSE\n"
            "4) PROTECTION FROM EVIL\n"
            "5) DETECT MAGIC\n"
            "6) TURN UNDEAD\n"
            "Which 1st Level Spell would you like? [1-6]:  9\n"
            "Which 1st Level Spell would you like? [1-6]:  5\n"
            "-- Kestrelby main menu (mmenuv20.txt) --\n"
            "Command [N, I, D, U, L, E, V, X, M, ?, Q]: Q\n");
  EXPECT_EQ(Count(t, "Which 1st Level Spell would you like? [1-6]:  "), 2u);
  EXPECT_NE(t.find("Exiting Program, Returning to BBS"), std::string::npos);

  auto rolls = RollsIn(t);
  ASSERT_EQ(rolls.size(), 1u) << Printable(t);
  const ShownRoll& kept = rolls[0];
  EXPECT_EQ(kept.characterClass, 4);
  // This also fails when a cleric is shown no spell points line, because the value would then
  // still be -1.
  ASSERT_GE(kept.spellPoints, 1);

  std::string u = Users();
  // The file holds all 25 slots even with a single character in it, so the offsets used by the
  // field readers are valid for every slot.
  ASSERT_EQ(u.size(), kRecord * 25);
  EXPECT_EQ(StrAt(u, 1, "bbsAlias"), "Mixed Case");    // bbsAlias, as the BBS gives it
  EXPECT_EQ(StrAt(u, 1, "alias"), "Mixed Case");   // alias: B keeps the case
  EXPECT_EQ(StrAt(u, 1, "equippedWeapon"), "");             // equippedWeapon
  EXPECT_EQ(StrAt(u, 1, "equippedArmor"), "");             // equippedArmor
  EXPECT_EQ(StrAt(u, 1, "equippedMissile"), "");            // equippedMissile
  EXPECT_EQ(I16At(u, 1, "experience"), 0);                 // experience
  EXPECT_EQ(I16At(u, 1, "gold"), kept.gold);
  // Gold comes in tens, from 3 * 10 = 30 to 18 * 10 = 180.
  EXPECT_EQ(kept.gold % 10, 0);
  EXPECT_GE(kept.gold, 30);
  EXPECT_LE(kept.gold, 180);
  EXPECT_EQ(I16At(u, 1, "strength"), kept.strength);
  EXPECT_EQ(I16At(u, 1, "intelligence"), kept.intelligence);
  EXPECT_EQ(I16At(u, 1, "wisdom"), kept.wisdom);
  EXPECT_EQ(I16At(u, 1, "dexterity"), kept.dexterity);
  EXPECT_EQ(I16At(u, 1, "constitution"), kept.constitution);
  EXPECT_EQ(I16At(u, 1, "armorClass"), kept.armorClass);
  EXPECT_EQ(kept.armorClass, ArmorClassFromDexterity(kept.dexterity));
  EXPECT_EQ(I16At(u, 1, "hitPoints"), kept.hitPoints);    // hitPoints
  // One rolled value fills both fields, so a new character starts unhurt; the spell points below
  // follow the same rule.
  EXPECT_EQ(I16At(u, 1, "maxHitPoints"), kept.hitPoints);    // maxHitPoints
  EXPECT_GE(kept.hitPoints, 1);
  EXPECT_EQ(I16At(u, 1, "weaponDamage"), 0);                 // weaponDamage
  EXPECT_EQ(I16At(u, 1, "armorModifier"), 0);                 // armorModifier
  EXPECT_EQ(I16At(u, 1, "weaponBonus"), 0);                 // weaponBonus
  EXPECT_EQ(I16At(u, 1, "turnsLeft"), 100);               // turnsLeft
  EXPECT_EQ(I16At(u, 1, "location"), 21);                // location: a human starts in 21
  EXPECT_EQ(I16At(u, 1, "spellPoints"), kept.spellPoints);
  EXPECT_EQ(I16At(u, 1, "maxSpellPoints"), kept.spellPoints);  // maxSpellPoints
  EXPECT_EQ(I16At(u, 1, "characterClass"), 4);                 // characterClass
  EXPECT_EQ(I16At(u, 1, "race"), 1);                 // race
  EXPECT_EQ(I16At(u, 1, "level"), 1);                 // level, as the free slot held it
  // The bonuses come from the kept, already modified abilities. With both bonuses at 0 the
  // capacity is 2 + 23 = 25.
  int capacity = 2 + 23 + CapacityBonusFor(kept.strength) + CapacityBonusFor(kept.constitution);
  EXPECT_EQ(I16At(u, 1, "weightCapacity"), capacity);          // weightCapacity
  EXPECT_EQ(I16At(u, 1, "weightLeft"), capacity);          // weightLeft: nothing carried
  EXPECT_EQ(StrAt(u, 1, "alignment"), "GOOD");
  // These element numbers start at 0, unlike the spell numbers below, which SpellText takes from
  // 1.
  for (size_t k = 0; k < 8; ++k)
    EXPECT_EQ(records::TextIn<kCharacterLayout>(u, 1, Inside(kCharacterLayout["weapons"], k, kWeaponLayout["name"])),
              "");
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(records::TextIn<kCharacterLayout>(u, 1, Inside(kCharacterLayout["armors"], k, kArmorLayout["name"])),
              "");
  // A learned spell goes into the slot of its own number, not into the first free one: choice 5
  // fills slot 5 and leaves slots 1 to 4 empty.
  for (int k = 1; k <= 22; ++k) {
    if (k == 5) {
      EXPECT_EQ(SpellText(u, 1, k, "name"), "DETECT MAGIC");
      EXPECT_EQ(SpellText(u, 1, k, "code"), "A5");
      EXPECT_EQ(records::NumberIn<kCharacterLayout>(
                    u, 1, Inside(kCharacterLayout["spells"], 4, kSpellLayout["spellNumber"])),
                5);
    } else {
      EXPECT_EQ(SpellText(u, 1, k, "name"), "") << "spell slot " << k;
    }
  }
  // An empty bbsAlias marks a free slot, so this shows that the visit created exactly one
  // character.
  for (int s = 2; s <= 25; ++s) EXPECT_EQ(StrAt(u, s, "bbsAlias"), "") << "slot " << s;
}

TEST(NewCharacterRolls, ConstitutionAdjustsTheHitDie) {
  // Each row is a constitution and its adjustment, taken at both ends of the bands: 3 to 5 gives
  // -1, 6 to 12 gives 0, 13 to 15 gives 1, 16 and 17 give 2, 18 to 20 give 3, 21 to 24 give 4, and
  // 25 gives 5. Values outside 3 to 25, such as 2, 26 and -4, give 0.
  const int rows[][2] = {{2, 0},  {3, -1}, {5, -1}, {6, 0},  {12, 0}, {13, 1}, {15, 1}, {16, 2},
                         {17, 2}, {18, 3}, {20, 3}, {21, 4}, {24, 4}, {25, 5}, {26, 0}, {-4, 0}};
  for (const auto& row : rows) EXPECT_EQ(ConstitutionAdjustment(row[0]), row[1]) << "constitution " << row[0];
}

// The race is chosen before any roll and draws nothing itself, so with the
// same seed every race rolls the same dice as a human: the shown values
// differ from the human's by exactly the race's modifiers, and the hit
// points by the constitution adjustment of the modified constitution.
TEST_F(CallerVisit, RaceModifiersShiftTheSameRollsExactly) {
  // The modifiers stand here in the order strength, dexterity, constitution, intelligence, wisdom,
  // which is not the order of ShownRoll; keep to it when adding a row.
  struct Case {
    char key;
    int race, room;
    int str, dex, con, intel, wis;
  };
  // The human must stay first, because its rolls are the yardstick for every later row. The
  // half-ork row, for example, expects one more strength and dexterity and one less constitution
  // and intelligence than the human had.
  const Case cases[] = {{'H', 1, 21, 0, 0, 0, 0, 0},     {'D', 2, 2543, 1, 0, -1, 0, 0},
                        {'E', 3, 513, 0, 1, -1, 0, 0},   {'G', 4, 2604, 0, 0, 0, -1, 1},
                        {'O', 5, 2497, 1, 1, -1, -1, 0}, {'L', 6, 1118, -1, 0, 0, 1, 0}};
  std::vector<ShownRoll> human;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The starting rooms lie far beyond the minimal world's rooms.
    WorldFiles world = MinimalWorld();
    // 2604, the gnome's start room, is the highest in the table, so this size holds the start
    // rooms of all six races and nobody is moved to the town.
    world.rooms.resize(2604);
    // The world is written again for each race so that RACER is a new caller each time. A
    // character left from the previous race would be found again, and no dice would be rolled.
    WriteWorld(dir.path(), world);
    // A fighter, rolled eight times: no spell prompt, no spell points line.
    auto r = Visit("RACER", CreationKeys('F', c.key, 'N') + "NNNNNNNY" + "Q");
    ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find("Spell Points:"), std::string::npos);
    EXPECT_EQ(r.transcript.find("Which 1st Level Spell"), std::string::npos);
    auto rolls = RollsIn(r.transcript);
    // The first roll comes unasked and each of the seven N answers brings another, which makes
    // eight. This has to be an ASSERT, since the loop below pairs the rolls with the human's by
    // index.
    ASSERT_EQ(rolls.size(), 8u) << Printable(r.transcript);
    if (c.race == 1) human = rolls;
    // Guards the indexing of human should the human row ever be moved or yield no rolls.
    ASSERT_EQ(human.size(), 8u);
    for (size_t i = 0; i < rolls.size(); ++i) {
      SCOPED_TRACE(i);
      const ShownRoll& h = human[i];
      const ShownRoll& x = rolls[i];
      EXPECT_EQ(x.strength, h.strength + c.str);
      EXPECT_EQ(x.dexterity, h.dexterity + c.dex);
      EXPECT_EQ(x.constitution, h.constitution + c.con);
      EXPECT_EQ(x.intelligence, h.intelligence + c.intel);
      EXPECT_EQ(x.wisdom, h.wisdom + c.wis);
      EXPECT_EQ(x.gold, h.gold);
      EXPECT_EQ(x.armorClass, ArmorClassFromDexterity(x.dexterity));
      // The die roll behind the human's hit points, when it can be told.
      int adjust = ConstitutionAdjustment(h.constitution);
      // Hit points never fall below 1. With an adjustment of -1, a shown 1 may come from a die of
      // 1 raised to the minimum or from a die of 2, so that case is skipped. Any other adjustment
      // lets the die be worked out exactly.
      if (adjust != -1 || h.hitPoints > 1) {
        // Take a human with constitution 13 and 6 hit points: the adjustment is 1, so the die was
        // 5. The dwarf of the same roll has constitution 12, an adjustment of 0, and must show 5.
        int die = h.hitPoints - adjust;
        ASSERT_GE(die, 1);
        ASSERT_LE(die, 8);
        // The minimum matters when the modifier crosses into a lower band: a human constitution of
        // 6 becomes 5, the adjustment becomes -1, and a die of 1 gives 1 rather than 0.
        EXPECT_EQ(x.hitPoints, std::max(1, die + ConstitutionAdjustment(x.constitution)));
      }
    }
    std::string u = Users();
    EXPECT_EQ(I16At(u, 1, "race"), c.race);
    EXPECT_EQ(I16At(u, 1, "location"), c.room);
    // Y answered the eighth roll, so the stored values must be those of the last roll and not of
    // an earlier one.
    EXPECT_EQ(I16At(u, 1, "constitution"), rolls.back().constitution);
    EXPECT_EQ(StrAt(u, 1, "alignment"), "NEUTRAL");
  }
}

TEST_F(CallerVisit, EveryRerollRollsEveryValueAgain) {
  // A magic user, so the spell points are shown; nine rerolls, then keep.
  auto r = Visit("REROLLER", CreationKeys('M', 'H', 'E') + "NNNNNNNNNY" + "1\rQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  auto rolls = RollsIn(r.transcript);
  ASSERT_EQ(rolls.size(), 10u) << Printable(r.transcript);
  // True as soon as one roll differs from the first. Dice may repeat, so single rerolls are not
  // required to differ; a value rolled once and then reused for all ten would be caught.
  auto varies = [&](auto field) {
    for (const ShownRoll& roll : rolls)
      if (field(roll) != field(rolls[0])) return true;
    return false;
  };
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.strength; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.intelligence; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.wisdom; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.dexterity; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.constitution; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.gold; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.hitPoints; }));
  EXPECT_TRUE(varies([](const ShownRoll& x) { return x.spellPoints; }));
  for (const ShownRoll& roll : rolls) {
    // A human has no modifiers, so the plain range of the dice, 3 to 18, applies to the shown
    // strength.
    EXPECT_GE(roll.strength, 3);
    EXPECT_LE(roll.strength, 18);
    EXPECT_GE(roll.spellPoints, 1);
    EXPECT_LE(roll.spellPoints, 8);
    // Magic user: d4, and a weak constitution never takes the last point.
    EXPECT_GE(roll.hitPoints, 1);
    // The most a human magic user can get is a die of 4 plus the adjustment of 3 for constitution
    // 18, which is 7.
    EXPECT_LE(roll.hitPoints, 4 + 3);
    EXPECT_EQ(roll.characterClass, 2);
  }
  // The last roll is the one kept.
  std::string u = Users();
  const ShownRoll& kept = rolls.back();
  EXPECT_EQ(I16At(u, 1, "strength"), kept.strength);
  EXPECT_EQ(I16At(u, 1, "constitution"), kept.constitution);
  EXPECT_EQ(I16At(u, 1, "gold"), kept.gold);
  EXPECT_EQ(I16At(u, 1, "hitPoints"), kept.hitPoints);
  EXPECT_EQ(I16At(u, 1, "spellPoints"), kept.spellPoints);
  EXPECT_EQ(SpellText(u, 1, 1, "name"), "MAGIC MISSLE");
  EXPECT_EQ(SpellText(u, 1, 1, "code"), "A1");
  EXPECT_EQ(StrAt(u, 1, "alignment"), "EVIL");
}

// The first caller types a lower-case alias, answers Y to both offers of information with two
// spaces for the pauses, and becomes a human thief. The second presses only Enter at the alias
// prompt.
TEST_F(CallerVisit, TypedAliasIsUpperCasedAndAnEmptyOneBecomesTheBbsAlias) {
  // This caller also reads both instruction screens, each between two pauses.
  auto r = Visit("Caller One", " Asir galahad\r" + std::string("Y  ") + "T" + "Y  " + "H " + "GYQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  // The prompt is five characters long and is wiped by five rounds of backspace, space, backspace.
  // Both screens are compared with these bytes included, which fixes where the pauses fall.
  const std::string pause = "(-*-)\b \b\b \b\b \b\b \b\b \b";
  EXPECT_NE(r.transcript.find("Would You like To see the Instructions? [Y/N]: Y\r\n"
                              "About to Write User Instructions:\r\n" + pause +
                              "How to play Kestrelby (userinfo.v20)\r\n" + pause + "Please Enter a Class\r\n"),
            std::string::npos)
      << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Would you like Information About the Races?! [Y/N]:\r\nY\r\n"
                              "About to Write RACE Instructions\r\n" + pause +
                              "The races of Kestrelby (races.ans)\r\n" + pause + "Enter a Race\r\n"),
            std::string::npos);
  std::string u = Users();
  EXPECT_EQ(StrAt(u, 1, "bbsAlias"), "Caller One");
  EXPECT_EQ(StrAt(u, 1, "alias"), "SIR GALAHAD");
  EXPECT_EQ(I16At(u, 1, "characterClass"), 3);  // thief
  // A thief's spell points are rolled and kept although never shown.
  EXPECT_EQ(r.transcript.find("Spell Points:"), std::string::npos);
  // The range is checked on the record because the transcript gives no value to compare with.
  EXPECT_GE(I16At(u, 1, "spellPoints"), 1);
  EXPECT_LE(I16At(u, 1, "spellPoints"), 8);
  EXPECT_EQ(I16At(u, 1, "maxSpellPoints"), I16At(u, 1, "spellPoints"));

  // A fresh world frees slot 1 again, so the second caller is also found there.
  WriteMinimalWorld(dir.path());
  r = Visit("Caller Two", " A\rNTNH GYQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  u = Users();
  // The BBS alias stands in with its own upper and lower case; only a typed alias is upper-cased.
  EXPECT_EQ(StrAt(u, 1, "alias"), "Caller Two");
}

TEST_F(CallerVisit, AliasOfAnotherCharacterIsRefusedAtCreation) {
  std::vector<CharacterRecord> users(25, BlankCharacter());
  users[0] = harness::MakeCharacter("Old Hand");
  users[0].alias = "GRIMBOLD";
  WriteUsers(users);
  // Both the other character's alias and its BBS alias count, ignoring case.
  auto r = Visit("Newcomer", " Agrimbold\rold hand\rTHORIN\rNFNH GYQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(Count(r.transcript, "Another character already bears that name!"), 2u) << Printable(r.transcript);
  // One prompt for the first try and one after each of the two refusals.
  EXPECT_EQ(Count(r.transcript, "Enter an Alias, from 1-25 chars:  "), 3u);
  std::string u = Users();
  // Slot 1 is taken, so the newcomer gets slot 2, and the character whose names were refused keeps
  // its own.
  EXPECT_EQ(StrAt(u, 2, "bbsAlias"), "Newcomer");
  EXPECT_EQ(StrAt(u, 2, "alias"), "THORIN");
  EXPECT_EQ(StrAt(u, 1, "alias"), "GRIMBOLD");
}

// The clash is between the caller's BBS alias and the other character's game alias. Returning
// callers are looked up by bbsAlias, so Newcomer is still a new user here and is not taken for Old
// Hand, yet may not use the name.
TEST_F(CallerVisit, BbsNameOfAnotherCharacterSendsTheCallerToChooseAnAlias) {
  std::vector<CharacterRecord> users(25, BlankCharacter());
  users[0] = harness::MakeCharacter("Old Hand");
  users[0].alias = "NEWCOMER";
  WriteUsers(users);
  auto r = Visit("Newcomer", " BTHORIN\rNFNH GYQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Would you like to use your (B)bs name or an (A)lias?B\r\n"
                              "Another character already bears that name!\r\n"
                              "Enter an Alias, from 1-25 chars:  THORIN\r\n"),
            std::string::npos)
      << Printable(r.transcript);
  std::string u = Users();
  // Only the name shown in the game had to change; the record is still keyed by the caller's own
  // BBS alias.
  EXPECT_EQ(StrAt(u, 2, "bbsAlias"), "Newcomer");
  EXPECT_EQ(StrAt(u, 2, "alias"), "THORIN");
}

TEST_F(CallerVisit, BoardTextReachesTheRecordOnlyAsPrintableBytes) {
  // Taken as the BBS name, the alias is the character's key and its name.
  auto r = Visit("Bad\x1b]0;owned\x07\x1b[2JGuy", CreationKeys('F', 'H', 'N') + "YQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  std::string u = Users();
  // Just the escape and bell bytes are dropped. The printable rest of each sequence stays, so
  // "]0;owned" and "[2J" remain as ordinary text.
  EXPECT_EQ(StrAt(u, 1, "bbsAlias"), "Bad]0;owned[2JGuy");
  EXPECT_EQ(StrAt(u, 1, "alias"), "Bad]0;owned[2JGuy");
  EXPECT_EQ(r.transcript.find('\x07'), std::string::npos);

  // A character stored raw by an older game is found under the clean alias
  // and keeps the clean one.
  std::vector<CharacterRecord> users(25, BlankCharacter());
  users[0] = harness::MakeCharacter("Old\x1b[5mTimer");
  WriteUsers(users);
  r = Visit("Old\x1b[5mTimer", "  Q");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Hello new user!"), std::string::npos) << Printable(r.transcript);
  // The record was written with the escape byte, so finding the clean text here shows that an
  // ordinary return visit rewrites the stored alias.
  EXPECT_EQ(StrAt(Users(), 1, "bbsAlias"), "Old[5mTimer");
}

// The test means something only while the minimal world has fewer than 513 rooms; with more, the
// elf would simply start in its own room. The assertion on the room count stops the test in that
// case.
TEST_F(CallerVisit, StartRoomPastTheEndOfASmallWorldBecomesTheTown) {
  // The elves' start room lies past the last room of the small world.
  ASSERT_LT(kMinimalWorldRooms, 513);
  auto r = Visit("Elf Friend", CreationKeys('F', 'E', 'G') + "YQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Character Elf Friend was in room 513, which ROOMS.DAT does not hold: placed in room 21\r\n"),
            std::string::npos)
      << Printable(r.transcript);
  std::string u = Users();
  EXPECT_EQ(I16At(u, 1, "race"), 3);
  // Only the location is replaced; the race stored above is still the elf's.
  EXPECT_EQ(I16At(u, 1, "location"), 21);
}

TEST_F(CallerVisit, ReturningCallerIsFoundByTheFirst25CharactersOfALongAlias) {
  const std::string longAlias = "Abcdefghij Klmnopqrst Uvwxyz";  // 28 characters
  const std::string thirty = longAlias + "12";
  ASSERT_EQ(thirty.size(), 30u);
  std::vector<CharacterRecord> users(25, BlankCharacter());
  // The record holds the first 25 of the 30 characters, ending in "Uvw". It sits in slot 3 with
  // slots 1 and 2 free, so a failed lookup would greet a new user instead of going unnoticed.
  users[2] = harness::MakeCharacter(thirty.substr(0, 25));
  users[2].alias = "LONGNAME";
  users[2].turnsLeft = 1234;
  users[2].gold = 77;
  WriteUsers(users);
  std::string before = Users();

  auto r = Visit(thirty, " QQ");
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Hello new user!"), std::string::npos);
  // The 1234 turns left are shown with a thousands separator, directly after the wiped opening
  // pause and just before the next one.
  EXPECT_NE(r.transcript.find("\b \b1,234\r\n(-*-)"), std::string::npos) << Printable(r.transcript);
  std::string u = Users();
  EXPECT_EQ(StrAt(u, 3, "bbsAlias"), thirty.substr(0, 25));
  EXPECT_EQ(StrAt(u, 3, "alias"), "LONGNAME");
  EXPECT_EQ(I16At(u, 3, "turnsLeft"), 1234);
  EXPECT_EQ(I16At(u, 3, "gold"), 77);
  // Nobody else was touched.
  EXPECT_EQ(u.substr(0, 2 * kRecord), before.substr(0, 2 * kRecord));
  // Together with the check above, this covers every byte outside slot 3; the caller's own record
  // is left out because a visit may change it.
  EXPECT_EQ(u.substr(3 * kRecord), before.substr(3 * kRecord));
}

TEST_F(CallerVisit, TheTwentySixthCallerIsToldTheGameIsFullAndNothingIsWritten) {
  std::vector<CharacterRecord> users;
  for (int s = 1; s <= 25; ++s) users.push_back(harness::MakeCharacter("Player " + std::to_string(s)));
  WriteUsers(users);
  // The snapshot follows WriteUsers, so the test's own preparations do not count as changes.
  auto before = harness::Snapshot(dir.path());

  // The keys would carry a whole creation through to the end, so a missing refusal would show up
  // as a new character and not as a visit waiting for input.
  auto r = Visit("Latecomer", " BNFNH GYQ");
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Sorry, Kestrelby is full: all 25 characters are taken. Returning to BBS."),
            std::string::npos)
      << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Hello new user!"), std::string::npos);
  auto after = harness::Snapshot(dir.path());
  // The drop file and the log belong to the run itself and may change. A change to any other file,
  // users.dat included, fails the test.
  for (const std::string& name : harness::ChangedFiles(before, after))
    EXPECT_TRUE(name == "CHAIN.TXT" || name == "door.log") << name << " changed";
}

TEST_F(CallerVisit, FullGameRefusalIsARedLine) {
  std::vector<CharacterRecord> users;
  for (int s = 1; s <= 25; ++s) users.push_back(harness::MakeCharacter("Player " + std::to_string(s)));
  WriteUsers(users);
  auto r = Visit("Latecomer", " ", true);
  EXPECT_EQ(r.exitCode, 0);
  // The colour code must stand directly before the text, so the line itself is red and not merely
  // something earlier on the screen.
  EXPECT_NE(r.transcript.find(harness::Colour('4') + "Sorry, Kestrelby is full"), std::string::npos)
      << Printable(r.transcript);
}

TEST_F(CallerVisit, ANewCharacterWhoseVisitIsCutOffIsNeverWritten) {
  std::string before = Users();
  // The drop file is written here and the game started directly, because Visit has no parameter
  // for a caller who hangs up.
  harness::DropFileFields drop;
  drop.alias = "Dropper";
  std::string path = harness::WriteDropFile(dir.path(), drop);
  // The caller hangs up in the middle of the creation dialogue.
  auto r = harness::RunDoorGame(dir.path(), path, " BNF", true);
  // The game must notice the lost caller and end by itself instead of waiting for the remaining
  // answers.
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(Users(), before);
}

}  // namespace
