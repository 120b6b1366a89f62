// The guilds: their quests through to the reward, training and spell sales,
// played through whole visits in the guild rooms.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "game/rules.h"
#include "tests/town_support.h"

using namespace world_test;
using town_test::FromUpTo;
using town_test::kPause;

namespace {

// The menus are matched byte for byte, including the two blanks after the colon here and the
// single one that ends the fighters' menu. InGuild also uses a menu as the marker where its
// excerpt begins, so one changed character breaks the cutting as well as the comparison.
const std::string kMageMenu =
    "Welcome to the Magic User's Guild!\r\nDo you wish to:\r\n(A)quire a Quest\r\n"
    "(R)aise your Intelligence (400 gp)\r\n(G)et another Max-Spell-Point (400 gp)\r\n"
    "(B)uy a new Spell\r\n(L)eave Magic User's Guild\r\nChoice [A, R, G, B, L]:  ";
const std::string kClericMenu =
    "Welcome to the Holy Cleric's Guild!\r\nDo you wish to:\r\n(A)quire a Quest\r\n"
    "(R)aise your Wisdom (400 gp)\r\n(G)et another Max-Spell-Point (400 gp)\r\n"
    "(B)uy a new Spell\r\n(L)eave the Holy Cleric's Guild\r\nChoice [A, R, G, B, L]:  ";
// The greeting pauses before the choices, so each showing of this menu takes one blank before its
// choice key. That is why fighter keys start with a blank, and why " A  L" holds two after A: one
// for the pause that ends the answer, one for the pause in the next menu.
const std::string kFighterMenu = "Welcome to the Fighter's Guild!\r\n" + kPause +
                                 "\r\nDo you wish to:\r\n(A)quire a Quest\r\n"
                                 "(R)aise your Strength (400gp)\r\n(L)eave Guild\r\n"
                                 "Choice [A, R, L]: ";
const std::string kWorn =
    "You step up to the Worn Fighter sitting at the counter...\r\nYou quietly ask for something to do.\r\n";
const std::string kMageQuest =
    "So you want a quest, do you mage?  Well, let' see...\r\n"
    "We have been looking for the Mystic Words to open the gate.\r\n"
    "to Mordon's Tower.  It is rumored that a Wizard in Kestrelby Forest\r\n"
    "knows these words.  Find the Wizard, and ask him about the WORDS.\r\n"
    "Return Here after asking him this question.\r\n";
// This text ends in a pause, unlike kMageQuest. The keys still put a blank after A in both
// situations; after kMageQuest the expected output shows no trace of it.
const std::string kNotFound = "Havent Found Him yet....hmmmmm?  Look North of here!\r\n" + kPause;

// Ties a room to the class placed in it and to the exact menu expected there. The menu is copied
// in, so the three constants below have to stay after the menu strings they take it from.
struct Guild {
  int room;
  int characterClass;
  std::string menu;
};
const Guild kMage{17, rules::kMagicUser, kMageMenu};
// TrainingForGold compares a case's guild pointer with the address of this object to decide which
// attribute to check, so cases must point at these constants and not at copies.
const Guild kCleric{221, rules::kCleric, kClericMenu};
const Guild kFighter{79, rules::kFighter, kFighterMenu};

struct Visit {
  std::string guild;  // from the first guild menu up to the room shown after it
  // Read back from the users file once play is over, so checks on it cover what was saved and not
  // just what was shown.
  CharacterRecord me;
  std::string out;
};

// A character of the guild's class in its room; keys in the guild, then the
// world's X.
Visit InGuild(const Guild& g, const std::string& keys,
              const std::function<void(CharacterRecord&)>& setup = {}) {
  // The class is set before setup runs, so a test's setup may override it, and both come before
  // Play so that the visit starts from them.
  Fixture f;
  town_test::ServiceRoom(f, g.room);
  f.me().characterClass = static_cast<int16_t>(g.characterClass);
  // The default argument is an empty std::function, and calling one throws, hence the test.
  if (setup) setup(f.me());
  Session s;
  Play(s, f, keys + " X");
  Visit v;
  v.out = s.out();
  // The excerpt starts with the menu itself and stops before "You are ", so an expected text
  // begins with the menu and ends with the echo of L.
  v.guild = FromUpTo(s.out(), g.menu, "You are ");
  // The character under test is the first record; at() throws if no record was saved, which fails
  // the test instead of reading past the end.
  v.me = harness::ReadUsers(s.dir.path()).at(0);
  return v;
}

// The magic user's spells at level 1, as the guild lists them.
const std::string kMageLevelOne =
    "MAGIC MISSLE      A1   120\r\nIDENTIFY          A2   75\r\nLIGHT      A3   50\r\n"
    "SLEEP      A4   120\r\nSHIELD      A5   100\r\nALCHEMY      A6   150\r\n";

}  // namespace

