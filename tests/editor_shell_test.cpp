// world_editor's spine: only the sysop gets in, the hidden new-map codes,
// the load and save orders and what a run that quits at once leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/settings.h"
#include "tests/editor_fixture.h"
#include "tests/serial_support.h"

using namespace harness;
using editor_test::Editor;
using editor_test::kClosing;
using editor_test::kMainMenu;
using editor_test::kPause;
using editor_test::Screen;

namespace {

// A refused local run is compared with this text by equality, so no new-map prompt, menu or extra
// byte may come before or after it.
const std::string kRefusal = "The world editor is for the sysop only.\r\n";
const std::string kNewMapPrompt = "To Start NEW map, enter code:  ";

// The world with monsters whose armor class disagrees with their armor.
void GiveMonstersArmor(Editor& e) {
  e.world.monsters[0].armorModifier = 3;   // the rat, armor class 10
  e.world.monsters[1].name = "ORC";
  // A negative modifier makes the class worse: 10 - (-2) = 12. The stored 4 is neither that nor
  // the default, so a run that skips the recomputation is noticed.
  e.world.monsters[1].armorModifier = -2;
  e.world.monsters[1].armorClass = 4;
}

}  // namespace

TEST(EditorShell, QuittingAtOnceChangesOnlyTheMonstersArmorClasses) {
  Editor e;
  GiveMonstersArmor(e);
  e.drop.ansi = false;  // colour is on in the editor whatever the drop file says
  std::string dropPath = e.Write(e.drop);
  auto before = Snapshot(e.dir.path());
  RunResult r = e.Again(dropPath, "");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.transcript, kNewMapPrompt + "\r\n" + "World editor (login.gen)\r\n" + kPause + "\x1b[2J\x1b[H" +
                              kMainMenu + kClosing)
      << Printable(r.transcript);

  EXPECT_EQ(ChangedFiles(before, Snapshot(e.dir.path())), std::vector<std::string>{"monsters.dat"});
  std::vector<MonsterRecord> expected = e.world.monsters;
  for (MonsterRecord& m : expected) m.armorClass = static_cast<int16_t>(10 - m.armorModifier);
  EXPECT_EQ(ReadMonsters(e.dir.path()), expected);
  EXPECT_EQ(expected[0].armorClass, 7);
  EXPECT_EQ(expected[1].armorClass, 12);
}

