// The message base, reached from the world's options menu: posting, reading,
// the full board and its sixth post, and MSGS.DAT as the visit leaves it.
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "tests/town_support.h"

using namespace world_test;
using town_test::FromUpTo;

namespace {

// The text ends at the prompt with no line end, so expected transcripts append the echoed key
// straight after it, as in kMenu + "R\r\n".
const std::string kMenu =
    "Kestrelby, Beyond Varnok\r\n   Message Base Menu    \r\n\r\n(R)ead Messages\r\n(P)ost Messages\r\n"
    "(Q)uit Message Menu\r\n\r\nOption [P, R, Q]:  ";
const std::string kOptionsMenu = "         Kestrelby, Beyond Varnok Options\r\n";
const std::string kPostHead =
    "[ - = * = - ][ - = * = - ][ - = * = - ][ - = * = - ][ - = * = - ][ - = * = - ]\r\n"
    "[You may now enter a message. (4 lines max)]\r\n";
const std::string kSure = "Are you SURE this is what you want? [Y/N]: ";

// The prompt closes with a line end, so the typed number is echoed on a line of its own. With no
// posts the range reads [1-0].
std::string Ask(int posts) {
  return "Which Post to Read? (Enter Quits) [1-" + std::to_string(posts) + "]:\r\n";
}

// Builds records both for seeding the board and for comparing with the file afterwards. Fields
// other than these three keep the defaults of MessageRecord, and lines left out are empty.
MessageRecord Post(const std::string& title, const std::string& author,
                   std::array<std::string, 4> lines = {"", "", "", ""}) {
  MessageRecord m;
  m.title = title;
  m.author = author;
  m.lines = lines;
  return m;
}

// Five posts A..E on the board and a record past it the board never shows.
void FullBoard(Fixture& f) {
  for (int i = 0; i < 5; ++i) {
    const std::string n(1, static_cast<char>('A' + i));
    // The letter sits in the first and last line as well as in the title, so a move that carried
    // the title but lost some lines would show up.
    f.world.messages[static_cast<size_t>(i)] = Post("TITLE " + n, "POSTER " + n, {n, "", "", n});
  }
}

// Holds copies, because the session that produced them ends inside AtTheBoard.
struct Visit {
  std::string board;  // from the first message menu to the options menu after it
  std::vector<MessageRecord> file;
  std::string out;
};

// Plays one visit to the board: "OM" opens the options and then the message menu, and the closing
// "QQX" backs out again. The keys given must therefore end at the message menu, or the Qs would
// answer some other prompt.
Visit AtTheBoard(Fixture& f, const std::string& keys) {
  f.NoRat();
  // Index 11 lies beyond the five places of the board. Tests look at this record afterwards to see
  // that posting and shifting do not reach it.
  f.world.messages[11] = Post("KEPT", "OFF THE BOARD", {"1", "2", "3", "4"});
  Session s;
  Play(s, f, "OM" + keys + "QQX");
  Visit v;
  v.out = s.out();
  v.board = FromUpTo(s.out(), kMenu, kOptionsMenu);
  // The file is read while the session still exists, since it lies in the session's directory.
  v.file = harness::ReadMessages(s.dir.path());
  return v;
}

}  // namespace

