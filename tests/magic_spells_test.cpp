// Casting out of a fight: the spell book, every spell's message and what it
// leaves on the character, spell points, effect slots, Alchemy, Teleport
// and Fly, and the strength spell's bonus at the end of the visit.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/magic_support.h"

using namespace world_test;
using namespace magic_test;

namespace {

// Plays visits in which a character casts from the command prompt, then checks the text shown and
// the record saved. A test makes the caster with MakeCaster, fills spell slots with Learn, adjusts
// the Fixture, and only then calls Play; AfterCode and Saved read the outcome. Class and slot
// number together choose the spell: slot 1 is magic missile for class 2 and cure light wounds for
// class 4. Where the outcome is drawn, a test repeats the visit over several seeds and also
// requires that the different outcomes turned up.
constexpr int kMagicUser = 2;
constexpr int kCleric = 4;

}  // namespace

// The slots are learned in the order 3, 1, 14, 16 but expected as 1, 3, 14, 16, so the list must
// follow the slot number and skip the empty slots between them.
TEST(MagicBook, ListsKnownSlotsAfterTheTitleAndPause) {
  Fixture f;
  MakeCaster(f, kMagicUser, 1, 20);
  Learn(f, 3, "A3", "LIGHT       ");
  Learn(f, 1, "A1", "MAGIC MISSLE");
  Learn(f, 14, "C3", "TELEPORT    ");
  // A spell without a code is still listed, with nothing in the code column.
  Learn(f, 16, "", "KNOCK       ");
  Session s;
  // Enter alone answers the code prompt, which must cast nothing and leave all 20 points.
  Play(s, f, "C " + std::string("\r") + "  X");
  EXPECT_NE(s.out().find("Command [Help = ?]:  C\r\nTESTER's Spell book!\r\n" + kPause +
                         "MAGIC MISSLE      A1\r\nLIGHT             A3\r\n"
                         "TELEPORT          C3\r\nKNOCK             \r\nEnter Code of Spell to Cast:  \r\n" +
                         kNextRoom),
            std::string::npos)
      << harness::Printable(s.out());
  EXPECT_EQ(Saved(s).spellPoints, 20);
}

TEST(MagicBook, FightersAndThievesHaveNoBook) {
  for (int cls : {1, 3}) {
    SCOPED_TRACE(cls);
    Fixture f;
    MakeCaster(f, cls, 1, 20);
    // The slot is filled on purpose, so that a missing book can only be due to the class.
    Learn(f, 1, "A1");
    Session s;
    Play(s, f, Cast("A1") + "X");
    EXPECT_EQ(Count(s.out(), "Spell book!"), 0u);
    EXPECT_EQ(Saved(s).spellPoints, 20);
  }
}

