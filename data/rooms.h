// ROOMS.DAT and EXTENDED.DAT: the numbered rooms and their long descriptions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/table.h"

inline constexpr const char* kRoomsFile = "ROOMS.DAT";
inline constexpr const char* kExtendedFile = "EXTENDED.DAT";
inline constexpr int kExtendedRecords = 100;

struct RoomRecord {                       // 129 bytes
  std::array<uint8_t, 6> exitOpen{};      // 0  N S E W U D: 1 = open
  std::array<uint8_t, 6> secretExit{};    // 6  1 = secret door
  std::string description;                // 12 ShortStr[78]
  std::string terrain;                    // 91 ShortStr[25]
  std::array<int16_t, 6> exits{};         // 117 destination per direction
  bool operator==(const RoomRecord&) const = default;
};
inline constexpr size_t kRoomRecordSize = 129;

struct ExtendedRecord {                   // 318 bytes
  int16_t room = 0;                       // 0  0 = free record
  std::array<std::string, 4> lines;       // 2, 81, 160, 239 ShortStr[78]
  bool operator==(const ExtendedRecord&) const = default;
};
inline constexpr size_t kExtendedRecordSize = 318;

using ExtendedIndex = Table1<int16_t, kExtendedRecords>;

void DecodeRoom(std::span<const uint8_t> bytes, RoomRecord& out);
void EncodeRoom(const RoomRecord& in, std::span<uint8_t> bytes);
void DecodeExtended(std::span<const uint8_t> bytes, ExtendedRecord& out);
void EncodeExtended(const ExtendedRecord& in, std::span<uint8_t> bytes);

// Number of room records in ROOMS.DAT (its size / 129), -1 when missing.
// Read once: the game never changes it; a room written after the last one
// (WriteRoom) counts at once, and a new file written whole (ReplaceFile) is
// read afresh.
int RoomCount();

void BuildExtendedIndex(ExtendedIndex& index);
// Makes room n the current room: reads its record and, when the index names
// it, its lowest extended record; otherwise ext.room is 0 and line 1 empty.
void LoadRoom(int n, RoomRecord& room, ExtendedRecord& ext, const ExtendedIndex& index);
void ReadRoom(int n, RoomRecord& out);
void WriteRoom(int n, const RoomRecord& in);
void ReadExtended(int i, ExtendedRecord& out);
void WriteExtended(int i, const ExtendedRecord& in);
void ClearExtendedDescriptions();         // sends "^C4Start" ... "^C4Finished"
