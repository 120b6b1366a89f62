// door_game started as a board starts it: with no drop file, a bad one, or
// drop files written the ways real boards write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/transcript.h"

using namespace harness;

namespace {

// The minimal world with a returning caller, written at once.
struct Game : GameDir {
  // Writing in the constructor puts the world on disk before the test body adds a drop file, log
  // directory or modem config. The loops below build a new Game per case, so no case starts from
  // files an earlier run changed.
  Game() { Write(); }
};

}  // namespace

TEST(ProgramDropFile, RefusedDropFilesStopBeforeAnythingIsSent) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" is the drop file written for the case
    DropFileFields drop;
    int code;
    std::string message;  // on standard error
  };
  DropFileFields shortFile;
  // One line short of the 21 that the next test shows to be enough.
  shortFile.lineCount = 20;
  DropFileFields emptyAlias;
  emptyAlias.alias = "";
  DropFileFields badNumber;
  // The index is the drop file's own line number, counted from 1.
  badNumber.lines[1] = "ONE";
  DropFileFields badPort;
  badPort.lines[21] = "COM2";
  DropFileFields noLogDir;
  noLogDir.logDir = "no-such-board-dir";
  const std::vector<Case> cases = {
      {"no argument", {}, {}, 2, "door_game: You must specify parameter file name (ie. CHAIN.TXT).\n"},
      {"missing file", {"NOSUCH.TXT"}, {}, 1, "Parameter file NOT found/read (ie. CHAIN.TXT).\r\n"},
      {"ends after line 20", {"@"}, shortFile, 1, "Parameter file NOT found/read (ie. CHAIN.TXT).\r\n"},
      {"empty alias", {"@"}, emptyAlias, 1, "alias"},
      {"text on line 1", {"@"}, badNumber, 106, "CHAIN.TXT"},
      {"text on line 21", {"@"}, badPort, 106, "CHAIN.TXT"},
      {"a log file in no directory", {"@"}, noLogDir, 3, "no-such-board-dir/door.log: cannot open the log file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    std::vector<std::string> args = c.args;
    // Works on a copy because the case is const. With no "@" among the arguments, as in the first
    // two cases, no drop file is written at all.
    for (std::string& a : args)
      if (a == "@") a = WriteDropFile(g.dir.path(), c.drop);
    // Taken after the drop file is written, so that file does not count as a change made by the
    // run.
    auto before = Snapshot(g.dir.path());
    RunOptions options;
    options.workDir = g.dir.path();
    options.args = args;
    // The same keys bring an accepted drop file to a normal end in the next test, so one wrongly
    // let through should show up as a wrong exit code rather than a wait for input.
    options.keys = "  Q";
    RunResult r = harness::Run(options);
    // A fatal failure here leaves the whole test, so the remaining cases are not run.
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, c.code) << Printable(r.transcript + r.errors);
    // Standard output may be the caller's; the fault is the sysop's alone.
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << Printable(r.errors);
    EXPECT_EQ(r.transcript, "");
    std::vector<std::string> changed = ChangedFiles(before, Snapshot(g.dir.path()));
    // An empty list passes too: the log may be written, but need not be.
    for (const std::string& name : changed) EXPECT_EQ(name, "door.log") << "changed: " << name;
  }
}

TEST(ProgramDropFile, DropFilesOfRealBoardsGiveANormalVisit) {
  struct Case {
    const char* what;
    DropFileFields drop;
  };
  DropFileFields lf;
  lf.lineEnd = "\n";
  DropFileFields upToLine21;
  upToLine21.lineCount = 21;
  DropFileFields integers;
  integers.lines[7] = "2225";
  integers.lines[16] = "3600";
  DropFileFields emptyNumbers;
  // An empty numeric line is accepted, unlike text on one, which ends the program with code 106 in
  // the test above.
  emptyNumbers.lines[5] = "";
  emptyNumbers.lines[26] = "";
  const std::vector<Case> cases = {
      {"CR LF", DropFileFields{}}, {"LF", lf},  {"21 lines", upToLine21},
      {"integers for reals", integers}, {"empty numeric lines", emptyNumbers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    RunResult r = RunDoorGame(g.dir.path(), WriteDropFile(g.dir.path(), c.drop), "  Q");
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos)
        << Printable(r.transcript + r.errors);
    // The returning caller was found, not created.
    EXPECT_EQ(r.transcript.find("Hello new user!"), std::string::npos);
  }
}