// Each spell out of a fight: what it says, what it costs and what stays on
// the character that is saved.
TEST(MagicSpells, EachSpellOutOfAFight) {
  // `spell` is the slot that Learn fills and `code` is what the script types. pointsLeft gives the
  // cost indirectly: 18 of 20 means that the spell cost 2.
  struct Case {
    const char* name;
    int characterClass;
    int level;
    int spell;
    const char* code;    // as typed
    std::string shown;   // between the code and the next room
    int pointsLeft;      // of 20
    std::function<void(Fixture&)> setup;
    std::function<void(const CharacterRecord&)> check;
  };
  // `none` prepares nothing and `nothing` checks nothing, so a case using `nothing` is judged by
  // its text and its points alone.
  auto none = [](Fixture&) {};
  auto nothing = [](const CharacterRecord&) {};
  // Four weapons for the name rules, the sixth value being the bonus: one to be marked, one whose
  // name already carries its mark, one with bonus 0, and one whose name is too long to take a
  // prefix whole.
  auto magicSword = [](Fixture& f) {
    f.me().weapons[2] = WeaponRecord{"LONG SWORD", "F", 0, 0, 8, 2, 5};
    f.me().weapons[4] = WeaponRecord{"+1 DAGGER", "F", 0, 0, 4, 1, 1};
    f.me().weapons[5] = WeaponRecord{"CLUB", "F", 0, 0, 4, 0, 1};
    f.me().weapons[6] = WeaponRecord{"THE VERY LONG NAMED BLADE", "F", 0, 0, 4, 12, 1};
  };
  auto identified = [](const CharacterRecord& c) {
    EXPECT_EQ(c.weapons[2].name, "+2 LONG SWORD");
    EXPECT_EQ(c.weapons[4].name, "+1 DAGGER");
    EXPECT_EQ(c.weapons[5].name, "CLUB");
    // "+12 " and the 25 letters and spaces of the name make 29 characters; the result is cut to
    // 25, which loses "LADE".
    EXPECT_EQ(c.weapons[6].name, "+12 THE VERY LONG NAMED B");
  };
  // An attack spell cast out of a fight is saved as the equipped weapon, with its own damage and
  // bonus. The damage is drawn, so a set of possible values is given: lightning bolt at level 3
  // allows the multiples of 3 from 3 to 24. The returned check holds copies of the arguments,
  // because it runs long after this call has ended.
  auto standsIn = [](const char* weapon, std::set<int> damages, int bonus) {
    return [=](const CharacterRecord& c) {
      EXPECT_EQ(c.equippedWeapon, weapon);
      EXPECT_TRUE(damages.count(c.weaponDamage)) << c.weaponDamage;
      EXPECT_EQ(c.weaponBonus, bonus);
    };
  };
  const std::string flash = "\r\nThere is a Great Flash of Light!\r\n" + kPause;
  // The cost belongs to class and slot, not to the effect: identify leaves 18 points for the magic
  // user but 17 for the cleric. Knock and the empty spell numbers leave all 20. Where a case name
  // says "sold as", the text expected is that of the spell really cast.
  const std::vector<Case> cases = {
      {"magic missile", kMagicUser, 3, 1, "A1", "You cast Magic Missle\r\n", 18, none,
       standsIn("MAGIC MISSLE", {6}, 0)},
      {"identify", kMagicUser, 1, 2, "A2", "", 18, magicSword, identified},
      {"light", kMagicUser, 1, 3, "A3", flash, 18, none, nothing},
      {"sleep", kMagicUser, 1, 4, "A4", "", 17, none, nothing},
      {"shield", kMagicUser, 1, 5, "A5", "", 18, none, nothing},
      {"shocking grasp at level 3", kMagicUser, 3, 7, "B1", "You cast Shocking Grasp\r\n", 16,
       none, standsIn("SHOCKING GRASP", {2, 4, 6, 8, 10, 12, 14, 16}, 3)},
      {"shocking grasp at level 1 does no damage of its own", kMagicUser, 1, 7, "B1",
       "You cast Shocking Grasp\r\n", 16, none, standsIn("SHOCKING GRASP", {0}, 1)},
      {"invisibility", kMagicUser, 1, 8, "B2", "You quickly become invisible\r\n", 16, none,
       [](const CharacterRecord& c) { EXPECT_EQ(c.condition, "INVISIBLE"); }},
      {"strength is not saved", kMagicUser, 1, 9, "B3", "You cast Strength\r\n", 17, none,
       [](const CharacterRecord& c) { EXPECT_EQ(c.strength, 14); }},
      {"stinking cloud", kMagicUser, 1, 10, "B4", "You cast Stinking Cloud!\r\n", 15, none, nothing},
      {"water walking", kMagicUser, 1, 11, "B5", "You cast Water Walking...\r\n", 14, none, nothing},
      {"lightning bolt at level 3", kMagicUser, 3, 12, "C1", "You cast Lightning Bolt!\r\n", 14,
       none, standsIn("LIGHTNING BOLT", {3, 6, 9, 12, 15, 18, 21, 24}, 1)},
      {"meteor shower striking nothing", kMagicUser, 1, 13, "C2", "", 15, none, nothing},
      {"knock costs nothing", kMagicUser, 1, 16, "C5", "Dud\r\n", 20, none, nothing},
      {"an empty spell number", kMagicUser, 1, 20, "E1", "", 20, none, nothing},
      {"cure light wounds", kCleric, 1, 1, "A1", "You cast cure light wounds..\r\n" + kPause, 18,
       [](Fixture& f) { f.me().hitPoints = 2; },
       [](const CharacterRecord& c) {
         // From 2 hit points the cure adds 1 to 6. The next case starts at 8, the maximum, and
         // must stay there.
         EXPECT_GE(c.hitPoints, 3);
         EXPECT_LE(c.hitPoints, 8);
       }},
      {"cure light wounds at full health", kCleric, 1, 1, "A1",
       "You cast cure light wounds..\r\n" + kPause, 18, none,
       [](const CharacterRecord& c) { EXPECT_EQ(c.hitPoints, 8); }},
      {"typed in lower case", kCleric, 1, 1, "a1", "You cast cure light wounds..\r\n" + kPause, 18,
       none, nothing},
      {"sold as curse, casts light", kCleric, 1, 2, "A2", flash, 18, none, nothing},
      {"sold as light, casts curse", kCleric, 1, 3, "A3", "You cast Curse...\r\n" + kPause, 18,
       none, nothing},
      {"protection from evil", kCleric, 1, 4, "A4", "You cast Protection from Evil\r\n", 17, none,
       nothing},
      {"detect magic", kCleric, 1, 5, "A5",
       "LONG SWORD is a Magic Weapon!\r\n+1 DAGGER is a Magic Weapon!\r\n"
       "THE VERY LONG NAMED BLADE is a Magic Weapon!\r\n" + kPause,
       19, magicSword, nothing},
      {"detect magic with no magic weapon still pauses", kCleric, 1, 5, "A5", kPause, 19, none,
       nothing},
      {"turn undead at level 2", kCleric, 2, 6, "A6", "You cast Turn Undead...\r\n" + kPause, 18,
       none, standsIn("TURN UNDEAD", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1)},
      {"sold as identify, casts water walking", kCleric, 1, 7, "B1",
       "You cast Water Walking...\r\n", 14, none, nothing},
      {"find secret doors", kCleric, 1, 8, "B2", "You cast Find All Secret Doors...\r\n", 16, none,
       nothing},
      {"sold as detect traps, brings a blizzard", kCleric, 1, 9, "B3",
       "A Great Blizzard soon Arrives!\r\n", 16, none, nothing},
      {"scare", kCleric, 1, 10, "B4", "You cast scare, hoping the monster to run!\r\n", 16, none,
       nothing},
      {"sold as water walking, identifies", kCleric, 1, 11, "B5", "", 17, magicSword, identified},
      {"an empty cleric spell", kCleric, 1, 12, "C1", "", 20, none, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    MakeCaster(f, c.characterClass, c.level, 20);
    // The lower-case row types "a1" while the slot holds "A1", so it tests that the code is
    // matched without regard to case. For the other rows the slot holds exactly what is typed.
    Learn(f, c.spell, std::string(c.code).size() == 2 && c.code[0] == 'a' ? "A1" : c.code);
    // Runs after the caster is made and before Play, so what it sets on the character is what the
    // visit starts with.
    c.setup(f);
    Session s;
    Play(s, f, Cast(c.code) + "X");
    std::string typed = c.code;
    // The screen shows the code in capitals, and AfterCode has to look for it in that form.
    for (char& ch : typed) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(AfterCode(s.out(), typed), c.shown) << harness::Printable(s.out());
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.spellPoints, c.pointsLeft);
    c.check(saved);
  }
}

