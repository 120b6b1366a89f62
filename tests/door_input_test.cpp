// Keyboard and line input from a scripted standard input: the line editor,
// one-key prompts, numbers, the idle limit, escape sequences, and the ends
// of a visit (end of input, hang-up signals).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/line/console.h"
#include "door/session/runtime.h"
#include "harness/capture.h"

namespace {

using harness::StdinFeed;
using harness::StdoutCapture;

// The idle limit variable and the idle clock belong to the whole process. Both are put back before
// and after each test, so a test that fails halfway cannot change the timing of the next; a null
// clock means the real one.
class DoorInput : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::FreshDoor();
    unsetenv("DOOR_IDLE_LIMIT");
    SetIdleClock(nullptr);
  }
  void TearDown() override {
    unsetenv("DOOR_IDLE_LIMIT");
    SetIdleClock(nullptr);
  }
};

template <typename F>
std::string Captured(F action) {
  // Standard output is redirected only while this object lives, so Take has to be called before
  // the function returns.
  StdoutCapture out;
  action();
  return out.Take();
}

// Backspace, space, backspace blanks one character and leaves the cursor where it stood.
std::string Erase(int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "\b \b";
  return out;
}

struct LineCase {
  const char* what;
  std::string keys;
  int maxLength;
  bool keepCase;
  std::string line;
  std::string echo;
};

// The echo must match what is stored: keys are upper-cased before they are shown, and refused keys
// show nothing. In the last case with length 2, A and B are taken, c is dropped, two backspaces
// empty the line and D is left.
TEST_F(DoorInput, LineEditing) {
  const LineCase cases[] = {
      {"limit keeps the first seven", "12345678\r", 7, false, "1234567", "1234567\r\n"},
      {"backspace on empty sends nothing", "\b\r", 7, false, "", "\r\n"},
      {"backspace erases one", "ab\bc\r", 7, false, "AC", "AB\b \bC\r\n"},
      {"Ctrl-X erases the line", "abc\x18\r", 7, false, "", "ABC" + Erase(3) + "\r\n"},
      {"Ctrl-U erases the line", "ab\x15z\r", 7, false, "Z", "AB" + Erase(2) + "Z\r\n"},
      {"DEL erases like backspace", "ab\x7f\x7f\x7f" "c\r", 7, false, "C", "AB\b \b\b \bC\r\n"},
      {"Ctrl-N ends like CR", "ab\x0e" "cd\r", 7, false, "AB", "AB\r\n"},
      {"other control keys ignored", "a\x01\x02\t\x1b" "b\r", 7, false, "AB", "AB\r\n"},
      {"keep case", "aB\r", 7, true, "aB", "aB\r\n"},
      {"high bytes ignored", "a\x80\xe9" "b\r", 7, true, "ab", "ab\r\n"},
      {"zero length takes nothing", "abc\r", 0, false, "", "\r\n"},
      {"full line still erasable", "abc\b\bd\r", 2, false, "D", "AB\b \b\b \bD\r\n"},
  };
  for (const LineCase& c : cases) {
    StdinFeed keys(c.keys);
    // Old text in the buffer must be replaced even when the user types nothing.
    std::string buffer = "old";
    std::string echo = Captured([&] { InputLine(buffer, c.maxLength, c.keepCase); });
    EXPECT_EQ(buffer, c.line) << c.what;
    EXPECT_EQ(echo, c.echo) << c.what;
  }
}

// Both calls share one feed, so the first must leave everything after its CR for the second.
TEST_F(DoorInput, InputLineStopsAtTheEndingKey) {
  StdinFeed keys("one\rtwo\r");
  std::string first, second;
  Captured([&] {
    InputUpper(first, 10);
    InputUpper(second, 10);
  });
  EXPECT_EQ(first, "ONE");
  EXPECT_EQ(second, "TWO");
}

// The z is not in the set and is passed over without echo; q matches as Q. An empty set returns at
// once, since no key could ever end the wait.
TEST_F(DoorInput, GetKeyFrom) {
  StdinFeed keys("zq");
  char key = 0, none = 1;
  EXPECT_EQ(Captured([&] { key = GetKeyFrom("INDLEVXU?Q"); }), "Q");
  EXPECT_EQ(key, 'Q');
  EXPECT_EQ(Captured([&] { none = GetKeyFrom(""); }), "");  // no wait, no echo
  EXPECT_EQ(none, '\0');
}

