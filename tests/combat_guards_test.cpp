// The guards that answer an attack on an NPC: running, fighting them,
// going quietly, bribes, and the jail cell that holds the character.
#include <string>
#include <vector>

#include "game/session.h"
#include "game/world/guards.h"
#include "tests/combat_fixture.h"
#include "tests/harness/capture.h"

using namespace combat_test;

namespace {

const std::string kSurrounded =
    "\r\nYou turn to see Guards Quickly Surround you!\r\n"
    "\r\n"
    "Do you choose to:\r\n"
    "(A) Run like Hell!\r\n"
    "(B) Attack the Guards!\r\n"
    "(C) Go Quietly with the Guards\r\n"
    "(D) Try to Bribe the Guards\r\n";

const std::string kCell = "You are A damp cell under the town hall.";

// The elder (an NPC of one hit point) stands in the square; the jail's
// first cell has doors on every side.
Fixture GuardedSquare() {
  Fixture f;
  f.NoRat();
  Armed(f);
  MonsterRecord& elder = Foe(f, 3, "ELDER", 1);
  elder.npcNumber = 1;
  f.Room(243);
  f.Room(227).description = "A damp cell under the town hall.";
  for (int d = 1; d <= 4; ++d) f.Link(227, d, 21);
  return f;
}

const std::string kStrikeElder = "AY3\rYF";

TEST(Guards, GoingQuietlyJailsForThisVisitOnly) {
  Fixture f = GuardedSquare();
  Session s;
  Play(s, f, kStrikeElder + "C" + "NSEW X");
  EXPECT_NE(s.out().find("You have defeated the ELDER!\r\n"
                         "For defeating this Monster, you gain:  0 Experience!\r\n" +
                         kSurrounded + "C\r\n\r\n\r\n" + kCell),
            std::string::npos);
  EXPECT_EQ(Count(After(s.out(), kCell), "You cannot GO that way!\r\n"), 4u);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.jailDays, 0);
  EXPECT_EQ(me.location, 227);
}

TEST(Guards, RunningAway) {
  struct Case {
    int characterClass;
    bool escapes;
  };
  // Seeds are tried until each outcome has been met once.
  const std::vector<Case> cases = {{1, true}, {1, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.characterClass) + (c.escapes ? " escapes" : " caught"));
    bool met = false;
    for (int seed = 1; seed <= 60 && !met; ++seed) {
      Fixture f = GuardedSquare();
      f.me().characterClass = static_cast<int16_t>(c.characterClass);
      Session s;
      Play(s, f, kStrikeElder + "A N X", false, std::to_string(seed));
      const bool escaped = s.out().find("With Lightning speed") != std::string::npos;
      if (escaped != c.escapes) continue;
      met = true;
      const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
      if (c.escapes) {
        EXPECT_NE(s.out().find(kSurrounded + "A\r\nWith Lightning speed, you manage to Escape!\r\n" +
                               kPause),
                  std::string::npos);
        EXPECT_EQ(me.jailDays, 0);
        EXPECT_EQ(Count(s.out(), kCell), 0u);
      } else {
        EXPECT_NE(s.out().find(kSurrounded +
                               "A\r\nThe Guards quickly grab your wrists and throw you in the\r\n"
                               "Town Jail for a day.\r\n" +
                               kPause + "\r\n\r\n" + kCell),
                  std::string::npos);
        EXPECT_EQ(Count(After(s.out(), kCell), "You cannot GO that way!\r\n"), 1u);
        EXPECT_EQ(me.jailDays, 2);
        EXPECT_EQ(me.location, 227);
      }
    }
    EXPECT_TRUE(met);
  }
}

TEST(Guards, Bribes) {
  struct Case {
    std::string amount;
    int goldAfter;
    bool jailed;
    bool leave;
  };
  const std::vector<Case> cases = {
      {"150", 50, false, true}, {"149", 51, true, false},  {"0", 200, true, false},
      {"-1", 200, false, false}, {"201", 200, false, false},
  };
  const std::string kJailLines =
      "The Guards take your money.  Then Throw you in jail!\r\n(Guess it wasn't enough.\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Fixture f = GuardedSquare();
    f.me().gold = 200;
    Session s;
    Play(s, f, kStrikeElder + "D" + c.amount + "\r X");
    std::string expected = kSurrounded + "D\r\nHow Much do you bribe the Guard? [1-200]\r\n" + c.amount +
                           "\r\n";
    if (c.leave) expected += "The Guards Take the money and Leave\r\n";
    if (c.jailed) expected += kJailLines + "\r\n\r\n" + kCell;
    if (!c.leave && !c.jailed) expected += "\r\n\r\nYou are The market square";
    EXPECT_NE(s.out().find(expected), std::string::npos) << harness::Printable(After(s.out(), "ELDER!"));
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(me.gold, c.goldAfter);
    EXPECT_EQ(me.jailDays, c.jailed ? 2 : 0);
    EXPECT_EQ(me.location, c.jailed ? 227 : 21);
  }
}