TEST(ProgramDropFile, ThirtySevenLinesOfAnotherBoard) {
  Game g;
  std::string text = DropFileText(DropFileFields{});
  // Seven lines more, each ended by a bare LF while the default fields use CR LF, so the file
  // mixes both line ends.
  for (int extra = 31; extra <= 37; ++extra) text += "EXTRA LINE " + std::to_string(extra) + "\n";
  WriteBytesFile(g.dir.File("CHAIN.TXT"), text);
  RunResult r = RunDoorGame(g.dir.path(), g.dir.File("CHAIN.TXT"), "  Q");
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
  EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos);
}

TEST(ProgramDropFile, LogFileIsCreatedInTheNamedDirectoryAndOnlyAppendedTo) {
  Game g;
  // Must exist before the run: a log directory that is missing ends the program with code 3.
  std::filesystem::create_directory(g.dir.File("gfiles"));
  DropFileFields drop;
  // The trailing backslash is the board's DOS form; the log must still land inside gfiles and not
  // in a file with a backslash in its name.
  drop.logDir = "gfiles\\";
  drop.logName = "GAME.LOG";
  std::string dropPath = WriteDropFile(g.dir.path(), drop);
  RunResult first = RunDoorGame(g.dir.path(), dropPath, "  Q");
  ASSERT_EQ(first.exitCode, 0) << Printable(first.transcript + first.errors);
  ASSERT_TRUE(HasFile(g.dir.File("gfiles"), "GAME.LOG"));
  // One visit logs two lines, the figure the final count builds on.
  EXPECT_EQ(Count(ReadFile(g.dir.File("gfiles"), "GAME.LOG"), "\r\n"), 2u);

  // Replaces the first visit's two lines with a single known one.
  WriteBytesFile(g.dir.File("gfiles/GAME.LOG"), "kept by the board\r\n");
  RunResult second = RunDoorGame(g.dir.path(), dropPath, "  Q");
  ASSERT_EQ(second.exitCode, 0);
  std::string log = ReadFile(g.dir.File("gfiles"), "GAME.LOG");
  // The text is 17 characters plus CR LF, so 19 bytes must still open the file.
  EXPECT_EQ(log.substr(0, 19), "kept by the board\r\n");
  // The kept line plus the second visit's two: 1 + 2 = 3.
  EXPECT_EQ(Count(log, "\r\n"), 3u);
}

TEST(ProgramDropFile, LocalCallerNeverReadsTheModemConfig) {
  // Line 15 other than 1 is a local game: a MODEM.CFG that a remote visit
  // would refuse is not even opened, and no serial device is named.
  for (const char* remote : {"0", "2"}) {
    SCOPED_TRACE(std::string("line 15 is ") + remote);
    Game g;
    WriteBytesFile(g.dir.File("MODEM.CFG"), "COM2\r\nyes\r\n");
    DropFileFields drop;
    drop.lines[15] = remote;
    // A plain number, since text such as "COM2" on this line is refused with code 106.
    drop.lines[21] = "2";
    RunResult r = RunDoorGame(g.dir.path(), WriteDropFile(g.dir.path(), drop), "  Q");
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    // Both streams are searched, so a mention on the caller's screen or on standard error fails
    // the case.
    std::string local = r.transcript + r.errors;
    EXPECT_EQ(local.find("MODEM.CFG"), std::string::npos) << Printable(local);
    EXPECT_EQ(local.find("Modem at address"), std::string::npos);
    EXPECT_NE(r.transcript.find("Exiting Program, Returning to BBS"), std::string::npos);
  }
}