// The line feed is not taken for a CR: it is skipped like x, and only the real CR is accepted,
// echoed without a line feed.
TEST_F(DoorInput, GetKeyFromAcceptsEnterWhenAllowed) {
  StdinFeed keys("\nx\r");
  char key = 0;
  EXPECT_EQ(Captured([&] { key = GetKeyFrom("YN\r"); }), "\r");
  EXPECT_EQ(key, '\r');
}

// The whole line must be a number, with leading blanks allowed but trailing ones not. Bad or empty
// input gives 0, the same as a typed 0. At most seven characters are taken, so 12345678 becomes
// 1234567.
TEST_F(DoorInput, InputNumber) {
  const std::pair<std::string, int32_t> cases[] = {
      {"12\r", 12},   {"-5\r", -5},     {"12X\r", 0},         {"X\r", 0},
      {"\r", 0},      {"  7\r", 7},     {"-\r", 0},           {"+3\r", 3},
      {"7 \r", 0},    {"0042\r", 42},   {"12345678\r", 1234567},
  };
  for (const auto& [typed, value] : cases) {
    StdinFeed keys(typed);
    int32_t got = -1;
    // The literal is split because "\x039" would be read as the single character 9. The colour
    // code itself must not show up in the output.
    std::string shown = Captured([&] { got = InputNumber("\x03" "9How many? "); });
    EXPECT_EQ(got, value) << typed;
    EXPECT_EQ(shown.rfind("How many? ", 0), 0u) << shown;
  }
}

// The variable is read again on each call. Text that is no number and negative values fall back to
// 300 seconds.
TEST_F(DoorInput, IdleLimitFromEnvironment) {
  EXPECT_EQ(IdleLimitSeconds(), 300.0);
  setenv("DOOR_IDLE_LIMIT", "2.5", 1);
  EXPECT_EQ(IdleLimitSeconds(), 2.5);
  setenv("DOOR_IDLE_LIMIT", "abc", 1);
  EXPECT_EQ(IdleLimitSeconds(), 300.0);
  setenv("DOOR_IDLE_LIMIT", "-4", 1);
  EXPECT_EQ(IdleLimitSeconds(), 300.0);
}

// A clock that moves on 100 seconds each time it is read.
double gFakeNow = 0;
// Time here is simply the number of clock reads, so one more or one fewer read in the input code
// shifts the results of the tests below.
double FakeClock() {
  gFakeNow += 100;
  return gFakeNow;
}

TEST_F(DoorInput, CtrlARestartsTheIdleClock) {
  // The fake clock is read at the start, after every key and once more by
  // Ctrl-A. Without Ctrl-A the CR arrives 400 s after the start; with it,
  // 300 s after the restart.
  setenv("DOOR_IDLE_LIMIT", "350", 1);
  std::string line;
  {
    gFakeNow = 0;
    SetIdleClock(FakeClock);
    StdinFeed keys("abc\r");
    Captured([&] { InputUpper(line, 10); });
    EXPECT_EQ(line, "ABC");
    // The reads are 100 at the start, then 200, 300 and 400 for the letters and 500 for the CR.
    // Only the CR, 400 s after the start, is over 350, and a late ending key still returns the
    // line.
    EXPECT_TRUE(gDoor.idleTimedOut);  // returned all the same
  }
  gDoor.idleTimedOut = false;
  {
    // The fake clock is still installed; only its time starts over. Ctrl-A restarts the count at
    // 400 and the CR comes at 700, which is 300 s and within the limit.
    gFakeNow = 0;
    StdinFeed keys("ab\x01" "c\r");
    Captured([&] { InputUpper(line, 10); });
    EXPECT_EQ(line, "ABC");
    EXPECT_FALSE(gDoor.idleTimedOut);
  }
}