// A world whose rooms end before the jail: the guards have nowhere to put
// the character, who stays in the square, walks on, and is saved as usual.
TEST(Guards, AWorldWithoutAJail) {
  struct Case {
    std::string answer;
    std::string after;  // the transcript from the answer on
  };
  const std::vector<Case> cases = {
      {"C", "C\r\n\r\n\r\nYou are The market square"},
      {"D0\r",
       "D\r\nHow Much do you bribe the Guard? [1-75]\r\n0\r\n"
       "The Guards take your money.  Then Throw you in jail!\r\n(Guess it wasn't enough.\r\n"
       "\r\n\r\nYou are The market square"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Fixture f = GuardedSquare();
    f.world.rooms.resize(30);
    Session s;
    Play(s, f, kStrikeElder + c.answer + "N X");
    EXPECT_NE(s.out().find(kSurrounded + c.after), std::string::npos)
        << harness::Printable(After(s.out(), "ELDER!"));
    EXPECT_EQ(Count(s.out(), kCell), 0u);
    const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
    EXPECT_EQ(me.jailDays, 0);
    EXPECT_EQ(me.experience, 120);
    EXPECT_EQ(me.location, 15);  // free to walk on: north of the square
  }
}

// Two to six guards, each fought fresh; a strong character beats them all
// and stays free, and every guard killed is news.
TEST(Guards, FightingThemAll) {
  Fixture f = GuardedSquare();
  f.me().hitPoints = 2000;
  f.me().maxHitPoints = 2000;
  Session s;
  Play(s, f, kStrikeElder + "B" + Repeat("F", 60) + " X");
  const size_t guards = Count(s.out(), "You have defeated the GUARD!");
  EXPECT_GE(guards, 2u);
  EXPECT_LE(guards, 6u);
  EXPECT_NE(s.out().find(kSurrounded + "B\r\nYou Quickly Brace for Battle as the Guards Approach\r\n"
                                       "Do you wish to (F)ight or (R)run?F\r\n"),
            std::string::npos);
  const std::vector<std::string> news = harness::ReadLines(s.dir.path(), "DAILYNWZ.V20");
  EXPECT_EQ(news.size(), guards + 2);  // the elder, the guards, the marker
  EXPECT_EQ(news.at(1), std::string("TESTER Killed GUARD ") + kSquare);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.jailDays, 0);
  EXPECT_EQ(me.location, 21);
  EXPECT_EQ(me.experience, 120 + 20 * static_cast<int>(guards));
  EXPECT_EQ(me.gold, 75 + 5 * static_cast<int>(guards));
}

// A character who falls to a guard goes to jail for two days, once; the
// guards left do not fight.
TEST(Guards, FallingToAGuardMeansJail) {
  Fixture f = GuardedSquare();
  f.me().hitPoints = 1;
  f.me().maxHitPoints = 1;
  Session s;
  Play(s, f, kStrikeElder + "B" + Repeat("F", 10) + " ");
  EXPECT_EQ(Count(s.out(), "YOU HAVE DIED!"), 1u);
  EXPECT_EQ(Count(After(s.out(), "YOU HAVE DIED!"), "Do you wish to (F)ight"), 0u);
  const CharacterRecord me = harness::ReadUsers(s.dir.path()).at(0);
  EXPECT_EQ(me.hitPoints, -50);
  EXPECT_EQ(me.jailDays, 2);
  EXPECT_EQ(me.location, 227);
  const std::vector<std::string> news = harness::ReadLines(s.dir.path(), "DAILYNWZ.V20");
  ASSERT_EQ(news.size(), 3u);
  EXPECT_EQ(news.at(1), std::string("TESTER Was Killed By GUARD ") + kSquare);
}

// The crime sets the days of a jailing: two for an attack, one for a theft
// (the armory's caught thief). A bribe of nothing jails at once.
TEST(Guards, TheCrimeSetsTheDays) {
  for (const auto& [crime, days] : {std::pair{'N', 2}, std::pair{'Y', 1}}) {
    SCOPED_TRACE(crime);
    harness::InScratchDir dir;
    Fixture f = GuardedSquare();
    WriteWorld(dir.path(), f.world);
    harness::FreshDoor();
    gs = SessionState{};
    gs.character = f.me();
    int room = 21;
    {
      harness::StdinFeed keys("D0\r");
      harness::StdoutCapture out;
      GuardEncounter(room, crime);
    }
    EXPECT_EQ(room, 227);
    EXPECT_TRUE(gs.jailed);
    EXPECT_EQ(gs.currentRoom.description, "A damp cell under the town hall.");
    EXPECT_EQ(gs.character.jailDays, days);
    EXPECT_EQ(gs.character.location, 227);
    gs = SessionState{};
  }
}

// Every record standing in the first cell sends the next prisoner on to
// the second.
TEST(Guards, AFullFirstCell) {
  harness::InScratchDir dir;
  Fixture f = GuardedSquare();
  f.Room(228).description = "The second cell.";
  for (CharacterRecord& r : f.world.users) r.location = 227;
  WriteWorld(dir.path(), f.world);
  gs = SessionState{};
  int room = 21;
  PutInJail(room, false, 0);
  EXPECT_EQ(room, 228);
  EXPECT_EQ(gs.currentRoom.description, "The second cell.");
  EXPECT_TRUE(gs.jailed);
  EXPECT_EQ(gs.character.jailDays, 0);
  gs = SessionState{};
}

}  // namespace