// With fewer points than the cost nothing happens and nothing is said.
TEST(MagicSpells, TooFewPointsDoNothing) {
  struct Case {
    int characterClass;
    int points;
    std::vector<std::pair<int, const char*>> spells;
  };
  // Several rows sit just one point below a cost: water walking costs a cleric 6 and is tried with
  // 5, fly costs 8 and is tried with 7, and detect magic costs 1 and is tried with 0. Slot 16 is
  // left out because knock costs nothing and would be cast anyway.
  const std::vector<Case> cases = {
      {kMagicUser, 1,
       {{1, "A1"}, {2, "A2"}, {3, "A3"}, {4, "A4"}, {5, "A5"}, {6, "A6"}, {7, "B1"}, {8, "B2"},
        {9, "B3"}, {10, "B4"}, {11, "B5"}, {12, "C1"}, {13, "C2"}, {14, "C3"}, {15, "C4"}}},
      {kMagicUser, 7, {{15, "C4"}}},
      {kCleric, 0,
       {{1, "A1"}, {2, "A2"}, {3, "A3"}, {4, "A4"}, {5, "A5"}, {6, "A6"}, {7, "B1"}, {8, "B2"},
        {9, "B3"}, {10, "B4"}, {11, "B5"}}},
      {kCleric, 5, {{7, "B1"}}},
  };
  for (const Case& c : cases) {
    for (const auto& [spell, code] : c.spells) {
      SCOPED_TRACE(std::to_string(c.characterClass) + " " + code);
      Fixture f;
      MakeCaster(f, c.characterClass, 1, c.points);
      Learn(f, spell, code);
      // The starting state is chosen so that an effect would show: a cure would raise the 3 hit
      // points, identify would rename the sword "+2 SWORD", and teleport or fly could change the
      // room.
      f.me().hitPoints = 3;
      f.me().weapons[1] = WeaponRecord{"SWORD", "F", 0, 0, 8, 2, 5};
      Session s;
      Play(s, f, Cast(code) + "X");
      EXPECT_EQ(AfterCode(s.out(), code), "") << harness::Printable(s.out());
      const CharacterRecord saved = Saved(s);
      EXPECT_EQ(saved.spellPoints, c.points);
      EXPECT_EQ(saved.hitPoints, 3);
      EXPECT_EQ(saved.weapons[1].name, "SWORD");
      EXPECT_EQ(saved.location, 21);
    }
  }
}

