// door_game.toml: the board's own alias and codes for the reset prompt, a
// missing file meaning the defaults, and a bad file stopping the program.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/settings.h"
#include "tests/harness/harness.h"

using namespace harness;

namespace {

// Tests look for this text in two ways: rfind(kPrompt, 0) matches at position 0 alone, so the
// prompt must be the very first output, while find accepts it anywhere in the transcript.
const std::string kPrompt = "TO Reset Game, enter code:  ";

// A game directory whose settings file is fixed at construction. Visit then runs the program on
// it, and Restored() tells whether the reset code took effect.
struct Game : GameDir {
  // settings: the file's text, or nullptr for no file at all.
  explicit Game(const char* settings) : GameDir("QB FLIP") {
    world.users[1] = MakeCharacter("BACK DOOR");
    // No file has to mean no entry in the map: an empty text would be a different case, and a null
    // pointer cannot be assigned to a string.
    if (settings == nullptr)
      world.texts.erase(kSettingsFile);
    else
      world.texts[kSettingsFile] = settings;
    // Comes last, so that the files on disk carry the character and settings chosen above.
    Write();
  }
  RunResult Visit(const std::string& alias, const std::string& keys) {
    DropFileFields drop;
    drop.alias = alias;
    return RunDoorGame(dir.path(), WriteDropFile(dir.path(), drop), keys, /*closeStdin=*/true);
  }
};

}  // namespace

TEST(ProgramSettings, DefaultsWhenTheFileIsMissingOrAsInstalled) {
  // The cast gives both list elements one type; a bare nullptr has a type of its own and the
  // loop's list could not be deduced.
  for (const char* settings : {static_cast<const char*>(nullptr), kDefaultSettingsText}) {
    SCOPED_TRACE(settings == nullptr ? "no file" : "installed file");
    Game g(settings);
    RunResult r = g.Visit("QB FLIP", "418\r");
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.transcript.rfind(kPrompt, 0), 0u) << Printable(r.transcript);
    EXPECT_TRUE(g.Restored());
    EXPECT_EQ(r.transcript.find("Warning"), std::string::npos) << Printable(r.transcript);
  }
}

TEST(ProgramSettings, BoardChosenAliasAndCodes) {
  // Just two keys are set. The new restore code replaces 418, so 418 still gets the prompt under
  // the new alias but restores nothing, and QB FLIP is no longer prompted at all.
  const char* settings = "[reset]\nalias = \"BACK DOOR\"\nrestore_catalogues = 1234\n";
  struct Case {
    std::string alias;
    std::string keys;
    bool prompted;
    bool restored;
  };
  const std::vector<Case> cases = {
      {"BACK DOOR", "1234\r", true, true},
      {"BACK DOOR", "418\r", true, false},
      {"QB FLIP", "1234\r", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias + " types " + c.keys);
    Game g(settings);
    RunResult r = g.Visit(c.alias, c.keys);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find(kPrompt) != std::string::npos, c.prompted) << Printable(r.transcript);
    EXPECT_EQ(g.Restored(), c.restored);
  }
}

TEST(ProgramSettings, EmptyAliasClosesTheBackDoorButNotTheSysops) {
  Game g("[reset]\nalias = \"\"\n");
  // This visit and its checks must come before the sysop's: both use the same directory, and once
  // the sysop has restored it, Restored() could no longer show that the caller was kept out.
  RunResult caller = g.Visit("QB FLIP", "418\r");
  ASSERT_FALSE(caller.timedOut);
  EXPECT_EQ(caller.transcript.find(kPrompt), std::string::npos) << Printable(caller.transcript);
  EXPECT_FALSE(g.Restored());

  DropFileFields sysop;
  // The file sets no codes, so the default 418 still works here; the sysop flag alone brings up
  // the prompt.
  sysop.sysop = true;
  RunResult r = RunDoorGame(g.dir.path(), WriteDropFile(g.dir.path(), sysop), "418\r", true);
  EXPECT_EQ(r.transcript.rfind(kPrompt, 0), 0u) << Printable(r.transcript);
  EXPECT_TRUE(g.Restored());
}

