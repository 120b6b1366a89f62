// Rising through the levels: one level for each pass of the world loop,
// the thresholds of each class, and what a level brings.
#include <string>
#include <vector>

#include "game/combat/levels.h"
#include "game/session.h"
#include "tests/combat_fixture.h"
#include "tests/harness/capture.h"

using namespace combat_test;

namespace {

std::string RaisedTo(const std::string& line) {
  return "You have raised a level!!!\r\n" + line + "\r\n" + kPause;
}

// Entering the world checks once, every cycle once more: 5000 experience
// take a fighter from level 1 to 4 in three checks, with a message and a
// pause each, before the room is shown the second time.
TEST(Levels, OneLevelForEachCheck) {
  Fixture f;
  f.NoRat();
  f.me().experience = 5000;
  f.me().spellPoints = 2;
  Session s;
  Play(s, f, "I  X");  // the second space feeds the fourth level's pause
  const std::string shown = "You are The market square";
  EXPECT_EQ(FromThrough(s.out(), "You have raised", shown),
            RaisedTo("You are now 2nd Level!!!") + RaisedTo("You are now 3rd Level!!!") + shown);
  EXPECT_EQ(Count(s.out(), "You have raised a level!!!"), 3u);
  EXPECT_NE(s.out().find("Inventory\r\n"), std::string::npos);
  EXPECT_NE(After(s.out(), "Inventory\r\n").find(RaisedTo("You are now 4th Level!!!")),
            std::string::npos);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.level, 4);
  // Three fighter's dice of 5-8, constitution 9 adds nothing; healed full.
  EXPECT_GE(me.maxHitPoints, 8 + 15);
  EXPECT_LE(me.maxHitPoints, 8 + 24);
  EXPECT_EQ(me.hitPoints, me.maxHitPoints);
  EXPECT_GE(me.maxSpellPoints, 3);
  EXPECT_LE(me.maxSpellPoints, 18);
  EXPECT_EQ(me.spellPoints, 2);
  EXPECT_EQ(me.weightCapacity, 4 * 2 + 23 + 1 + 0);  // strength 14, constitution 9
}

TEST(Levels, ThresholdsAndBonuses) {
  struct Case {
    const char* name;
    int characterClass;
    int level;
    int experience;
    int attribute;  // intelligence, wisdom or constitution as the case says
    int levelAfter;
    int hitPointsMin, hitPointsMax;      // gained
    int spellPointsMin, spellPointsMax;  // gained
  };
  const std::vector<Case> cases = {
      {"thief at 625", 3, 1, 625, 0, 2, 3, 4, 1, 6},
      {"thief at 624", 3, 1, 624, 0, 1, 0, 0, 0, 0},
      {"magic user, intelligence 30", 2, 1, 1250, 30, 2, 3, 4, 7, 12},
      {"cleric, wisdom 30", 4, 1, 750, 30, 2, 4, 6, 1, 6},
      {"cleric, wisdom 18", 4, 1, 750, 18, 2, 4, 6, 5, 10},
      {"fighter, constitution 25", 1, 1, 1000, 25, 2, 11, 14, 1, 6},
      {"the last level", 1, 6, 30000, 0, 7, 5, 8, 1, 6},
      {"past the last level", 1, 7, 32000, 0, 7, 0, 0, 0, 0},
      {"a class outside the table", 5, 1, 30000, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.NoRat();
    CharacterRecord& me = f.me();
    me.characterClass = static_cast<int16_t>(c.characterClass);
    me.level = static_cast<int16_t>(c.level);
    me.experience = static_cast<int16_t>(c.experience);
    if (c.attribute != 0) {
      if (c.characterClass == 2) me.intelligence = static_cast<int16_t>(c.attribute);
      if (c.characterClass == 4) me.wisdom = static_cast<int16_t>(c.attribute);
      if (c.characterClass == 1) me.constitution = static_cast<int16_t>(c.attribute);
    }
    Session s;
    Play(s, f, "X");
    const CharacterRecord after = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(after.level, c.levelAfter);
    EXPECT_GE(after.maxHitPoints - 8, c.hitPointsMin);
    EXPECT_LE(after.maxHitPoints - 8, c.hitPointsMax);
    EXPECT_GE(after.maxSpellPoints, c.spellPointsMin);
    EXPECT_LE(after.maxSpellPoints, c.spellPointsMax);
    const size_t rises = c.levelAfter != c.level ? 1u : 0u;
    EXPECT_EQ(Count(s.out(), "You have raised a level!!!"), rises);
    if (c.levelAfter == 7 && rises == 1) {
      EXPECT_EQ(Count(s.out(), RaisedTo("You are now 7th and at your FINAL Level!!!")), 1u);
    }
  }
}

// Every threshold of every class: at it the level rises by one, one point
// below it nothing happens (in-process, one check at a time).
TEST(Levels, EveryThresholdOfEveryClass) {
  const int thresholds[4][6] = {
      {1000, 2000, 4000, 8000, 16000, 30000},   // Fighter
      {1250, 2500, 5000, 10000, 20000, 32000},  // Magic User
      {625, 1250, 2500, 5000, 10000, 20000},    // Thief
      {750, 1500, 3000, 6000, 12000, 24000},    // Cleric
  };
  harness::FreshDoor();
  for (int characterClass = 1; characterClass <= 4; ++characterClass) {
    for (int level = 1; level <= 6; ++level) {
      const int needed = thresholds[characterClass - 1][level - 1];
      for (int experience : {needed - 1, needed}) {
        gs = SessionState{};
        gs.character = harness::MakeCharacter("TESTER");
        gs.character.characterClass = static_cast<int16_t>(characterClass);
        gs.character.level = static_cast<int16_t>(level);
        gs.character.experience = static_cast<int16_t>(experience);
        harness::StdinFeed keys(" ");
        {
          harness::StdoutCapture out;
          CheckLevelUp();
        }
        EXPECT_EQ(gs.character.level, experience == needed ? level + 1 : level)
            << "class " << characterClass << " level " << level << " experience " << experience;
      }
    }
  }
}

}  // namespace
