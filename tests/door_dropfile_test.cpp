// The drop file: the fields as boards really write them, the derived values,
// the log file, and the ways a bad drop file ends the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "door/base/clock.h"
#include "door/base/door_state.h"
#include "door/session/dropfile.h"
#include "door/session/runtime.h"
#include "harness/capture.h"

namespace fs = std::filesystem;

namespace {

// The 30 lines of a typical local visit; tests change single lines.
std::vector<std::string> TypicalLines(const std::string& gfiles) {
  return {
      "7",              // 1 user number
      "SIR ROBIN",      // 2 alias
      "Robin Hood",     // 3 real name
      "",               // 4 call sign
      "33",             // 5 age
      "M",              // 6 sex
      "2225.78",        // 7 gold
      "12/01/26",       // 8 last on
      "80",             // 9 columns
      "25",             // 10 lines
      "100",            // 11 security
      "0",              // 12 co-sysop
      "0",              // 13 sysop
      "1",              // 14 ansi
      "0",              // 15 remote
      "3600.5",         // 16 seconds left
      gfiles,           // 17 gfiles path
      "C:\\BBS\\DATA\\",  // 18 data path
      "DOOR.LOG",       // 19 log file name
      "KB",             // 20 baud
      "2",              // 21 com port
      "Kestrel Board",  // 22 system name
      "The Sysop",      // 23 sysop name
      "1200",           // 24 logon time
      "300",            // 25 seconds on
      "10",             // 26 uploaded KB
      "2",              // 27 uploads
      "55",             // 28 downloaded KB
      "4",              // 29 downloads
      "8N1",            // 30 comm parameters
  };
}

// A test takes a fresh copy of the typical lines, changes a few, writes them with Write, passes
// the path to Read and then looks at gDoor, the global that ReadDropFile fills.
class DropFile : public ::testing::Test {
 protected:
  void SetUp() override {
    DoorStart();
    gfiles_ = dir_.string() + "/";
    // Reset after DoorStart, so every test begins with default fields whatever an earlier test
    // left in the global.
    gDoor = DoorState{};
  }
  void TearDown() override { DoorExit(); }

  std::string Write(const std::vector<std::string>& lines, const std::string& ending = "\r\n",
                    const std::string& name = "CHAIN.TXT") {
    std::string path = (dir_ / name).string();
    // Binary mode keeps the chosen line ending byte for byte. An existing file of the same name is
    // replaced, which lets loops write CHAIN.TXT again for each case. An empty vector gives a file
    // of no bytes.
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << ending;
    return path;
  }

  void Read(const std::string& path) {
    // The strings are named locals because argv needs writable char pointers; they live only until
    // ReadDropFile returns.
    std::string arg0 = "door_game";
    std::string arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    ReadDropFile(2, argv);
  }

  std::vector<std::string> Lines() const { return TypicalLines(gfiles_); }

