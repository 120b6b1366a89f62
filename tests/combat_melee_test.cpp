// Melee fights on the fixture world: the rounds, the kill and its news,
// death, running away, forced fights and the monsters' special attacks.
#include <string>
#include <vector>

#include "data/small_files.h"
#include "game/melee_combat.h"
#include "tests/combat_fixture.h"
#include "tests/harness/capture.h"

using namespace combat_test;

namespace {

MonsterRecord& Goblin(Fixture& f) {
  MonsterRecord& m = Foe(f, 2, "GOBLIN", 9, 5);
  m.weaponName = "SHORT SWORD";
  m.weaponDamage = 4;
  m.weaponWeight = 3;
  m.weaponSpecial = 7;
  m.weaponClassUsage = "FT";
  m.armorName = "LEATHER";
  m.armorModifier = 2;
  m.armorWeight = 5;
  m.armorClassUsage = "FTC";
  m.experience = 30;
  m.gold = 12;
  return m;
}

const WeaponRecord* WeaponNamed(const std::vector<WeaponRecord>& all, const std::string& name) {
  for (const WeaponRecord& w : all) {
    if (w.name == name) return &w;
  }
  return nullptr;
}

const ArmorRecord* ArmorNamed(const std::vector<ArmorRecord>& all, const std::string& name) {
  for (const ArmorRecord& a : all) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

TEST(MeleeRules, ToHitTable) {
  struct Case {
    int toHit;
    int armorClass;
    bool hits;
  };
  const std::vector<Case> cases = {
      {23, -5, true},  {22, -5, false}, {18, 0, true},   {17, 0, false},
      {8, 10, true},   {7, 10, false},  {20, -2, true},  {19, -2, false},
      {99, 11, false}, {99, -6, false}, {-99, 10, false}, {14, 4, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttackHits(c.toHit, c.armorClass), c.hits) << c.toHit << " against " << c.armorClass;
  }
}

// 45 items and the marker: the first 40 stay, 41..45 go, the new item is
// the 41st; a file without the marker gets it back, and an item over 80
// characters is cut only when the file is written again.
TEST(MeleeRules, NewsKeepsFortyItemsAndTheNewest) {
  harness::InScratchDir dir;
  std::vector<std::string> lines;
  for (int i = 1; i <= 45; ++i) lines.push_back("item " + std::to_string(i));
  lines.push_back("BLANK");
  WriteNewsFile(dir.path() + "/DAILYNWZ.V20", lines);
  AddNewsLine("the newest");
  std::vector<std::string> expected(lines.begin(), lines.begin() + 40);
  expected.push_back("the newest");
  expected.push_back("BLANK");
  EXPECT_EQ(harness::ReadLines(dir.path(), "DAILYNWZ.V20"), expected);

  const std::string longItem(90, 'x');
  WriteNewsFile(dir.path() + "/DAILYNWZ.V20", {"first", "BLANK", "", "after the marker"});
  AddNewsLine(longItem);
  EXPECT_EQ(harness::ReadLines(dir.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{"first", "after the marker", longItem, "BLANK"}));
  AddNewsLine("next");
  EXPECT_EQ(harness::ReadLines(dir.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{"first", "after the marker", std::string(80, 'x'), "next",
                                      "BLANK"}));

  WriteNewsFile(dir.path() + "/DAILYNWZ.V20", {"no marker here"});
  AddNewsLine("one more");
  EXPECT_EQ(harness::ReadLines(dir.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{"no marker here", "one more", "BLANK"}));
}

TEST(Melee, KillWritesTheNewsAndTakesTheSpoils) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Goblin(f);
  Session s;
  Play(s, f, AttackMonster(2) + "FFFFFFFF X");
  EXPECT_EQ(Between(s.out(), "Command [Help = ?]:  Attack", "SHORT SWORD\r\n\r\n"),
            "Command [Help = ?]:  Attack\r\n"
            "#   Monster Name\r\n"
            "2) GOBLIN\r\n"
            "Do you wish to Attack a monster/NPC? [Y/N]:  Y\r\n"
            "Enter Monster Number:  2\r\n"
            "Do you wish to (F)ight or (R)run?F\r\n"
            "Blood gushed from the GOBLIN as your SWORD hits the monster for\r\n"
            "7 points damage\r\n"
            "With great force the monster's \r\n"
            "SHORT SWORD Hits you for 2 points damage!\r\n"
            "Do you wish to (F)ight or (R)run?F\r\n"
            "Bones crack as your SWORD hits the monster for\r\n"
            "9 points damage\r\n"
            "You have defeated the GOBLIN!\r\n"
            "For defeating this Monster, you gain:  30 Experience!\r\n"
            "You Find 12 Gold Pieces!\r\n"
            "The Monster drops a LEATHER\r\n"
            "The Monster drops a SHORT SWORD\r\n\r\n");
  EXPECT_EQ(harness::ReadLines(s.dir.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{std::string("TESTER Killed GOBLIN ") + kSquare, "BLANK"}));
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.experience, 150);
  EXPECT_EQ(me.gold, 87);
  EXPECT_EQ(me.hitPoints, 6);
  const MonsterRecord goblin = harness::ReadMonsters(s.dir.path()).at(1);
  EXPECT_EQ(goblin.hitPoints, -50);
  EXPECT_EQ(goblin.gold, 0);
  EXPECT_EQ(goblin.weaponName, "");
  EXPECT_EQ(goblin.armorName, "");
  EXPECT_EQ(goblin.weaponDamage, 0);
  EXPECT_EQ(goblin.armorModifier, 0);
  const std::vector<WeaponRecord> weapons = harness::ReadWeapons(s.dir.path());
  const WeaponRecord* sword = WeaponNamed(weapons, "SHORT SWORD");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(*sword, (WeaponRecord{"SHORT SWORD", "FT", 7, 21, 4, 0, 3}));
  const ArmorRecord* leather = ArmorNamed(harness::ReadArmors(s.dir.path()), "LEATHER");
  ASSERT_NE(leather, nullptr);
  EXPECT_EQ(*leather, (ArmorRecord{"LEATHER", "FTC", 21, 5, 2}));
}

