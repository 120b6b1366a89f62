// Whole-program test harness: runs a real program in a scratch directory
// with fixture files, a drop file and a script of keys on standard input,
// and hands back the transcript, the exit code and the files left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "tools/minimal_world.h"

namespace harness {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The fields of a CHAIN.TXT drop file that tests set; every other line gets
// a typical value. `lines` overrides any line (1..30) with its exact text.
struct DropFileFields {
  std::string alias = "TESTER";     // line 2
  bool sysop = false;               // line 13
  bool ansi = false;                // line 14
  bool remote = false;              // line 15
  std::string logDir;               // line 17 (empty: the game directory)
  std::string logName = "door.log"; // line 19
  std::map<int, std::string> lines; // exact text of any line, wins over the fields
  int lineCount = 30;               // write only the first lineCount lines
  std::string lineEnd = "\r\n";
};

std::string DropFileText(const DropFileFields& fields);
// Writes the drop file into dir and returns its full path.
std::string WriteDropFile(const std::string& dir, const DropFileFields& fields,
                          const std::string& name = "CHAIN.TXT");

// Keys sent once `waitFor` has appeared in the transcript (after the point
// where the previous step's text was found) and `delaySeconds` have passed,
// and, when `ready` is given, once it says so (a test holding a program at
// a prompt while it tries something else). A step with a `signal` sends it
// to the program after its keys (a board hanging up, a stop).
struct KeyStep {
  std::string waitFor;
  double delaySeconds = 0;
  std::string keys;
  std::function<bool()> ready = nullptr;
  int signal = 0;
};

struct RunOptions {
  std::string program;                // empty: door_game
  std::vector<std::string> args;      // argv[1..]
  std::string workDir;                // the game directory
  // Environment on top of the test's own (whose DOOR_* values are dropped).
  std::map<std::string, std::string> env = {{"DOOR_SEED", "1"}};
  std::string keys;                   // sent at once
  std::vector<KeyStep> steps;         // sent after `keys`, in order
  // After the script: close standard input (the caller hangs up) or keep it
  // open until the program ends (the caller waits).
  bool closeStdin = false;
  double timeoutSeconds = 30;         // then the program is killed
};

struct RunResult {
  std::string transcript;  // standard output, byte for byte
  std::string errors;      // standard error
  int exitCode = -1;       // -1 when ended by a signal
  int signal = 0;
  bool timedOut = false;   // killed by the harness
};

RunResult Run(const RunOptions& options);

// A program left running while the test goes on, for several nodes at
// once: keys are sent and texts waited for step by step, in any order
// between nodes. `options.keys` go at once; `steps` are not used. The
// program is killed when the object goes before it ended.
class Node {
 public:
  explicit Node(const RunOptions& options);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  void Send(const std::string& keys);
  // True once `text` has appeared after the point the last WaitFor found;
  // false when the program ended or `seconds` passed first (0: one look
  // at what has come, without waiting).
  bool WaitFor(const std::string& text, double seconds = 20);
  void Kill(int signal);
  // Waits for the end (standard input closed first when asked: a hang-up).
  RunResult Finish(double seconds = 20, bool closeStdin = false);
  const std::string& transcript() const { return result_.transcript; }
  int pid() const { return pid_; }

 private:
  void Pump(int waitMs);
  int pid_ = -1;
  int stdinFd_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  bool ended_ = false;
  size_t searchFrom_ = 0;
  RunResult result_;
};

// door_game in dir with the drop file as its argument.
RunResult RunDoorGame(const std::string& dir, const std::string& dropPath, const std::string& keys,
                      bool closeStdin = false);

std::string DoorGamePath();
// A program built beside door_game (daily_maint, world_build, ...).
std::string ProgramPath(const std::string& name);

// Files left behind. Names are matched without regard to case, as the
// programs match them. ReadFile throws when the file is missing.
bool HasFile(const std::string& dir, const std::string& name);
std::string ReadFile(const std::string& dir, const std::string& name);
std::vector<std::string> ReadLines(const std::string& dir, const std::string& name);  // CR LF or LF
// Every regular file of dir, name -> bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir);
// Names of the files whose bytes differ between two snapshots (or that
// exist in only one).
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after);
// The same without the board's log (door.log, the default drop file's),
// which is the board's file and gets the visit's lines however it ends.
std::vector<std::string> ChangedGameFiles(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after);

// Records of a file, decoded with the data layer (whole records only).
std::vector<CharacterRecord> ReadUsers(const std::string& dir);
std::vector<RoomRecord> ReadRooms(const std::string& dir);
std::vector<ExtendedRecord> ReadExtended(const std::string& dir);
std::vector<MonsterRecord> ReadMonsters(const std::string& dir);
std::vector<NpcRecord> ReadNpcs(const std::string& dir);
std::vector<WeaponRecord> ReadWeapons(const std::string& dir, const std::string& name = kWeaponsFile);
std::vector<ArmorRecord> ReadArmors(const std::string& dir, const std::string& name = kArmorsFile);
std::vector<TrapRecord> ReadTraps(const std::string& dir);
std::vector<int16_t> ReadOptions(const std::string& dir);
std::vector<MessageRecord> ReadMessages(const std::string& dir);

// A returning caller's character: a level-1 human fighter in room 21.
CharacterRecord MakeCharacter(const std::string& bbsAlias);

// A game directory holding the minimal world with a returning caller in
// slot 1. Tests change `world`, then Write it (with an empty log file).
struct GameDir {
  ScratchDir dir;
  WorldFiles world = MinimalWorld();

  explicit GameDir(const std::string& alias = "TESTER");
  void Write() const;
  // Write, then a drop file; returns the drop file's path.
  std::string Write(const DropFileFields& drop) const;
  // weapons.dat holds the backup catalogue (a catalogue restore ran).
  bool Restored() const;
};

// The ANSI sequence of a colour digit ('0'..'F'), as the door sends it.
std::string Colour(char digit);
// A text in the screens' own notation ("^C4You cannot GO that way!") as the
// door sends it with colour on.
std::string Coloured(std::string_view text);
// Bytes with control characters shown as \xNN, for failure messages.
std::string Printable(const std::string& bytes);

}  // namespace harness
