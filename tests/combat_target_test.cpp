// Choosing whom to fight: the listing, the refusals, fights against other
// players saved with the visit, and the guards after an NPC is attacked.
#include <string>
#include <vector>

#include "tests/combat_fixture.h"

using namespace combat_test;

namespace {

// Another player standing in the square, in users.dat slot `slot`.
CharacterRecord& Other(Fixture& f, int slot, const std::string& alias, int hitPoints = 8) {
  CharacterRecord& r = f.world.users[static_cast<size_t>(slot - 1)];
  r = harness::MakeCharacter(alias);
  r.hitPoints = static_cast<int16_t>(hitPoints);
  return r;
}

TEST(Target, RefusalsAndTheListing) {
  struct Case {
    const char* name;
    bool monsters;  // a bat (1) and an NPC elder (3) stand in the square
    bool npcElder;
    std::string keys;
    std::string dialogue;  // from the command's echo to the refusal
  };
  const std::string kAttack = "Command [Help = ?]:  Attack\r\n";
  const std::string kListed = "#   Monster Name\r\n1) BAT\r\n#   Monster Name\r\n3) ELDER\r\n";
  const std::string kAskMonster = "Do you wish to Attack a monster/NPC? [Y/N]:  Y\r\n";
  const std::string kRefused = "That is not a valid number!\r\n";
  const std::vector<Case> cases = {
      {"nobody here", false, false, "AY5\r",
       kAttack + "Do you wish to Attack a User? [Y/N]:  Y\r\nEnter User Number:  5\r\n" + kRefused},
      {"own record", false, false, "AY1\r",
       kAttack + "Do you wish to Attack a User? [Y/N]:  Y\r\nEnter User Number:  1\r\n" + kRefused},
      {"monster 0", true, false, "AY0\r",
       kAttack + kListed + kAskMonster + "Enter Monster Number:  0\r\n" + kRefused},
      {"monster 101", true, false, "AY101\r",
       kAttack + kListed + kAskMonster + "Enter Monster Number:  101\r\n" + kRefused},
      {"monster -1", true, false, "AY-1\r",
       kAttack + kListed + kAskMonster + "Enter Monster Number:  -1\r\n" + kRefused},
      {"a monster elsewhere", true, false, "AY2\r",
       kAttack + kListed + kAskMonster + "Enter Monster Number:  2\r\n" + kRefused},
      {"an NPC spared", true, true, "AY3\rN",
       kAttack + kListed + kAskMonster +
           "Enter Monster Number:  3\r\nThis Monster is a NPC. Are you sure you want to fight?\r\nN\r\n" +
           kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armed(f);
    if (c.monsters) {
      Foe(f, 1, "BAT", 3);
      Foe(f, 2, "OWL", 3).location = 22;
      Foe(f, 3, "ELDER", 3).npcNumber = 1;
    }
    Session s;
    Play(s, f, c.keys + " X");
    EXPECT_EQ(FromThrough(s.out(), kAttack, kRefused), c.dialogue);
    EXPECT_EQ(Count(s.out(), "Do you wish to (F)ight"), 0u);
    EXPECT_EQ(harness::ReadMonsters(s.dir.path()).at(2).hitPoints, c.monsters ? 3 : 0);
  }
}

// With a monster and another player in the room the caller chooses the
// kind first; U leads to the players.
TEST(Target, UserOrMonster) {
  Fixture f;
  f.NoRat();
  Armed(f);
  Foe(f, 4, "BAT", 3);
  Other(f, 3, "RIVAL");
  Session s;
  Play(s, f, "AUN X");
  EXPECT_EQ(FromThrough(s.out(), "Command [Help = ?]:  Attack\r\n", "[Y/N]:  N\r\n"),
            "Command [Help = ?]:  Attack\r\n"
            "#   Monster Name\r\n"
            "4) BAT\r\n"
            "#  User Name\r\n"
            "3) RIVAL\r\n"
            "Do you want to Attack a (U)ser or (M)onster? [U/M]: U\r\n"
            "Do you wish to Attack a User? [Y/N]:  N\r\n");
}

// The rival dies: its record on disk loses the equipped dagger and mail
// (and the slots they were in), keeps its other things and its experience,
// and lies at -50 like its roster entry; the killer gets its experience and
// gold, and the two items lie in the square. The loser's record is written
// with the winner's at the end of the visit.
TEST(Target, PlayerAgainstPlayerSavesBothSidesAtTheEndOfTheVisit) {
  Fixture f;
  f.NoRat();
  Armed(f);
  CharacterRecord& rival = Other(f, 2, "RIVAL", 3);
  rival.experience = 500;
  rival.gold = 40;
  rival.weapons[1] = WeaponRecord{"CLUB", "FT", 0, 0, 3, 0, 3};
  rival.weapons[2] = WeaponRecord{"OAK DAGGER", "FTMC", 4, 0, 4, 0, 2};
  rival.armors[2] = ArmorRecord{"RING MAIL", "FTC", 0, 8, 3};
  rival.equippedWeapon = "OAK DAGGER";
  rival.weaponDamage = 4;
  rival.equippedArmor = "RING MAIL";
  rival.armorModifier = 3;
  Session s;
  Play(s, f, "AY2\rFFFFF X");
  EXPECT_NE(s.out().find("You have defeated the RIVAL!\r\n"
                         "For defeating this Monster, you gain:  500 Experience!\r\n"
                         "You Find 40 Gold Pieces!\r\n"
                         "The Monster drops a RING MAIL\r\n"
                         "The Monster drops a OAK DAGGER\r\n"),
            std::string::npos)
      << harness::Printable(s.out());
  const std::vector<CharacterRecord> users = harness::ReadUsers(s.dir.path());
  const CharacterRecord& me = users.at(0);
  const CharacterRecord& loser = users.at(1);
  EXPECT_EQ(me.experience, 620);
  EXPECT_EQ(me.gold, 115);
  EXPECT_EQ(loser.hitPoints, -50);
  EXPECT_EQ(loser.experience, 500);
  EXPECT_EQ(loser.gold, 0);
  EXPECT_EQ(loser.equippedWeapon, "");
  EXPECT_EQ(loser.equippedArmor, "");
  EXPECT_EQ(loser.weapons[1], (WeaponRecord{"CLUB", "FT", 0, 0, 3, 0, 3}));
  EXPECT_EQ(loser.weapons[2], (WeaponRecord{"", "FTMC", 4, 0, 0, 0, 0}));
  EXPECT_EQ(loser.armors[2], (ArmorRecord{"", "FTC", 0, 0, 0}));
  EXPECT_EQ(loser.armorModifier, 0);
  EXPECT_EQ(loser.weaponDamage, 0);
  EXPECT_EQ(loser.equippedWeaponWeight, 0);
  EXPECT_EQ(loser.equippedArmorWeight, 0);
  bool dagger = false;
  for (const WeaponRecord& w : harness::ReadWeapons(s.dir.path()))
    dagger = dagger || w == WeaponRecord{"OAK DAGGER", "FTMC", 4, 21, 4, 0, 2};
  EXPECT_TRUE(dagger);
  bool mail = false;
  for (const ArmorRecord& a : harness::ReadArmors(s.dir.path()))
    mail = mail || a == ArmorRecord{"RING MAIL", "FTC", 21, 8, 3};
  EXPECT_TRUE(mail);
  // The roster took the rival's hit points: the room shows its body now.
  EXPECT_EQ(Count(s.out(), "RIVAL is here!"), 1u);
  EXPECT_EQ(Count(After(s.out(), "You have defeated the RIVAL!"), "RIVAL's  Dead Body is here!"), 1u);
}

// A hang-up after a fight against another player saves neither side: the
// rival keeps its gold and gear, nothing lies in the square. A second
// attack in the same visit meets the rival as the first one left it.
TEST(Target, AHangUpAfterAFightAgainstAPlayerSavesNeitherSide) {
  Fixture f;
  f.NoRat();
  Armed(f);
  CharacterRecord& rival = Other(f, 2, "RIVAL", 3);
  rival.gold = 40;
  rival.weapons[2] = WeaponRecord{"OAK DAGGER", "FTMC", 4, 0, 4, 0, 2};
  rival.equippedWeapon = "OAK DAGGER";
  rival.weaponDamage = 4;
  Session s;
  Play(s, f, "AY2\rFFFFF AY2\r", false, "1", "");
  ASSERT_NE(s.out().find("You have defeated the RIVAL!"), std::string::npos) << harness::Printable(s.out());
  // The second attack finds the rival lying dead: no fight, no gold again.
  EXPECT_EQ(Count(s.out(), "You Find 40 Gold Pieces!"), 1u);
  EXPECT_EQ(Count(s.out(), "No Carrier"), 1u);
  const std::vector<CharacterRecord> users = harness::ReadUsers(s.dir.path());
  EXPECT_EQ(users.at(0), f.world.users[0]);
  EXPECT_EQ(users.at(1), f.world.users[1]);
  EXPECT_EQ(harness::ReadWeapons(s.dir.path()), f.world.weapons);
}

// Attacking an NPC brings the guards when the character lives through it,
// whether the NPC fell or the character ran; dying brings none.
TEST(Target, GuardsAfterAnNpcFight) {
  struct Case {
    const char* name;
    int npcHitPoints;
    int npcBonus;  // 30: a blow the character does not survive
    std::string fightKeys;
    bool guards;
  };
  const std::vector<Case> cases = {
      {"the NPC falls", 1, 0, "F", true},
      {"the character runs", 900, 0, Repeat("R ", 30), true},
      {"the character dies", 900, 30, "F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    Armed(f);
    f.Room(243);
    MonsterRecord& elder = Foe(f, 3, "ELDER", c.npcHitPoints, 11);
    elder.armorClass = c.npcHitPoints == 1 ? 10 : 11;
    elder.npcNumber = 1;
    elder.weaponBonus = static_cast<int16_t>(c.npcBonus);
    Session s;
    // D and a bribe beyond the gold carried: the guards do nothing.
    Play(s, f, "AY3\rY" + c.fightKeys + "D9999\r X");
    EXPECT_EQ(Count(s.out(), "You turn to see Guards Quickly Surround you!"), c.guards ? 1u : 0u);
  }
}

}  // namespace
