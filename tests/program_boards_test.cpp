// The game under real boards: the drop files they write (CHAIN.TXT as a
// Linux board writes it, DOOR.SYS, DOOR32.SYS with a telnet socket), the
// caller served where the board put it, and one program at a time on a
// game directory.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "door/line/telnet_line.h"
#include "tests/harness/harness.h"
#include "tests/harness/transcript.h"

using namespace harness;

namespace {

// The bytes of a literal, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

const std::string kQuickVisit = "  Q";
const std::string kReturning = "Exiting Program, Returning to BBS";
// A returning caller's keys into the world, past the opening screen, the
// day's news and the day's special.
const std::string kIntoTheWorld = "     E     ";

std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const std::string& l : lines) out += l + end;
  return out;
}

// DOOR.SYS of a caller; line n of the 52 is lines[n - 1].
std::vector<std::string> DoorSysLines(const std::string& name, const std::string& alias) {
  std::vector<std::string> l(52, "");
  l[0] = "COM0:";
  l[1] = "38400";
  l[2] = "8";
  l[3] = "1";
  l[4] = "38400";
  l[9] = name;
  l[14] = "20";          // security level
  l[17] = "3600";        // seconds left
  l[19] = "NG";          // no colour
  l[34] = "Sam Sysop";   // the sysop's name
  l[35] = alias;
  return l;
}

std::vector<std::string> Door32Lines(int comm, int handle, const std::string& name,
                                     const std::string& alias) {
  return {std::to_string(comm), std::to_string(handle), "38400", "Test BBS 1.0", "1", name, alias,
          "20", "60", "0", "1"};
}

RunResult Play(const GameDir& g, const std::string& dropName, const std::string& text,
               const std::string& keys, bool closeStdin = false,
               std::map<std::string, std::string> env = {{"DOOR_SEED", "1"}},
               const std::map<std::string, std::string>& files = {}) {
  g.Write();
  // Files of the test's own, over the world's.
  for (const auto& [name, bytes] : files) {
    WriteBytesFile(g.dir.File(name), bytes);
    chmod(g.dir.File(name).c_str(), 0600);
  }
  std::string path = g.dir.File(dropName);
  WriteBytesFile(path, text);
  RunOptions o;
  o.args = {path};
  o.workDir = g.dir.path();
  o.keys = keys;
  o.closeStdin = closeStdin;
  o.env = std::move(env);
  return harness::Run(o);
}

// Holds the game directory's lock as another program would.
struct HeldLock {
  int fd;
  explicit HeldLock(const std::string& dir) : fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

}  // namespace

// A board that runs its doors on standard I/O writes a CHAIN.TXT of 37
// lines, LF line ends but one, numbers padded with blanks, remote 1 and
// port 1 for every caller, and a gfiles directory without a trailing slash.
TEST(ProgramBoards, LinuxBoardChainTxtPlaysOnStandardIo) {
  GameDir g;
  std::filesystem::create_directory(g.dir.File("gfiles"));
  DropFileFields f;
  f.remote = true;
  f.logDir = g.dir.File("gfiles");
  f.logName = "inst-001.log";
  f.lines[1] = "  1";
  f.lines[11] = " 255";
  f.lines[21] = "1";
  f.lineEnd = "\n";
  std::string text = DropFileText(f);
  text.replace(text.find('\n'), 1, "\r\n");
  for (int extra = 31; extra <= 37; ++extra) text += "0\n";

  RunResult r = Play(g, "CHAIN.TXT", text, kQuickVisit);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
  EXPECT_NE(r.transcript.find(kReturning), std::string::npos) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find("Modem at address"), std::string::npos);
  // The log file lies inside gfiles, not beside it.
  EXPECT_TRUE(HasFile(g.dir.File("gfiles"), "inst-001.log"));
  EXPECT_FALSE(HasFile(g.dir.path(), "gfilesinst-001.log"));
}

TEST(ProgramBoards, RemoteCallerOnStandardIoHangsUpWithTheEndOfInput) {
  GameDir g;
  DropFileFields f;
  f.remote = true;
  const auto before = (g.Write(), Snapshot(g.dir.path()));
  RunResult r = Play(g, "CHAIN.TXT", DropFileText(f), "  ", /*closeStdin=*/true);
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.transcript.size(), 12u);
  EXPECT_EQ(r.transcript.substr(r.transcript.size() - 12), "No Carrier\r\n") << Printable(r.transcript);
  std::vector<std::string> changed = ChangedFiles(before, Snapshot(g.dir.path()));
  // The board's log has the visit's two lines, nothing else changed.
  for (const std::string& name : changed) EXPECT_TRUE(name == "CHAIN.TXT" || name == "door.log") << name;
}

