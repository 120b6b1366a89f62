// Shooting into the next rooms: what is within range, the weapons and
// their ammunition, the shot and the answer, and the advance into melee.
#include <string>
#include <vector>

#include "game/combat/ranged_combat.h"
#include "game/session.h"
#include "tests/combat_fixture.h"

using namespace combat_test;

namespace {

// North of the square (room 21) lies room 15.
void Bow(Fixture& f, const std::string& name = "LONG BOW", int arrows = 10, int bolts = 0,
         int stones = 0) {
  CharacterRecord& me = f.me();
  me.weapons[3] = WeaponRecord{name, "FT", 0, 0, 6, 0, 2};
  me.equippedMissile = name;
  me.missileDamage = 6;
  me.missileBonus = 0;
  me.arrows = static_cast<int16_t>(arrows);
  me.bolts = static_cast<int16_t>(bolts);
  me.stones = static_cast<int16_t>(stones);
}

MonsterRecord& Across(Fixture& f, int n, const std::string& name, int hitPoints, int armorClass,
                      int room = 15) {
  MonsterRecord& m = Foe(f, n, name, hitPoints, armorClass);
  m.location = static_cast<int16_t>(room);
  return m;
}

TEST(RangedRules, WeaponsAndTheirAmmunition) {
  struct Case {
    const char* name;
    bool monster;
    int arrows, bolts, stones;
    bool ranged;
  };
  const std::vector<Case> cases = {
      {"LONG BOW", false, 0, 5, 5, false},     {"LONG BOW", false, 1, 0, 0, true},
      {"CROSSBOW", false, 5, 0, 0, false},     {"CROSSBOW", false, 0, 1, 0, true},
      {"COMPOSITE BOW", false, 5, 0, 0, false}, {"COMPOSITE BOW", false, 0, 1, 0, true},
      {"SLING", false, 5, 5, 0, false},        {"SLING", false, 0, 0, 1, true},
      {"SWORD", false, 9, 9, 9, false},        {"BO", false, 9, 9, 9, false},
      {"B W", false, 1, 0, 0, true},           {"SHORT BOW", true, 0, 0, 0, true},
      {"SLING", true, 0, 0, 0, true},          {"SWORD", true, 0, 0, 0, false},
      {"", true, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    gs.character.arrows = static_cast<int16_t>(c.arrows);
    gs.character.bolts = static_cast<int16_t>(c.bolts);
    gs.character.stones = static_cast<int16_t>(c.stones);
    EXPECT_EQ(IsRangedWeapon(c.name, c.monster), c.ranged)
        << c.name << (c.monster ? " (monster)" : "") << " arrows " << c.arrows << " bolts "
        << c.bolts << " stones " << c.stones;
  }
}

TEST(Ranged, NothingToShootAt) {
  struct Case {
    const char* name;
    int arrows;
    int batRoom;  // 15 lies north; 21 is the square itself; 0 is nowhere
    std::string reply;
  };
  const std::string kSeen = "You see a BAT within Range!\r\n";
  const std::vector<Case> cases = {
      {"a bow without arrows", 0, 15, kSeen + "That's not a ranged Weapon!\r\n"},
      {"in the same room", 10, 21, "That Monster/User is not Within your Range\r\n"},
      {"placed nowhere", 10, 0, "That Monster/User is not Within your Range\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armed(f);
    Bow(f, "LONG BOW", c.arrows);
    Across(f, 2, "BAT", 3, 10, c.batRoom);
    Session s;
    Play(s, f, "R X");
    EXPECT_EQ(FromThrough(s.out(), "Command [Help = ?]:  R", "(-*-)"),
              "Command [Help = ?]:  Ranged Attack!\r\n" + c.reply + "(-*-)");
  }
}

// Seen through each exit that leads to it: two ways to room 15, two lines;
// the name still picks it once.
TEST(Ranged, SeenThroughEveryExitToItsRoom) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Bow(f);
  f.Link(21, 5, 15);
  Across(f, 2, "BAT", 1, 10);
  Session s;
  Play(s, f, "RBAT\r X");
  EXPECT_NE(s.out().find("Ranged Attack!\r\n"
                         "You see a BAT within Range!\r\n"
                         "You see a BAT within Range!\r\n"
                         "Who do you wish to Fire At?: BAT\r\n"),
            std::string::npos);
  EXPECT_EQ(Count(s.out(), "You have defeated the BAT!"), 1u);
}

// A name that is not listed, even of a monster that exists, does nothing.
TEST(Ranged, ANameOutOfRangeDoesNothing) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Bow(f);
  Across(f, 2, "BAT", 3, 10);
  Across(f, 3, "OWL", 3, 10, 2);
  Session s;
  Play(s, f, "ROWL\r X");
  EXPECT_EQ(FromThrough(s.out(), "Command [Help = ?]:  R", "(-*-)"),
            "Command [Help = ?]:  Ranged Attack!\r\n"
            "You see a BAT within Range!\r\n"
            "Who do you wish to Fire At?: OWL\r\n(-*-)");
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(2).hitPoints, 3);
}