// Five clouds take every effect slot: a sixth cloud and a strength spell
// cost their points and do nothing more.
TEST(MagicSpells, FullEffectSlotsSpendThePointsOnly) {
  Fixture f;
  // Six clouds at 5 points and one strength at 3 need 33, so 40 points make sure that a cast fails
  // for want of a slot and not for want of points.
  MakeCaster(f, kMagicUser, 1, 40);
  Learn(f, 10, "B4");
  Learn(f, 9, "B3");
  std::string keys;
  for (int i = 0; i < 6; ++i) keys += Cast("B4");
  Session s;
  Play(s, f, keys + Cast("B3") + "X");
  EXPECT_EQ(Count(s.out(), "You cast Stinking Cloud!"), 5u);
  // The missing message is the real proof here. Strength is saved as 14 even after a cast that
  // worked, so the saved value alone could not tell the two apart.
  EXPECT_EQ(Count(s.out(), "You cast Strength"), 0u);
  const CharacterRecord saved = Saved(s);
  EXPECT_EQ(saved.spellPoints, 40 - 6 * 5 - 3);
  EXPECT_EQ(saved.strength, 14);
}

TEST(MagicSpells, AlchemyIntoAFullPackMixesNothing) {
  Fixture f;
  MakeCaster(f, kMagicUser, 1, 20);
  Learn(f, 6, "A6");
  // Fills all eight slots the test knows of, so that the potion has nowhere to go. The 4 points
  // are spent all the same, and no message tells of it.
  for (int k = 1; k <= 8; ++k) f.me().weapons[k] = WeaponRecord{"ROCK", "F", 0, 0, 1, 0, 0};
  Session s;
  Play(s, f, Cast("A6") + "X");
  EXPECT_EQ(AfterCode(s.out(), "A6"), "");
  const CharacterRecord saved = Saved(s);
  EXPECT_EQ(saved.spellPoints, 16);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(saved.weapons[k].name, "ROCK");
}

