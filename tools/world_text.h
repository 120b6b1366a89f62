// The text form of a whole world: every data file of a game directory as a
// handful of TOML files a sysop can read, edit, diff and keep under version
// control, and the routines that turn one into the other.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"

// The kinds of record a world holds, one per data file.
enum class RecordKind {
  kRoom, kExtended, kMonster, kNpc, kOption, kWeapon, kArmor,
  kWeaponBackup, kArmorBackup, kTrap, kMessage, kUser,
};

// Every data file of a game directory, in memory. Record n of a file is
// element n-1; a table holds exactly as many records as its file.
struct GameWorld {
  std::vector<RoomRecord> rooms;
  std::vector<ExtendedRecord> extended;
  std::vector<MonsterRecord> monsters;
  std::vector<NpcRecord> npcs;
  std::vector<int16_t> options;
  std::vector<WeaponRecord> weapons;
  std::vector<ArmorRecord> armors;
  std::vector<WeaponRecord> weaponBackup;
  std::vector<ArmorRecord> armorBackup;
  std::vector<TrapRecord> traps;
  std::vector<MessageRecord> messages;
  std::vector<CharacterRecord> users;
  std::string news;  // DAILYNWZ.V20, bytes as they are
  bool operator==(const GameWorld&) const = default;
};

// The number of records the game expects in a kind's file.
int DefaultRecordCount(RecordKind kind);

// A fresh world: the expected number of default records in every file
// (blank characters, free slots, empty rooms) and the news file "BLANK".
GameWorld EmptyWorld();

// Code page 437 bytes to UTF-8 and back, so that every byte of a text
// survives a TOML file (which must be UTF-8). Printable ASCII stays itself,
// 0x80-0xFF become their code page 437 characters, and control bytes are
// left as they are (the TOML writer escapes them as \uXXXX).
std::string Cp437ToUtf8(std::string_view bytes);
// False when the text is not UTF-8 or holds a character that code page 437
// lacks; `bad` then names the fault.
bool Utf8ToCp437(std::string_view utf8, std::string& bytes, std::string& bad);

// The text files of a world, by file name (rooms.toml, creatures.toml, ...).
using WorldText = std::map<std::string, std::string>;

// Writes only what differs from EmptyWorld(); the same world always gives
// the same text.
WorldText WorldToText(const GameWorld& world);

// Reads every *.toml file of `dir` (or the given texts) into `world`,
// starting from EmptyWorld(). Each fault is added to `errors` as
// "file:line: what is wrong"; the world is usable only when none was added.
// `where`, when given, receives "file:line" of each record by its name
// ("room 21", "monster 96").
void TextToWorld(const WorldText& files, GameWorld& world, std::vector<std::string>& errors,
                 std::map<std::string, std::string>* where = nullptr);

// What the game would trip over although the files are sound: open exits
// into empty rooms or past the world, creatures, items and traps in empty
// rooms, NPC numbers without speech. One "file:line: warning: ..." each.
std::vector<std::string> WorldWarnings(const GameWorld& world, const std::map<std::string, std::string>& where);
bool ReadWorldTextDir(const std::filesystem::path& dir, WorldText& files, std::vector<std::string>& errors);

// A file name folded to lower case, for matching names as DOS does.
std::string LowerFileName(std::string s);
// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& p, std::string& out);
// The same, adding "<path>: cannot be read" to `errors` on failure.
bool ReadFileInto(const std::filesystem::path& p, std::string& bytes, std::vector<std::string>& errors);

// The game directory's data files. Reading matches the names without regard
// to case; a missing file reads as the default one and is noted in `notes`.
bool ReadGameDir(const std::filesystem::path& dir, GameWorld& world,
                 std::vector<std::string>& errors, std::vector<std::string>& notes);
// Every data file, by the name the programs use, and its bytes.
std::map<std::string, std::string> GameFiles(const GameWorld& world);

// The text screens the programs show, by the names they use.
const std::vector<std::string>& ScreenFileNames();

// Writes the files into a fresh directory beside or inside `target` and
// moves them into place only when every one was written, so a failure leaves
// `target` as it was. Files are given by path relative to `target`. An
// existing file whose name matches ignoring case is replaced. The files
// named in `privateFiles` are readable by the owner only from the moment
// they exist.
bool InstallFiles(const std::filesystem::path& target, const std::map<std::string, std::string>& files,
                  std::string& error, const std::set<std::string>& privateFiles = {});
