// Spells cast in a melee round: attack spells that stand in for the weapon
// for one round, spells that take the round's attack, the opponent's armor
// class changed for the fight only, Sleep, Scare and the lasting cloud.
#include <functional>
#include <string>
#include <vector>

#include "tests/combat_fixture.h"

using namespace combat_test;

namespace {

constexpr int kMagicUser = 2;
constexpr int kCleric = 4;
const std::string kOffer = "Do you wish to (F)ight (C)ast or (R)run?";

// A caster with many hit points, its sword and robe, and one spell.
void Caster(Fixture& f, int characterClass, int level, int spell, const std::string& code) {
  f.NoRat();
  Armed(f);
  CharacterRecord& me = f.me();
  me.characterClass = static_cast<int16_t>(characterClass);
  me.level = static_cast<int16_t>(level);
  me.hitPoints = 400;
  me.maxHitPoints = 500;
  me.spellPoints = 30;
  me.maxSpellPoints = 30;
  me.spells[spell] = SpellSlot{"A SPELL", code, static_cast<int16_t>(spell)};
}

// Attack monster n, cast `code` in the first round, then run until away.
std::string CastAndRun(const std::string& code, int n = 2) {
  return AttackMonster(n) + "C " + code + "\r " + Repeat("R ", 40);
}
std::string CastThenRun(const std::string& code) { return CastAndRun(code) + "X"; }

// The round of the cast, from after the code to the next round's offer.
std::string CastRound(const std::string& out, const std::string& code) {
  const std::string from = "Enter Code of Spell to Cast:  " + code + "\r\n";
  const size_t a = out.find(from);
  if (a == std::string::npos) return "<no cast>";
  const size_t start = a + from.size();
  const size_t b = out.find(kOffer, start);
  return out.substr(start, b == std::string::npos ? std::string::npos : b - start);
}

}  // namespace