TEST(TownMessages, AFirstPostTakesPlaceOneAndReadsBack) {
  Fixture f;
  // The keys give the title, four lines of which the middle two are blank, and Y to confirm. R1
  // then reads the post back and 0 leaves the reading prompt. Typed lower case is expected in
  // capitals.
  const Visit v = AtTheBoard(f, "PHello there\rline one\r\r\rthe last line\rYR1\r0\r");
  EXPECT_EQ(v.board, kMenu + "P\r\nEnter a Title [30 chars Max]: HELLO THERE\r\n" + kPostHead +
                         ":LINE ONE\r\n:\r\n:\r\n:THE LAST LINE\r\n" + kSure + "Y\r\n" + kMenu + "R\r\n" +
                         Ask(1) + "1\r\nTitle:  HELLO THERE\r\nWritten By:  TESTER\r\n"
                         "[---=---=---=---=---=---=---=---=---=---=---=---=---=---=---=---=---]\r\n"
                         ":LINE ONE\r\n:\r\n:\r\n:THE LAST LINE\r\n" +
                         Ask(1) + "0\r\n" + kMenu + "Q\r\n")
      << harness::Printable(v.out);
  // An assertion rather than an expectation, because the loop below indexes up to record 24.
  ASSERT_EQ(v.file.size(), 25u);
  EXPECT_EQ(v.file[0], Post("HELLO THERE", "TESTER", {"LINE ONE", "", "", "THE LAST LINE"}));
  for (size_t i = 1; i < 25; ++i) {
    EXPECT_EQ(v.file[i], i == 11 ? Post("KEPT", "OFF THE BOARD", {"1", "2", "3", "4"}) : MessageRecord{});
  }
}

TEST(TownMessages, ReadingAFreshBoard) {
  // Numbers of free places ask again; anything outside 1-5 leaves.
  struct Case {
    const char* typed;
    // True for a number within 1-5 whose place is free; the board is empty here, so that covers
    // both ends of the range.
    bool asksAgain;
  };
  const std::vector<Case> cases = {{"1", true}, {"5", true}, {"0", false}, {"6", false},
                                   {"", false}, {"-2", false}, {"ABC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Fixture f;
    const std::string again = c.asksAgain ? Ask(0) + "\r\n" : "";
    // When the prompt comes a second time, an extra Enter answers it. Without that, the Q meant
    // for the menu would be typed as a post number.
    const Visit v = AtTheBoard(f, "R" + std::string(c.typed) + "\r" + (c.asksAgain ? "\r" : ""));
    EXPECT_EQ(v.board, kMenu + "R\r\n" + Ask(0) + c.typed + "\r\n" + again + kMenu + "Q\r\n")
        << harness::Printable(v.out);
  }
}

// The count stops at the first gap instead of counting used places: with 1, 3 and 4 taken, place 2
// is the first free one, so the prompt offers 1-1. With five taken the result is 5.
TEST(TownMessages, TheNumberOfPostsIsTheFirstFreePlaceLessOne) {
  struct Case {
    const char* name;
    std::vector<int> used;  // places 1..5 with an author
    int shown;
  };
  const std::vector<Case> cases = {
      {"all five", {1, 2, 3, 4, 5}, 5}, {"two", {1, 2}, 2}, {"a gap at 2", {1, 3, 4}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    for (int p : c.used) f.world.messages[static_cast<size_t>(p - 1)] = Post("T", "P");
    const Visit v = AtTheBoard(f, "R\r");
    EXPECT_NE(v.board.find(Ask(c.shown)), std::string::npos) << harness::Printable(v.out);
  }
}

TEST(TownMessages, WherePostsGo) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing and FullBoard
    // has the same signature.
    void (*setup)(Fixture&);
    const char* answer;
    std::vector<std::string> titles;  // places 1..5 afterwards ("" = free)
  };
  const std::vector<Case> cases = {
      {"into a gap", [](Fixture& f) {
         f.world.messages[0] = Post("ONE", "P");
         f.world.messages[2] = Post("THREE", "P");
       }, "Y", {"ONE", "NEW", "THREE", "", ""}},
      {"a sixth post drops the oldest", FullBoard, "Y",
       {"TITLE B", "TITLE C", "TITLE D", "TITLE E", "NEW"}},
      // Answering N keeps the board as it was, full board or not.
      {"a sixth post taken back", FullBoard, "N",
       {"TITLE A", "TITLE B", "TITLE C", "TITLE D", "TITLE E"}},
      {"a first post taken back", [](Fixture&) {}, "N", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.setup(f);
    // One line of text and three empty ones fill the four lines, so the next key is the answer to
    // the confirmation.
    const Visit v = AtTheBoard(f, std::string("Pnew\rline\r\r\r\r") + c.answer);
    EXPECT_NE(v.board.find(kSure + c.answer + "\r\n" + kMenu + "Q\r\n"), std::string::npos)
        << harness::Printable(v.out);
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(v.file[i].title, c.titles[i]);
      // Title and author must be empty together: a free place may not keep a leftover author, nor
      // a used one lack its signature.
      EXPECT_EQ(v.file[i].author.empty(), c.titles[i].empty());
    }
    EXPECT_EQ(v.file[11], Post("KEPT", "OFF THE BOARD", {"1", "2", "3", "4"}));
  }
}