// With the start at 100, a and b come after 100 and 200 s, and c after 300 s, past the limit of
// 250. The late letter is still echoed before the visit ends, and the keys behind it are never
// used.
TEST_F(DoorInput, KeyPastTheIdleLimitEndsTheVisit) {
  setenv("DOOR_IDLE_LIMIT", "250", 1);
  gFakeNow = 0;
  SetIdleClock(FakeClock);
  StdinFeed keys("abcdef\r");
  EXPECT_LOCAL_EXIT(
      {
        std::string line;
        InputUpper(line, 10);
      },
      0, "^ABCNo Carrier\r\n$");
}

// LocalWrite still gets its text out after the timeout, while SendRaw notices it and ends the
// visit before sending its own.
TEST_F(DoorInput, LateLineIsReturnedAndTheNextOutputEndsTheVisit) {
  setenv("DOOR_IDLE_LIMIT", "0", 1);  // the real clock: any key is late
  StdinFeed keys("\r");
  EXPECT_LOCAL_EXIT(
      {
        std::string line = "x";
        InputUpper(line, 10);
        if (line.empty() && gDoor.idleTimedOut) LocalWrite("returned ");
        SendRaw("more");
      },
      0, "^\r\nreturned No Carrier\r\n$");
}

std::vector<uint8_t> KeysFrom(const std::string& raw) {
  StdinFeed keys(raw);
  std::vector<uint8_t> got;
  while (uint8_t k = ReadKeyIfAny()) got.push_back(k);
  return got;
}

// Cursor and function keys arrive as one DOS letter with no zero byte before it, so the up arrow
// is H. Modifiers are ignored and unknown sequences vanish whole. A CR inside an unfinished
// sequence drops the sequence but is kept itself, and an ESC that starts none is key 27.
TEST_F(DoorInput, EscapeSequencesBecomeDosKeys) {
  struct Case {
    std::string raw;
    std::vector<uint8_t> keys;
  };
  const Case cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {'H', 'P', 'M', 'K'}},
      {"\x1bOA\x1bOD", {'H', 'K'}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~", {'G', 'O', 'G', 'O'}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {'R', 'S', 'I', 'Q'}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {';', '<', '=', '>'}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {';', '?', '@', 'D'}},
      {"\x1b[[A\x1b[[E", {';', '?'}},
      {"\x1b[1;5C", {'M'}},
      {"a\x1b[99~b\x1b[200q", {'a', 'b'}},
      {"\x1b", {27}},
      {"\x1bx", {27, 'x'}},
      {"\x1b\x1b[A", {27, 'H'}},
      {std::string("\0a\0", 3), {'a'}},
      {"\x1b[12\r", {'\r'}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (char ch : c.raw) shown += ch == 27 ? std::string("ESC") : std::string(1, ch);
    EXPECT_EQ(KeysFrom(c.raw), c.keys) << shown;
  }
}

// DecodeKeys appends keys to out and returns how many bytes it used up. While more input may
// follow, an unfinished sequence is left over: 2 of the 4 bytes are used. When the flag says
// nothing more will come, all 4 are used and the started sequence is dropped.
TEST_F(DoorInput, UnfinishedSequenceWaitsForItsRest) {
  std::string out;
  const uint8_t raw[] = {'a', 'b', 27, '['};
  EXPECT_EQ(DecodeKeys(raw, 4, false, out), 2u);
  EXPECT_EQ(out, "ab");
  out.clear();
  EXPECT_EQ(DecodeKeys(raw, 4, true, out), 4u);
  EXPECT_EQ(out, "ab");
  out.clear();
  const uint8_t lone[] = {'x', 27};
  EXPECT_EQ(DecodeKeys(lone, 2, false, out), 1u);
  // With nothing to follow, a lone ESC becomes a key. The output was not cleared since the call
  // before, hence the x in front of it.
  EXPECT_EQ(DecodeKeys(lone + 1, 1, true, out), 1u);
  EXPECT_EQ(out, "x\x1b");
}

TEST_F(DoorInput, WaitKeySkipsNulBytes) {
  // The length is given because the text would otherwise end at its first NUL.
  StdinFeed keys(std::string("\0\0z", 3));
  EXPECT_EQ(WaitKey(), 'z');
}

