// The tavern: ale, rumours, tips and the coin toss, played through a whole
// visit in a tavern room. The seeds are the ones that give each roll in this
// fixture (the tavern is the first thing that draws in the world).
#include <string>
#include <vector>

#include "tests/town_support.h"

using namespace world_test;
using town_test::FromUpTo;
using town_test::kPause;

namespace {

// InTavern hands this number to ServiceRoom, which links the room to the market square and stands
// the player in it before play begins.
constexpr int kTavern = 68;

// Besides being compared byte for byte, this text marks where Visit::bar starts in plain output,
// so a change in the menu's wording affects both the cut and the comparison.
const std::string kBarMenu =
    "BAR MENU\r\n(O)rder Drink!\r\n(L)isten for Rumors!\r\n(T)ip the Bartender!\r\n"
    "(H)eads or Tails Gambling!\r\n(Q)uit to Kestrelby!\r\n";

const std::string kTipAsk = "T\r\n:)  HOW MUCH DO YOU GIVE HIM?\?!!?\?!:  \r\n";
const std::string kTipPaid = "He Takes your money and smiles...\r\nBOY THAT WAS GOOD ALE!\r\n";
// Unlike the tip prompt, this one ends without a line break, so the echoed amount follows on the
// same line.
const std::string kBetAsk = "H\r\nWelcome to HEADS OR T\"ALE\"S Gambling!\r\nHOW MUCH DO YOU BET!?!:  ";
const std::string kChoose = "(H)eads  OR  (T)\"ALE\"S?: ";

// The two halves of a check: what the caller saw, and what was left in the stored purse
// afterwards.
struct Visit {
  std::string bar;  // from the first bar menu up to the room shown after it
  // Read back from the user records after the session, not taken from the screen.
  int gold = 0;
  std::string out;
};

// Keys in the tavern, then Q out of it and X out of the world.
Visit InTavern(const std::string& keys, int gold = 75, const std::string& seed = "1",
               bool ansi = false) {
  Fixture f;
  town_test::ServiceRoom(f, kTavern);
  // The purse is a 16-bit field, so a starting amount above 32767 would not survive the cast.
  f.me().gold = static_cast<int16_t>(gold);
  Session s;
  // The keys must answer each pause they cause, as the space in "O " does. Otherwise the pause
  // would take the Q meant for the bar menu.
  Play(s, f, keys + "Q X", ansi, seed);
  Visit v;
  v.out = s.out();
  // With colour on, only the heading is searched for, since kBarMenu holds the whole menu without
  // any colour codes.
  v.bar = FromUpTo(s.out(), ansi ? "BAR MENU" : kBarMenu, "You are ");
  v.gold = harness::ReadUsers(s.dir.path()).at(0).gold;
  return v;
}

}  // namespace

