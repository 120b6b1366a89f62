// TRAPS.DAT, OPTIONS.DAT and the news file DAILYNWZ.V20.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/table.h"

// Declares the traps, monster options and daily news kept on disk, with the calls that load,
// change and reset them. Traps are read and written singly by number, options as a whole table.
inline constexpr const char* kTrapsFile = "TRAPS.DAT";
inline constexpr const char* kOptionsFile = "OPTIONS.DAT";
inline constexpr const char* kNewsFile = "DAILYNWZ.V20";
inline constexpr int kTrapRecords = 50;
inline constexpr int kOptionRecords = 100;

// In the file the name takes 1 + 25 = 26 bytes, so damage starts at 26. The struct in memory is
// laid out differently, so convert with DecodeTrap and EncodeTrap instead of copying bytes.
struct TrapRecord {                // 32 bytes
  std::string name;                // 0  ShortStr[25]
  int16_t damage = 0;              // 26
  int16_t room = 0;                // 28 0 = no trap
  int16_t chance = 0;              // 30 percent
  bool operator==(const TrapRecord&) const = default;
};
inline constexpr size_t kTrapRecordSize = 32;

inline constexpr size_t kOptionRecordSize = 2;  // one int16 per monster slot

using TrapRooms = Table1<int16_t, kTrapRecords>;
using MonsterOptionTable = Table1<int16_t, kOptionRecords>;

void DecodeTrap(std::span<const uint8_t> bytes, TrapRecord& out);
void EncodeTrap(const TrapRecord& in, std::span<uint8_t> bytes);

void LoadTrapRooms(TrapRooms& rooms);
void ReadTrap(int i, TrapRecord& out);
void WriteTrap(int i, const TrapRecord& in);
void ClearTraps();

void DecodeOption(std::span<const uint8_t> bytes, int16_t& out);
void EncodeOption(const int16_t& in, std::span<uint8_t> bytes);
void LoadOptions(MonsterOptionTable& table);
void SaveOptions(const MonsterOptionTable& table);
// The values that differ from `saved`, written in place, and `saved`
// brought in line.
void SaveChangedOptions(const MonsterOptionTable& table, MonsterOptionTable& saved);
void ClearOptions(MonsterOptionTable& table);

void StartFreshNews();
// The new item is written at full length; the cut to 80 characters applies to lines already in the
// file.
void AddNewsLine(const std::string& item);