// Checks that whole records move, not just titles. The old second post must arrive in place one
// with its author and lines, and the new one must take place five.
TEST(TownMessages, TheSixthPostMovesTheWholeBoardDown) {
  Fixture f;
  FullBoard(f);
  // After the post, R5 shows the newest, 1 shows the one now oldest, and an empty answer leaves
  // the prompt.
  const Visit v = AtTheBoard(f, "Pnew\rline\r\r\r\rYR5\r1\r\r");
  EXPECT_EQ(v.file[0], Post("TITLE B", "POSTER B", {"B", "", "", "B"}));
  EXPECT_EQ(v.file[3], Post("TITLE E", "POSTER E", {"E", "", "", "E"}));
  EXPECT_EQ(v.file[4], Post("NEW", "TESTER", {"LINE", "", "", ""}));
  EXPECT_NE(v.board.find(Ask(5) + "5\r\nTitle:  NEW\r\nWritten By:  TESTER\r\n"), std::string::npos)
      << harness::Printable(v.out);
  EXPECT_NE(v.board.find(Ask(5) + "1\r\nTitle:  TITLE B\r\nWritten By:  POSTER B\r\n"),
            std::string::npos);
}

TEST(TownMessages, APostIsSignedWithTheAliasOrElseTheBoardName) {
  struct Case {
    const char* alias;
    const char* author;
  };
  const std::vector<Case> cases = {{"GRIMBLE", "GRIMBLE"}, {"", "TESTER"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.author);
    Fixture f;
    // An empty alias makes the signature fall back to TESTER, the name the first test's post also
    // carries.
    f.me().alias = c.alias;
    const Visit v = AtTheBoard(f, "Phi\r\r\r\r\rY");
    EXPECT_EQ(v.file[0], Post("HI", c.author));
  }
}

TEST(TownMessages, TitlesAndLinesAreCutToTheirFields) {
  Fixture f;
  const std::string longTitle(40, 't');
  const std::string longLine(90, 'x');
  // Both inputs overrun their fields: 40 characters are cut to 30 for the title, and 90 to 78 for
  // the line.
  const Visit v = AtTheBoard(f, "P" + longTitle + "\r" + longLine + "\r\r\r\rY");
  EXPECT_EQ(v.file[0].title, std::string(30, 'T'));
  EXPECT_EQ(v.file[0].lines[0], std::string(78, 'X'));
}

// A missing MSGS.DAT is made with its 25 empty records, and the visit goes
// on: the board is read empty and a post lands in place one.
TEST(TownMessages, AMissingBoardFileIsMadeEmptyAndTheVisitGoesOn) {
  harness::GameDir g;
  const std::string drop = g.Write(harness::DropFileFields{});
  ::unlink(g.dir.File("MSGS.DAT").c_str());
  const harness::RunResult r =
      harness::RunDoorGame(g.dir.path(), drop, "     E     OMR\rPHELLO\rWORLD\r\r\r\rYQQX    Q    ", true);
  EXPECT_EQ(r.exitCode, 0) << harness::Printable(r.transcript);
  EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos) << harness::Printable(r.transcript);
  const std::vector<MessageRecord> file = harness::ReadMessages(g.dir.path());
  ASSERT_EQ(file.size(), 25u);
  EXPECT_EQ(file[0].title, "HELLO");
  // Record 11 is expected empty too, since this test does not go through AtTheBoard and seeds
  // nothing there.
  for (size_t i = 1; i < file.size(); ++i) EXPECT_EQ(file[i], MessageRecord{}) << i;
}