TEST(TownGuilds, TheMysticWordsQuestFromTheGuildToTheWizardAndBack) {
  // The Wizard stands in the guild's own room, so one visit walks the whole
  // quest: take it, ask too early, tell the Wizard WORDS, collect, ask again.
  Fixture f;
  town_test::ServiceRoom(f, 17);
  f.me().characterClass = rules::kMagicUser;
  // NPC numbers count from 1 while the npcs table counts from 0, so number 4 is set up through
  // npcs[3] below.
  f.Monster(7, "WIZARD", 17).npcNumber = 4;
  f.world.npcs[3].keywords[0] = "WORDS";
  // The name has to equal the key in world.texts, as that entry holds the Wizard's reply to the
  // keyword.
  f.world.npcs[3].keywordFiles[0] = "WORDS.TXT";
  f.world.texts["WORDS.TXT"] = "Abatha Lor Wal, young one.\r\n";
  Session s;
  // In order: take the quest, ask too early, leave; T opens the talk, WORDS gets the reply and
  // QUIT ends it; then the guild's menu is back, where the first A collects and the second is
  // turned away.
  Play(s, f, "A A L TWORDS\rQUIT\rA A L X");
  const std::string& out = s.out();
  const std::string firstVisit = kMageMenu + "A\r\n" + kMageQuest + kMageMenu + "A\r\n" + kNotFound +
                                 kMageMenu + "L\r\n";
  EXPECT_NE(out.find(firstVisit + "You are "), std::string::npos) << harness::Printable(out);
  const std::string talk =
      "Hi, I am WIZARD.\r\nResponse (QUIT to quit):  WORDS\r\nAbatha Lor Wal, young one.\r\n"
      "Response (QUIT to quit):  QUIT\r\nWhat do you mean?? QUIT\r\n";
  const std::string reward =
      kMageMenu + "A\r\nCongratulations! These words will come quite useful in the final\r\n"
      "battle against Mordon.  Now, Leave us Mage.\r\nYou receive 125xp!\r\n"
      "You now have 245 Experience!\r\n" + kPause + kMageMenu +
      "A\r\nWe have no more use for you mage!\r\n" + kPause + kMageMenu + "L\r\nYou are ";
  EXPECT_NE(out.find(talk), std::string::npos) << harness::Printable(out);
  EXPECT_NE(out.find(reward), std::string::npos) << harness::Printable(out);
  // Each find above searches the whole output and would succeed in any order; these two
  // comparisons pin the sequence of asking, talking and collecting.
  EXPECT_LT(out.find(firstVisit), out.find(talk));
  EXPECT_LT(out.find(talk), out.find(reward));
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.experience, 120 + 125);
  EXPECT_EQ(me.questState, 2);
  // The counter is 1 when the quest is paid out and stays 1; only the state moves on to 2, which
  // is what stops a second reward.
  EXPECT_EQ(me.questCounter, 1);
}