// Alchemy fills the first empty slot with a potion's name alone, or says the
// mixing failed; over a few visits both happen.
TEST(MagicSpells, AlchemyMixesIntoTheFirstEmptySlot) {
  const std::set<std::string> potions = {"ORANGE POTION", "RED POTION", "BLUE POTION",
                                         "GREEN POTION", "YELLOW POTION"};
  int mixed = 0;
  int failed = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Fixture f;
    MakeCaster(f, kMagicUser, 1, 20);
    Learn(f, 6, "A6");
    // With slot 1 taken, slot 2 is the first empty one, and slot 3 must stay empty whether or not
    // the mixing works.
    f.me().weapons[1] = WeaponRecord{"ROCK", "F", 0, 0, 1, 0, 0};
    Session s;
    Play(s, f, Cast("A6") + "X", false, std::to_string(seed));
    const CharacterRecord saved = Saved(s);
    const std::string shown = AfterCode(s.out(), "A6");
    EXPECT_EQ(saved.spellPoints, 16);
    if (shown == "Potion Mixed!\r\n") {
      ++mixed;
      EXPECT_TRUE(potions.count(saved.weapons[2].name)) << saved.weapons[2].name;
      // The expected record borrows the saved name, which was checked just above, so this compares
      // the other fields: no class letters and zero for every number.
      EXPECT_EQ(saved.weapons[2], (WeaponRecord{saved.weapons[2].name, "", 0, 0, 0, 0, 0}));
    } else {
      ++failed;
      EXPECT_EQ(shown, "The Potion was mixed improperly...No Potion Created\r\n");
      EXPECT_EQ(saved.weapons[2].name, "");
    }
    EXPECT_EQ(saved.weapons[3].name, "");
  }
  EXPECT_GT(mixed, 0);
  EXPECT_GT(failed, 0);
}

// Teleport moves a few rooms (level to level + 4) up or down; a draw that
// would leave ROOMS.DAT, or go down from room 5 or below, stays put and the
// room is shown again.
TEST(MagicSpells, TeleportAtBothEndsOfTheWorld) {
  struct Case {
    int from;
    int level;
  };
  // From room 3 at level 2 only the way up is open, to rooms 5 to 9. From room 30 a step up would
  // leave the world, so the result is 30 or 24 to 28. From room 10 at level 1 both ways fit: 5 to
  // 9 or 11 to 15.
  for (const Case& c : std::vector<Case>{{3, 2}, {30, 2}, {10, 1}}) {
    std::set<int> landed;
    for (int seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(std::to_string(c.from) + " seed " + std::to_string(seed));
      Fixture f;
      MakeCaster(f, kMagicUser, c.level, 20);
      Learn(f, 14, "C3");
      f.StandIn(c.from);
      Session s;
      Play(s, f, Cast("C3") + "X", false, std::to_string(seed));
      EXPECT_EQ(AfterCode(s.out(), "C3"), "You cast Teleport!\r\n");
      const CharacterRecord saved = Saved(s);
      EXPECT_EQ(saved.spellPoints, 14);
      const int to = saved.location;
      landed.insert(to);
      const int step = to > c.from ? to - c.from : c.from - to;
      EXPECT_TRUE(to == c.from || (step >= c.level && step <= c.level + 4)) << to;
      EXPECT_GE(to, 1);
      EXPECT_LE(to, 30);
      // From room 5 or below a downward draw is refused even if the target would exist: from room
      // 3 a step of 2 down would reach room 1, but the character stays in room 3.
      if (c.from <= 5) {
        EXPECT_GE(to, c.from);
      }
      // Rooms 1, 21 and 30 have descriptions of their own; the others are recognised by the number
      // in their text.
      const std::string room = to == 21   ? "The market square of Kestrelby"
                               : to == 1  ? "The north gate of Kestrelby."
                               : to == 30 ? "A quiet dock on the river."
                                          : "(room " + std::to_string(to) + ")";
      EXPECT_NE(After(s.out(), "You cast Teleport!\r\n" + kNextRoom).find(room), std::string::npos);
    }
    EXPECT_GT(landed.size(), 1u);
    // Staying put is demanded only at the two ends. From room 10 at level 1 every step lands
    // inside the world, so no draw there has to be refused.
    if (c.from == 3 || c.from == 30) {
      EXPECT_TRUE(landed.count(c.from)) << "never stayed";
    }
  }
}