  // Reading the drop file locks the game directory: each test its own,
  // so that tests running side by side never turn each other away.
  harness::InScratchDir scratch_;
  // Must stay declared after scratch_: members are initialised in declaration order, and this one
  // takes its path from it.
  fs::path dir_{scratch_.path()};
  std::string gfiles_;
};

TEST_F(DropFile, ReadsEveryLine) {
  Read(Write(Lines()));
  const DropFileInfo& d = gDoor.drop;
  EXPECT_EQ(d.userNumber, 7);
  EXPECT_EQ(d.userAlias, "SIR ROBIN");
  EXPECT_EQ(d.realName, "Robin Hood");
  EXPECT_EQ(d.callSign, "");
  EXPECT_EQ(d.callerAge, 33);
  EXPECT_EQ(d.callerSex, 'M');
  EXPECT_DOUBLE_EQ(d.callerGold, 2225.78);
  EXPECT_EQ(d.lastOnDate, "12/01/26");
  EXPECT_EQ(d.screenColumns, 80);
  EXPECT_EQ(d.screenLines, 25);
  EXPECT_EQ(d.securityLevel, 100);
  EXPECT_FALSE(d.coSysop);
  EXPECT_FALSE(d.sysopCaller);
  EXPECT_TRUE(d.ansiCapable);
  EXPECT_FALSE(d.remoteCaller);
  EXPECT_DOUBLE_EQ(d.secondsLeft, 3600.5);
  EXPECT_EQ(d.gfilesPath, gfiles_);
  EXPECT_EQ(d.dataPath, "C:\\BBS\\DATA\\");
  EXPECT_EQ(d.logFileName, "DOOR.LOG");
  EXPECT_EQ(d.baudText, "KB");
  EXPECT_EQ(d.comPort, 2);
  EXPECT_EQ(d.systemName, "Kestrel Board");
  EXPECT_EQ(d.sysopName, "The Sysop");
  EXPECT_EQ(d.logonTime, 1200);
  EXPECT_EQ(d.secondsOn, 300);
  EXPECT_EQ(d.uploadedKb, 10);
  EXPECT_EQ(d.uploadCount, 2);
  EXPECT_EQ(d.downloadedKb, 55);
  EXPECT_EQ(d.downloadCount, 4);
  EXPECT_EQ(d.dataBits, 8);
  EXPECT_EQ(d.parityChar, 'N');
  EXPECT_EQ(d.stopBits, 1);

  EXPECT_FALSE(gDoor.remoteCaller);
  // The drop file counts ports from 1 and serialPort from 0, so COM port 2 becomes index 1.
  EXPECT_EQ(gDoor.serialPort, 1);
  EXPECT_EQ(gDoor.logFilePath, gfiles_ + "DOOR.LOG");
  EXPECT_GE(gDoor.logFd, 0);
  EXPECT_FALSE(gDoor.idleTimedOut);
  // Reading the drop file is enough to create the log: it exists, still empty, before anything is
  // logged.
  EXPECT_TRUE(fs::exists(dir_ / "DOOR.LOG"));
  EXPECT_EQ(fs::file_size(dir_ / "DOOR.LOG"), 0u);
}

// The limits are 30 characters for the alias, 14 for the real name, 8 for the call sign, 10 for
// the date, 5 for the baud text and 51 for the system name. The baud is cut as text, so 115200 is
// kept as 11520.
TEST_F(DropFile, TextFieldsAreCut) {
  std::vector<std::string> lines = Lines();
  lines[1] = std::string(40, 'A');
  lines[2] = "Abcdefghijklmnopqrst";
  lines[3] = "CALLSIGN99";
  lines[7] = "12/01/2026xx";
  lines[19] = "115200";
  lines[21] = std::string(60, 's');
  Read(Write(lines));
  EXPECT_EQ(gDoor.drop.userAlias, std::string(30, 'A'));
  EXPECT_EQ(gDoor.drop.realName, "Abcdefghijklmn");
  EXPECT_EQ(gDoor.drop.callSign, "CALLSIGN");
  EXPECT_EQ(gDoor.drop.lastOnDate, "12/01/2026");
  EXPECT_EQ(gDoor.drop.baudText, "11520");
  EXPECT_EQ(gDoor.drop.systemName, std::string(51, 's'));
}

// Bytes below 32, DEL and 255 are dropped; 128 to 254 stay as code page 437 letters. Only the ESC
// of a colour sequence goes, so its printable rest, such as [1;31m, remains. In the last case,
// cutting before cleaning would leave 20 letters instead of 30.
TEST_F(DropFile, AliasKeepsOnlyPrintableBytes) {
  struct Case {
    const char* what;
    std::string line;
    std::string alias;
  } cases[] = {
      {"colour sequence", "\x1b[1;31mRED\x1b[0m", "[1;31mRED[0m"},
      {"title-setting string and bell", "\x1b]0;owned\x07" "Bob", "]0;ownedBob"},
      {"colour code, tab, backspace, DEL", "\x03" "4Al\tan\b\x7f", "4Alan"},
      {"code page 437 letters stay, 255 goes", "Ren\x82 \xE1\xFE\xFF", "Ren\x82 \xE1\xFE"},
      {"cut to 30 after cleaning", std::string(10, '\x1b') + std::string(35, 'A'), std::string(30, 'A')},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines();
    lines[1] = c.line;
    Read(Write(lines));
    EXPECT_EQ(gDoor.drop.userAlias, c.alias) << c.what;
  }
}

// Being nonzero is not enough: 2 and -1 are valid numbers yet read as false. Spaces around the 1
// do not matter, and an empty line is false.
TEST_F(DropFile, FlagsAreTrueOnlyForOne) {
  const std::pair<std::string, bool> cases[] = {{"1", true}, {"0", false}, {"2", false},
                                                {"", false}, {" 1 ", true}, {"-1", false}};
  for (const auto& [text, expected] : cases) {
    std::vector<std::string> lines = Lines();
    lines[11] = lines[12] = lines[13] = text;
    Read(Write(lines));
    EXPECT_EQ(gDoor.drop.coSysop, expected) << "[" << text << "]";
    EXPECT_EQ(gDoor.drop.sysopCaller, expected) << "[" << text << "]";
    EXPECT_EQ(gDoor.drop.ansiCapable, expected) << "[" << text << "]";
    // Ends this case's visit before the next read. TearDown calls DoorExit again after the last
    // case, so it has to bear being called twice in a row.
    DoorExit();
  }
}

// Ports 1 to 4 give indexes 0 to 3, and everything else falls back to 0. The value 258 catches a
// cut to eight bits: 258 - 256 = 2 would wrongly select index 1.
TEST_F(DropFile, ComPortSelectsThePortIndex) {
  const std::pair<std::string, int> cases[] = {{"1", 0}, {"0", 0}, {"9", 0}, {"2", 1},
                                               {"3", 2}, {"4", 3}, {"", 0},  {"258", 0}};
  for (const auto& [text, index] : cases) {
    std::vector<std::string> lines = Lines();
    lines[20] = text;
    Read(Write(lines));
    EXPECT_EQ(gDoor.serialPort, index) << text;
    DoorExit();
  }
}

TEST_F(DropFile, RealNumbersWithOrWithoutDecimals) {
  const std::pair<std::string, double> cases[] = {
      {"2225", 2225}, {"2225.78", 2225.78}, {"", 0}, {"-3.5", -3.5}, {".5", 0.5}, {"7.", 7}};
  for (const auto& [text, value] : cases) {
    std::vector<std::string> lines = Lines();
    // Gold and seconds left get the same text, so both fields are held to the same number format.
    // An empty line counts as 0 and is no error.
    lines[6] = lines[15] = text;
    Read(Write(lines));
    EXPECT_DOUBLE_EQ(gDoor.drop.callerGold, value) << text;
    EXPECT_DOUBLE_EQ(gDoor.drop.secondsLeft, value) << text;
    DoorExit();
  }
}

TEST_F(DropFile, LineEndsAndLengthsOfRealBoards) {
  // LF only, 37 lines (the extra ones are ignored).
  std::vector<std::string> lines = Lines();
  // Seven more lines on top of the 30 make 37.
  for (int i = 31; i <= 37; ++i) lines.push_back("extra " + std::to_string(i));
  Read(Write(lines, "\n"));
  EXPECT_EQ(gDoor.drop.userAlias, "SIR ROBIN");
  EXPECT_EQ(gDoor.drop.dataBits, 8);
  EXPECT_EQ(gDoor.drop.stopBits, 1);
  DoorExit();

  // Ending after line 21: the rest read as empty.
  lines = Lines();
  lines.resize(21);
  Read(Write(lines));
  EXPECT_EQ(gDoor.serialPort, 1);
  EXPECT_EQ(gDoor.drop.systemName, "");
  EXPECT_EQ(gDoor.drop.downloadCount, 0);
  EXPECT_EQ(gDoor.drop.dataBits, 0);
  EXPECT_EQ(gDoor.drop.parityChar, '\0');
  DoorExit();

  // Line 21 without its line end.
  std::string path = (dir_ / "short.txt").string();
  {
    // The inner block closes the stream, so the bytes are in the file before Read opens it.
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < 20; ++i) out << lines[i] << "\r\n";
    out << "3";
  }
  Read(path);
  EXPECT_EQ(gDoor.serialPort, 2);
}