TEST(EditorShell, NobodyButTheSysopGetsIn) {
  struct Case {
    const char* what;
    std::map<int, std::string> lines;
    bool ansi = true;  // the refusal is in colour when the drop file says so
  };
  const std::vector<Case> cases = {
      {"an ordinary caller", {{13, "0"}}},
      {"line 13 holding 2", {{13, "2"}}},
      {"a co-sysop", {{12, "1"}, {13, "0"}}},
      {"an empty line 13", {{13, ""}}},
      {"a caller without ANSI", {{13, "0"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    e.drop.sysop = false;
    e.drop.ansi = c.ansi;
    e.drop.lines = c.lines;
    std::string dropPath = e.Write(e.drop);
    auto before = Snapshot(e.dir.path());
    // A caller who knows a new-map code gets no further than anyone else.
    RunResult r = e.Again(dropPath, "VQ", "6152");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.transcript, (c.ansi ? Colour('4') : std::string()) + kRefusal) << Printable(r.transcript);
    EXPECT_EQ(ChangedFiles(before, Snapshot(e.dir.path())), std::vector<std::string>{});
  }
}

// world_editor on a serial line (a pseudo-terminal named in MODEM.CFG), the
// test typing on the caller's end while the local screen is read apart.
struct RemoteEditor {
  // Declared first and therefore destroyed last: the destructor's body kills the program before
  // the editor and its directory go away.
  Editor e;
  serial_support::PseudoLine line;
  std::string dropPath;
  std::map<std::string, std::string> before;
  // Stays -1 until the program runs and returns to -1 once Finish has waited for it, so the
  // destructor knows whether there is anything to kill.
  pid_t pid = -1;
  serial_support::Stream caller;
  serial_support::Stream local;

  explicit RemoteEditor(bool sysop) {
    e.drop.sysop = sysop;
    e.drop.remote = true;
    e.drop.lines[21] = "2";
    // A constructor cannot use ASSERT, so a failed line just leaves pid at -1. Each test has to
    // check pid before it uses the streams.
    if (!serial_support::OpenPseudoLine(line)) return;
    e.world.texts["MODEM.CFG"] = line.path + "\r\n0\r\n";
    dropPath = e.Write(e.drop);
    before = Snapshot(e.dir.path());
    int screen = -1;
    // The descriptor of the local screen arrives through the last argument, so local can be
    // attached only after this call.
    pid = serial_support::StartDoorProgram(ProgramPath("world_editor"), e.dir.path(), dropPath, &screen);
    caller.Attach(line.master);
    local.Attach(screen);
  }
  // Needed when an ASSERT leaves a test early. SIGKILL cannot be ignored, so the wait after it
  // ends, and that wait leaves no zombie behind.
  ~RemoteEditor() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (line.slave >= 0) close(line.slave);
  }
  // Reads both screens to the end; the exit code.
  int Finish() {
    // The reading comes before the wait, since a program blocked on output that nobody takes would
    // never exit.
    local.ReadToEnd(&caller);
    int code = serial_support::WaitForExit(pid);
    // The process has been waited for and its number may be used again, so the destructor must not
    // send a signal to it.
    pid = -1;
    return code;
  }
  // Only the local screen starts with this line. The caller never receives it, so comparisons of
  // the two screens have to allow for it.
  std::string ModemLine() const { return "Modem at address: " + line.path + " CTS: 0\r\n"; }
};

// A remote caller who is not the sysop reads the refusal on the line, and the
// sysop reads it on the local screen; the editor waits for it to be read.
TEST(EditorShell, RemoteCallerIsRefusedOnBothScreens) {
  RemoteEditor r(/*sysop=*/false);
  ASSERT_GE(r.pid, 0);
  EXPECT_TRUE(r.caller.Sees(kRefusal, &r.local)) << Printable(r.caller.seen);
  // The program stays to let the line be read, until a key ends the wait.
  EXPECT_EQ(waitpid(r.pid, nullptr, WNOHANG), 0);
  r.caller.Types(" ");
  EXPECT_EQ(r.Finish(), 1);
  EXPECT_EQ(r.caller.seen, kRefusal) << Printable(r.caller.seen);
  EXPECT_EQ(r.local.seen, r.ModemLine() + kRefusal) << Printable(r.local.seen);
  EXPECT_EQ(ChangedFiles(r.before, Snapshot(r.e.dir.path())), std::vector<std::string>{});
}

// The sysop edits over the line; the local screen mirrors every byte.
TEST(EditorShell, RemoteSysopEditsOverTheLine) {
  RemoteEditor r(/*sysop=*/true);
  ASSERT_GE(r.pid, 0);
  ASSERT_TRUE(r.caller.Sees(kNewMapPrompt, &r.local)) << Printable(r.caller.seen);
  // The first Return gives an empty new-map code and the space passes the pause. V opens the room
  // editor, where 1 and "hall" set the description of room 1; the remaining keys lead out to the
  // closing text.
  r.caller.Types("\r V1hall\r0Q ");
  ASSERT_TRUE(r.caller.Sees("Thank you for using VARNOK map generator!\r\n", &r.local)) << Printable(r.caller.seen);
  EXPECT_EQ(r.Finish(), 0);
  // rfind from position 0 can match only at the start, so this asks whether the screen begins with
  // the modem line, which is then cut off before the comparison.
  ASSERT_EQ(r.local.seen.rfind(r.ModemLine(), 0), 0u) << Printable(r.local.seen);
  std::string mirrored = r.local.seen.substr(r.ModemLine().size());
  // Bytes may still be waiting on the line after the program has ended, so as many are read as the
  // local screen showed.
  r.caller.ReadUpTo(mirrored.size());
  EXPECT_EQ(r.caller.seen, mirrored);
  EXPECT_NE(mirrored.find(Screen("^C1(1) Room Desc: ^CE HALL|")), std::string::npos) << Printable(mirrored);
  EXPECT_EQ(ReadRooms(r.e.dir.path())[0].description, "HALL");
}

TEST(EditorShell, NewMapCodesWipeOneKindOfData) {
  // One code is in lower case and two are shorter than four characters, so the cases below test
  // matching without regard to case and codes of other lengths.
  const char* custom = "[new_map]\nrooms = \"ab12\"\nnpc_speech = \"N\"\nmonsters = \"M-1\"\n";
  struct Case {
    const char* what;
    const char* settings;  // nullptr: the installed file
    std::string code;
    std::vector<std::string> changed;  // besides monsters.dat, which every run rewrites
  };
  const std::vector<Case> cases = {
      {"rooms", nullptr, "6152", {"ROOMS.DAT"}},
      {"NPC speech", nullptr, "5107", {"NPCS.DAT"}},
      {"monsters in lower case", nullptr, "kqrt", {}},
      {"no code", nullptr, "", {}},
      {"a wrong code", nullptr, "6153", {}},
      {"only four characters are read", nullptr, "61520", {"ROOMS.DAT"}},
      {"the board's rooms code in lower case", custom, "ab12", {"ROOMS.DAT"}},
      {"the board's NPC code", custom, "n", {"NPCS.DAT"}},
      {"the board's monsters code", custom, "m-1", {}},
      {"the default code the board replaced", custom, "6152", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    if (c.settings != nullptr) e.world.texts[kSettingsFile] = c.settings;
    // Gives one NPC something to lose: a wipe then differs from the data written, and a code for
    // another kind of data must leave both values alone.
    e.world.npcs[2].keywords[0] = "HELLO";
    e.world.npcs[2].keywordFiles[14] = "HELLO.TXT";
    std::string dropPath = e.Write(e.drop);
    auto before = Snapshot(e.dir.path());
    RunResult r = e.Again(dropPath, "", c.code);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // The echo is the code cut to four characters and upper-cased: "61520" shows as 6152, "kqrt"
    // as KQRT.
    std::string echo = c.code.substr(0, 4);
    for (char& ch : echo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(r.transcript.rfind(kNewMapPrompt + echo + "\r\n", 0), 0u)
        << Printable(r.transcript);

    std::vector<std::string> changed = c.changed;
    changed.push_back("monsters.dat");
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(ChangedFiles(before, Snapshot(e.dir.path())), changed);

    bool rooms = c.changed == std::vector<std::string>{"ROOMS.DAT"};
    std::vector<RoomRecord> roomsLeft = ReadRooms(e.dir.path());
    if (rooms) {
      // A wipe keeps the number of records and empties each one; a shortened file would fail here.
      EXPECT_EQ(roomsLeft, std::vector<RoomRecord>(5000, RoomRecord{}));
    } else {
      EXPECT_EQ(roomsLeft, e.world.rooms);
    }
    bool npcs = c.changed == std::vector<std::string>{"NPCS.DAT"};
    EXPECT_EQ(ReadNpcs(e.dir.path()), npcs ? std::vector<NpcRecord>(25, NpcRecord{}) : e.world.npcs);
    // The list of changed files cannot show this wipe, because monsters.dat changes anyway. The
    // case's description decides instead, so a new row must contain the word "monsters" exactly
    // when its code wipes them.
    bool monsters = std::string(c.what).find("monsters") != std::string::npos;
    EXPECT_EQ(ReadMonsters(e.dir.path())[0].name, monsters ? "" : "GIANT RAT");
    if (monsters) {
      MonsterRecord empty;
      empty.armorClass = 10;  // the exit step sets it from the (empty) armor
      EXPECT_EQ(ReadMonsters(e.dir.path()), std::vector<MonsterRecord>(100, empty));
    }
  }
}

TEST(EditorShell, AfterTheMonstersCodeTheCreatorShowsNamelessMonsters) {
  Editor e;
  RunResult r = e.Run("MJ100\rQ", "KQRT");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  // One screen is for monster 1 on entry and the other for monster 100 after the jump, both with
  // an empty name.
  EXPECT_EQ(editor_test::Count(r.transcript, editor_test::Screen("Monster Name:^C9    |")), 2u)
      << Printable(r.transcript);
  EXPECT_NE(r.transcript.find(editor_test::Screen("^C1Monster Number:^CE  100|")), std::string::npos);
}

TEST(EditorShell, MissingFilesStopTheRunWithTheirFileError) {
  struct Case {
    const char* file;
    std::string code;
    int exitCode;
    // Empty means the run must stop before the main menu. Keys are given only for a row expected
    // to reach it, and the check for the welcome text relies on that.
    std::string menuKeys = "";
  };
  // ROOMS.DAT appears twice because the moment of failure differs: with the rooms code it is
  // needed before the menu, without a code only when V opens the room editor.
  const std::vector<Case> cases = {
      {"login.gen", "", 2},
      {"ROOMS.DAT", "6152", 2},
      {"monsters.dat", "", 2},
      {"allarmor.dat", "", 2},
      {"weapons.dat", "", 2},
      {"OPTIONS.DAT", "", 2},
      // Edits of the tables made before the room editor stops are lost.
      {"ROOMS.DAT", "", 2, "W1sword\rQV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Editor e;
    std::string dropPath = e.Write(e.drop);
    ASSERT_EQ(std::remove(e.dir.File(c.file).c_str()), 0);
    // Taken after the removal, so the missing file itself is not reported as a change.
    auto before = Snapshot(e.dir.path());
    RunResult r = e.Again(dropPath, c.menuKeys, c.code);
    EXPECT_EQ(r.exitCode, c.exitCode) << Printable(r.transcript);
    // The message may be on either output, so both are searched as one text.
    EXPECT_NE((r.transcript + r.errors).find(c.file), std::string::npos) << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find("Welcome to The Varnok") != std::string::npos, !c.menuKeys.empty());
    EXPECT_EQ(ChangedFiles(before, Snapshot(e.dir.path())), std::vector<std::string>{});
  }
}

TEST(EditorShell, ShortExtendedFileStopsTheRun) {
  Editor e;
  // One record short of the 100 monsters. The file exists, so the run ends with 100, the read past
  // the end, and not with the 2 of a missing file.
  e.world.extended.resize(99);
  RunResult r = e.Run("");
  EXPECT_EQ(r.exitCode, 100) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Welcome to The Varnok"), std::string::npos);
}