// One shot fells the bat: experience even at the last level, its gold and
// its dagger, no news, no melee, and not one arrow is used up.
TEST(Ranged, AKillWithTheFirstShot) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Bow(f);
  f.me().level = 7;
  f.me().experience = 30000;
  MonsterRecord& bat = Across(f, 2, "BAT", 1, 10);
  bat.experience = 25;
  bat.gold = 3;
  bat.weaponName = "BONE DAGGER";
  bat.weaponDamage = 3;
  Session s;
  Play(s, f, "RBAT\r X");
  const std::string shot = FromThrough(s.out(), "Who do you wish", "(-*-)");
  EXPECT_NE(shot.find("LONG BOW hits the monster for\r\n"), std::string::npos) << shot;
  EXPECT_NE(shot.find(" points damage\r\n"
                      "You have defeated the BAT!\r\n"
                      "For defeating this Monster, you gain:  25 Experience!\r\n"
                      "You Find 3 Gold Pieces!\r\n"
                      "The Monster drops a BONE DAGGER\r\n(-*-)"),
            std::string::npos)
      << shot;
  EXPECT_EQ(Count(s.out(), "Advances!"), 0u);
  EXPECT_EQ(Count(s.out(), "Do you wish to (F)ight"), 0u);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.experience, 30025);
  EXPECT_EQ(me.gold, 78);
  EXPECT_EQ(me.arrows, 10);
  EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(1).hitPoints, -50);
  EXPECT_EQ(harness::ReadLines(s.dir.path(), "DAILYNWZ.V20"), (std::vector<std::string>{"BLANK"}));
  bool dropped = false;
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path()))
    dropped = dropped || (w.name == "BONE DAGGER" && w.location == 21);
  EXPECT_TRUE(dropped);
}

// Out of reach (armor class 11) the target survives the shot; an archer
// shoots back first, a swordsman does not; both advance into melee, which
// the character leaves by running. Bows, crossbows and slings all shoot.
TEST(Ranged, TheSurvivorAnswersAndAdvances) {
  struct Case {
    const char* name;
    const char* missile;
    int arrows, bolts, stones;
    const char* monsterWeapon;
    bool shootsBack;
  };
  const std::vector<Case> cases = {
      {"an archer", "LONG BOW", 4, 0, 0, "SHORT BOW", true},
      {"a swordsman", "CROSSBOW", 0, 4, 0, "SWORD", false},
      {"a slinger", "SLING", 0, 0, 4, "SLING", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armed(f);
    Bow(f, c.missile, c.arrows, c.bolts, c.stones);
    f.me().hitPoints = 300;
    MonsterRecord& foe = Across(f, 2, "BANDIT", 900, 11);
    foe.weaponName = c.monsterWeapon;
    foe.weaponBonus = 10;
    Session s;
    Play(s, f, "RBANDIT\r " + Repeat("R ", 40) + "X");
    const std::string exchange = FromThrough(s.out(), "Who do you wish to Fire At?: BANDIT\r\n", "(-*-)");
    ASSERT_FALSE(exchange.empty());
    const std::string answer = std::string(c.monsterWeapon) + " Hits you for 11 points damage!\r\n";
    EXPECT_EQ(exchange.find(answer) != std::string::npos, c.shootsBack) << exchange;
    EXPECT_NE(exchange.find("\r\n\r\nThe BANDIT Advances!\r\n(-*-)"), std::string::npos) << exchange;
    EXPECT_NE(After(s.out(), "The BANDIT Advances!").find("\r\nDo you wish to (F)ight or (R)run?R"),
              std::string::npos);
    EXPECT_EQ(Count(s.out(), "You swiftly turn and run!"), 1u);
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(me.arrows, c.arrows);
    EXPECT_EQ(me.bolts, c.bolts);
    EXPECT_EQ(me.stones, c.stones);
  }
}

// An NPC is shot only when the caller insists; one that survives closes in,
// and living through that fight brings the guards.
TEST(Ranged, AnNpcOnlyWhenTheCallerInsists) {
  struct Case {
    char answer;
    bool shot;
  };
  for (const Case& c : {Case{'N', false}, Case{'Y', true}}) {
    SCOPED_TRACE(c.answer);
    Fixture f;
    f.NoRat();
    Armed(f);
    Bow(f);
    f.me().hitPoints = 300;
    f.Room(243);
    MonsterRecord& hermit = Across(f, 2, "HERMIT", 900, 11);
    hermit.npcNumber = 2;
    Session s;
    Play(s, f, std::string("RHERMIT\r") + c.answer + " " + Repeat("R ", 30) + "D9999\r X");
    EXPECT_NE(s.out().find("Who do you wish to Fire At?: HERMIT\r\n"
                           "This is not an Enemy! Are you sure you want to fight?!" +
                           std::string(1, c.answer) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(Count(s.out(), "The HERMIT Advances!"), c.shot ? 1u : 0u);
    EXPECT_EQ(Count(s.out(), "You turn to see Guards Quickly Surround you!"), c.shot ? 1u : 0u);
  }
}

// The archer's answer kills: the character's things lie in the square and
// no news is written of it.
TEST(Ranged, KilledByTheAnswer) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Bow(f);
  MonsterRecord& archer = Across(f, 2, "ARCHER", 900, 11);
  archer.weaponName = "LONG BOW";
  archer.weaponBonus = 30;
  Session s;
  Play(s, f, "RARCHER\r ");
  EXPECT_NE(s.out().find("LONG BOW Hits you for 31 points damage!\r\nYOU HAVE DIED!\r\n(-*-)"),
            std::string::npos);
  EXPECT_EQ(Count(s.out(), "Advances!"), 0u);
  const CharacterRecord dead = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(dead.hitPoints, -50);
  EXPECT_EQ(dead.equippedWeapon, "");
  EXPECT_EQ(dead.equippedArmor, "");
  EXPECT_EQ(dead.equippedMissile, "LONG BOW");
  for (const WeaponRecord& w : dead.weapons) EXPECT_EQ(w.name, "");
  int inSquare = 0;
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path()))
    if (w.location == 21 && (w.name == "SWORD" || w.name == "LONG BOW")) ++inSquare;
  EXPECT_EQ(inSquare, 2);
  EXPECT_EQ(harness::ReadLines(s.dir.path(), "DAILYNWZ.V20"), (std::vector<std::string>{"BLANK"}));
}

}  // namespace
