// The guilds: quests, attribute and spell-point training, spell sales.
#include "game/town/guilds.h"

#include <array>
#include <string>
#include <string_view>

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"

namespace {

// Charged for an attribute point and for a spell point alike. The menus spell out 400 in their own
// text, so a new price must be changed there too.
constexpr int kTrainingPrice = 400;
constexpr int kAttributeLimit = 25;  // an attribute above it can no longer be raised
constexpr int kQuestReward = 125;    // experience
constexpr int kGoldReward = 100;

// MysticWordsQuest and ThiefHuntQuest share questState and questCounter in the character record,
// and both move the state forward from none to under way to done. What the counter means depends
// on the quest that set it.
enum QuestState : int { kNoQuest = 0, kQuestUnderWay = 1, kQuestDone = 2 };

// One row of a guild's price list. The code is what the caller types, so it must stay unique
// within its table and fit the two characters BuySpell reads.
struct SpellOffer {
  std::string_view name;
  std::string_view code;
  int price;  // the entry's place in its table is the spell slot it fills
};
using SpellTable = std::array<SpellOffer, 22>;

// The magic users' guild has always written IDENTIFY with four trailing
// blanks; spell books and lists carry the name as it was sold.
constexpr SpellTable kMagicUserSpells = {{
    {"MAGIC MISSLE", "A1", 120},      {"IDENTIFY    ", "A2", 75},
    {"LIGHT", "A3", 50},              {"SLEEP", "A4", 120},
    {"SHIELD", "A5", 100},            {"ALCHEMY", "A6", 150},
    {"MONSTER SUMMONING", "B1", 200}, {"INVISIBILITY", "B2", 175},
    {"STRENGTH", "B3", 130},          {"STINKING CLOUD", "B4", 200},
    {"WATER WALKING", "B5", 150},     {"LIGHTNING BOLT", "C1", 300},
    {"METEOR SHOWER", "C2", 200},     {"TELEPORT", "C3", 200},
    {"FLY", "C4", 275},               {"KNOCK", "C5", 150},
    {"FIREBALL", "D1", 400},          {"HASTE", "D2", 250},
    {"CHARM MONSTER", "D3", 200},     {"ENCHANT WEAPON", "E1", 400},
    {"ICE STORM", "E2", 400},         {"CLOUDKILL", "F1", 500},
}};

// Rows must stay in this order: the position gives both the spell slot and, through SpellsOffered,
// the level that opens the spell. LIGHT is third in both tables and lands in slot 3 either way,
// while IDENTIFY fills slot 2 from the magic users' table and slot 7 from this one.
constexpr SpellTable kClericSpells = {{
    {"CURE LIGHT WOUNDS", "A1", 100},    {"CURSE", "A2", 150},
    {"LIGHT", "A3", 50},                 {"PROTECTION FROM EVIL", "A4", 100},
    {"DETECT MAGIC", "A5", 75},          {"TURN UNDEAD", "A6", 120},
    {"IDENTIFY", "B1", 75},              {"FIND SECRET DOORS", "B2", 175},
    {"DETECT TRAPS", "B3", 200},         {"SCARE", "B4", 175},
    {"WATER WALKING", "B5", 150},        {"CURE SERIOUS WOUNDS", "C1", 200},
    {"HOLD MONSTERS", "C2", 200},        {"CAUSE SERIOUS WOUNDS", "C3", 300},
    {"REMOVE CURSE", "C4", 275},         {"UNLOCK", "C5", 175},
    {"BARRIER", "D1", 350},              {"SPEAK WITH PLANTS", "D2", 325},
    {"PROT. FROM EVIL 10\"", "D3", 350}, {"FLAME STRIKE", "E1", 400},
    {"CURE CRITICAL WOUNDS", "E2", 375}, {"EARTHQUAKE", "F1", 500},
}};

// How many entries of a table a level is offered.
int SpellsOffered(int level) {
  // The counts follow the letters of the codes in both tables: 6 rows end the A spells, 11 the B,
  // 16 the C, 19 the D, 21 the E and 22 the F. Moving a row across such a boundary changes the
  // level at which it is sold.
  switch (level) {
    case 2: return 11;
    case 3: return 16;
    case 4: return 19;
    case 5: return 21;
    case 6:
    case 7: return 22;
    default: return 6;
  }
}

void NotEnoughGold() { SendLine("^C4You do not have enough GOLD!"_c); }

// Raises one attribute by a point for the training price.
void TrainAttribute(int16_t& attribute, std::string_view done) {
  CharacterRecord& c = gs.character;
  // The limit is tested before the raise, so an attribute of 25 still goes up to 26, and one of 26
  // is refused with no gold taken.
  if (c.gold >= kTrainingPrice && attribute <= kAttributeLimit) {
    c.gold = Sat16(c.gold - kTrainingPrice);
    attribute = Sat16(attribute + 1);
    SendLine(done);
  } else {
    NotEnoughGold();
  }
}

void BuySpellPoint() {
  CharacterRecord& c = gs.character;
  if (c.gold >= kTrainingPrice) {
    c.gold = Sat16(c.gold - kTrainingPrice);
    SendLine("^C9After a DAYS study...you aquire 1 additional spell point"_c);
    c.maxSpellPoints = Sat16(c.maxSpellPoints + 1);
  } else {
    NotEnoughGold();
  }
}

void BuySpell(const SpellTable& table) {
  CharacterRecord& c = gs.character;
  SendLine("^C9You have ^CF"_c + FormatNumber(c.gold) + "^C9 Gold"_c);
  PauseKey();
  // One count serves both loops, so the code of a spell that was not listed for the caller's level
  // is not matched either.
  const int offered = SpellsOffered(c.level);
  for (int n = 1; n <= offered; ++n) {
    const SpellOffer& s = table[static_cast<size_t>(n - 1)];
    SendLine("^CF"_c + std::string(s.name) + "      " + std::string(s.code) + "   " +
             FormatNumber(s.price));
  }
  SendText("^C9Enter CODE of spell to buy:  ^CF"_c);
  std::string code;
  InputUpper(code, 2);
  for (int n = 1; n <= offered; ++n) {
    const SpellOffer& s = table[static_cast<size_t>(n - 1)];
    // An unknown code and a spell too dear are both passed over silently. Since codes are unique
    // in a table, at most one row is sold.
    if (s.code != code || s.price > c.gold) continue;
    SendLine("^C9"_c + std::string(s.name) + "^CE Purchaced!"_c);
    c.gold = Sat16(c.gold - s.price);
    // The row number becomes the slot: C1 is row 12 in either table, so it goes to spells[12].
    // LIGHTNING BOLT at 300 leaves a buyer who had 350 gold with 50.
    c.spells[n] = SpellSlot{std::string(s.name), std::string(s.code), static_cast<int16_t>(n)};
  }
}

void GainExperience(int points) {
  CharacterRecord& c = gs.character;
  c.experience = Sat16(static_cast<long long>(c.experience) + points);
}

// The answer depends on state and counter together: no quest yet starts one with the counter at 2,
// under way with 1 pays out, and under way with another value sends the mage off again. The test
// for 1 must stand ahead of the plain under-way branch, or the reward could not be reached.
void MysticWordsQuest() {
  CharacterRecord& c = gs.character;
  if (c.questState == kNoQuest) {
    SendLine("^C7So you want a quest, do you mage?  Well, let' see..."_c);
    SendLine("^C7We have been looking for the Mystic Words to open the gate."_c);
    SendLine("^C7to Mordon's Tower.  It is rumored that a Wizard in Kestrelby Forest"_c);
    SendLine("^C7knows these words.  Find the Wizard, and ask him about the WORDS."_c);
    SendLine("^C7Return Here after asking him this question."_c);
    c.questState = kQuestUnderWay;
    c.questCounter = 2;  // asking the Wizard sets it to 1
  } else if (c.questState == kQuestUnderWay && c.questCounter == 1) {
    SendLine("^CECongratulations! ^C7These words will come quite useful in the final"_c);
    SendLine("^C7battle against Mordon.  Now, Leave us Mage."_c);
    SendLine("^CFYou receive 125xp!"_c);
    GainExperience(kQuestReward);
    SendLine("^CFYou now have ^C9"_c + FormatNumber(c.experience) + "^CF Experience!"_c);
    c.questState = kQuestDone;
    PauseKey();
  } else if (c.questState == kQuestUnderWay) {
    SendLine("^C7Havent Found Him yet....hmmmmm?  Look North of here!"_c);
    PauseKey();
  } else if (c.questState == kQuestDone) {
    SendLine("^C4We have no more use for you mage!"_c);
    PauseKey();
  }
}

// The quest opens with the counter at 5 and pays once it is below 1, so five kills bring it to 0
// and a value under zero would pay as well. Once the quest is done, the two opening lines are all
// the caller sees.
void ThiefHuntQuest() {
  CharacterRecord& c = gs.character;
  SendLine("^C4You step up to the Worn Fighter sitting at the counter..."_c);
  SendLine("^C8You quietly ask for something to do."_c);
  if (c.questState == kNoQuest) {
    c.questState = kQuestUnderWay;
    c.questCounter = 5;  // every thief killed in melee takes one off
    SendLine("^C9So you need a quest huh?  I have seen so many thives around lately."_c);
    SendLine("^C9So how about you go out and kill about 5 of them.  I dont care where,"_c);
    SendLine("^C9but return to me when you're finished, and you'll be rewarded."_c);
  } else if (c.questState == kQuestUnderWay && c.questCounter < 1) {
    // The state leaves under way before the reward is chosen, so a later visit cannot reach this
    // branch and be paid again.
    c.questState = kQuestDone;
    SendLine("^C4You have completed your quest! Good job! would you like...."_c);
    SendLine("^C9(^CEE^C9)^CExperience, or"_c);
    SendLine("^C9(^CEG^C9)^CEold"_c);
    if (AnswerKey("^C9Choice??? [^CEG, E^C9]:  ^CE"_c, "EG") == 'E') {
      SendLine("^C4Congratulations! You gain 125xp!"_c);
      GainExperience(kQuestReward);
    } else {
      SendLine("^C4Gold you want? OK?! Whatever you say..."_c);
      SendLine("^CFYou earn 100 Gold Pieces!"_c);
      c.gold = Sat16(c.gold + kGoldReward);
    }
    PauseKey();
  } else if (c.questState == kQuestUnderWay) {
    SendLine("^C4You still have ^CF"_c + FormatNumber(c.questCounter) + "^C4 Thieves to kill!"_c);
    PauseKey();
  }
}

// Holds what sets one casting guild's menu apart. Its members are views, a reference and pointers,
// not copies, so the texts and the table must outlive its use; building it inside the call keeps
// temporaries alive until RunCastingGuild returns.
struct CastingGuild {
  std::string_view welcome;
  std::string_view raiseLine;
  std::string_view leaveLine;
  std::string_view raisedLine;
  // Names the attribute without tying it to a character; it is applied to gs.character when R is
  // chosen.
  int16_t CharacterRecord::*attribute;
  const SpellTable& spells;
  void (*quest)();
};

void ClericQuest() { SendLine("^C4NOT FINISHED"_c); }

void RunCastingGuild(const CastingGuild& g) {
  for (;;) {
    SendLine(g.welcome);
    SendLine("^CFDo you wish to:"_c);
    SendLine("^CF(^C9A^CF)^C9quire a Quest"_c);
    SendLine(g.raiseLine);
    SendLine("^CF(^C9G^CF)^C9et another Max-Spell-Point (400 gp)"_c);
    SendLine("^CF(^C9B^CF)^C9uy a new Spell"_c);
    SendLine(g.leaveLine);
    switch (AnswerKey("^C9Choice [^CFA, R, G, B, L^C9]:  ^CF"_c, "ARGBL")) {
      case 'A': g.quest(); break;
      case 'R': TrainAttribute(gs.character.*g.attribute, g.raisedLine); break;
      case 'G': BuySpellPoint(); break;
      case 'B': BuySpell(g.spells); break;
      default: return;
    }
  }
}

}  // namespace