// The quest pays only at state 1 with the counter at exactly 1; 0 and 2 both mean waiting. The
// last case keeps the counter at 1 with state 2, showing that a finished quest is not paid again.
TEST(TownGuilds, TheMysticWordsQuestByItsSavedState) {
  struct Case {
    const char* name;
    int state;
    int counter;
    std::string shown;
    int experience;
  };
  const std::vector<Case> cases = {
      // A thief killed in melee lowers the counter whatever the quest: one
      // kill completes the words quest, two leave it waiting for the Wizard.
      {"counter at 1 completes", 1, 1,
       "Congratulations! These words will come quite useful in the final\r\n"
       "battle against Mordon.  Now, Leave us Mage.\r\nYou receive 125xp!\r\n"
       "You now have 245 Experience!\r\n" + kPause, 245},
      {"counter at 0 still waits", 1, 0, kNotFound, 120},
      {"counter at 2 waits", 1, 2, kNotFound, 120},
      {"done", 2, 1, "We have no more use for you mage!\r\n" + kPause, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Visit v = InGuild(kMage, "A L", [&c](CharacterRecord& me) {
      me.questState = static_cast<int16_t>(c.state);
      me.questCounter = static_cast<int16_t>(c.counter);
    });
    EXPECT_EQ(v.guild, kMageMenu + "A\r\n" + c.shown + kMageMenu + "L\r\n") << harness::Printable(v.out);
    EXPECT_EQ(v.me.experience, c.experience);
    // Only the completing case moves the state, from 1 to 2; the others must be saved with the
    // state they started with.
    EXPECT_EQ(v.me.questState, c.state == 1 && c.counter == 1 ? 2 : c.state);
  }
}

// The hunt uses the same two fields as the words quest but reads the counter differently: it
// starts at 5, falls by one a kill, and the reward is due at 0 or below. Seven kills give 5 - 7 =
// -2, which still pays and is left as it is.
TEST(TownGuilds, TheThiefHunt) {
  struct Case {
    const char* name;
    int state;
    int counter;
    // Begins with the blank for the menu's pause. In " AE  L" the E answers the reward choice
    // directly, then one blank ends the reward's pause and the next the menu's.
    std::string keys;
    std::string shown;
    int stateAfter;
    int counterAfter;
    int experience;
    int gold;
  };
  // The prompt offers both rewards; the cases append the echoed key and its outcome. Experience
  // goes from 120 to 245, or gold from 75 to 175, but not both.
  const std::string done =
      "You have completed your quest! Good job! would you like....\r\n(E)xperience, or\r\n(G)old\r\n"
      "Choice??? [G, E]:  ";
  const std::vector<Case> cases = {
      {"a new quest", 0, 0, " A L",
       kWorn + "So you need a quest huh?  I have seen so many thives around lately.\r\n"
               "So how about you go out and kill about 5 of them.  I dont care where,\r\n"
               "but return to me when you're finished, and you'll be rewarded.\r\n",
       1, 5, 120, 75},
      {"thieves still to kill", 1, 5, " A  L", kWorn + "You still have 5 Thieves to kill!\r\n" + kPause,
       1, 5, 120, 75},
      {"one left", 1, 1, " A  L", kWorn + "You still have 1 Thieves to kill!\r\n" + kPause, 1, 1, 120, 75},
      {"done, for experience", 1, 0, " AE  L",
       kWorn + done + "E\r\nCongratulations! You gain 125xp!\r\n" + kPause, 2, 0, 245, 75},
      {"seven killed, for gold", 1, -2, " AG  L",
       kWorn + done + "G\r\nGold you want? OK?! Whatever you say...\r\nYou earn 100 Gold Pieces!\r\n" +
           kPause,
       2, -2, 120, 175},
      {"after the reward only the greeting", 2, -2, " A L", kWorn, 2, -2, 120, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Visit v = InGuild(kFighter, c.keys, [&c](CharacterRecord& me) {
      me.questState = static_cast<int16_t>(c.state);
      me.questCounter = static_cast<int16_t>(c.counter);
    });
    EXPECT_EQ(v.guild, kFighterMenu + "A\r\n" + c.shown + kFighterMenu + "L\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.questState, c.stateAfter);
    EXPECT_EQ(v.me.questCounter, c.counterAfter);
    EXPECT_EQ(v.me.experience, c.experience);
    EXPECT_EQ(v.me.gold, c.gold);
  }
}

TEST(TownGuilds, TheClericQuestIsNotFinished) {
  const Visit v = InGuild(kCleric, "A L");
  EXPECT_EQ(v.guild, kClericMenu + "A\r\nNOT FINISHED\r\n" + kClericMenu + "L\r\n")
      << harness::Printable(v.out);
  EXPECT_EQ(v.me.questState, 0);
}

// A raise needs at least 400 gold and an attribute below 26, so 25 with exactly 400 becomes 26
// with 0 left. The refusal has the same wording for a short purse and for the limit, so the gold
// and attribute checks show that nothing was taken or given.
TEST(TownGuilds, TrainingForGold) {
  struct Case {
    const char* name;
    const Guild* guild;
    std::string key;
    int gold;
    int attribute;  // the guild's attribute before
    std::string line;
    int goldAfter;
    int attributeAfter;
    int maxSpellPointsAfter;
  };
  const std::string poor = "You do not have enough GOLD!\r\n";
  const std::vector<Case> cases = {
      {"smarter with the last 400", &kMage, "R", 400, 25,
       "You gulp down a secret potion and become smarter!\r\n", 0, 26, 0},
      {"no higher than 26", &kMage, "R", 1000, 26, poor, 1000, 26, 0},
      {"399 is too little", &kMage, "R", 399, 10, poor, 399, 10, 0},
      {"wiser", &kCleric, "R", 450, 12, "You gulp down a secret potion and become wiser!\r\n", 50, 13, 0},
      {"a spell point", &kMage, "G", 400, 10,
       "After a DAYS study...you aquire 1 additional spell point\r\n", 0, 10, 1},
      {"a spell point for a cleric", &kCleric, "G", 401, 10,
       "After a DAYS study...you aquire 1 additional spell point\r\n", 1, 10, 1},
      {"no spell point for 399", &kCleric, "G", 399, 10, poor, 399, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No blank stands between the key and L, because neither a sale nor a refusal pauses here.
    const Visit v = InGuild(*c.guild, c.key + "L", [&c](CharacterRecord& me) {
      me.gold = static_cast<int16_t>(c.gold);
      // Both attributes get the value, so one table serves both guilds; the check below then picks
      // the one that the case's guild trains.
      me.intelligence = me.wisdom = static_cast<int16_t>(c.attribute);
    });
    EXPECT_EQ(v.guild, c.guild->menu + c.key + "\r\n" + c.line + c.guild->menu + "L\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.gold, c.goldAfter);
    const int attribute = c.guild == &kCleric ? v.me.wisdom : v.me.intelligence;
    EXPECT_EQ(attribute, c.attributeAfter);
    EXPECT_EQ(v.me.maxSpellPoints, c.maxSpellPointsAfter);
  }
}

// The same price and limit as in the other guilds, applied to strength. The menu's pause makes the
// keys " R L", with a blank before each choice.
TEST(TownGuilds, FightersTrainStrength) {
  struct Case {
    int gold;
    int strength;
    std::string line;
    int goldAfter;
    int strengthAfter;
  };
  const std::vector<Case> cases = {
      {400, 25, "You gulp down a secret potion and become stronger!\r\n", 0, 26},
      {5000, 26, "You do not have enough GOLD!\r\n", 5000, 26},
      {399, 14, "You do not have enough GOLD!\r\n", 399, 14},
  };
  for (const Case& c : cases) {
    // These cases have no name; the strengths 25, 26 and 14 differ, so the value is enough to tell
    // which one failed.
    SCOPED_TRACE(c.strength);
    const Visit v = InGuild(kFighter, " R L", [&c](CharacterRecord& me) {
      me.gold = static_cast<int16_t>(c.gold);
      me.strength = static_cast<int16_t>(c.strength);
    });
    EXPECT_EQ(v.guild, kFighterMenu + "R\r\n" + c.line + kFighterMenu + "L\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.gold, c.goldAfter);
    EXPECT_EQ(v.me.strength, c.strengthAfter);
  }
}

// A sale needs a code on the guild's list for the caller's level and gold for the full price.
// LIGHTNING BOLT is refused at level 1 despite 1000 gold, and at level 3 leaves 1000 - 300 = 700.
// A refusal prints nothing and leaves purse and slots alone.
TEST(TownGuilds, SpellSalesByLevelAndPurse) {
  struct Case {
    const char* name;
    const Guild* guild;
    int level;
    int gold;
    std::string code;
    std::string bought;  // the purchase line, or empty
    int goldAfter;
    int slot;            // the spell slot filled, or 0
    SpellSlot spell;
  };
  // Slots follow the spell's place in its guild's list, and the slot number is stored in the
  // record too: C1 is the mage's twelfth spell, just past the eleven offered at level 2. The
  // misspelt names and "Purchaced" are the expected game text and must stay so.
  const std::vector<Case> cases = {
      {"the exact price", &kMage, 1, 120, "A1", "MAGIC MISSLE Purchaced!\r\n", 0, 1,
       {"MAGIC MISSLE", "A1", 1}},
      {"typed in lower case", &kMage, 1, 75, "a3", "LIGHT Purchaced!\r\n", 25, 3, {"LIGHT", "A3", 3}},
      {"one gold short", &kMage, 1, 119, "A1", "", 119, 0, {}},
      {"not offered below level 3", &kMage, 1, 1000, "C1", "", 1000, 0, {}},
      {"offered at level 3", &kMage, 3, 1000, "C1", "LIGHTNING BOLT Purchaced!\r\n", 700, 12,
       {"LIGHTNING BOLT", "C1", 12}},
      {"a code nobody sells", &kMage, 7, 1000, "Z9", "", 1000, 0, {}},
      {"the cleric's own list", &kCleric, 4, 1000, "D3", "PROT. FROM EVIL 10\" Purchaced!\r\n", 650, 19,
       {"PROT. FROM EVIL 10\"", "D3", 19}},
      {"the last spell at level 6", &kCleric, 6, 500, "F1", "EARTHQUAKE Purchaced!\r\n", 0, 22,
       {"EARTHQUAKE", "F1", 22}},
      {"level 0 is offered the first six", &kCleric, 0, 500, "B1", "", 500, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The blank answers the pause between the gold line and the list; the code then ends with
    // Enter, and L is read by the menu that follows.
    const Visit v = InGuild(*c.guild, "B " + c.code + "\rL", [&c](CharacterRecord& me) {
      me.level = static_cast<int16_t>(c.level);
      me.gold = static_cast<int16_t>(c.gold);
      me.experience = 0;  // no level change on the way
    });
    std::string upper = c.code;
    // The code is echoed in capitals, so "a3" is expected as "A3". The cast to unsigned char is
    // needed because toupper is undefined for negative values other than EOF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Only the end of the sale is matched, as the list before it varies with level. With an empty
    // purchase line the menu must follow the code at once, which proves that a refusal is silent.
    const std::string tail = "Enter CODE of spell to buy:  " + upper + "\r\n" + c.bought + c.guild->menu;
    EXPECT_NE(v.guild.find(tail), std::string::npos) << harness::Printable(v.out);
    EXPECT_EQ(v.me.gold, c.goldAfter);
    // All 22 slots are checked, so a spell stored in the wrong place fails too. A case with slot 0
    // matches no k and therefore requires every one of them to be empty.
    for (int k = 1; k <= 22; ++k) {
      EXPECT_EQ(v.me.spells[k], k == c.slot ? c.spell : SpellSlot{}) << k;
    }
  }
}

TEST(TownGuilds, TheSpellListGrowsWithTheLevel) {
  // An empty code buys nothing and returns to the menu without a message, which lets this test
  // look at the list alone.
  const Visit one = InGuild(kMage, "B \rL");
  EXPECT_EQ(one.guild, kMageMenu + "B\r\nYou have 75 Gold\r\n" + kPause + kMageLevelOne +
                           "Enter CODE of spell to buy:  \r\n" + kMageMenu + "L\r\n")
      << harness::Printable(one.out);
  struct Case {
    int level;
    size_t offered;
    const char* last;
  };
  // The totals include the lower levels' spells: six at level 1, eleven at level 2, up to all 22
  // at level 7.
  const std::vector<Case> cases = {{2, 11, "WATER WALKING      B5   150\r\n"},
                                   {4, 19, "CHARM MONSTER      D3   200\r\n"},
                                   {5, 21, "ICE STORM      E2   400\r\n"},
                                   {7, 22, "CLOUDKILL      F1   500\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const Visit v = InGuild(kMage, "B \rL", [&c](CharacterRecord& me) {
      me.level = static_cast<int16_t>(c.level);
      me.experience = 0;
    });
    // The excerpt still begins with the pause text, which must hold no line end of its own for the
    // line count to equal the number of spells offered.
    const std::string list = FromUpTo(v.guild, kPause, "Enter CODE");
    EXPECT_EQ(Count(list, "\r\n"), c.offered);
    // Compares the tail of the list with the last spell expected. Were the list shorter than that
    // line, the unsigned subtraction would wrap and substr would throw, failing the test.
    EXPECT_EQ(list.substr(list.size() - std::string(c.last).size()), c.last);
  }
}

// Two sales at 75 take 200 down to 50, and the second fills slot 2 again instead of another one.
// The name carries four trailing blanks, which together with the separating blank give the five
// before "Purchaced!".
TEST(TownGuilds, AKnownSpellIsSoldAgainAtFullPrice) {
  const Visit v = InGuild(kMage, "B A2\rB A2\rL", [](CharacterRecord& me) { me.gold = 200; });
  EXPECT_EQ(Count(v.guild, "IDENTIFY     Purchaced!\r\n"), 2u);
  EXPECT_EQ(v.me.gold, 50);
  EXPECT_EQ(v.me.spells[2], (SpellSlot{"IDENTIFY    ", "A2", 2}));
}

// Three outcomes are told apart: a fighter or mage in a shared hall gets the menu of the own
// class, a thief or cleric there reads "NOT HERE!", and a caller in another class's guild sees
// neither. Keys are empty where no menu opens to read them.
TEST(TownGuilds, WhoIsServedWhere) {
  struct Case {
    const char* name;
    int room;
    int characterClass;
    const char* keys;
    const char* seen;  // the first line of what the room offers, or empty
  };
  const std::vector<Case> cases = {
      {"a fighter in the shared hall", 589, rules::kFighter, " L", "Welcome to the Fighter's Guild!\r\n"},
      {"a mage in the shared hall", 2596, rules::kMagicUser, "L", "Welcome to the Magic User's Guild!\r\n"},
      {"a thief in the shared hall", 552, rules::kThief, "", "NOT HERE!\r\nYou are "},
      {"a cleric in the shared hall", 1382, rules::kCleric, "", "NOT HERE!\r\nYou are "},
      {"a thief in the mages' guild", 1337, rules::kThief, "", ""},
      {"a fighter in the clerics' guild", 765, rules::kFighter, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With an empty menu there is no marker to cut at, so the checks use the whole output and not
    // the guild excerpt.
    const Visit v = InGuild(Guild{c.room, c.characterClass, ""}, c.keys);
    if (*c.seen != '\0') {
      EXPECT_NE(v.out.find(c.seen), std::string::npos) << harness::Printable(v.out);
    } else {
      // The word is searched for in everything shown, so a room description containing "Guild"
      // would fail this as well.
      EXPECT_EQ(Count(v.out, "Guild"), 0u) << harness::Printable(v.out);
      EXPECT_EQ(Count(v.out, "NOT HERE!"), 0u);
    }
  }
}

TEST(TownGuilds, TheThiefHuntFromTheQuestToTheRewardThroughFiveKills) {
  // Five thieves wait in the guild hall itself; each one killed in melee
  // brings the guild back with one thief less to go.
  Fixture f;
  town_test::ServiceRoom(f, 79);
  CharacterRecord& me = f.me();
  me.weapons[1] = WeaponRecord{"SWORD", "FT", 0, 0, 8, 0, 4};
  me.equippedWeapon = "SWORD";
  me.weaponDamage = 8;
  // The loop's numbers are reused in the keys to pick each target, so both loops must cover the
  // same range, 2 to 6.
  for (int n = 2; n <= 6; ++n) {
    MonsterRecord& thief = f.Monster(n, "THIEF", 79, 1);
    thief.restriction = "NOWHERE";  // stays put
    thief.armorClass = 10;
    thief.weaponDamage = 1;
  }
  std::string keys = " A L";
  // After each of the first four kills the guild is asked how many are left; after the fifth, E
  // takes the experience. The keys are fixed beforehand, so a change to the sword or the thieves
  // that alters how a fight runs can put the rest out of step.
  for (int n = 2; n <= 6; ++n) keys += "AY" + std::to_string(n) + "\rF" + (n < 6 ? " A  L" : " AE  L");
  Session s;
  Play(s, f, keys + " X");
  const std::string& out = s.out();
  EXPECT_EQ(Count(out, "You have defeated the THIEF!"), 5u) << harness::Printable(out);
  size_t at = 0;
  for (int left = 4; left >= 1; --left) {
    // Each search starts where the last match was found, so the counts must appear in the order 4,
    // 3, 2, 1. The assertion stops at the first one missing, since npos would be no use as a
    // starting point.
    at = out.find(kWorn + "You still have " + std::to_string(left) + " Thieves to kill!\r\n", at);
    ASSERT_NE(at, std::string::npos) << left << "\n" << harness::Printable(out);
  }
  EXPECT_NE(out.find("E\r\nCongratulations! You gain 125xp!\r\n", at), std::string::npos)
      << harness::Printable(out);
  const CharacterRecord after = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(after.questState, 2);
  // Five kills take the counter from 5 to 0, and the payout changes the state but not the counter.
  EXPECT_EQ(after.questCounter, 0);
  EXPECT_EQ(after.experience, 120 + 125);
}
