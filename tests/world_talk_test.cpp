// Talking with the NPCs of a room: keyword matches on the whole response and
// on what follows its first and second blank, the keyword files, QUIT, and
// the Wizard's WORDS for the Magic User's quest.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "game/rules.h"
#include "game/world/npc_talk.h"
#include "tests/town_support.h"

using namespace world_test;
using town_test::FromUpTo;

namespace {

// The tests compare whole transcripts, so the two blanks at the end matter. The caller's echoed
// response follows them directly.
const std::string kAsk = "Response (QUIT to quit):  ";

// The leading line break is part of the greeting. When one NPC's talk ends and the next begins,
// the tests join Unknown() and Hi() with nothing between them.
std::string Hi(const std::string& name) { return "\r\nHi, I am " + name + ".\r\n"; }
// Expects `said` as the game echoes it, in upper case. A caller with a lower-case response must
// convert it first.
std::string Unknown(const std::string& said) { return "What do you mean?? " + said + "\r\n"; }

// NPC record n answers `keyword` with the file `name` holding `text`.
void Teach(Fixture& f, int npc, int k, const std::string& keyword, const std::string& name,
           const std::string& text) {
  // Both npc and k count from 1, as npcNumber does in the monster records, while the arrays count
  // from 0. A 0 would wrap to a huge index in the cast.
  NpcRecord& r = f.world.npcs[static_cast<size_t>(npc - 1)];
  r.keywords[static_cast<size_t>(k - 1)] = keyword;
  r.keywordFiles[static_cast<size_t>(k - 1)] = name;
  // An empty text sets up the keyword and its file name but no file, so a test can point a keyword
  // at a file that is missing or that it supplies itself.
  if (!text.empty()) f.world.texts[name] = text;
}

// What one session leaves behind: the part under test, the first character as saved afterwards,
// and the whole output for failure messages.
struct Visit {
  std::string talk;  // from the T command up to the next room display
  CharacterRecord me;
  std::string out;
};

// Plays one session in which T is followed at once by the responses, each of which must carry its
// own \r. There must be enough of them to end the talk with each NPC that speaks, or the closing "
// X" is taken as a response.
Visit Talk(Fixture& f, const std::string& responses, void (*before)(const std::string& dir) = nullptr) {
  f.NoRat();
  Session s;
  // The hook runs once the session's directory exists but before play starts, so files it creates
  // there are in place when the game looks for them.
  if (before != nullptr) before(s.dir.path());
  Play(s, f, "T" + responses + " X");
  Visit v;
  v.out = s.out();
  // The room display after it starts with two blank lines.
  v.talk = FromUpTo(s.out(), "Command [Help = ?]:  Talk\r\n", "\r\n\r\nYou are ");
  // Read from the user file after play has ended, so turnsLeft and questCounter are the saved
  // values. at(0) throws if the file holds no record.
  v.me = harness::ReadUsers(s.dir.path()).at(0);
  return v;
}

}  // namespace

TEST(WorldTalk, WordsAndTails) {
  struct Case {
    const char* text;
    int words;
    const char* second;
    const char* third;
  };
  // Each blank separates two words, even when nothing stands between them: "A  B" counts as 3
  // words, and the tail after its first blank is " B". An empty text still counts as one word, and
  // "TRAILING " as two with an empty tail.
  const std::vector<Case> cases = {
      {"", 1, "", ""},
      {"CASTLE", 1, "", ""},
      {"THE CASTLE", 2, "CASTLE", ""},
      {"TELL THE CASTLE", 3, "THE CASTLE", "CASTLE"},
      {"WHERE IS THE CASTLE", 4, "IS THE CASTLE", "THE CASTLE"},
      {"A  B", 3, " B", "B"},
      {"TRAILING ", 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CountWords(c.text), c.words);
    EXPECT_EQ(ResponseTail(c.text, 1), c.text);
    EXPECT_EQ(ResponseTail(c.text, 2), c.second);
    EXPECT_EQ(ResponseTail(c.text, 3), c.third);
  }
}

TEST(WorldTalk, AKeywordAnswersTheWholeResponseOrItsLastWords) {
  struct Case {
    const char* said;
    bool hits;
  };
  // A keyword is compared with the whole response and its second and third tails. "TELL THE
  // CASTLE" hits by its third tail, while "WHERE IS THE CASTLE" has the tails "IS THE CASTLE" and
  // "THE CASTLE" and misses. The double blank in "OLD  CASTLE" uses up a word, yet the third tail
  // is still "CASTLE".
  const std::vector<Case> cases = {
      {"CASTLE", true},          {"the castle", true},      {"TELL THE CASTLE", true},
      {"WHERE IS THE CASTLE", false}, {"CASTLES", false}, {"THECASTLE", false},
      {"CASTLE GATE", false},    {"OLD  CASTLE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Fixture f;
    // npcNumber 2 ties the monster to the record Teach fills on the next line. The two numbers
    // must agree, or the old man answers from another record.
    f.Monster(3, "OLD MAN", 21).npcNumber = 2;
    Teach(f, 2, 4, "CASTLE", "CASTLE.TXT", "It lies to the north.\r\n");
    const Visit v = Talk(f, std::string(c.said) + "\rQUIT\r");
    // The game echoes and answers in upper case, so "the castle" is expected back as "THE CASTLE".
    // The cast to unsigned char keeps toupper defined for negative chars.
    std::string upper = c.said;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string answer = c.hits ? "It lies to the north.\r\n" : Unknown(upper);
    EXPECT_EQ(v.talk, "Command [Help = ?]:  Talk\r\n" + Hi("OLD MAN") + kAsk + upper + "\r\n" + answer +
                          kAsk + "QUIT\r\n" + Unknown("QUIT"))
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.turnsLeft, 100);  // talking takes no turn
  }
}