TEST(ProgramBoards, DoorSysCallers) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;  // line number, text
    std::string settings;                            // door_game.toml, or none
    std::string key;                                 // the character's BBS alias afterwards
    bool ansi;
    bool resetPrompt;
  };
  const std::vector<Case> cases = {
      {"local, alias", {}, "", "TESTER", false, false},
      {"remote COM1: without MODEM.CFG", {{1, "COM1:"}}, "", "TESTER", false, false},
      {"lower-case port, LF", {{1, "com2:"}}, "", "TESTER", false, false},
      {"no alias: the name", {{36, ""}}, "", "Jane Caller", false, false},
      {"colour", {{20, "GR"}}, "", "TESTER", true, false},
      // A caller may type any name; only the board's security level counts.
      {"a caller named as the sysop", {{10, "SAM SYSOP"}}, "", "TESTER", false, false},
      {"level below the default", {{15, "254"}}, "", "TESTER", false, false},
      {"level at the default", {{15, "255"}}, "", "TESTER", false, true},
      {"level at the setting", {{15, "100"}}, "[board]\nsysop_level = 100\n", "TESTER", false, true},
      {"level below the setting", {{15, "99"}}, "[board]\nsysop_level = 100\n", "TESTER", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A returning caller: the visit ends at once only when the drop file's
    // key finds the character.
    GameDir g(c.key);
    std::vector<std::string> l = DoorSysLines("Jane Caller", "TESTER");
    for (const auto& [n, text] : c.lines) l[static_cast<size_t>(n - 1)] = text;
    std::map<std::string, std::string> files;
    if (!c.settings.empty()) files["door_game.toml"] = c.settings;
    // A reset prompt takes the first Enter as a code that matches nothing.
    const std::string keys = std::string(c.resetPrompt ? "\r" : "") + kQuickVisit;
    const bool lf = std::string(c.what).find("LF") != std::string::npos;
    RunResult r = Play(g, "door.sys", Lines(l, lf ? "\n" : "\r\n"), keys, false, {{"DOOR_SEED", "1"}}, files);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    EXPECT_EQ(r.transcript.find("TO Reset Game, enter code:  ") != std::string::npos, c.resetPrompt)
        << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find(Colour('F') + "Command [") != std::string::npos, c.ansi);
    EXPECT_NE(r.transcript.find(kReturning), std::string::npos) << Printable(r.transcript);
    std::vector<CharacterRecord> users = ReadUsers(g.dir.path());
    ASSERT_FALSE(users.empty());
    EXPECT_EQ(users[0].bbsAlias, c.key);
    EXPECT_TRUE(users.size() < 2 || users[1].bbsAlias.empty());
  }
}

// A DOOR32.SYS caller at the board's own screen (comm type 0) plays on
// standard I/O: colour from line 10 (0 plain, 1 ANSI, more for the richer
// emulations), the sysop from the security level of line 8.
TEST(ProgramBoards, Door32LocalCallers) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;  // line number, text
    std::string settings;                            // door_game.toml, or none
    bool ansi;
    bool resetPrompt;
  };
  const std::vector<Case> cases = {
      {"plain text", {{10, "0"}}, "", false, false},
      {"ANSI", {{10, "1"}}, "", true, false},
      {"a richer emulation", {{10, "2"}}, "", true, false},
      {"level below the default", {{8, "254"}}, "", false, false},
      {"level at the default", {{8, "255"}}, "", false, true},
      {"level at the setting", {{8, "100"}}, "[board]\nsysop_level = 100\n", false, true},
      {"level below the setting", {{8, "99"}}, "[board]\nsysop_level = 100\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    std::vector<std::string> l = Door32Lines(0, 0, "Jane Caller", "TESTER");
    for (const auto& [n, text] : c.lines) l[static_cast<size_t>(n - 1)] = text;
    std::map<std::string, std::string> files;
    if (!c.settings.empty()) files["door_game.toml"] = c.settings;
    const std::string keys = std::string(c.resetPrompt ? "\r" : "") + kQuickVisit;
    RunResult r = Play(g, "DOOR32.SYS", Lines(l), keys, false, {{"DOOR_SEED", "1"}}, files);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    EXPECT_EQ(r.transcript.find("TO Reset Game, enter code:  ") != std::string::npos, c.resetPrompt)
        << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find(Colour('F') + "Command [") != std::string::npos, c.ansi) << Printable(r.transcript);
    EXPECT_NE(r.transcript.find(kReturning), std::string::npos) << Printable(r.transcript);
  }
}

