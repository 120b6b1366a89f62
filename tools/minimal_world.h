// A small complete world: every data file with its full record count, a few
// rooms around the starting room 21, and short screen files. Tests build
// their fixtures from it, and the play command uses it until a real world
// is built.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"

// Every file of a world, held as records so that a test can change a field
// (or drop records to make a short file) before writing it.
struct WorldFiles {
  std::vector<CharacterRecord> users;        // users.dat, 25
  std::vector<RoomRecord> rooms;             // ROOMS.DAT
  std::vector<ExtendedRecord> extended;      // EXTENDED.DAT, 100
  std::vector<MonsterRecord> monsters;       // monsters.dat, 100
  std::vector<NpcRecord> npcs;               // NPCS.DAT, 25
  std::vector<WeaponRecord> weapons;         // weapons.dat, 150
  std::vector<ArmorRecord> armors;           // allarmor.dat, 150
  std::vector<WeaponRecord> weaponBackup;    // weapback.dat, 150
  std::vector<ArmorRecord> armorBackup;      // armrback.dat, 150
  std::vector<TrapRecord> traps;             // TRAPS.DAT, 50
  std::vector<int16_t> options;              // OPTIONS.DAT, 100
  std::vector<MessageRecord> messages;       // MSGS.DAT, 25
  std::vector<std::string> news;             // DAILYNWZ.V20 lines
  std::map<std::string, std::string> texts;  // screen and settings files, name -> bytes
};

// Number of rooms in the minimal world's ROOMS.DAT.
inline constexpr int kMinimalWorldRooms = 30;

WorldFiles MinimalWorld();

// Writes every file of `world` into `dir` (which must exist). Data files are
// encoded record by record with the data layer. door_game.toml is written
// with mode 600. Throws std::runtime_error naming the file on failure.
void WriteWorld(const std::string& dir, const WorldFiles& world);

// MinimalWorld() written into dir.
void WriteMinimalWorld(const std::string& dir);

// Single files, for tests that change one file of a world already written.
void WriteUsersFile(const std::string& path, const std::vector<CharacterRecord>& users);
void WriteRoomsFile(const std::string& path, const std::vector<RoomRecord>& rooms);
void WriteExtendedFile(const std::string& path, const std::vector<ExtendedRecord>& records);
void WriteMonstersFile(const std::string& path, const std::vector<MonsterRecord>& monsters);
void WriteNpcsFile(const std::string& path, const std::vector<NpcRecord>& npcs);
void WriteWeaponsFile(const std::string& path, const std::vector<WeaponRecord>& weapons);
void WriteArmorsFile(const std::string& path, const std::vector<ArmorRecord>& armors);
void WriteTrapsFile(const std::string& path, const std::vector<TrapRecord>& traps);
void WriteOptionsFile(const std::string& path, const std::vector<int16_t>& options);
void WriteMessagesFile(const std::string& path, const std::vector<MessageRecord>& messages);
void WriteNewsFile(const std::string& path, const std::vector<std::string>& lines);  // CR LF
void WriteBytesFile(const std::string& path, const std::string& bytes);
