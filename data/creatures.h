// monsters.dat and NPCS.DAT.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/table.h"

// Describes monsters and the keyword records of those that speak, with the functions that move
// both between memory and their files. The offsets beside the fields are positions in the file
// record, which the codecs follow through the layout tables, not positions in the struct. Monsters
// are loaded as a whole table; a second copy of it lets a later save write just the records that
// changed.
inline constexpr const char* kMonstersFile = "monsters.dat";
inline constexpr const char* kNpcsFile = "NPCS.DAT";
inline constexpr int kMonsterSlots = 100;
inline constexpr int kNpcSlots = 25;

struct MonsterRecord {                  // 183 bytes
  std::string reserved;                 // 0   ShortStr[25]
  std::string name;                     // 26  empty = free slot
  std::string weaponName;               // 52
  std::string armorName;                // 78
  int16_t weaponSpecial = 0;            // 104
  int16_t experience = 0;               // 106
  // A nonzero value picks the NPC record of that number, so its upper limit matches kNpcSlots.
  int16_t npcNumber = 0;                // 108 0 = ordinary, 1..25 speaks
  int16_t armorWeight = 0;              // 110
  int16_t weaponWeight = 0;             // 112
  int16_t armorClass = 0;               // 114
  int16_t gold = 0;                     // 116
  int16_t hitPoints = 0;                // 118
  int16_t maxHitPoints = 0;             // 120
  int16_t weaponDamage = 0;             // 122
  int16_t weaponBonus = 0;              // 124
  int16_t armorModifier = 0;            // 126
  int16_t location = 0;                 // 128
  std::string restriction;              // 130 ShortStr[25]
  std::string alignment;                // 156 ShortStr[15]
  std::string weaponClassUsage;         // 172 ShortStr[4]
  std::string armorClassUsage;          // 177 ShortStr[4]
  uint8_t reservedByte = 0;             // 182
  bool operator==(const MonsterRecord&) const = default;
};
// Checked at compile time against the monster field table, so a field added or resized must change
// both.
inline constexpr size_t kMonsterRecordSize = 183;

struct NpcRecord {                          // 585 bytes
  // Entry k here belongs with entry k of keywordFiles. The third keyword, index 2, starts at byte
  // 2 * 26 = 52 and its file name at 390 + 2 * 13 = 416.
  std::array<std::string, 15> keywords;     // (k-1)*26 ShortStr[25]
  std::array<std::string, 15> keywordFiles; // 390+(k-1)*13 ShortStr[12]
  bool operator==(const NpcRecord&) const = default;
};
inline constexpr size_t kNpcRecordSize = 585;

using MonsterTable = Table1<MonsterRecord, kMonsterSlots>;
using NpcTable = Table1<NpcRecord, kNpcSlots>;

void DecodeMonster(std::span<const uint8_t> bytes, MonsterRecord& out);
void EncodeMonster(const MonsterRecord& in, std::span<uint8_t> bytes);
void DecodeNpc(std::span<const uint8_t> bytes, NpcRecord& out);
void EncodeNpc(const NpcRecord& in, std::span<uint8_t> bytes);

void LoadMonsters(MonsterTable& table);
void SaveMonsters(const MonsterTable& table);
// The monsters that differ from `saved`, written in place, and `saved`
// brought in line.
void SaveChangedMonsters(const MonsterTable& table, MonsterTable& saved);
void LoadNpcs(NpcTable& table);          // creates NPCS.DAT only when absent
void SaveNpcs(const NpcTable& table);