TEST(TownTavern, DrinksAndTips) {
  struct Case {
    const char* name;
    int gold;
    std::string keys;
    // Starts with the echo of the menu key. A refused or negative amount goes back to the menu
    // without the bartender's thanks.
    std::string shown;  // after the first bar menu, up to the last one
    int goldAfter;
  };
  const std::vector<Case> cases = {
      {"an ale costs a gold piece", 75, "O ",
       "O\r\nYou sit down and order a frosty Ale\r\n" + kPause + "BOY THAT WAS A GOOD ALE!  :)\r\n", 74},
      {"no ale without gold", 0, "O",
       "O\r\nYou must be lame not to have 1 GOLD PIECE!\r\n", 0},
      {"a paid tip", 75, "T5\r", kTipAsk + "5\r\n" + kTipPaid, 70},
      {"the whole purse", 75, "T75\r", kTipAsk + "75\r\n" + kTipPaid, 0},
      {"a tip of nothing is still thanked", 75, "T0\r", kTipAsk + "0\r\n" + kTipPaid, 75},
      {"an empty line tips nothing", 75, "T\r", kTipAsk + "\r\n" + kTipPaid, 75},
      {"more than is carried", 75, "T76\r",
       kTipAsk + "76\r\nCOMPRENDE INGLES!?!? YOU DONT HAVE THAT MUCH GOLD!!!\r\n", 75},
      // 65611 is 75 in its low 16 bits: the amount counts as typed.
      {"a large tip is not cut to 16 bits", 75, "T65611\r",
       kTipAsk + "65611\r\nCOMPRENDE INGLES!?!? YOU DONT HAVE THAT MUCH GOLD!!!\r\n", 75},
      {"a negative tip does nothing", 75, "T-50\r", kTipAsk + "-50\r\n", 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Visit v = InTavern(c.keys, c.gold);
    // The whole stretch is compared, so an extra line, a missing pause or a failure to return to
    // the menu breaks the case.
    EXPECT_EQ(v.bar, kBarMenu + c.shown + kBarMenu + "Q\r\n") << harness::Printable(v.out);
    EXPECT_EQ(v.gold, c.goldAfter);
  }
}

// Each seed stands for one roll, so another random draw made before the rumour could shift the
// rows to other texts.
TEST(TownTavern, RumoursByTheRoll) {
  struct Case {
    const char* seed;
    // Carries its own line breaks, because the Goblin rumour runs over two lines.
    std::string rumour;
  };
  const std::vector<Case> cases = {
      {"1", "WE ARE THE UR-QUAN! SUBMIT OR DIE!..oops, this isnt SC2?? sorry :)\r\n"},
      {"6", "BOY THAT WAS A GOOD ALE!\r\n"},
      {"7", "I just returned from the Goblin battle..,\r\nthey may Need more Recruits.\r\n"},
      {"10", "The BUGBEAR word for friend is \"ELA DOOG\"\r\n"},
      {"12", "The Orcs and Goblins are having border disputes!\r\n"},
      {"22", "DAMN THOSE PIRATES! THEY TOOK SOME CRATES OF ALE FROM KESTRELBY!\r\n"},
      {"2", "THere is a lost Shrine in the Mountains\r\n"},
      {"75", "I HEAR YOU GET GOOD ALE HERE!\r\n"},
      {"4", "I hear of a great treasure underneath the city...\r\n"},
      {"3", "There is a lost race in the caves\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const Visit v = InTavern("L ", 75, c.seed);
    EXPECT_EQ(v.bar, kBarMenu + "L\r\n" + c.rumour + kPause + kBarMenu + "Q\r\n")
        << harness::Printable(v.out);
    // Listening is free, whichever rumour comes up.
    EXPECT_EQ(v.gold, 75);
  }
}

TEST(TownTavern, TheGoblinRumourInItsManyColours) {
  const Visit v = InTavern("L ", 75, "7", /*ansi=*/true);
  // Digits run from 1 to 9 and then A to C, one for each of the twelve words. The code comes
  // before its word, and the space or line break after the word comes before the next code.
  auto c = [](char digit) { return harness::Colour(digit); };
  const std::string expected = c('1') + "I " + c('2') + "just " + c('3') + "returned " + c('4') +
                               "from " + c('5') + "the " + c('6') + "Goblin " + c('7') +
                               "battle..,\r\n" + c('8') + "they " + c('9') + "may " + c('A') +
                               "Need " + c('B') + "more " + c('C') + "Recruits.\r\n";
  EXPECT_NE(v.out.find(expected), std::string::npos) << harness::Printable(v.out);
}

TEST(TownTavern, TheCoinToss) {
  struct Case {
    const char* name;
    const char* seed;  // seed 1 rolls heads, 2 tails, 227 the edge
    int gold;
    std::string bet;
    char choice;
    std::string outcome;
    // A win adds the bet once and a loss takes it once: 75 with a bet of 20 becomes 95 or 55.
    // Winning 30000 on top of 30000 would make 60000, which is held at 32767, the most a signed
    // 16-bit purse can store.
    int goldAfter;
  };
  const std::vector<Case> cases = {
      {"heads, called heads", "1", 75, "20", 'H', "YOU WIN THIS TIME, ALE STEALER!", 95},
      {"heads, called tails", "1", 75, "20", 'T',
       "Figures, I knew you had 1 to many of those ALES!", 55},
      {"tails, called tails", "2", 75, "20", 'T',
       "AND YOU WOULD OF LOST TOO IF IT WERENT FOR YOU KIDS!", 95},
      {"tails, called heads", "2", 75, "20", 'H',
       "YOU LOSE! LOSER! LAME CHICKEN! KOBOLD! LAND CRAB!", 55},
      {"the edge loses whatever is called", "227", 75, "20", 'H',
       "THATS NEVER HAPPENED! ON THE SIDE OF THE COIN", 55},
      {"the whole purse lost", "2", 75, "75", 'H',
       "YOU LOSE! LOSER! LAME CHICKEN! KOBOLD! LAND CRAB!", 0},
      {"a bet of nothing is tossed", "1", 75, "0", 'H', "YOU WIN THIS TIME, ALE STEALER!", 75},
      {"winnings stop at the largest purse", "1", 30000, "30000", 'H',
       "YOU WIN THIS TIME, ALE STEALER!", 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bet is a line ended by a return, while the choice is a single key. No space follows,
    // because the outcome leads back to the menu without a pause.
    const Visit v = InTavern("H" + c.bet + "\r" + c.choice, c.gold, c.seed);
    EXPECT_EQ(v.bar, kBarMenu + kBetAsk + c.bet + "\r\n" + kChoose + c.choice + "\r\n" + c.outcome +
                         "\r\n" + kBarMenu + "Q\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.gold, c.goldAfter);
  }
}

TEST(TownTavern, BetsBeyondThePurseOrBelowNothing) {
  struct Case {
    const char* name;
    std::string bet;
    // Empty for the negative bet, which returns to the menu without a message.
    std::string after;
  };
  const std::vector<Case> cases = {
      {"one more than the purse", "76", "YOU DONT HAVE THAT MUCH!\r\n"},
      // 65536 is 0 in its low 16 bits: the bet counts as typed.
      {"a large bet is not cut to 16 bits", "65536", "YOU DONT HAVE THAT MUCH!\r\n"},
      {"a negative bet does nothing", "-20", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No H or T is sent, since these bets end before the heads-or-tails question; kChoose is
    // absent from the expected text for the same reason.
    const Visit v = InTavern("H" + c.bet + "\r", 75);
    EXPECT_EQ(v.bar, kBarMenu + kBetAsk + c.bet + "\r\n" + c.after + kBarMenu + "Q\r\n")
        << harness::Printable(v.out);
    EXPECT_EQ(v.gold, 75);
  }
}

TEST(TownTavern, ClosedTavernsServeNothing) {
  // Seed 101 draws the special that closes the taverns for the day.
  const Visit v = InTavern("", 75, "101");
  // With no bar menu there is nothing for Visit::bar to start from, so this test looks at the full
  // output instead.
  EXPECT_EQ(Count(v.out, "BAR MENU"), 0u);
  // Joining the refusal, the pause and the start of the room text in one search proves that
  // nothing else is shown between them.
  EXPECT_NE(v.out.find("You try to enter, but there is NO ALE THERE!\r\n" + kPause + "You are "),
            std::string::npos)
      << harness::Printable(v.out);
  EXPECT_EQ(v.gold, 75);
}