// The path is given with backslashes and in upper case while the directory on disk is gfiles. The
// stored path gets forward slashes but keeps the case it was written in; the lookup still finds
// the lower-case directory.
TEST_F(DropFile, BackslashPathsAndAnExistingLogFile) {
  fs::create_directory(dir_ / "gfiles");
  std::ofstream(dir_ / "gfiles" / "door.log", std::ios::binary) << "kept\r\n";
  std::vector<std::string> lines = Lines();
  std::string dosStyle = gfiles_;
  for (char& c : dosStyle) {
    if (c == '/') c = '\\';
  }
  lines[16] = dosStyle + "GFILES\\";
  lines[18] = "door.log";
  Read(Write(lines));
  EXPECT_EQ(gDoor.drop.gfilesPath, gfiles_ + "GFILES/");
  // Names are matched without regard to case, and the log is never truncated.
  std::ifstream in(dir_ / "gfiles" / "door.log", std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "kept\r\n");
  // On a file system that tells case apart, this shows that no second directory was made beside
  // the existing one.
  EXPECT_FALSE(fs::exists(dir_ / "GFILES"));
}

// The cut comes before the file is created, so the file exists under the shortened name. The
// scratch path must be shorter than 80 characters for the cut to fall among the L's.
TEST_F(DropFile, LogPathIsCutToEightyCharacters) {
  std::vector<std::string> lines = Lines();
  lines[18] = std::string(100, 'L');
  Read(Write(lines));
  EXPECT_EQ(gDoor.logFilePath.size(), 80u);
  EXPECT_TRUE(fs::exists(gDoor.logFilePath));
}

