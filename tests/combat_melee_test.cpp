// Melee fights on the fixture world: the rounds, the kill and its news,
// death, running away, forced fights and the monsters' special attacks.
#include <string>
#include <vector>

#include "data/small_files.h"
#include "game/combat/melee_combat.h"
#include "tests/combat_fixture.h"
#include "tests/harness/capture.h"

using namespace combat_test;

namespace {

// Monster 2 in the square with 9 hit points and armor class 5, dressed in gear that the fight
// should pass on. The special, weight, class usage and modifier values are distinct on purpose of
// comparison: the kill test expects each of them again in the catalogue record that the dropped
// item becomes, so a change here needs the same change there.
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

// Finds the first record of that name, or nullptr when there is none. The pointer leads into the
// caller's vector, so the callers keep the catalogue in a named local and test the pointer with
// ASSERT_NE before they read through it.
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

// Calls the hit rule directly, with no world or session, so the edges of the table are checked
// apart from any random roll.
TEST(MeleeRules, ToHitTable) {
  struct Case {
    int toHit;
    int armorClass;
    bool hits;
  };
  // Inside the table a blow lands when the to-hit number and the armor class add up to at least
  // 18: 23 against -5 hits and 22 misses, 8 against 10 hits and 7 misses. Classes 11 and -6 lie
  // outside the table, where even 99 fails. Other tests use class 11 for a foe that cannot be hit.
  const std::vector<Case> cases = {
      {23, -5, true},  {22, -5, false}, {18, 0, true},   {17, 0, false},
      {8, 10, true},   {7, 10, false},  {20, -2, true},  {19, -2, false},
      {99, 11, false}, {99, -6, false}, {-99, 10, false}, {14, 4, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttackHits(c.toHit, c.armorClass), c.hits) << c.toHit << " against " << c.armorClass;
  }
}

// The player's to-hit is a roll of 0..19 plus the weapon's bonus plus, for
// a fighter, 21 minus the level; armor class -5 needs 23. Each bonus is
// chosen so that the highest roll just misses or the lowest just hits, and
// the foe (30000 hit points, never below 1000) never strikes back.
TEST(Melee, TheFighterBonusFallsWithLevel) {
  struct Case {
    const char* what;
    int characterClass, level, weaponBonus;
    bool alwaysHits;  // else never
  } cases[] = {
      {"fighter level 7, 19 - 11 + 14 = 22", 1, 7, -11, false},
      {"fighter level 7, 0 + 9 + 14 = 23", 1, 7, 9, true},
      {"fighter level 1, 19 - 17 + 20 = 22", 1, 1, -17, false},
      {"fighter level 1, 0 + 3 + 20 = 23", 1, 1, 3, true},
      {"thief level 1, 19 + 3 = 22, no fighter bonus", 3, 1, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.NoRat();
    Armed(f, 8, c.weaponBonus);
    f.me().characterClass = static_cast<int16_t>(c.characterClass);
    f.me().level = static_cast<int16_t>(c.level);
    f.me().strength = 10;  // no strength bonus
    Foe(f, 2, "WRAITH", 30000, -5);
    Session s;
    Play(s, f, AttackMonster(2) + Repeat("F ", 12) + Repeat("R ", 40) + "X");
    // The round that runs away still strikes, after the run's pause.
    const std::string fight = FromThrough(s.out(), "Enter Monster Number:  2\r\n", "\r\n\r\nYou are");
    ASSERT_NE(fight.find("turn and run!"), std::string::npos) << harness::Printable(s.out());
    const size_t rounds = Count(fight, "Do you wish to (F)ight or (R)run?");
    ASSERT_GE(rounds, 12u);
    EXPECT_EQ(Count(fight, " hits the monster for\r\n"), c.alwaysHits ? rounds : 0u) << harness::Printable(fight);
  }
}

// 45 items and the marker: the first 40 stay, 41..45 go, the new item is
// the 41st; a file without the marker gets it back, and an item over 80
// characters is cut only when the file is written again.
TEST(MeleeRules, NewsKeepsFortyItemsAndTheNewest) {
  harness::InScratchDir dir;
  std::vector<std::string> lines;
  // The order of the lines is the order of age, newest last, so whatever exceeds forty is lost
  // from the end just before the marker.
  for (int i = 1; i <= 45; ++i) lines.push_back("item " + std::to_string(i));
  lines.push_back("BLANK");
  WriteNewsFile(dir.path() + "/DAILYNWZ.V20", lines);
  AddNewsLine("the newest");
  // Indexes 0 to 39 hold item 1 to item 40. The new item and the marker then make 42 lines,
  // although 46 were in the file before.
  std::vector<std::string> expected(lines.begin(), lines.begin() + 40);
  expected.push_back("the newest");
  expected.push_back("BLANK");
  EXPECT_EQ(harness::ReadLines(dir.path(), "DAILYNWZ.V20"), expected);

  const std::string longItem(90, 'x');
  // The marker stands in the middle and an empty line follows it. The rewrite drops both, keeps
  // the text found after the marker, and puts one marker at the very end.
  WriteNewsFile(dir.path() + "/DAILYNWZ.V20", {"first", "BLANK", "", "after the marker"});
  AddNewsLine(longItem);
  EXPECT_EQ(harness::ReadLines(dir.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{"first", "after the marker", longItem, "BLANK"}));
  // The long item went out with all its 90 characters the first time. This second call reads it
  // back and writes it again, and that is when it shrinks to 80, so two additions are needed to
  // see the cut.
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
  EXPECT_EQ(FromThrough(s.out(), "Command [Help = ?]:  Attack", "SHORT SWORD\r\n\r\n"),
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
  const std::vector<ArmorRecord> armors = harness::ReadArmors(s.dir.path());
  const ArmorRecord* leather = ArmorNamed(armors, "LEATHER");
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
  EXPECT_EQ(FromThrough(s.out(), "Do you wish to (F)ight or (R)run?F", "Command ["),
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
  const std::string fight = FromThrough(s.out(), "Enter Monster Number:  2\r\n", "turn and run!\r\n");
  ASSERT_FALSE(fight.empty());
  // Every failed try costs a round; the one that works still strikes.
  const size_t tries = Count(fight, "Do you wish to (F)ight or (R)run?R\r\n");
  EXPECT_EQ(tries, 6u);
  EXPECT_EQ(Count(fight, "Do you wish to (F)ight or (R)run?R\r\n"
                         "You type to run, but realize that you're cornered!\r\n" + kPause),
            tries - 1);
  EXPECT_EQ(FromThrough(s.out(), "You swiftly turn and run!", "You are"),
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
  // The keys hold no F or R at all. The fiend's forced fight reads none of them, so the attack on
  // the rabbit still reaches the command prompt.
  Play(s, f, AttackMonster(4) + " X");
  EXPECT_EQ(Count(s.out(), "The FIEND Attacks you!\r\n"), 1u);
  EXPECT_EQ(Count(s.out(), "Do you wish to (F)ight"), 0u);
  EXPECT_EQ(Count(s.out(), "You have defeated the FIEND!"), 1u);
  // Shows that the rabbit's fight was started by the character from the menu, where a choice would
  // normally be offered, and not by an attack of the rabbit.
  EXPECT_NE(s.out().find("Enter Monster Number:  4\r\n"), std::string::npos);
  EXPECT_EQ(Count(s.out(), "You have defeated the RABBIT!"), 1u);
}

// The spiker always hits (bonus 10 against armor class 10) for 11 and
// lives long (900 hit points); the character has 500 hit points, fights
// three rounds and then runs.
TEST(Melee, SpecialAttacksOfTheMonsterFought) {
  struct Case {
    const char* name;
    int code;
    const char* monster;
    const char* weapon;  // the character's
    int weaponBonus;
    std::vector<std::string> seen;
    std::vector<std::string> unseen;
  };
  const std::string kDestroyed = "The Monster Destroys your Weapon!\r\n" + kPause;
  const std::vector<Case> cases = {
      {"none", 0, "SPIKER", "SWORD", 0, {"SPIKE Hits you for 11 points damage!"}, {"hits you for 12"}},
      {"outside the table", 13, "SPIKER", "SWORD", 0, {"SPIKE Hits you for 11 points damage!"}, {}},
      {"weapon destroyed", 4, "SPIKER", "SWORD", 0,
       {"\r\nThe Monster Destroys your Weapon!\r\n" + kPause + "You are dazed as the \r\n"}, {}},
      {"a magic weapon is not destroyed", 4, "SPIKER", "SWORD", 1, {}, {kDestroyed}},
      {"venom kills", 6, "SPIKER", "SWORD", 0,
       {"The monster releases a deadly venom and kills you instantly\r\n",
        "SPIKE Hits you for 11 points damage!\r\nYOU HAVE DIED!\r\n"},
       {}},
      {"disease", 7, "SPIKER", "SWORD", 0, {"You become Diseased!\r\n"}, {}},
      {"a little venom", 8, "SPIKER", "SWORD", 0,
       {"You take a small amount of damage from the Venom!\r\n"}, {}},
      {"only magic harms it", 9, "SPIKER", "SWORD", 0, {}, {"hits the monster for"}},
      {"a magic weapon harms it", 9, "SPIKER", "SWORD", 1, {"SWORD hits the monster for"}, {}},
      {"silver cannot harm it", 10, "SPIKER", "SILVER DAGGER", 0, {}, {"hits the monster for"}},
      {"a plain dagger can", 10, "SPIKER", "DAGGER", 0, {"DAGGER hits the monster for"}, {}},
      {"claws of a lion", 3, "MOUNTAIN LION", "SWORD", 0, {"CLAW Hits you for 3 points damage!"},
       {"SPIKE Hits"}},
      {"claws of a bear", 3, "GRIZZLY BEAR", "SWORD", 0, {"CLAW Hits you for 8 points damage!"}, {}},
      {"one more", 11, "SPIKER", "SWORD", 0, {"SPIKE Hits you for 12 points damage!"},
       {"for 11 points damage!"}},
      {"two more", 12, "SPIKER", "SWORD", 0, {"SPIKE Hits you for 13 points damage!"},
       {"for 11 points damage!"}},
      {"a bite after the third message", 2, "SPIKER", "SWORD", 0,
       {"BITE Hits you for 10 points damage!"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armed(f, 8, c.weaponBonus);
    f.me().weapons[1].name = c.weapon;
    f.me().equippedWeapon = c.weapon;
    f.me().hitPoints = 500;
    f.me().maxHitPoints = 500;
    MonsterRecord& m = Foe(f, 2, c.monster, 900);
    m.weaponName = "SPIKE";
    m.weaponBonus = 10;
    f.world.options[1] = static_cast<int16_t>(c.code);
    Session s;
    Play(s, f, AttackMonster(2) + "FFF" + Repeat("R ", 40) + "X");
    const std::string fight = FromThrough(s.out(), "Enter Monster Number:", "turn and run!");
    const std::string& text = fight.empty() ? s.out() : fight;
    for (const std::string& line : c.seen) EXPECT_NE(text.find(line), std::string::npos) << line;
    for (const std::string& line : c.unseen) EXPECT_EQ(text.find(line), std::string::npos) << line;
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    const MonsterRecord after = harness::ReadMonsters(s.dir.path()).at(1);
    switch (c.code) {
      case 4:
        if (c.weaponBonus < 1) {
          EXPECT_EQ(me.equippedWeapon, "");
          EXPECT_EQ(me.weaponDamage, 0);
          EXPECT_EQ(me.weapons[1].name, "");
          EXPECT_EQ(me.weapons[1].weight, 0);
          EXPECT_EQ(me.weightLeft, 26 - 1);  // the sword's weight is free again
        } else {
          EXPECT_EQ(me.equippedWeapon, "SWORD");
        }
        break;
      case 6: EXPECT_EQ(me.hitPoints, -50); break;
      case 7: EXPECT_EQ(me.condition, "DISEASED"); break;
      case 9:
      case 10: EXPECT_EQ(after.hitPoints == 900, c.seen.empty()); break;
      case 3: EXPECT_EQ(after.weaponName, "CLAW"); break;
      default: break;
    }
  }
}

// Strength goes for good, one point for every blow that lands.
TEST(Melee, StrengthDrainedByEveryHit) {
  Fixture f;
  f.NoRat();
  Armed(f);
  f.me().hitPoints = 500;
  MonsterRecord& m = Foe(f, 2, "SPIKER", 900);
  m.weaponName = "SPIKE";
  m.weaponBonus = 10;
  f.world.options[1] = 5;
  Session s;
  Play(s, f, AttackMonster(2) + "FFF" + Repeat("R ", 40) + "X");
  // Blows are counted over the whole transcript, because rounds lost to failed running hurt as
  // well. With five hits, for example, strength falls from 14 to 9.
  const size_t hits = Count(s.out(), "SPIKE Hits you for");
  EXPECT_GE(hits, 3u);
  EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(0).strength, 14 - static_cast<int>(hits));
}

// A monster that falls on the character on its own is fought without its
// special attack: the fight has no monster number.
TEST(Melee, AnAmbushBringsNoSpecialAttack) {
  Fixture f;
  f.NoRat();
  Armed(f);
  f.me().hitPoints = 500;
  MonsterRecord& m = Foe(f, 2, "SPIKER", 900, 11);
  m.weaponName = "SPIKE";
  m.weaponBonus = 10;
  m.alignment = "EVIL";
  // Code 6 is the killing venom of the table above, so if the special attack did slip in, the
  // transcript would show it at once.
  f.world.options[1] = 6;
  Session s;
  // There is no attack command: the evil alignment makes the monster start the fight. It may
  // attack again after an escape, hence the large supply of keys and the lower bounds in the
  // checks.
  Play(s, f, Repeat("R ", 60) + "X");
  EXPECT_GE(Count(s.out(), "The SPIKER Attacks you!"), 1u);
  EXPECT_GE(Count(s.out(), "SPIKE Hits you for 11 points damage!"), 1u);
  EXPECT_EQ(Count(s.out(), "deadly venom"), 0u);
}

// Thieves count down the thieves' guild quest; other names do not.
TEST(Melee, KilledThievesCountForTheQuest) {
  struct Case {
    const char* name;
    int counter;
  };
  // The match is on exact names, case included: THIEF and MASTER THIEF take the counter from 3 to
  // 2, while THIEVES and a lower-case thief leave it at 3.
  const std::vector<Case> cases = {{"THIEF", 2}, {"MASTER THIEF", 2}, {"THIEVES", 3}, {"thief", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armed(f);
    f.me().questCounter = 3;
    Foe(f, 2, c.name, 1);
    Session s;
    Play(s, f, AttackMonster(2) + "F X");
    EXPECT_EQ(Count(s.out(), std::string("You have defeated the ") + c.name + "!"), 1u);
    EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(0).questCounter, c.counter);
  }
}

// At the last level a kill still tells of the experience but adds none.
TEST(Melee, NoExperienceAtTheLastLevel) {
  Fixture f;
  f.NoRat();
  Armed(f);
  f.me().level = 7;
  // 30000 + 40 would still fit in 16 bits, so it is the last level, and not the size of the
  // number, that holds the experience back.
  f.me().experience = 30000;
  Foe(f, 2, "RABBIT", 1).experience = 40;
  Session s;
  Play(s, f, AttackMonster(2) + "F X");
  EXPECT_EQ(Count(s.out(), "You have defeated the RABBIT!\r\n"
                           "For defeating this Monster, you gain:  40 Experience!\r\n"),
            1u);
  EXPECT_EQ(harness::ReadUsers(s.dir.path()).at(0).experience, 30000);
}

// With every catalogue record in use nothing can lie on the ground: the
// goblin keeps its sword and leather, the dead keep what they carried.
TEST(Melee, AFullCatalogueKeepsTheItemsWithTheirOwner) {
  {
    SCOPED_TRACE("the goblin falls");
    Fixture f;
    f.NoRat();
    Armed(f);
    Goblin(f);
    // Both catalogues are filled to their last record, since weapons and armor look for a free
    // record separately.
    for (int n = 1; n <= 150; ++n) {
      f.Weapon(n, "STICK", 2);
      f.Armor(n, "RAG", 2);
    }
    Session s;
    Play(s, f, AttackMonster(2) + "FFFFFFFF X");
    // The blank line follows the gold directly, which shows that no drop message came between. The
    // gold is taken even though the items stay.
    EXPECT_EQ(Count(s.out(), "You have defeated the GOBLIN!\r\n"
                             "For defeating this Monster, you gain:  30 Experience!\r\n"
                             "You Find 12 Gold Pieces!\r\n\r\n"),
              1u);
    EXPECT_EQ(Count(s.out(), "drops a"), 0u);
    const MonsterRecord goblin = harness::ReadMonsters(s.dir.path()).at(1);
    EXPECT_EQ(goblin.weaponName, "SHORT SWORD");
    EXPECT_EQ(goblin.weaponDamage, 4);
    EXPECT_EQ(goblin.armorName, "LEATHER");
    EXPECT_EQ(goblin.gold, 0);
  }
  {
    SCOPED_TRACE("the character dies");
    Fixture f;
    f.NoRat();
    Armed(f);
    MonsterRecord& troll = Foe(f, 2, "TROLL", 900, 11);
    troll.weaponName = "CLUB";
    troll.weaponDamage = 20;
    troll.weaponBonus = 10;
    for (int n = 1; n <= 150; ++n) {
      f.Weapon(n, "STICK", 2);
      f.Armor(n, "RAG", 2);
    }
    Session s;
    Play(s, f, AttackMonster(2) + "F");
    const CharacterRecord dead = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(dead.hitPoints, -50);
    // Being equipped ends with death in any case, but the sword and the robe stay in their slots
    // because there is no record to lay them down in.
    EXPECT_EQ(dead.equippedWeapon, "");
    EXPECT_EQ(dead.weapons[1].name, "SWORD");
    EXPECT_EQ(dead.armors[1].name, "ROBE");
  }
}

// A weapon named as equipped but carried in no slot: the monster still
// destroys it, and no slot is touched.
TEST(Melee, DestroyingAWeaponThatIsNotCarried) {
  Fixture f;
  f.NoRat();
  Armed(f);
  f.me().equippedWeapon = "PHANTOM BLADE";
  f.me().weapons[3] = WeaponRecord{"SPARE CLUB", "FTMC", 0, 0, 3, 0, 3};
  f.me().hitPoints = 500;
  MonsterRecord& m = Foe(f, 2, "SPIKER", 900, 11);
  m.weaponName = "SPIKE";
  m.weaponBonus = 10;
  f.world.options[1] = 4;
  Session s;
  // One round is fought and the rest are attempts to run. The monster strikes back in failed
  // rounds too, so the weapon can be destroyed there as well.
  Play(s, f, AttackMonster(2) + "F" + Repeat("R ", 40) + "X");
  EXPECT_NE(s.out().find("The Monster Destroys your Weapon!\r\n" + kPause), std::string::npos);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.equippedWeapon, "");
  // The whole records are compared, so a partly cleared slot would be noticed. The sword in slot 1
  // survives because its name is not the equipped one.
  EXPECT_EQ(me.weapons[1], (WeaponRecord{"SWORD", "FT", 0, 0, 8, 0, 4}));
  EXPECT_EQ(me.weapons[3], (WeaponRecord{"SPARE CLUB", "FTMC", 0, 0, 3, 0, 3}));
}

// After a prime evil attack, a fight that could never end (no blow of the
// table reaches the ghost, and it never strikes) still offers the choice,
// so the caller can get away.
TEST(Melee, AForcedFightThatCouldNeverEndOffersTheChoice) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Foe(f, 3, "FIEND", 1).alignment = "PRIME EVIL";
  // Both conditions are needed for a fight without end: armor class 11 stops the character's
  // blows, and 1000 hit points keep the ghost from striking.
  Foe(f, 4, "GHOST", 1000, 11);
  Session s;
  Play(s, f, AttackMonster(4) + Repeat("R ", 40) + "X");
  EXPECT_EQ(Count(s.out(), "The FIEND Attacks you!\r\n"), 1u);
  EXPECT_EQ(Count(s.out(), "You have defeated the FIEND!"), 1u);
  EXPECT_EQ(Count(s.out(), "You swiftly turn and run!"), 1u);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(3).hitPoints, 1000);
}

// A forced fight whose blows cannot wound: no blow reaches the wraith, and
// its own blows heal (a bonus of -5 on a weapon of 1). Twenty rounds in
// which neither side falls lower, then the caller is asked, and runs.
TEST(Melee, AForcedFightWithoutWoundsAsksAfterTwentyRounds) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Foe(f, 3, "FIEND", 1).alignment = "PRIME EVIL";
  MonsterRecord& wraith = Foe(f, 4, "WRAITH", 50, 11);
  // Damage 1 with a bonus of -5 makes -4, so a blow that lands gives the character 4 hit points.
  // Unlike the ghost, a wraith of 50 hit points does strike.
  wraith.weaponBonus = -5;
  Session s;
  Play(s, f, AttackMonster(4) + Repeat("R ", 40) + "X");
  const std::string& t = s.out();
  // The first question in the transcript ends the forced part, which also holds the fiend's fight;
  // everything counted below comes before it.
  const size_t asked = t.find("Do you wish to (F)ight or (R)run?");
  ASSERT_NE(asked, std::string::npos) << harness::Printable(t.substr(0, 4000));
  const std::string forced = t.substr(0, asked);
  // A round brings either a miss or a blow of -4, so the two counts together give the number of
  // rounds. Neither text can come from the fiend, whose name and damage differ.
  EXPECT_EQ(Count(forced, "The WRAITH misses!") + Count(forced, "CLAW Hits you for -4 points damage!"), 20u);
  EXPECT_EQ(Count(t, "You swiftly turn and run!"), 1u);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(3).hitPoints, 50);
}

// A forced fight that either side can still win goes on without a question,
// however long both sides miss: a thief and an imp that each hit one blow in
// ten, through a stretch of more than twenty rounds without a wound (seed 2).
TEST(Melee, AForcedFightBothSidesCanWinIsNeverInterrupted) {
  Fixture f;
  f.NoRat();
  Armed(f);
  CharacterRecord& me = f.me();
  me.characterClass = 3;
  me.strength = 10;
  me.dexterity = 10;
  me.hitPoints = 500;
  me.maxHitPoints = 500;
  me.armors[1].modifier = 10;  // armor class 0: the imp hits on 18 or more
  me.armorModifier = 10;
  Foe(f, 3, "FIEND", 1).alignment = "PRIME EVIL";
  MonsterRecord& imp = Foe(f, 4, "IMP", 30, 0);
  imp.weaponDamage = 3;
  Session s;
  Play(s, f, AttackMonster(4) + Repeat("R ", 40) + "X", false, "2");
  const std::string& t = s.out();
  ASSERT_NE(t.find("You have defeated the IMP!"), std::string::npos) << harness::Printable(t.substr(0, 4000));
  EXPECT_EQ(Count(t, "Do you wish to (F)ight"), 0u);
}

// Natural weapons and natural armor are part of the beast: nothing is
// dropped, the gold is still found. Any other name is dropped.
TEST(Melee, NaturalWeaponsAndArmorAreNotDropped) {
  struct Case {
    const char* weapon;
    const char* armor;
    bool weaponDropped;
    bool armorDropped;
  };
  // The exception is a matter of exact names, not of sense: FANGS and HIDE sound just as natural,
  // yet both are dropped.
  const std::vector<Case> cases = {
      {"BITE", "NATURAL", false, false}, {"TUSK", "NATURAL", false, false},
      {"CLAW", "HIDE", false, true},     {"BREATH", "NATURAL", false, false},
      {"TOUCH", "NATURAL", false, false}, {"FANGS", "NATURAL", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    Fixture f;
    f.NoRat();
    Armed(f);
    MonsterRecord& m = Foe(f, 2, "BEAST", 1);
    m.weaponName = c.weapon;
    m.armorName = c.armor;
    m.gold = 9;
    Session s;
    Play(s, f, AttackMonster(2) + "F X");
    EXPECT_EQ(Count(s.out(), "You Find 9 Gold Pieces!\r\n"), 1u);
    EXPECT_EQ(Count(s.out(), std::string("The Monster drops a ") + c.weapon + "\r\n"),
              c.weaponDropped ? 1u : 0u);
    EXPECT_EQ(Count(s.out(), std::string("The Monster drops a ") + c.armor + "\r\n"),
              c.armorDropped ? 1u : 0u);
    const MonsterRecord after = harness::ReadMonsters(s.dir.path()).at(1);
    // A dropped item leaves an empty name on the monster, while a natural one keeps its name in
    // the saved record even though the beast is dead.
    EXPECT_EQ(after.weaponName, c.weaponDropped ? "" : c.weapon);
    EXPECT_EQ(after.armorName, c.armorDropped ? "" : c.armor);
  }
}

}  // namespace
