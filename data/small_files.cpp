// TRAPS.DAT, OPTIONS.DAT and the day's news DAILYNWZ.V20.
#include "data/small_files.h"

#include <stdexcept>
#include <vector>

#include "data/bytes.h"
#include "data/record_files.h"
#include "door/files.h"

namespace {

constexpr const char* kNewsMarker = "BLANK";
constexpr size_t kNewsKept = 40;      // earlier items kept by AddNewsLine
constexpr size_t kNewsLineLength = 80;

void CheckTrap(int i) {
  if (i < 1 || i > kTrapRecords) throw std::out_of_range("trap outside 1..50");
}

}  // namespace

void DecodeTrap(std::span<const uint8_t> bytes, TrapRecord& out) {
  out.name = GetShortStr(bytes, 0, 25);
  out.damage = GetI16(bytes, 26);
  out.room = GetI16(bytes, 28);
  out.chance = GetI16(bytes, 30);
}

void EncodeTrap(const TrapRecord& in, std::span<uint8_t> bytes) {
  PutShortStr(bytes, 0, 25, in.name);
  PutI16(bytes, 26, in.damage);
  PutI16(bytes, 28, in.room);
  PutI16(bytes, 30, in.chance);
}

void LoadTrapRooms(TrapRooms& rooms) {
  std::vector<uint8_t> bytes(kTrapRecordSize * kTrapRecords);
  ReadRecords(kTrapsFile, kTrapRecordSize, 0, kTrapRecords, bytes);
  for (int i = 1; i <= kTrapRecords; ++i)
    rooms[i] = GetI16(bytes, kTrapRecordSize * static_cast<size_t>(i - 1) + 28);
}

void ReadTrap(int i, TrapRecord& out) {
  CheckTrap(i);
  ReadRecordAt(kTrapsFile, kTrapRecordSize, i, out, DecodeTrap);
}

void WriteTrap(int i, const TrapRecord& in) {
  CheckTrap(i);
  WriteRecordAt(kTrapsFile, kTrapRecordSize, i, in, EncodeTrap);
}

void ClearTraps() {
  SaveRecordTable(kTrapsFile, kTrapRecordSize, Table1<TrapRecord, kTrapRecords>{}, EncodeTrap);
}

void LoadOptions(MonsterOptionTable& table) {
  std::vector<uint8_t> bytes(2 * kOptionRecords);
  ReadRecords(kOptionsFile, 2, 0, kOptionRecords, bytes);
  for (int n = 1; n <= kOptionRecords; ++n) table[n] = GetI16(bytes, 2 * static_cast<size_t>(n - 1));
}

void SaveOptions(const MonsterOptionTable& table) {
  // Opened for update: the file must exist, and bytes after the 100 values
  // are kept.
  std::vector<uint8_t> file = ReadFileBytes(kOptionsFile);
  if (file.size() < 2 * kOptionRecords) file.resize(2 * kOptionRecords);
  for (int n = 1; n <= kOptionRecords; ++n) PutI16(file, 2 * static_cast<size_t>(n - 1), table[n]);
  ReplaceFile(kOptionsFile, file);
}

void ClearOptions(MonsterOptionTable& table) {
  for (int16_t& value : table) value = 0;
  SaveOptions(table);
}

void StartFreshNews() { ReplaceTextFile(kNewsFile, {kNewsMarker}); }

void AddNewsLine(const std::string& item) {
  std::vector<std::string> lines = ReadTextLines(kNewsFile);
  std::vector<std::string> kept;
  for (size_t i = 0; i < lines.size() && i < kNewsKept; ++i) {
    std::string line = lines[i].substr(0, kNewsLineLength);
    if (line.empty() || line == kNewsMarker) continue;
    kept.push_back(std::move(line));
  }
  kept.push_back(item);
  kept.push_back(kNewsMarker);
  ReplaceTextFile(kNewsFile, kept);
}
