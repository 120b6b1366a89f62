// Terminal output: colour translation, line helpers, number formatting,
// screen files and the pause prompt, checked on what reaches standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/line/console.h"
#include "door/session/files.h"
#include "door/session/runtime.h"
#include "door/session/screen_files.h"
#include "harness/capture.h"

namespace {

using harness::StdinFeed;
using harness::StdoutCapture;

class DoorOutput : public ::testing::Test {
 protected:
  // Runs before each test, because the tests change the global gDoor and a setting such as ansiOn
  // would otherwise carry over into the next one.
  void SetUp() override { harness::FreshDoor(); }
};

const std::string kEsc = "\x1b";

struct ColourCase {
  std::string text;
  bool ansiOn;
  std::string expected;
};

TEST_F(DoorOutput, SendTextTranslatesOrDropsColourCodes) {
  // Literals are split after "\x03" because a hex escape takes in every hex digit that follows it.
  // The character after \x03 is consumed even when it is no colour digit: "\x03GX" leaves "X", and
  // in "\x03\x03" "1" the second \x03 is used up as the first one's code, so "1" stays as plain
  // text. Escape sequences already in the text pass through even with ansiOn false.
  const ColourCase cases[] = {
      {"\x03" "4NOT HERE!", false, "NOT HERE!"},
      {"\x03" "4NOT HERE!", true, kEsc + "[0;31mNOT HERE!"},
      {"\x03" "e", true, kEsc + "[1;33m"},
      {"\x03" "E", true, kEsc + "[1;33m"},
      {"\x03" "0\x03" "7\x03" "8\x03" "F", true,
       kEsc + "[0;30m" + kEsc + "[0;37m" + kEsc + "[1;30m" + kEsc + "[1;37m"},
      {"\x03" "9a\x03" "1b", true, kEsc + "[1;34ma" + kEsc + "[0;34mb"},
      {"\x03" "GX", true, "X"},
      {"\x03" "GX", false, "X"},
      {"abc\x03", true, "abc"},
      {"abc\x03", false, "abc"},
      {"\x03\x03" "1", true, "1"},
      {"", true, ""},
      {"plain " + kEsc + "[2J", false, "plain " + kEsc + "[2J"},
  };
  for (const ColourCase& c : cases) {
    gDoor.ansiOn = c.ansiOn;
    StdoutCapture out;
    SendText(c.text);
    EXPECT_EQ(out.Take(), c.expected) << "text [" << c.text << "] ansiOn " << c.ansiOn;
  }
}

TEST_F(DoorOutput, EveryColourDigitSendsItsOwnSequence) {
  // The colour table: PC attribute order in the digit, ANSI order in the
  // sequence; lower-case digits the same.
  struct Colour {
    char digit;
    // Held without the leading escape byte, which the comparison puts in front.
    const char* sequence;
  } table[] = {{'0', "[0;30m"}, {'1', "[0;34m"}, {'2', "[0;32m"}, {'3', "[0;36m"},
               {'4', "[0;31m"}, {'5', "[0;35m"}, {'6', "[0;33m"}, {'7', "[0;37m"},
               {'8', "[1;30m"}, {'9', "[1;34m"}, {'A', "[1;32m"}, {'B', "[1;36m"},
               {'C', "[1;31m"}, {'D', "[1;35m"}, {'E', "[1;33m"}, {'F', "[1;37m"}};
  gDoor.ansiOn = true;
  for (const Colour& c : table) {
    // tolower leaves '0' to '9' unchanged, so only the letters gain a second form here.
    for (char digit : {c.digit, static_cast<char>(std::tolower(c.digit))}) {
      StdoutCapture out;
      // The trailing "x" shows that exactly one character after \x03 is taken as the code.
      SendText(std::string("\x03") + digit + "x");
      EXPECT_EQ(out.Take(), kEsc + c.sequence + "x") << "digit " << digit;
    }
  }
}

TEST_F(DoorOutput, LineHelpers) {
  gDoor.ansiOn = true;
  // One capture serves the whole test: each Take returns only what was sent since the one before.
  StdoutCapture out;
  SendLine("");
  EXPECT_EQ(out.Take(), "\r\n");
  SendLine("\x03" "4No");
  EXPECT_EQ(out.Take(), kEsc + "[0;31mNo\r\n");
  SendRawLine("\x03" "4No");
  EXPECT_EQ(out.Take(), "\x03" "4No\r\n");
  // The explicit length keeps the NUL; built from the bare literal, the string would stop at "a".
  SendRaw(std::string("a\0b", 3));
  EXPECT_EQ(out.Take(), std::string("a\0b", 3));
  gDoor.ansiOn = false;
  ClearScreen();
  EXPECT_EQ(out.Take(), kEsc + "[2J" + kEsc + "[H");  // home too: xterm and tmux do not home on 2J
  LocalLine("No Carrier");
  EXPECT_EQ(out.Take(), "No Carrier\r\n");
}

TEST_F(DoorOutput, FormatNumber) {
  // Only positive values are grouped: 1234567 gives "1,234,567" but -1234 stays "-1234". The
  // lowest int32_t is written as a subtraction because 2147483648 does not fit in an int.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {32767, "32,767"},
      {123456, "123,456"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {123456789, "123,456,789"},
      {1234567890, "1,234,567,890"},
      {2147483647, "2,147,483,647"},
      {-1, "-1"},
      {-1234, "-1234"},
      {-32768, "-32768"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(FormatNumber(value), expected) << value;
}

// Binary mode keeps CR, LF and \x1a exactly as given. The temporary stream closes at the end of
// the statement, so the bytes are in the file before a test reads it.
void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

TEST_F(DoorOutput, ShowFileOfMissingFileNamesIt) {
  harness::InScratchDir dir;
  gDoor.ansiOn = true;
  StdoutCapture out;
  ShowFile("races.ans");
  EXPECT_EQ(out.Take(), "races.ans not found!\r\n");
  ShowFile("\x03" "4x.ans");  // the name is sent raw, not translated
  EXPECT_EQ(out.Take(), "\x03" "4x.ans not found!\r\n");
}

TEST_F(DoorOutput, ShowFileSendsEachLineTranslatedAndCut) {
  harness::InScratchDir dir;
  std::string longLine(300, 'x');
  // Marks the last character that survives the cut: 255 characters are indexes 0 to 254, so a cut
  // one place early loses the 'y' and one place late adds an 'x'.
  longLine[254] = 'y';
  // Mixes CR LF, a bare LF and an unterminated last line; all of them must come out ending in CR
  // LF.
  WriteFile("mmenuv20.ans", kEsc + "[1mTop\r\n\x03" "4red\n" + longLine + "\r\nlast");
  gDoor.ansiOn = false;  // colour codes in the file follow ansiOn like any text
  StdoutCapture out;
  ShowFile("MMENUV20.ANS");
  EXPECT_EQ(out.Take(), kEsc + "[1mTop\r\nred\r\n" + longLine.substr(0, 255) + "\r\nlast\r\n");

  WriteFile("ctrlz.txt", "one\r\ntwo\r\n\x1a" "garbage\r\n");
  ShowFile("ctrlz.txt");
  EXPECT_EQ(out.Take(), "one\r\ntwo\r\n");
}

TEST_F(DoorOutput, FileExistsIgnoresCaseAndSeesDirectories) {
  harness::InScratchDir dir;
  WriteFile("users.dat", "");
  std::filesystem::create_directory("Sub");
  EXPECT_TRUE(FileExists("USERS.DAT"));
  EXPECT_TRUE(FileExists("users.dat"));
  EXPECT_TRUE(FileExists("sub"));
  EXPECT_FALSE(FileExists("monsters.dat"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(DoorOutput, PauseKeyWaitsForOneKeyAndErasesItsPrompt) {
  StdinFeed keys("xy");
  StdoutCapture out;
  PauseKey();
  std::string erase;
  // The prompt is five characters wide, and each "\b \b" steps back, blanks one and steps back
  // again.
  for (int i = 0; i < 5; ++i) erase += "\b \b";
  EXPECT_EQ(out.Take(), "(-*-)" + erase);
  PauseKey();  // the second key is still there
  EXPECT_EQ(out.Take(), "(-*-)" + erase);
}

TEST_F(DoorOutput, CallerGoneEndsOutputWithNoCarrier) {
  // The anchored pattern proves that "after" is never sent: once callerGone is set, the next
  // SendRaw prints No Carrier and ends the program with exit code 0.
  EXPECT_LOCAL_EXIT(
      {
        SendRaw("before ");
        gDoor.callerGone = true;
        SendRaw("after");
      },
      0, "^before No Carrier\r\n$");
}

}  // namespace