TEST_F(DropFile, MissingArgumentOrFile) {
  std::string arg0 = "door_game";
  char* argv[] = {arg0.data(), nullptr};
  // The macro takes the statement, the expected exit code and a pattern for the output. With ^ and
  // $ around it, the message must be all that is shown.
  EXPECT_LOCAL_EXIT(ReadDropFile(1, argv), 1,
                   "^You must specify parameter file name \\(ie\\. CHAIN\\.TXT\\)\\.\r\n$");
  EXPECT_LOCAL_EXIT(Read((dir_ / "nothere.txt").string()), 1,
                   "^Parameter file NOT found/read \\(ie\\. CHAIN\\.TXT\\)\\.\r\n$");
  // A directory can be opened for reading on POSIX systems, but reading from it fails, so this
  // covers a failure after the open.
  EXPECT_LOCAL_EXIT(Read(dir_.string()), 1, "^Parameter file NOT found/read");
}

// One line short of the minimum gives the same message and exit code as a missing file, and so
// does an empty file.
TEST_F(DropFile, TooShortIsNotFound) {
  std::vector<std::string> lines = Lines();
  lines.resize(20);
  std::string path = Write(lines);
  EXPECT_LOCAL_EXIT(Read(path), 1, "^Parameter file NOT found/read \\(ie\\. CHAIN\\.TXT\\)\\.\r\n$");
  EXPECT_LOCAL_EXIT(Read(Write({}, "\r\n", "empty.txt")), 1, "^Parameter file NOT found/read");
}

// A numeric line must be a number as a whole: 12x stops the program here, whereas ParseLeadingInt
// would take the 12. Each case has its own file name, because the message must name both the file
// and the line.
TEST_F(DropFile, TextOnANumericLineIsTheBadNumberStop) {
  const std::pair<int, std::string> cases[] = {
      {1, "seven"}, {5, "12x"}, {7, "2,225.78"}, {15, "yes"}, {16, "1e5x"}, {21, "COM2"}, {29, "-"}};
  for (const auto& [number, text] : cases) {
    std::vector<std::string> lines = Lines();
    lines[number - 1] = text;
    std::string path = Write(lines, "\r\n", "bad" + std::to_string(number) + ".txt");
    EXPECT_LOCAL_EXIT(Read(path), 106,
                     "bad" + std::to_string(number) + "\\.txt.*line " + std::to_string(number))
        << "line " << number << " [" << text << "]";
  }
  // All numbers are checked before the log is created, so a refused drop file leaves no log
  // behind.
  EXPECT_FALSE(fs::exists(dir_ / "DOOR.LOG"));
}

// An alias of blanks alone counts as empty.
TEST_F(DropFile, EmptyAliasIsRefused) {
  for (const std::string& alias : {std::string(""), std::string("   ")}) {
    std::vector<std::string> lines = Lines();
    lines[1] = alias;
    std::string path = Write(lines);
    EXPECT_LOCAL_EXIT(Read(path), 1, "line 2 \\(the caller's alias\\) is empty");
  }
}

TEST_F(DropFile, LogFileThatCannotBeCreatedStops) {
  std::vector<std::string> lines = Lines();
  // Missing directories are not created for the log; the program stops with exit code 3 and names
  // the path.
  lines[16] = gfiles_ + "no/such/dir/";
  std::string path = Write(lines);
  EXPECT_LOCAL_EXIT(Read(path), 3, "no/such/dir/DOOR\\.LOG");
}

// Skips leading spaces, takes a sign and digits, and stops at the first other character; without
// digits the result is 0. Values beyond 16 bits are held at the nearest limit: 99999 gives 32767,
// where wrapping would give -31073.
TEST(ParseLeadingInt, Cases) {
  const std::pair<std::string, int16_t> cases[] = {
      {"8", 8},     {"12AB", 12},   {"-3", -3},     {"N", 0},           {"", 0},
      {"  42x", 42}, {"+5", 5},     {"-", 0},       {"1", 1},           {"99999", 32767},
      {"-99999", -32768}, {"32767", 32767}, {"-32768", -32768}, {"x12", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseLeadingInt(text), value) << text;
}

// A day has 24 * 60 * 60 = 86400 seconds, and that value itself is excluded. The reading falls
// back to 0 at midnight, so a difference between two readings can be negative.
TEST(SecondsNow, IsATimeOfDay) {
  double now = SecondsNow();
  EXPECT_GE(now, 0.0);
  EXPECT_LT(now, 86400.0);
}

}  // namespace