TEST(MagicFight, SpellsInTheRound) {
  struct Case {
    const char* name;
    int characterClass;
    int level;
    int spell;
    const char* code;
    const char* foe;
    int foeArmorClass;
    // The round as shown; an attack line's variant is drawn, so the cases
    // that strike give the line's end.
    std::string round;
    bool roundEndsOnly;
    std::function<void(const CharacterRecord&, const MonsterRecord&)> check;
  };
  auto ownSword = [](const CharacterRecord& c, const MonsterRecord&) {
    EXPECT_EQ(c.equippedWeapon, "SWORD");
    EXPECT_EQ(c.weaponDamage, 8);
    EXPECT_EQ(c.weaponBonus, 0);
  };
  auto struck = [](int least, int most) {
    return [=](const CharacterRecord& c, const MonsterRecord& m) {
      EXPECT_EQ(c.equippedWeapon, "SWORD");
      EXPECT_GE(1000 - m.hitPoints, least);
      EXPECT_LE(1000 - m.hitPoints, most);
    };
  };
  auto armorClassBack = [](int armorClass) {
    return [=](const CharacterRecord&, const MonsterRecord& m) {
      EXPECT_EQ(m.armorClass, armorClass);
      EXPECT_EQ(m.hitPoints, 1000);
    };
  };
  auto untouched = [](const CharacterRecord&, const MonsterRecord& m) {
    EXPECT_EQ(m.hitPoints, 1000);
  };
  const std::vector<Case> cases = {
      // Sure hits even where no weapon can: 2-7 with the strength bonus 1.
      {"magic missile against armor class -6", kMagicUser, 1, 1, "A1", "WRAITH", -6,
       "MAGIC MISSLE hits the monster for\r\n", true, struck(2, 7)},
      {"lightning bolt at level 3 against armor class 11", kMagicUser, 3, 12, "C1", "WRAITH", 11,
       "LIGHTNING BOLT hits the monster for\r\n", true, struck(3, 27)},
      {"turn undead strikes a zombie", kCleric, 1, 6, "A6", "ZOMBIE", -5,
       "TURN UNDEAD hits the monster for\r\n", true, struck(4, 14)},
      {"shield takes the attack", kMagicUser, 1, 5, "A5", "WRAITH", 11, "", false, untouched},
      {"strength takes the attack", kMagicUser, 1, 9, "B3", "WRAITH", 11,
       "You cast Strength\r\n", false, untouched},
      {"invisibility takes the attack", kMagicUser, 1, 8, "B2", "WRAITH", 11,
       "You quickly become invisible\r\n", false,
       [](const CharacterRecord& c, const MonsterRecord& m) {
         EXPECT_EQ(c.condition, "INVISIBLE");
         EXPECT_EQ(m.hitPoints, 1000);
       }},
      {"cure light wounds takes the attack", kCleric, 1, 1, "A1", "WRAITH", 11,
       "You cast cure light wounds..\r\n" + kPause, false,
       [](const CharacterRecord& c, const MonsterRecord& m) {
         EXPECT_GE(c.hitPoints, 401);
         EXPECT_LE(c.hitPoints, 406);
         EXPECT_EQ(m.hitPoints, 1000);
       }},
      // Armor classes out of reach of the sword, during the fight too.
      {"curse for the fight only", kCleric, 1, 3, "A3", "WRAITH", 11,
       "You cast Curse...\r\n" + kPause, false, armorClassBack(11)},
      {"protection from evil for the fight only", kCleric, 1, 4, "A4", "WRAITH", 13,
       "You cast Protection from Evil\r\n", false, armorClassBack(13)},
      {"identify leaves the sword to strike", kCleric, 1, 11, "B5", "WRAITH", 10,
       "SWORD hits the monster for\r\n", true, ownSword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    Caster(f, c.characterClass, c.level, c.spell, c.code);
    Foe(f, 2, c.foe, 1000, c.foeArmorClass);
    Session s;
    Play(s, f, CastThenRun(c.code));
    const std::string round = CastRound(s.out(), c.code);
    if (c.roundEndsOnly) {
      // The line's first half is one of three variants; the number follows.
      const size_t at = round.find(c.round);
      ASSERT_NE(at, std::string::npos) << harness::Printable(round);
      const std::string rest = round.substr(at + c.round.size());
      const size_t digits = rest.find_first_not_of("0123456789");
      EXPECT_GT(digits, 0u) << harness::Printable(round);
      EXPECT_EQ(rest.find(" points damage\r\n"), digits) << harness::Printable(round);
    } else {
      EXPECT_EQ(round, c.round) << harness::Printable(s.out());
    }
    EXPECT_NE(s.out().find("You swiftly turn and run!"), std::string::npos);
    c.check(harness::ReadUsers(s.dir.path()).at(0), harness::ReadMonsters(s.dir.path()).at(1));
  }
}

// Turn Undead never strikes anything but the three undead.
TEST(MagicFight, TurnUndeadMissesTheLiving) {
  Fixture f;
  Caster(f, kCleric, 1, 6, "A6");
  Foe(f, 2, "ORC", 1000, 10);
  Session s;
  Play(s, f, CastThenRun("A6"));
  const std::string round = CastRound(s.out(), "A6");
  EXPECT_EQ(round.find("You cast Turn Undead...\r\n" + kPause), 0u) << harness::Printable(round);
  EXPECT_EQ(Count(round, "hits the monster"), 0u);
}

// A level-7 sleeper kills on a roll of 10-20; a level-7 scare drives the
// monster off on 41-100. Over a few seeds both ways of each happen.
TEST(MagicFight, SleepAndScareEndTheFightOrNot) {
  struct Case {
    const char* name;
    int characterClass;
    int spell;
    const char* code;
    std::string worked;
    std::string failed;
  };
  const std::vector<Case> cases = {
      {"sleep", kMagicUser, 4, "A4",
       "You Cast speep...and as your opponent drifts away, you strike\r\n"
       "him on the back of the neck, instantly killing him!\r\n" + kPause +
           "You have defeated the WRAITH!\r\n",
       "Your spell has NO EFFECT!\r\n"},
      {"scare", kCleric, 10, "B4",
       "You cast scare, hoping the monster to run!\r\nThe monster turns and runs!\r\n",
       "You cast scare, hoping the monster to run!\r\nThe Monster Stays to Fight!\r\n"},
  };
  for (const Case& c : cases) {
    int worked = 0;
    int failed = 0;
    for (int seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      Fixture f;
      Caster(f, c.characterClass, 7, c.spell, c.code);
      Foe(f, 2, "WRAITH", 1000, 11).experience = 0;
      Session s;
      Play(s, f, CastThenRun(c.code), false, std::to_string(seed));
      const std::string round = CastRound(s.out(), c.code);
      const MonsterRecord wraith = harness::ReadMonsters(s.dir.path()).at(1);
      if (round.rfind(c.worked, 0) == 0) {
        ++worked;
        EXPECT_EQ(Count(s.out(), kOffer), 1u);
        EXPECT_EQ(wraith.hitPoints, c.spell == 4 ? -50 : 1000);
      } else {
        ++failed;
        EXPECT_EQ(round, c.failed) << harness::Printable(round);
        EXPECT_EQ(wraith.hitPoints, 1000);
      }
    }
    EXPECT_GT(worked, 0) << c.name;
    EXPECT_GT(failed, 0) << c.name;
  }
}

// Protection from Evil gives back at the end of the fight what it took, even
// when a Scare later in the fight rolled its own number.
TEST(MagicFight, ProtectionFromEvilGivesBackWhatItTookAfterAScare) {
  Fixture f;
  Caster(f, kCleric, 7, 4, "A4");
  f.me().spells[10] = SpellSlot{"SCARE", "B4", 10};
  Foe(f, 2, "ORC", 1000, 10).experience = 0;
  Session s;
  Play(s, f, AttackMonster(2) + "C A4\r C B4\r " + Repeat("R ", 40) + "X");
  ASSERT_NE(s.out().find("You cast Protection from Evil\r\n"), std::string::npos) << harness::Printable(s.out());
  ASSERT_NE(s.out().find("You cast scare, hoping the monster to run!"), std::string::npos);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(1).armorClass, 10);
}