TEST(ProgramSettings, MalformedFileStopsWithItsNameAndTheFault) {
  struct Case {
    const char* what;
    const char* text;
    const char* fault;  // part of the message
  };
  const std::vector<Case> cases = {
      {"not TOML", "[reset\nalias = \"QB FLIP\"\n", "line 1"},
      {"unknown key", "[reset]\naliass = \"QB FLIP\"\n", "reset.aliass"},
      {"unknown table", "[colours]\nred = 4\n", "colours"},
      {"code 0", "[reset]\nclear_traps = 0\n", "reset.clear_traps"},
      {"code too large", "[reset]\nclear_traps = 65536\n", "reset.clear_traps"},
      {"code in quotes", "[reset]\nfresh_news = \"8364\"\n", "reset.fresh_news"},
      {"alias not a text", "[reset]\nalias = 5\n", "reset.alias"},
      {"alias too long", "[reset]\nalias = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345\"\n", "reset.alias"},
      {"two actions, one code", "[reset]\nclear_traps = 418\n", "same code"},
      {"unknown new-map key", "[new_map]\nroom = \"1234\"\n", "new_map.room"},
      {"new-map code not a text", "[new_map]\nrooms = 6152\n", "new_map.rooms"},
      {"new-map code empty", "[new_map]\nmonsters = \"\"\n", "new_map.monsters"},
      {"new-map code too long", "[new_map]\nmonsters = \"KQRTX\"\n", "new_map.monsters"},
      {"new-map code with a blank", "[new_map]\nnpc_speech = \"51 7\"\n", "new_map.npc_speech"},
      {"new-map codes differing in case only", "[new_map]\nrooms = \"kqrt\"\n", "same code"},
      {"new_map not a table", "new_map = 5\n", "new_map must be a table"},
      {"unknown charset", "[caller]\ncharset = \"latin1\"\n", "caller.charset must be \"cp437\" or \"utf-8\""},
      {"log file not a text", "[board]\nlog_file = 1\n", "board.log_file"},
      {"log file with a line break", "[board]\nlog_file = \"door\\n.log\"\n", "board.log_file"},
      {"unknown caller key", "[caller]\ncolours = 16\n", "caller.colours"},
      {"letter outside ASCII in a key", "[reset]\nclear_tr\xc3\xa9ps = 7932\n", "line 2: a character outside ASCII"},
      {"letter outside ASCII as a value", "# ok here: \xc3\xa9\n[reset]\nalias = \xc3\xa9\n",
       "line 3: a character outside ASCII"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(c.text);
    DropFileFields drop;
    drop.alias = "QB FLIP";
    // Written before the snapshot, or the drop file itself would count as a change made by the
    // program.
    std::string dropPath = WriteDropFile(g.dir.path(), drop);
    auto before = Snapshot(g.dir.path());
    RunResult r = RunDoorGame(g.dir.path(), dropPath, "418\r  Q");
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 1);
    // The message may arrive on either output, so both are searched together.
    std::string local = r.transcript + r.errors;
    EXPECT_NE(local.find("door_game.toml: "), std::string::npos) << Printable(local);
    EXPECT_NE(local.find(c.fault), std::string::npos) << Printable(local);
    EXPECT_EQ(local.find(kPrompt), std::string::npos);
    EXPECT_EQ(local.find("Welcome"), std::string::npos);
    // A refused start must leave the directory exactly as it found it, even though the keys sent
    // include a valid reset code.
    EXPECT_EQ(ChangedFiles(before, Snapshot(g.dir.path())), std::vector<std::string>{});
  }
}

TEST(ProgramSettings, DirectoryInPlaceOfTheFileStopsWithItsName) {
  Game g(nullptr);
  // Needs the Game built with nullptr: a directory cannot be created where a file of that name
  // exists.
  std::filesystem::create_directory(g.dir.File(kSettingsFile));
  RunResult r = g.Visit("QB FLIP", "418\r  Q");
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 1);
  // Compared whole, so neither a prompt nor a greeting may come before or after the message.
  EXPECT_EQ(r.transcript, "door_game.toml: cannot be read: not a plain file\r\n") << Printable(r.transcript);
}

TEST(ProgramSettings, LettersOutsideAsciiAreFineInStringsAndComments) {
  GameSettings parsed;
  // An empty result means success. The alias must come back with its UTF-8 bytes unchanged,
  // although the same kind of letter is refused in a key or a bare value.
  EXPECT_EQ(ParseSettings("# caf\xc3\xa9\n[reset] # \xe2\x80\x94\nalias = \"CAF\xc3\x89\" # \xc3\xa9\n", parsed),
            "");
  EXPECT_EQ(parsed.resetAlias, "CAF\xc3\x89");
}

TEST(ProgramSettings, FileReadableByOthersIsWarnedAbout) {
  for (mode_t mode : {0600, 0640, 0604}) {
    // The trace prints the mode in decimal: 384 is 0600, 416 is 0640 (group may read) and 388 is
    // 0604 (others may read).
    SCOPED_TRACE(mode);
    Game g(kDefaultSettingsText);
    // Set explicitly after the file is written, since chmod is not subject to the umask.
    ASSERT_EQ(chmod(g.dir.File(kSettingsFile).c_str(), mode), 0);
    RunResult r = g.Visit("QB FLIP", "418\r");
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0);
    bool warned = r.transcript.find("Warning: door_game.toml can be read by group or others") != std::string::npos;
    EXPECT_EQ(warned, mode != 0600) << Printable(r.transcript);
    EXPECT_TRUE(g.Restored());  // a warning, not a refusal
  }
}

TEST(ProgramSettings, InstallStepWritesThePrivateFile) {
  ScratchDir dir;
  WriteMinimalWorld(dir.path());
  struct stat st {};
  ASSERT_EQ(stat(dir.File(kSettingsFile).c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  GameSettings parsed;
  // The installed text and a default GameSettings state the same defaults twice; changing one
  // without the other fails here. Fields are compared one by one, so a new setting needs its own
  // line.
  EXPECT_EQ(ParseSettings(kDefaultSettingsText, parsed), "");
  GameSettings defaults;
  EXPECT_EQ(parsed.resetAlias, defaults.resetAlias);
  EXPECT_EQ(parsed.resetCodes, defaults.resetCodes);
  EXPECT_EQ(parsed.newMapCodes, defaults.newMapCodes);
}