TEST(ProgramBoards, ShortOrBadBoardDropFilesStop) {
  struct Case {
    const char* name;
    std::string text;
    int exitCode;
    const char* message;
  };
  std::vector<std::string> shortDoorSys = DoorSysLines("Jane", "JANE");
  shortDoorSys.resize(19);
  std::vector<std::string> badPort = DoorSysLines("Jane", "JANE");
  badPort[0] = "LPT1:";
  std::vector<std::string> badDoor32 = Door32Lines(7, 0, "Jane", "JANE");
  std::vector<std::string> notSocket = Door32Lines(2, 2, "Jane", "JANE");  // standard error, a pipe
  const std::vector<Case> cases = {
      {"DOOR.SYS", Lines(shortDoorSys), 1, "Parameter file NOT found/read (ie. CHAIN.TXT)."},
      {"DOOR.SYS", Lines(badPort), 106, "line 1"},
      {"DOOR32.SYS", Lines({"0", "0", "38400"}), 1, "Parameter file NOT found/read (ie. CHAIN.TXT)."},
      {"DOOR32.SYS", Lines(badDoor32), 106, "line 1"},
      {"DOOR32.SYS", Lines(notSocket), 1, "line 2 (the caller's socket) is not a socket."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameDir g;
    g.Write();
    const auto before = Snapshot(g.dir.path());
    RunResult r = Play(g, c.name, c.text, kQuickVisit);
    EXPECT_EQ(r.exitCode, c.exitCode) << Printable(r.transcript);
    // Standard output may be the caller's: the fault, with the board's
    // paths in it, is for the sysop alone.
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << Printable(r.errors);
    EXPECT_EQ(r.transcript, "");
    std::vector<std::string> changed = ChangedFiles(before, Snapshot(g.dir.path()));
    for (const std::string& n : changed) EXPECT_EQ(n, c.name);
  }
}

// ------------------------------------------------------------ DOOR32.SYS

namespace {

// The test is the caller at the other end of the board's socket.
struct SocketCaller {
  int mine = -1;
  int theirs = -1;  // inherited by the door

  SocketCaller() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    mine = fds[0];
    theirs = dup(fds[1]);  // without close-on-exec: the door gets it
    close(fds[1]);
  }
  ~SocketCaller() {
    if (mine >= 0) close(mine);
    if (theirs >= 0) close(theirs);
  }
  // Once the door has its copy, the connection ends when the door closes it.
  void LetGo() {
    if (theirs >= 0) close(theirs);
    theirs = -1;
  }
  void Send(const std::string& bytes) const {
    EXPECT_EQ(write(mine, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the door sends until it closes its end, or `until` appears.
  std::string Receive(const std::string& until = "", double seconds = 20) const {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
      if (!until.empty() && got.find(until) != std::string::npos) break;
      pollfd p{mine, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(mine, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
};

std::string Undoubled(std::string bytes) {
  for (size_t at = bytes.find("\xFF\xFF"); at != std::string::npos; at = bytes.find("\xFF\xFF", at + 1)) {
    bytes.erase(at, 1);
  }
  return bytes;
}

}  // namespace

TEST(ProgramBoards, Door32CallerPlaysOverTheSocket) {
  // The same visit twice: once with plain keys, once with telnet commands
  // between them; the caller sees the same either way, and exactly what the
  // local screen shows, but for the doubled 255 of the opening screen.
  std::string seen[2];
  RunResult local[2];
  for (int pass = 0; pass < 2; ++pass) {
    GameDir g;
    SocketCaller caller;
    const std::string text = Lines(Door32Lines(2, caller.theirs, "Jane Caller", "TESTER"));
    std::thread door([&] {
      local[pass] = Play(g, "DOOR32.SYS", text, "", false, {{"DOOR_SEED", "1"}},
                         {{"openv20.txt", "Welcome \xFF to Kestrelby\r\n"}});
    });
    const std::string keys = pass == 0 ? std::string("  Q")
                                       : Bytes("\xFF\xFB\x01 \xFF\xFA\x18\x00VT100\xFF\xF0\xFF\xF1 "
                                               "\xFF\xFD\x03Q");
    caller.Send(keys);
    seen[pass] = caller.Receive("Welcome");
    caller.LetGo();
    seen[pass] += caller.Receive();
    door.join();
    EXPECT_EQ(local[pass].exitCode, 0) << Printable(local[pass].transcript);
  }
  ASSERT_NE(seen[0].find(kReturning), std::string::npos) << Printable(seen[0]);
  EXPECT_NE(seen[0].find("Welcome \xFF\xFF to Kestrelby"), std::string::npos) << Printable(seen[0]);
  EXPECT_EQ(Undoubled(seen[0]), local[0].transcript);
  EXPECT_EQ(seen[1], seen[0]);
}

// A board that keeps the socket itself writes -1 (or 0) for it and runs the
// door on standard I/O.
TEST(ProgramBoards, Door32WithoutASocketPlaysOnStandardIo) {
  for (int handle : {-1, 0}) {
    SCOPED_TRACE(handle);
    GameDir g;
    RunResult r = Play(g, "DOOR32.SYS", Lines(Door32Lines(2, handle, "Jane Caller", "TESTER")), kQuickVisit);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    EXPECT_NE(r.transcript.find(kReturning), std::string::npos) << Printable(r.transcript);
    EXPECT_EQ(r.errors, "");
  }
}

TEST(ProgramBoards, Door32CallerHangingUpIsNoCarrierWithNothingSaved) {
  GameDir g;
  g.Write();
  const auto before = Snapshot(g.dir.path());
  SocketCaller caller;
  const std::string text = Lines(Door32Lines(2, caller.theirs, "Jane Caller", "TESTER"));
  RunResult r;
  std::thread door([&] { r = Play(g, "DOOR32.SYS", text, "", false); });
  caller.Send(" ");
  caller.Receive("(-*-)");
  caller.LetGo();
  close(caller.mine);
  caller.mine = -1;
  door.join();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.transcript.size(), 12u);
  EXPECT_EQ(r.transcript.substr(r.transcript.size() - 12), "No Carrier\r\n") << Printable(r.transcript);
  std::vector<std::string> changed = ChangedFiles(before, Snapshot(g.dir.path()));
  for (const std::string& n : changed) EXPECT_EQ(n, "DOOR32.SYS");
}

TEST(TelnetDecoder, TakesCommandsOutOfTheCallersBytes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"abc", "abc"},
      {"a\xFF\xFF" "b", "a\xFF" "b"},                                // IAC IAC is one 255
      {"\xFF\xFB\x01x\xFF\xFE\x22y", "xy"},                          // WILL / DONT with an option
      {Bytes("\xFF\xFA\x18\x00VT100\xFF\xF0z"), "z"},                 // a subnegotiation
      {"\xFF\xF1q", "q"},                                            // a two-byte command
      {"1\r\n2", "1\r2"},                                            // Enter as CR LF
      {Bytes("1\r\0" "2"), "1\r2"},                                    // Enter as CR NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.in));
    std::string out;
    TelnetDecoder d;
    d.Feed(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), out);
    EXPECT_EQ(out, c.out);
    // The same bytes one at a time, as a slow line delivers them.
    std::string split;
    TelnetDecoder one;
    for (char ch : c.in) one.Feed(reinterpret_cast<const uint8_t*>(&ch), 1, split);
    EXPECT_EQ(split, c.out);
  }
}

// ------------------------------------------------------- one node at a time

TEST(ProgramBoards, SecondNodeIsToldTheGameIsInUseAndNothingChanges) {
  struct Case {
    bool ansi;
    std::string keys;  // a key ends the wait for the line to be read
  };
  for (const Case& c : std::vector<Case>{{false, kQuickVisit}, {true, kQuickVisit}, {false, ""}}) {
    const bool ansi = c.ansi;
    GameDir g;
    DropFileFields f;
    f.ansi = ansi;
    std::string drop = g.Write(f);
    const auto before = Snapshot(g.dir.path());
    HeldLock other(g.dir.path());
    // Without a key the door still ends by itself once the line had its time.
    RunResult r = RunDoorGame(g.dir.path(), drop, c.keys);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    const std::string line = "The game is in use on another node.  Please try again in a few minutes.\r\n";
    EXPECT_EQ(r.transcript, (ansi ? Colour('4') : std::string()) + line) << Printable(r.transcript);
    EXPECT_TRUE(ChangedFiles(before, Snapshot(g.dir.path())).empty());
  }
}

TEST(ProgramBoards, MaintenanceWaitsForTheGameThenGivesUp) {
  for (const char* program : {"daily_maint", "monster_maint"}) {
    SCOPED_TRACE(program);
    GameDir g;
    g.Write();
    const auto before = Snapshot(g.dir.path());
    HeldLock visit(g.dir.path());
    RunOptions o;
    o.program = ProgramPath(program);
    o.workDir = g.dir.path();
    o.env = {{"DOOR_LOCK_WAIT", "0.3"}};
    o.closeStdin = true;
    RunResult r = harness::Run(o);
    EXPECT_EQ(r.exitCode, 75) << Printable(r.transcript);
    EXPECT_NE(r.transcript.find(std::string(program) + ": the game in . is in use by another program"),
              std::string::npos)
        << Printable(r.transcript);
    EXPECT_TRUE(ChangedFiles(before, Snapshot(g.dir.path())).empty());

    // Once the visit ends, a waiting run goes ahead.
    o.env = {{"DOOR_LOCK_WAIT", "20"}};
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      visit.Release();
    });
    RunResult later = harness::Run(o);
    release.join();
    EXPECT_EQ(later.exitCode, 0) << Printable(later.transcript);
  }
}