// The troll always hits and kills with one blow: every carried weapon and
// armor lies in the square afterwards, gold and spells stay.
TEST(Melee, DeathLeavesEverythingInTheRoom) {
  Fixture f;
  f.NoRat();
  Armed(f);
  CharacterRecord& me = f.me();
  me.weapons[4] = WeaponRecord{"RUNED KNIFE", "FTMC", 3, 0, 4, 1, 1};
  me.armors[3] = ArmorRecord{"WINGED HELM", "F", 0, 2, 1};
  me.spells[1] = SpellSlot{"SLEEP", "SL", 1};
  me.equippedMissile = "SLING";
  MonsterRecord& troll = Foe(f, 2, "TROLL", 900, -5);
  troll.weaponName = "CLUB";
  troll.weaponDamage = 20;
  troll.weaponBonus = 10;
  Session s;
  Play(s, f, AttackMonster(2) + "F");
  EXPECT_EQ(Between(s.out(), "Do you wish to (F)ight or (R)run?F", "Command ["),
            "Do you wish to (F)ight or (R)run?F\r\n"
            "Blood gushed from the TROLL as your SWORD hits the monster for\r\n"
            "7 points damage\r\n"
            "With great force the monster's \r\n"
            "CLUB Hits you for 24 points damage!\r\n"
            "YOU HAVE DIED!\r\n"
            "\r\n"
            "\r\n"
            "-- Kestrelby main menu (mmenuv20.txt) --\r\n"
            "Command [");
  EXPECT_EQ(harness::ReadLines(s.dir.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{std::string("TESTER Was Killed By TROLL ") + kSquare, "BLANK"}));
  const CharacterRecord dead = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(dead.hitPoints, -50);
  EXPECT_EQ(dead.equippedWeapon, "");
  EXPECT_EQ(dead.equippedArmor, "");
  EXPECT_EQ(dead.equippedMissile, "SLING");
  EXPECT_EQ(dead.gold, 75);
  EXPECT_EQ(dead.spells[1], (SpellSlot{"SLEEP", "SL", 1}));
  for (const WeaponRecord& w : dead.weapons) EXPECT_EQ(w, WeaponRecord{});
  for (const ArmorRecord& a : dead.armors) EXPECT_EQ(a, ArmorRecord{});
  const std::vector<WeaponRecord> weapons = harness::ReadWeapons(s.dir.path());
  ASSERT_NE(WeaponNamed(weapons, "RUNED KNIFE"), nullptr);
  EXPECT_EQ(*WeaponNamed(weapons, "RUNED KNIFE"), (WeaponRecord{"RUNED KNIFE", "FTMC", 3, 21, 4, 1, 1}));
  ASSERT_NE(WeaponNamed(weapons, "SWORD"), nullptr);
  EXPECT_EQ(WeaponNamed(weapons, "SWORD")->location, 21);
  const std::vector<ArmorRecord> armors = harness::ReadArmors(s.dir.path());
  ASSERT_NE(ArmorNamed(armors, "WINGED HELM"), nullptr);
  EXPECT_EQ(*ArmorNamed(armors, "WINGED HELM"), (ArmorRecord{"WINGED HELM", "F", 21, 2, 1}));
  ASSERT_NE(ArmorNamed(armors, "ROBE"), nullptr);
  EXPECT_EQ(ArmorNamed(armors, "ROBE")->location, 21);
}

