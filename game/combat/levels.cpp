/*
 * Compares the current character's experience with a table by class and, when the next level is
 * reached, raises the level, the hit points and the spell points. The gains join a die roll to
 * bonuses looked up from the attributes. CheckLevelUp works directly on gs.character and handles
 * one level per call, so a character far ahead in experience needs several calls.
 */
#include "game/combat/levels.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "data/bytes.h"
#include "data/character.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

// Experience needed for levels 2..7, by class 1..4.
constexpr std::array<std::array<int, 6>, 4> kLevelThresholds = {{
    {1000, 2000, 4000, 8000, 16000, 30000},
    {1250, 2500, 5000, 10000, 20000, 32000},
    {625, 1250, 2500, 5000, 10000, 20000},
    {750, 1500, 3000, 6000, 12000, 24000},
}};

// Indexed by the level before the rise less one: going from 1 to 2 uses the first line.
constexpr std::array<ColorText, 6> kLevelLines = {
    "^C4You are now 2nd Level!!!"_c, "^C4You are now 3rd Level!!!"_c,
    "^C4You are now 4th Level!!!"_c, "^C4You are now 5th Level!!!"_c,
    "^C4You are now 6th Level!!!"_c, "^C4You are now 7th and at your FINAL Level!!!"_c,
};

// 13-14 give 1, 15-16 2, 17 3, 18-20 4, 21-24 5, 25 6; above 25 `high`.
int AttributeBonus(int value, int high) {
  if (value >= 13 && value <= 14) return 1;
  if (value >= 15 && value <= 16) return 2;
  if (value == 17) return 3;
  if (value >= 18 && value <= 20) return 4;
  if (value >= 21 && value <= 24) return 5;
  if (value == 25) return 6;
  // Values over 50 fall through to 0, like those under 13.
  if (value >= 26 && value <= 50) return high;
  return 0;
}

// Magic users draw the bonus from intelligence and clerics from wisdom; the other classes get
// none.
int SpellBonus(const CharacterRecord& c) {
  if (c.characterClass == rules::kMagicUser) return AttributeBonus(c.intelligence, 6);
  if (c.characterClass == rules::kCleric) return AttributeBonus(c.wisdom, 0);
  return 0;
}

// Gives 5-8 for a fighter, 3-4 for a magic user or a thief and 4-6 for a cleric.
int HitPointDie(int characterClass) {
  switch (characterClass) {
    case rules::kFighter: return RandomBelow(4) + 5;
    case rules::kMagicUser: return RandomBelow(2) + 3;
    case rules::kThief: return RandomBelow(2) + 3;
    case rules::kCleric: return RandomBelow(3) + 4;
    default: return 0;
  }
}

}  // namespace

int ExperienceForLevel(int characterClass, int level) {
  if (characterClass < 1 || characterClass > 4 || level < 2 || level > 7) return 0;
  // Class 3 and level 2 read row 2, column 0, which is 625.
  return kLevelThresholds[static_cast<size_t>(characterClass - 1)][static_cast<size_t>(level - 2)];
}

void CheckLevelUp() {
  CharacterRecord& c = gs.character;
  const int spellBonus = SpellBonus(c);
  const int hitPointBonus = AttributeBonus(c.constitution, 0);
  if (c.characterClass < 1 || c.characterClass > 4) return;
  const int level = c.level;
  if (level < 1 || level > 6) return;
  // A fighter at level 1 with 2500 experience passes the 1000 needed for level 2 and stops there;
  // the next call finds 2000 for level 3.
  if (c.experience < ExperienceForLevel(c.characterClass, level + 1)) return;

  SendLine("^C4You have raised a level!!!"_c);
  SendLine(kLevelLines[static_cast<size_t>(level - 1)]);
  PauseKey();
  c.level = static_cast<int16_t>(level + 1);
  // The die is rolled only for a level gained, so a pass without one leaves
  // the dice as they were.
  const int die = HitPointDie(c.characterClass);
  // The sum is formed in a wider type, so Sat16 can limit it before it is stored in 16 bits.
  c.maxHitPoints = Sat16(static_cast<long long>(c.maxHitPoints) + die + hitPointBonus);
  // A new level also heals fully, while the current spell points stay as they are.
  c.hitPoints = c.maxHitPoints;
  c.maxSpellPoints =
      Sat16(static_cast<long long>(c.maxSpellPoints) + RandomBelow(6) + 1 + spellBonus);
  WeightCapacityFor(c);
}