// The lock is the visit's for as long as it runs: while the first caller
// sits at the opening pause a second node is turned away and daily_maint
// gives up with 75; once the visit is over, daily_maint goes ahead.
TEST(ProgramBoards, ARunningVisitHoldsTheGameUntilItEnds) {
  GameDir g;
  DropFileFields first;
  first.logName = "first.log";
  const std::string firstDrop = g.Write(first);
  DropFileFields second;
  second.logName = "second.log";
  const std::string secondDrop = WriteDropFile(g.dir.path(), second, "SECOND.TXT");

  std::atomic<bool> othersTried{false};
  RunResult visit;
  std::thread door([&] {
    RunOptions o;
    o.workDir = g.dir.path();
    o.args = {firstDrop};
    o.steps = {KeyStep{"(-*-)", 0, kQuickVisit, [&] { return othersTried.load(); }}};
    o.closeStdin = true;
    visit = harness::Run(o);
  });
  // The log file is opened once the lock is taken.
  for (int i = 0; i < 500 && !HasFile(g.dir.path(), "first.log"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(HasFile(g.dir.path(), "first.log"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the visit is at its pause
  const auto during = Snapshot(g.dir.path());

  RunResult turnedAway = RunDoorGame(g.dir.path(), secondDrop, kQuickVisit, true);
  EXPECT_EQ(turnedAway.exitCode, 0);
  EXPECT_EQ(turnedAway.transcript, "The game is in use on another node.  Please try again in a few minutes.\r\n")
      << Printable(turnedAway.transcript);
  RunOptions maint;
  maint.program = ProgramPath("daily_maint");
  maint.workDir = g.dir.path();
  maint.env = {{"DOOR_LOCK_WAIT", "0.3"}};
  maint.closeStdin = true;
  RunResult gaveUp = harness::Run(maint);
  EXPECT_EQ(gaveUp.exitCode, 75) << Printable(gaveUp.transcript);
  EXPECT_TRUE(ChangedFiles(during, Snapshot(g.dir.path())).empty());

  othersTried = true;
  door.join();
  EXPECT_EQ(visit.exitCode, 0) << Printable(visit.transcript);
  EXPECT_NE(visit.transcript.find(kReturning), std::string::npos) << Printable(visit.transcript);
  EXPECT_EQ(harness::Run(maint).exitCode, 0);
  EXPECT_EQ(ReadUsers(g.dir.path()).at(0).turnsLeft, 150);
}

// The editor follows the same sysop rule for the board drop files.
TEST(ProgramBoards, EditorLetsInOnlyTheSysopOfABoard) {
  struct Case {
    const char* what;
    const char* dropName;
    int line;
    std::string text;
    bool sysop;
  };
  const std::vector<Case> cases = {
      {"DOOR.SYS, a caller named as the sysop", "DOOR.SYS", 10, "sam sysop", false},
      {"DOOR.SYS, the sysop's level", "DOOR.SYS", 15, "255", true},
      {"DOOR.SYS, a caller", "DOOR.SYS", 15, "254", false},
      {"DOOR32.SYS, the sysop's level", "DOOR32.SYS", 8, "255", true},
      {"DOOR32.SYS, a caller", "DOOR32.SYS", 8, "254", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    g.Write();
    const bool door32 = std::string(c.dropName) == "DOOR32.SYS";
    std::vector<std::string> l = door32 ? Door32Lines(0, 0, "Jane Caller", "TESTER")
                                        : DoorSysLines("Jane Caller", "TESTER");
    l[static_cast<size_t>(c.line - 1)] = c.text;
    const std::string path = g.dir.File(c.dropName);
    WriteBytesFile(path, Lines(l));
    const auto before = Snapshot(g.dir.path());
    RunOptions o;
    o.program = ProgramPath("world_editor");
    o.args = {path};
    o.workDir = g.dir.path();
    o.closeStdin = true;
    RunResult r = harness::Run(o);
    ASSERT_FALSE(r.timedOut);
    if (c.sysop) {
      EXPECT_EQ(r.transcript.rfind("To Start NEW map, enter code:  ", 0), 0u) << Printable(r.transcript);
    } else {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.transcript.find("The world editor is for the sysop only.\r\n"), std::string::npos)
          << Printable(r.transcript);
      EXPECT_TRUE(ChangedFiles(before, Snapshot(g.dir.path())).empty());
    }
  }
}

// [caller] time_limit = true: the time left that each layout gives, counted
// from the start; a visit at a prompt when it runs out is saved as a quit.
TEST(ProgramBoards, TheCallersTimeOnTheBoardUnderEachLayout) {
  struct Case {
    const char* what;
    std::string dropName;
    std::string text;       // the drop file
    std::string settings;   // door_game.toml
    std::string warning;    // the first warning line, or "" for none
    bool timeUp;            // else the caller quits after 4 seconds
  };
  const std::string on = "[caller]\ntime_limit = true\n";
  DropFileFields chain;
  chain.lines[16] = "3";
  DropFileFields chainNoLimit;
  chainNoLimit.lines[16] = "0";
  std::vector<std::string> doorSys = DoorSysLines("Jane Caller", "TESTER");
  doorSys[17] = "3";
  std::vector<std::string> doorSysNegative = DoorSysLines("Jane Caller", "TESTER");
  doorSysNegative[17] = "-20";
  std::vector<std::string> door32 = Door32Lines(0, 0, "Jane Caller", "TESTER");
  door32[8] = "1";  // minutes
  const std::string lastMinute = "You have 1 minutes left on the board.";
  const std::vector<Case> cases = {
      {"CHAIN.TXT line 16", "CHAIN.TXT", DropFileText(chain), on, lastMinute, true},
      {"CHAIN.TXT, setting off", "CHAIN.TXT", DropFileText(chain), "", "", false},
      {"CHAIN.TXT, 0 seconds", "CHAIN.TXT", DropFileText(chainNoLimit), on, "", false},
      {"DOOR.SYS line 18", "DOOR.SYS", Lines(doorSys), on, lastMinute, true},
      {"DOOR.SYS, negative", "DOOR.SYS", Lines(doorSysNegative), on, "", false},
      {"DOOR32.SYS line 9, in minutes", "DOOR32.SYS", Lines(door32), on, lastMinute, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    g.world.monsters[0] = MonsterRecord{};  // no ambush on the way
    g.Write();
    WriteBytesFile(g.dir.File(c.dropName), c.text);
    if (!c.settings.empty()) {
      WriteBytesFile(g.dir.File("door_game.toml"), c.settings);
      chmod(g.dir.File("door_game.toml").c_str(), 0600);
    }
    RunOptions o;
    o.args = {g.dir.File(c.dropName)};
    o.workDir = g.dir.path();
    // Into the world and one room north, then wait at the command prompt.
    o.keys = kIntoTheWorld + "8";
    if (!c.timeUp) o.steps = {{"(room 15)", 4.0, "X Q"}};
    RunResult r = harness::Run(o);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    EXPECT_EQ(Count(r.transcript, "minutes left on the board."), c.warning.empty() ? 0u : 1u)
        << Printable(r.transcript);
    if (!c.warning.empty()) {
      EXPECT_NE(r.transcript.find(c.warning + "\r\n"), std::string::npos);
    }
    EXPECT_EQ(Count(r.transcript, "Your time on the board is up."), c.timeUp ? 1u : 0u);
    if (c.timeUp) {
      EXPECT_NE(r.transcript.find("Command [Help = ?]:  \r\nYour time on the board is up.\r\n"
                                  "Exiting Program, Returning to BBS\r\n"),
                std::string::npos)
          << Printable(r.transcript);
    } else {
      EXPECT_NE(r.transcript.find(kReturning), std::string::npos) << Printable(r.transcript);
    }
    // Saved as the quit saves: the move and its turn.
    std::vector<CharacterRecord> users = ReadUsers(g.dir.path());
    EXPECT_EQ(users[0].location, 15);
    EXPECT_EQ(users[0].turnsLeft, MakeCharacter("TESTER").turnsLeft - 1);
  }
}

TEST(ProgramBoards, TimeUpBeforeTheMainMenuEndsTheVisitSavingNothing) {
  GameDir g;
  g.Write();
  WriteBytesFile(g.dir.File("door_game.toml"), "[caller]\ntime_limit = true\n");
  chmod(g.dir.File("door_game.toml").c_str(), 0600);
  DropFileFields f;
  f.lines[16] = "1";
  std::string path = WriteDropFile(g.dir.path(), f);
  const auto before = Snapshot(g.dir.path());
  RunOptions o;
  o.args = {path};
  o.workDir = g.dir.path();
  RunResult r = harness::Run(o);  // no key: the opening screen's pause
  ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.transcript.find("Your time on the board is up.\r\n"), std::string::npos) << Printable(r.transcript);
  EXPECT_EQ(r.transcript.find(kReturning), std::string::npos);
  for (const std::string& name : ChangedFiles(before, Snapshot(g.dir.path()))) EXPECT_EQ(name, "door.log");
}

namespace {

// The texts of the board's log lines, one per line ended by LF, each line
// checked for its MM/DD/YY HH:MM:SS stamp, two blanks and CR LF.
std::string LogTexts(const std::string& log) {
  std::string texts;
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << Printable(log.substr(at));
      break;
    }
    std::string line = log.substr(at, end - at);
    EXPECT_TRUE(std::regex_match(line.substr(0, 19), std::regex("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d  ")))
        << line;
    texts += line.substr(std::min<size_t>(19, line.size())) + "\n";
    at = end + 2;
  }
  return texts;
}

}  // namespace

// The log a CHAIN.TXT names: a line when the visit starts and one when it
// ends, saying how; DOOR.SYS and DOOR32.SYS name no log, and none is written.
TEST(ProgramBoards, TheBoardsLogHasALineAtEachEndOfAVisit) {
  struct Case {
    const char* what;
    std::string keys;
    bool closeStdin;
    std::map<std::string, std::string> env;
    std::map<std::string, std::string> settings;  // files over the world's
    std::string removed;                           // a world file taken away
    std::string lines;                             // the log, dates and times taken out
  };
  const std::string began = "Kestrelby: TESTER began a visit as TESTER\n";
  const std::string timeUp = "[caller]\ntime_limit = true\n";
  const std::vector<Case> cases = {
      {"quit", kIntoTheWorld + "8X Q", false, {}, {}, "",
       began + "Kestrelby: TESTER left the game (quit), 1 turns used\n"},
      {"hang-up", kIntoTheWorld + "8", true, {}, {}, "",
       began + "Kestrelby: TESTER left the game (hang-up), 1 turns used\n"},
      {"idle limit", kIntoTheWorld, false, {{"DOOR_IDLE_LIMIT", "1"}}, {}, "",
       began + "Kestrelby: TESTER left the game (idle limit), 0 turns used\n"},
      {"time up", kIntoTheWorld + "88", false, {}, {{"door_game.toml", timeUp}}, "",
       began + "Kestrelby: TESTER left the game (time up), 2 turns used\n"},
      {"a file error", "  ", false, {}, {}, "monsters.dat",
       "Kestrelby: TESTER left the game (run-time error 2 (file not found) on file monsters.dat)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    g.world.monsters[0] = MonsterRecord{};
    g.Write();
    if (!c.removed.empty()) std::filesystem::remove(g.dir.File(c.removed));
    for (const auto& [name, bytes] : c.settings) {
      WriteBytesFile(g.dir.File(name), bytes);
      chmod(g.dir.File(name).c_str(), 0600);
    }
    DropFileFields f;
    f.lines[16] = "3";
    WriteBytesFile(g.dir.File("door.log"), "kept by the board\r\n");
    RunOptions o;
    o.args = {WriteDropFile(g.dir.path(), f)};
    o.workDir = g.dir.path();
    o.keys = c.keys;
    o.closeStdin = c.closeStdin;
    o.env.insert(c.env.begin(), c.env.end());
    RunResult r = harness::Run(o);
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    std::string log = ReadFile(g.dir.path(), "door.log");
    ASSERT_EQ(log.substr(0, 19), "kept by the board\r\n");
    EXPECT_EQ(LogTexts(log.substr(19)), c.lines);
  }
  for (const std::string dropName : {"DOOR.SYS", "DOOR32.SYS"}) {
    SCOPED_TRACE(dropName);
    GameDir g;
    const std::string text = dropName == "DOOR.SYS" ? Lines(DoorSysLines("Jane Caller", "TESTER"))
                                                    : Lines(Door32Lines(0, 0, "Jane Caller", "TESTER"));
    RunResult r = Play(g, dropName, text, kQuickVisit);
    EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript + r.errors);
    // The world's empty door.log (a CHAIN.TXT's name) stays empty.
    EXPECT_EQ(ReadFile(g.dir.path(), "door.log"), "");
  }
}

// [board] log_file: the log of the layouts that name none, appended to and
// made when missing; the log a CHAIN.TXT names wins over it, and a log that
// cannot be opened stops the program as the drop file's does.
TEST(ProgramBoards, TheSettingsLogServesTheLayoutsThatNameNone) {
  struct Case {
    const char* what;
    std::string dropName;
    std::string text;      // the drop file
    std::string logFile;   // [board] log_file
    std::string logged;    // the file, from the game directory, that gets the lines
    std::string unlogged;  // one that gets none
    int exitCode;
  };
  const std::string doorSys = Lines(DoorSysLines("Jane Caller", "TESTER"));
  const std::string door32 = Lines(Door32Lines(0, 0, "Jane Caller", "TESTER"));
  const std::vector<Case> cases = {
      {"DOOR.SYS, from the game directory", "DOOR.SYS", doorSys, "board.log", "board.log", "door.log", 0},
      {"DOOR32.SYS, absolute", "DOOR32.SYS", door32, "@node1.log", "node1.log", "door.log", 0},
      {"CHAIN.TXT names its own", "CHAIN.TXT", DropFileText(DropFileFields{}), "board.log", "door.log",
       "board.log", 0},
      {"DOOR.SYS, a log in no directory", "DOOR.SYS", doorSys, "no-such-dir/board.log", "", "door.log", 3},
  };
  const std::string lines =
      "Kestrelby: TESTER began a visit as TESTER\nKestrelby: TESTER left the game (quit), 0 turns used\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir g;
    // "@" stands for the game directory's absolute path.
    std::string logFile = c.logFile;
    if (logFile[0] == '@') logFile = g.dir.File(logFile.substr(1));
    RunResult r = Play(g, c.dropName, c.text, kQuickVisit, false, {{"DOOR_SEED", "1"}},
                       {{"door_game.toml", "[board]\nlog_file = \"" + logFile + "\"\n"}});
    ASSERT_FALSE(r.timedOut) << Printable(r.transcript);
    EXPECT_EQ(r.exitCode, c.exitCode) << Printable(r.transcript + r.errors);
    EXPECT_EQ(HasFile(g.dir.path(), c.unlogged) ? ReadFile(g.dir.path(), c.unlogged) : "", "");
    if (c.exitCode == 0) {
      EXPECT_NE(r.transcript.find(kReturning), std::string::npos) << Printable(r.transcript);
      ASSERT_TRUE(HasFile(g.dir.path(), c.logged));
      EXPECT_EQ(LogTexts(ReadFile(g.dir.path(), c.logged)), lines);
    } else {
      EXPECT_NE(r.errors.find("Runtime error 3 (path not found) on file no-such-dir/board.log: "
                              "cannot open the log file for appending\r\n"),
                std::string::npos)
          << Printable(r.transcript + r.errors);
      EXPECT_EQ(r.transcript.find("Welcome"), std::string::npos);
    }
  }
}