void MagicUserGuild() {
  // The values fill CastingGuild by position. The four texts have one type, so the compiler would
  // not notice two of them swapped.
  RunCastingGuild({"^CFWelcome to the Magic User's Guild!"_c,
                   "^CF(^C9R^CF)^C9aise your Intelligence (400 gp)"_c,
                   "^CF(^C9L^CF)^C9eave Magic User's Guild"_c,
                   "^C9You gulp down a secret potion and become smarter!"_c,
                   &CharacterRecord::intelligence, kMagicUserSpells, MysticWordsQuest});
}

void ClericGuild() {
  RunCastingGuild({"^CFWelcome to the Holy Cleric's Guild!"_c,
                   "^CF(^C9R^CF)^C9aise your Wisdom (400 gp)"_c,
                   "^CF(^C9L^CF)^C9eave the Holy Cleric's Guild"_c,
                   "^C9You gulp down a secret potion and become wiser!"_c,
                   &CharacterRecord::wisdom, kClericSpells, ClericQuest});
}

// Runs a loop of its own, with no spells or spell points on the menu; strength still goes through
// TrainAttribute and so keeps the same price and limit as the other guilds' training.
void FighterGuild() {
  for (;;) {
    SendLine("^C9Welcome to the Fighter's Guild!"_c);
    PauseKey();
    NewLine();
    SendLine("^C9Do you wish to:"_c);
    SendLine("^C9(^CFA^C9)^CFquire a Quest"_c);
    SendLine("^C9(^CFR^C9)^CFaise your Strength (400gp)"_c);
    SendLine("^C9(^CFL^C9)^CFeave Guild"_c);
    switch (AnswerKey("^C9Choice [^CFA, R, L^C9]:^CF "_c, "ARL")) {
      case 'A': ThiefHuntQuest(); break;
      case 'R':
        TrainAttribute(gs.character.strength,
                       "^C9You gulp down a secret potion and become stronger!"_c);
        break;
      default: return;
    }
  }
}