TEST(MagicSpells, FlyToATown) {
  // The menu ends at its prompt; the key's echo and the arrival line, if there is one, are added
  // for each case.
  const std::string menu =
      "You cast Fly\r\nWhere do you want to go?\r\n (A) Kestrelby\r\n (B) SeaSpray\r\n"
      " (C) RedWood\r\n (D) New-Moon\r\n (E) Dusk\r\n (F) TreeSpire\r\n (G) Diamond City\r\n"
      " (H) Monsk\r\n (I) Star City\r\n (J) RockSlide\r\n (K) Delknabe\r\n (Q)uit\r\n"
      "Command [A-K, Q]:  ";
  struct Case {
    const char* name;
    const char* key;
    std::string arrival;
    int room;
  };
  const std::vector<Case> cases = {
      {"home", "A", "You fly to Kestrelby!\r\n", 21},
      {"across the world", "H", "You fly to Monsk\r\n", 2604},
      {"a town this world has not built", "K", "", 10},
      {"quit", "Q", "", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    MakeCaster(f, kMagicUser, 1, 20);
    Learn(f, 15, "C4");
    // Room 10 is not a town of the menu, so arriving home in 21 is a visible move, and staying in
    // 10 shows that no flight took place.
    f.StandIn(10);
    f.Room(2604).description = "The gates of Monsk.";
    f.Link(2604, 1, 21);
    Session s;
    Play(s, f, Cast("C4") + c.key + "  X");
    EXPECT_EQ(AfterCode(s.out(), "C4"), menu + c.key + "\r\n" + c.arrival)
        << harness::Printable(s.out());
    const CharacterRecord saved = Saved(s);
    // The 8 points are gone in each case, also when the player quits or names a town that is not
    // there: choosing a destination comes after paying.
    EXPECT_EQ(saved.spellPoints, 12);
    EXPECT_EQ(saved.location, c.room);
  }
}

// Meteors fall on 25 rooms drawn from 1-3000; every monster killed is named
// and its experience gained, and a monster already dead is never struck.
TEST(MagicSpells, MeteorShowerStrikesRoomsAcrossTheWorld) {
  int kills = 0;
  // Fifty of 3000 rooms hold a target, so 25 meteors hit about 0.4 of them in a visit. A single
  // visit often kills nothing; six give about 2.5 kills, and the total must not be zero.
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Fixture f;
    MakeCaster(f, kMagicUser, 1, 20);
    Learn(f, 13, "C2");
    // Pairs in rooms 100, 150, ... 2550: one alive with 1 hit point, one
    // already dead. They stay put: no room has their terrain.
    for (int k = 1; k <= 50; ++k) {
      // Pair k takes monster numbers 2k - 1 and 2k in room 50(k + 1): pair 1 is monsters 1 and 2
      // in room 100, pair 50 is monsters 99 and 100 in room 2550. The number in the name ties a
      // line on the screen to its record, and the experience of k makes the sum depend on which
      // goblins died.
      MonsterRecord& alive = f.Monster(2 * k - 1, "GOBLIN " + std::to_string(k), 50 * (k + 1), 1);
      alive.experience = static_cast<int16_t>(k);
      alive.restriction = "NOWHERE";
      MonsterRecord& dead = f.Monster(2 * k, "BONES " + std::to_string(k), 50 * (k + 1), 0);
      dead.restriction = "NOWHERE";
    }
    Session s;
    Play(s, f, Cast("C2") + "X", false, std::to_string(seed));
    const std::vector<MonsterRecord> monsters = harness::ReadMonsters(s.dir.path());
    std::vector<std::string> expected;
    int gained = 0;
    for (int k = 1; k <= 50; ++k) {
      // The vector counts from 0 and the monster numbers from 1, so living monster 2k - 1 is found
      // at index 2k - 2 and its dead partner at 2k - 1.
      const MonsterRecord& alive = monsters[static_cast<size_t>(2 * k - 2)];
      EXPECT_EQ(monsters[static_cast<size_t>(2 * k - 1)].hitPoints, 0);
      if (alive.hitPoints < 1) {
        // The expected lines are worked out from the saved monsters, so a kill on the screen must
        // match a death in the file. The line end in each keeps GOBLIN 1 from being counted inside
        // GOBLIN 10.
        expected.push_back("Your Meteor Shower manages to kill a GOBLIN " + std::to_string(k) + "\r\n");
        gained += k;
        ++kills;
      } else {
        EXPECT_EQ(alive.hitPoints, 1);
      }
    }
    // The lines come in the order the rooms were drawn: each once.
    const std::string shown = AfterCode(s.out(), "C2");
    size_t length = 0;
    for (const std::string& line : expected) {
      EXPECT_EQ(Count(shown, line), 1u) << line;
      length += line.size();
    }
    // Each line occurs once and the lengths add up to the whole text, so nothing else was printed,
    // such as a line for a monster already dead.
    EXPECT_EQ(shown.size(), length) << shown;
    EXPECT_EQ(Saved(s).experience, 120 + gained);
  }
  EXPECT_GT(kills, 0);
}