TEST(WorldTalk, KeywordsOfSeveralWordsAndTheFirstOfTenThatHits) {
  Fixture f;
  f.Monster(3, "OLD MAN", 21).npcNumber = 1;
  Teach(f, 1, 2, "THE CASTLE", "THE.TXT", "the castle\r\n");
  Teach(f, 1, 5, "CASTLE", "CASTLE.TXT", "castle\r\n");
  Teach(f, 1, 10, "DRAGON", "DRAGON.TXT", "dragon\r\n");
  Teach(f, 1, 11, "GOLD", "GOLD.TXT", "gold\r\n");  // past the ten that are used
  // "TELL THE CASTLE" fits two keywords: its second tail is slot 2's THE CASTLE and its third is
  // slot 5's CASTLE. One file is sent, that of slot 2. A bare CASTLE fits slot 5 alone.
  const Visit v = Talk(f, "TELL THE CASTLE\rCASTLE\rDRAGON\rGOLD\rQUIT\r");
  EXPECT_EQ(v.talk, "Command [Help = ?]:  Talk\r\n" + Hi("OLD MAN") + kAsk +
                        "TELL THE CASTLE\r\nthe castle\r\n" + kAsk + "CASTLE\r\ncastle\r\n" + kAsk +
                        "DRAGON\r\ndragon\r\n" + kAsk + "GOLD\r\n" + Unknown("GOLD") + kAsk +
                        "QUIT\r\n" + Unknown("QUIT"))
      << harness::Printable(v.out);
}