// The cloud nauseates the opponent in every round, and in every later fight
// of the visit: 2 hit points a round.
TEST(MagicFight, StinkingCloudLastsTheVisit) {
  Fixture f;
  Caster(f, kMagicUser, 1, 10, "B4");
  Foe(f, 2, "WRAITH", 1000, 11);
  Foe(f, 3, "GHAST", 1000, 11);
  Session s;
  Play(s, f, CastAndRun("B4") + AttackMonster(3) + Repeat("R ", 40) + "X");
  const std::string round = CastRound(s.out(), "B4");
  EXPECT_EQ(round.find("You cast Stinking Cloud!\r\nThe Monster is Nauseous\r\n"), 0u)
      << harness::Printable(round);
  const std::vector<MonsterRecord> monsters = harness::ReadMonsters(s.dir.path());
  const std::string second = After(s.out(), "Enter Monster Number:  3\r\n");
  const size_t secondRounds = Count(second, kOffer);
  ASSERT_GT(secondRounds, 0u);
  EXPECT_EQ(Count(second, "The Monster is Nauseous"), secondRounds);
  EXPECT_EQ(monsters[2].hitPoints, 1000 - 2 * static_cast<int>(secondRounds));
  EXPECT_LT(monsters[1].hitPoints, 1000);
}

// Without a book or without the points, C in a fight is an ordinary attack.
TEST(MagicFight, NoCastMeansAnOrdinaryAttack) {
  struct Case {
    const char* name;
    int characterClass;
    int points;
  };
  for (const Case& c : std::vector<Case>{{"a fighter", 1, 30}, {"too few points", kMagicUser, 1}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    Caster(f, c.characterClass, 1, 1, "A1");
    f.me().spellPoints = static_cast<int16_t>(c.points);
    Foe(f, 2, "WRAITH", 1000, 10);
    Session s;
    Play(s, f, AttackMonster(2) + (c.characterClass == 1 ? "C " : "C A1\r ") + Repeat("R ", 40) +
                   "X");
    EXPECT_EQ(Count(s.out(), "You cast Magic Missle"), 0u);
    EXPECT_EQ(Count(s.out(), "MAGIC MISSLE"), 0u);
    const std::string afterC = After(s.out(), "or (R)run?C\r\n");
    ASSERT_FALSE(afterC.empty()) << harness::Printable(s.out());
    const size_t firstOffer = afterC.find("Do you wish to");
    const std::string round = afterC.substr(0, firstOffer);
    EXPECT_TRUE(round.find("SWORD hits the monster") != std::string::npos ||
                round.find("WRAITH") != std::string::npos ||
                round.find("fail to hit") != std::string::npos)
        << harness::Printable(round);
    EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(0).spellPoints, c.points);
  }
}

// Teleport in a fight moves the character once the fight is over: the next
// room shown is the one the spell chose.
TEST(MagicFight, TeleportTakesEffectAfterTheFight) {
  int moved = 0;
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Fixture f;
    Caster(f, kMagicUser, 6, 14, "C3");
    Foe(f, 2, "WRAITH", 1000, 11);
    Session s;
    Play(s, f, CastThenRun("C3"), false, std::to_string(seed));
    EXPECT_EQ(CastRound(s.out(), "C3").find("You cast Teleport!\r\n"), 0u);
    const int to = harness::ReadUsers(s.dir.path()).at(0).location;
    // Six to ten rooms down, or up past the world's last room and so staying.
    EXPECT_TRUE(to == 21 || (to >= 11 && to <= 15) || (to >= 27 && to <= 30)) << to;
    if (to != 21) {
      ++moved;
      const std::string room = to == 30 ? "A quiet dock on the river."
                                        : "A cobbled lane of Kestrelby (room " + std::to_string(to) + ").";
      EXPECT_NE(After(s.out(), "You swiftly turn and run!").find("You are " + room), std::string::npos);
    }
  }
  EXPECT_GT(moved, 0);
}