// The +4 of the strength spell is taken back however many times it was cast,
// also when Water Walking later took the slot it stood in, and also when the
// character died and was saved in the middle of the visit.
TEST(MagicSpells, StrengthNeverOutlivesTheVisit) {
  // `keys` plays the visit and `menuKeys` is what follows it; an empty `menuKeys` stands for the
  // caller who hangs up.
  struct Case {
    const char* name;
    std::string keys;
    std::string menuKeys;
    bool dies;
  };
  std::string fourClouds;
  // Four clouds take four of the five effect slots and strength takes the last. Water walking then
  // finds none free and takes over the slot of the strength spell, whose 4 points must still come
  // off at the end. These casts cost 20 + 3 + 6 = 29 of the 60 points.
  for (int i = 0; i < 4; ++i) fourClouds += Cast("B4");
  const std::vector<Case> cases = {
      {"twice", Cast("B3") + Cast("B3") + "X", "Q", false},
      {"water walking over its slot", fourClouds + Cast("B3") + Cast("B5") + "X", "Q", false},
      {"died, then quit", Cast("B3") + "E X", "Q", true},
      {"died, then hung up", Cast("B3") + "E X", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    MakeCaster(f, kMagicUser, 1, 60);
    Learn(f, 9, "B3");
    Learn(f, 10, "B4");
    Learn(f, 11, "B5");
    // The trap is met on the way E, which only the two dying cases take; with 1 hit point the
    // character does not survive it.
    f.world.traps[0] = TrapRecord{"PIT OF SPIKES", 1, 22, 100};
    f.me().hitPoints = 1;
    Session s;
    Play(s, f, c.keys, false, "1", c.menuKeys);
    // Without this check a spell that was not cast would pass as well, since 14 is also the
    // strength at the start.
    EXPECT_GE(Count(s.out(), "You cast Strength"), 1u);
    const CharacterRecord saved = Saved(s);
    EXPECT_EQ(saved.strength, 14);
    if (c.dies) {
      EXPECT_NE(s.out().find("You suddenly run into a PIT OF SPIKES !"), std::string::npos);
      EXPECT_LT(saved.hitPoints, 1);
    }
  }
}