TEST_F(DoorInput, EndOfInputEndsALocalVisit) {
  StdinFeed keys("a");
  keys.CloseInput();
  EXPECT_LOCAL_EXIT(
      {
        std::string line;
        InputUpper(line, 10);
      },
      0, "^ANo Carrier\r\n$");
}

// For a remote visit, the end of local input only marks the keyboard as closed; later reads give 0
// and the caller does not count as gone.
TEST_F(DoorInput, EndOfInputOnlyStopsTheLocalKeyboardOfARemoteVisit) {
  gDoor.remoteCaller = true;
  StdinFeed keys("k");
  keys.CloseInput();
  EXPECT_EQ(ReadKeyIfAny(), 'k');
  EXPECT_EQ(ReadKeyIfAny(), 0);
  EXPECT_TRUE(gDoor.localInputClosed);
  EXPECT_FALSE(gDoor.callerGone);
  EXPECT_FALSE(CheckCarrier());
  gDoor.remoteCaller = false;
}

// A hang-up signal wakes a blocked wait; the visit ends as "No Carrier".
void ExpectSignalEndsBlockedWait(int sig) {
  // One pipe tells the parent that the child is ready, one collects the child's output, and one
  // serves as a keyboard that stays open and silent, so WaitKey blocks instead of meeting the end
  // of input.
  int ready[2], out[2], keys[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(keys), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(keys[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    ResetLocalInput();
    DoorStart();
    // Sent only after DoorStart has returned; a signal before that could kill the child by its
    // default action, and the WIFEXITED check would fail.
    [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
    WaitKey();
    _exit(99);  // never: no key is ever typed
  }
  // The parent's copy of the write end must be closed, or the read loop below would never reach
  // the end of the output.
  close(out[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, sig);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string shown;
  char buffer[256];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) shown.append(buffer, static_cast<size_t>(n));
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(shown, "No Carrier\r\n");
  for (int fd : {ready[0], ready[1], out[0], keys[0], keys[1]}) close(fd);
}

TEST_F(DoorInput, HangUpSignalsEndTheVisit) {
  ExpectSignalEndsBlockedWait(SIGHUP);
  ExpectSignalEndsBlockedWait(SIGTERM);
  ExpectSignalEndsBlockedWait(SIGINT);
}

}  // namespace

namespace {

// On a UTF-8 terminal a whole character becomes one key: C3 A9 gives 82. The up arrow shares its
// code page 437 byte with Ctrl-X, which erases the line, so it is dropped. Broken sequences vanish
// without taking the following letter along.
TEST_F(DoorInput, CharactersTypedOnAUtf8TerminalArriveAsTheirCodePage437Bytes) {
  struct Case {
    const char* what;
    std::string raw;
    bool utf8;
    std::vector<uint8_t> keys;
  };
  const Case cases[] = {
      {"ASCII passes", "aB\r", true, {'a', 'B', '\r'}},
      {"two bytes, one key", "\xC3\xA9x", true, {0x82, 'x'}},
      {"three bytes, one key", "\xE2\x96\x91", true, {0xB0}},
      {"an arrow is no Ctrl-X", "\xE2\x86\x91" "a", true, {'a'}},
      {"no code page 437 byte", "\xE2\x82\xAC" "a", true, {'a'}},
      {"a lone continuation byte", "\x80" "a", true, {'a'}},
      {"a start cut short", "\xC3" "a", true, {'a'}},
      {"DEL stays DEL", "\x7f", true, {0x7F}},
      {"code page 437 callers' bytes pass", "\xC3\xA9", false, {0xC3, 0xA9}},
  };
  for (const Case& c : cases) {
    gDoor.utf8Caller = c.utf8;
    StdinFeed feed(c.raw);
    std::vector<uint8_t> got;
    // Loops on waiting input instead of stopping at the first 0, so a read that yields no key does
    // not hide the keys after it.
    while (LocalKeyWaiting()) {
      if (uint8_t k = ReadKeyIfAny()) got.push_back(k);
    }
    EXPECT_EQ(got, c.keys) << c.what;
  }
  gDoor.utf8Caller = false;
}

}  // namespace