TEST(WorldTalk, QuitAndQAreMatchedBeforeTheyEndTheTalk) {
  struct Case {
    const char* name;
    const char* keyword;  // taught with its own file, or empty
    const char* said;
    std::string after;
  };
  // Q and QUIT go through the keyword search like any response, so they draw a file or the "What
  // do you mean" line first. The expected text then stops without another prompt, which shows that
  // the talk ended.
  const std::vector<Case> cases = {
      {"Q without a keyword", "", "Q", Unknown("Q")},
      {"Q as a keyword", "Q", "Q", "Farewell.\r\n"},
      {"QUIT as a keyword", "QUIT", "QUIT", "Farewell.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Monster(3, "OLD MAN", 21).npcNumber = 1;
    if (*c.keyword != '\0') Teach(f, 1, 1, c.keyword, "BYE.TXT", "Farewell.\r\n");
    const Visit v = Talk(f, std::string(c.said) + "\r");
    EXPECT_EQ(v.talk, "Command [Help = ?]:  Talk\r\n" + Hi("OLD MAN") + kAsk + c.said + "\r\n" + c.after)
        << harness::Printable(v.out);
  }
}

TEST(WorldTalk, EveryNpcOfTheRoomInTurnDeadOrAlive) {
  Fixture f;
  f.Monster(9, "BARD", 21).npcNumber = 2;
  f.Monster(4, "GHOST", 21, /*hitPoints=*/0).npcNumber = 1;
  f.Monster(5, "RAT KING", 21);             // no NPC record: never speaks
  f.Monster(6, "HERMIT", 22).npcNumber = 3; // another room
  f.Monster(7, "STRANGER", 21).npcNumber = 26;  // no such record: silent
  f.Monster(8, "SHADOW", 21).npcNumber = -1;
  // One ending response per speaker: QUIT ends the talk with GHOST, Q the one with BARD. GHOST
  // comes first, having the lower numbers, though BARD was added first, and its 0 hit points do
  // not silence it.
  const Visit v = Talk(f, "QUIT\rQ\r");
  EXPECT_EQ(v.talk, "Command [Help = ?]:  Talk\r\n" + Hi("GHOST") + kAsk + "QUIT\r\n" + Unknown("QUIT") +
                        Hi("BARD") + kAsk + "Q\r\n" + Unknown("Q"))
      << harness::Printable(v.out);
}

TEST(WorldTalk, NobodyToTalkToShowsNothing) {
  Fixture f;
  f.Monster(6, "HERMIT", 22).npcNumber = 3;
  // No responses are supplied because no prompt may appear. A prompt would swallow the closing "
  // X".
  const Visit v = Talk(f, "");
  EXPECT_EQ(v.talk, "Command [Help = ?]:  Talk\r\n") << harness::Printable(v.out);
}

TEST(WorldTalk, KeywordFilesArePlainNamesInTheGameDirectory) {
  struct Case {
    const char* name;
    const char* file;
    std::string shown;
  };
  // A name that is refused or not found shows nothing, not the "What do you mean" line, because
  // the keyword did match. The next prompt follows at once.
  const std::vector<Case> cases = {
      {"a file of the game directory", "TALE.TXT", "Once upon a time.\r\n"},
      {"its name in another case", "tale.txt", "Once upon a time.\r\n"},
      {"a file that is missing", "NONE.TXT", ""},
      {"a hidden name", ".TALE", ""},
      {"a way through a directory", "SUB/../T.TXT", ""},
      {"a subdirectory", "SUB/TALE.TXT", ""},
      {"a DOS subdirectory", "SUB\\TALE.TXT", ""},
      {"a directory", "SUB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Monster(3, "OLD MAN", 21).npcNumber = 1;
    // The empty text leaves the files to the lines below. They put .TALE and T.TXT in place, so
    // those cases come out empty because of the name and not for want of a file.
    Teach(f, 1, 1, "TALE", c.file, "");
    f.world.texts["TALE.TXT"] = "Once upon a time.\r\n";
    f.world.texts[".TALE"] = "hidden\r\n";
    f.world.texts["T.TXT"] = "Once upon a time.\r\n";
    // Creates a real SUB directory with a file in it, so the subdirectory cases name something
    // that exists. The lambda must capture nothing to convert to Talk's function pointer.
    const Visit v = Talk(f, "TALE\rQ\r", [](const std::string& dir) {
      ::mkdir((dir + "/SUB").c_str(), 0755);
      WriteBytesFile(dir + "/SUB/TALE.TXT", "below\r\n");
    });
    EXPECT_EQ(v.talk, "Command [Help = ?]:  Talk\r\n" + Hi("OLD MAN") + kAsk + "TALE\r\n" + c.shown +
                          kAsk + "Q\r\n" + Unknown("Q"))
        << harness::Printable(v.out);
  }
}

TEST(WorldTalk, AKeywordFileIsSentAsItIsUpToCtrlZ) {
  Fixture f;
  f.Monster(3, "OLD MAN", 21).npcNumber = 1;
  // The literal is split after \x1a because the "a" of "after" is a hex digit and would join the
  // escape. The bare LF must arrive without an added CR, and the prompt follows "no end" on the
  // same line.
  Teach(f, 1, 1, "TALE", "TALE.TXT", std::string("line one\nline two\r\nno end\x1a" "after"));
  const Visit v = Talk(f, "TALE\rQ\r");
  EXPECT_NE(v.talk.find(kAsk + "TALE\r\nline one\nline two\r\nno end" + kAsk + "Q\r\n"), std::string::npos)
      << harness::Printable(v.out);
  EXPECT_EQ(Count(v.talk, "after"), 0u);
}

TEST(WorldTalk, TheWizardsWordsForAMagicUser) {
  struct Case {
    const char* name;
    const char* npcName;
    int characterClass;
    const char* said;
    int counterAfter;
  };
  // Every case starts with a counter of 2, and 1 means progress. ABOUT WORDS reaches the keyword
  // through its second tail but does not count, and neither does an NPC whose name merely begins
  // with WIZARD.
  const std::vector<Case> cases = {
      {"a mage says WORDS", "WIZARD", rules::kMagicUser, "WORDS", 1},
      {"a fighter says WORDS", "WIZARD", rules::kFighter, "WORDS", 2},
      {"a mage says ABOUT WORDS", "WIZARD", rules::kMagicUser, "ABOUT WORDS", 2},
      {"another NPC hears WORDS", "WIZARD'S CAT", rules::kMagicUser, "WORDS", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.me().characterClass = static_cast<int16_t>(c.characterClass);
    f.me().questState = 1;
    f.me().questCounter = 2;
    f.Monster(3, c.npcName, 21).npcNumber = 1;
    Teach(f, 1, 1, "WORDS", "WORDS.TXT", "Yado Xor Lor.\r\n");
    const Visit v = Talk(f, std::string(c.said) + "\rQ\r");
    // The keyword answers every time; only the whole word from a mage to
    // the Wizard counts for the quest.
    EXPECT_NE(v.talk.find(std::string(c.said) + "\r\nYado Xor Lor.\r\n"), std::string::npos)
        << harness::Printable(v.out);
    EXPECT_EQ(v.me.questCounter, c.counterAfter);
  }
}

TEST(WorldTalk, TheWizardWithoutTheKeywordGivesNoProgress) {
  Fixture f;
  f.me().characterClass = rules::kMagicUser;
  f.me().questState = 1;
  f.me().questCounter = 2;
  f.Monster(3, "WIZARD", 21).npcNumber = 1;
  // Class, name and quest fields match the case that succeeds above; only the keyword differs. The
  // counter staying at 2 shows that WORDS must first match a keyword of the record.
  Teach(f, 1, 1, "MAGIC", "MAGIC.TXT", "Magic.\r\n");
  const Visit v = Talk(f, "WORDS\rQ\r");
  EXPECT_NE(v.talk.find(Unknown("WORDS")), std::string::npos) << harness::Printable(v.out);
  EXPECT_EQ(v.me.questCounter, 2);
}
