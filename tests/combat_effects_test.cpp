// Spell effects as a fight meets them, with the effect slots set as the
// spells leave them: a cloud that nauseates in every round of every fight,
// scaring off, and the one-fight effects taken back at the end.
#include <gtest/gtest.h>

#include <string>

#include "data/small_files.h"
#include "game/combat/melee_combat.h"
#include "game/session.h"
#include "tests/harness/capture.h"
#include "tests/harness/harness.h"

namespace {

class FightEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::FreshDoor();
    gs = SessionState{};
    gs.character = harness::MakeCharacter("TESTER");
    gs.character.hitPoints = 500;
    gs.character.weapons[1] = WeaponRecord{"SWORD", "FT", 0, 0, 8, 0, 4};
    gs.character.equippedWeapon = "SWORD";
    gs.character.weaponDamage = 8;
    gs.character.armors[1] = ArmorRecord{"ROBE", "FTMC", 0, 1, 0};
    gs.character.equippedArmor = "ROBE";
    gs.currentRoom.description = "A quiet glade.";
    WriteNewsFile(dir_.path() + "/DAILYNWZ.V20", {"BLANK"});
  }
  void TearDown() override { gs = SessionState{}; }

  // A slug that no blow reaches (armor class 11).
  static CombatOpponent Slug(int hitPoints) {
    CombatOpponent o;
    o.name = "SLUG";
    o.armorName = "SLIME";
    o.armorClass = 11;
    o.hitPoints = static_cast<int16_t>(hitPoints);
    o.room = 7;
    return o;
  }

  // The fight with those keys; what it sent.
  static std::string Fight(CombatOpponent& o, const std::string& keys) {
    harness::StdinFeed feed(keys);
    harness::StdoutCapture out;
    MeleeCombat(o);
    return out.Take();
  }

  harness::InScratchDir dir_;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(FightEffects, ACloudNauseatesInEveryRoundOfEveryFight) {
  gs.activeEffects[1] = "CLOUD";
  CombatOpponent first = Slug(5);
  const std::string one = Fight(first, "FFFFFF");
  EXPECT_EQ(Count(one, "The Monster is Nauseous\r\n"), 3u);
  // The third round's 2 points fell it: no blow landed, no fourth round.
  const std::string last = one.substr(one.rfind("The Monster is Nauseous\r\n"));
  EXPECT_NE(last.find("You have defeated the SLUG!\r\n"), std::string::npos) << harness::Printable(one);
  EXPECT_EQ(Count(last, "Do you wish to"), 0u);
  EXPECT_EQ(Count(one, "hits the monster for"), 0u);
  EXPECT_EQ(first.hitPoints, -50);
  EXPECT_EQ(gs.activeEffects[1], "CLOUD");
  CombatOpponent second = Slug(2);
  const std::string two = Fight(second, "FFFFFF");
  EXPECT_EQ(Count(two, "The Monster is Nauseous\r\n"), 1u);
  EXPECT_EQ(second.hitPoints, -50);
  EXPECT_EQ(harness::ReadLines(dir_.path(), "DAILYNWZ.V20"),
            (std::vector<std::string>{"TESTER Killed SLUG A quiet glade.",
                                      "TESTER Killed SLUG A quiet glade.", "BLANK"}));
}

// Scare cast earlier lies in slot 4 with no roll of this fight (the fight
// starts its roll at 0): the monster stays, the blow of that round is lost,
// and the slot is free again.
TEST_F(FightEffects, AScareThatFailsCostsOneBlow) {
  gs.activeEffects[3] = "SCARE";
  gs.character.level = 2;
  CombatOpponent o = Slug(1);
  o.armorClass = 10;
  const std::string out = Fight(o, "FFFFFF");
  EXPECT_EQ(out.find("Do you wish to (F)ight or (R)run?F\r\nThe Monster Stays to Fight!\r\n"
                     "Do you wish to (F)ight or (R)run?F\r\n"),
            std::string::npos);
  EXPECT_EQ(out.find("Do you wish to (F)ight or (R)run?F\r\nThe Monster Stays to Fight!\r\n"), 0u)
      << harness::Printable(out);
  EXPECT_EQ(Count(out, "The Monster Stays to Fight!"), 1u);
  EXPECT_EQ(Count(out, "hits the monster for"), 1u);
  EXPECT_EQ(Count(out, "Do you wish to (F)ight"), 2u);
  EXPECT_EQ(gs.activeEffects[3], "");
}

// Shield, curse and protection last one fight; strength and water walking
// stay.
TEST_F(FightEffects, OneFightEffectsAreTakenBack) {
  gs.activeEffects = {"SHIELD", "CURSE", "PROTECTION F", "STRENGTH", "WATER"};
  gs.character.armorClass = 2;
  CombatOpponent o = Slug(1);
  o.armorClass = 10;
  Fight(o, "FFFF");
  EXPECT_EQ(gs.activeEffects, (std::array<std::string, 5>{"", "", "", "STRENGTH", "WATER"}));
  EXPECT_EQ(o.armorClass, 10 - 1 + 0);  // spellRoll is 0 in a fight no spell was cast in
  gs.activeEffects[0] = "PROTECTION F";
  CombatOpponent p = Slug(1);
  p.armorClass = 10;
  Fight(p, "FFFF");
  EXPECT_EQ(p.armorClass, 10);
}

}  // namespace