// Nothing reaches the wraith (armor class 11) and it never strikes back
// (1000 hit points): the fight ends when the character gets away, with no
// news of it.
TEST(Melee, RunningAwayEndsTheFightWithoutNews) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Foe(f, 2, "WRAITH", 1000, 11);
  Session s;
  Play(s, f, AttackMonster(2) + Repeat("R ", 30) + "X");
  const std::string fight = Between(s.out(), "Enter Monster Number:  2\r\n", "turn and run!\r\n");
  ASSERT_FALSE(fight.empty());
  // Every failed try costs a round; the one that works still strikes.
  const size_t tries = Count(fight, "Do you wish to (F)ight or (R)run?R\r\n");
  EXPECT_EQ(tries, 6u);
  EXPECT_EQ(Count(fight, "Do you wish to (F)ight or (R)run?R\r\n"
                         "You type to run, but realize that you're cornered!\r\n" + kPause),
            tries - 1);
  EXPECT_EQ(Between(s.out(), "You swiftly turn and run!", "You are"),
            "You swiftly turn and run!\r\n" + kPause +
                "The WRAITH quickly dodges your blow\r\n\r\n\r\nYou are");
  EXPECT_EQ(Count(s.out(), "WRAITH misses"), 0u);
  EXPECT_EQ(harness::ReadLines(s.dir.path(), "DAILYNWZ.V20"), (std::vector<std::string>{"BLANK"}));
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(1).hitPoints, 1000);
}

// After a prime evil monster's attack no fight of the visit offers a
// choice: the rabbit is fought without a question.
TEST(Melee, PrimeEvilForcesEveryLaterFight) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Foe(f, 3, "FIEND", 1).alignment = "PRIME EVIL";
  Foe(f, 4, "RABBIT", 3);
  Session s;
  Play(s, f, AttackMonster(4) + " X");
  EXPECT_EQ(Count(s.out(), "The FIEND Attacks you!\r\n"), 1u);
  EXPECT_EQ(Count(s.out(), "Do you wish to (F)ight"), 0u);
  EXPECT_EQ(Count(s.out(), "You have defeated the FIEND!"), 1u);
  EXPECT_NE(s.out().find("Enter Monster Number:  4\r\n"), std::string::npos);
  EXPECT_EQ(Count(s.out(), "You have defeated the RABBIT!"), 1u);
}

}  // namespace
