// TRAPS.DAT, OPTIONS.DAT and the day's news DAILYNWZ.V20.
#include "data/small_files.h"

#include <stdexcept>
#include <vector>

#include "data/bytes.h"
#include "data/layouts.h"
#include "data/record_files.h"
#include "door/session/files.h"

namespace {

// Moves traps, option values and the day's news between memory and their files. Traps and options
// are fixed-size records that pass through a layout's decoder or encoder, while the news is plain
// text rewritten whole and closed by a marker line. No table is held here, so callers own what
// they load and pass it back to save it.
constexpr const char* kNewsMarker = "BLANK";
constexpr size_t kNewsKept = 40;      // earlier items kept by AddNewsLine
constexpr size_t kNewsLineLength = 80;

// Runs before the record helpers, which turn i - 1 into an unsigned position: 0 would become a
// huge record number.
void CheckTrap(int i) {
  if (i < 1 || i > kTrapRecords) throw std::out_of_range("trap outside 1..50");
}

}  // namespace

void DecodeTrap(std::span<const uint8_t> bytes, TrapRecord& out) { DecodeRecord(kTrapLayout, bytes, out); }
void EncodeTrap(const TrapRecord& in, std::span<uint8_t> bytes) { EncodeRecord(kTrapLayout, in, bytes); }

// Gets only the room number of each trap, entry i belonging to trap i, so that ReadTrap is needed
// just for the full record.
void LoadTrapRooms(TrapRooms& rooms) {
  LoadFieldColumn(kTrapsFile, kTrapRecordSize, kTrapLayout["room"], rooms);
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

void DecodeOption(std::span<const uint8_t> bytes, int16_t& out) { DecodeRecord(kOptionLayout, bytes, out); }
void EncodeOption(const int16_t& in, std::span<uint8_t> bytes) { EncodeRecord(kOptionLayout, in, bytes); }

void LoadOptions(MonsterOptionTable& table) {
  LoadRecordTable(kOptionsFile, kOptionRecordSize, table, DecodeOption);
}

void SaveOptions(const MonsterOptionTable& table) {
  // Opened for update: the file must exist, and bytes after the 100 values
  // are kept.
  std::vector<uint8_t> file = ReadFileBytes(kOptionsFile);
  // Growing a short file fills it with zeros and gives every subspan below its two bytes; value 3
  // lands on bytes 4 and 5.
  if (file.size() < kOptionRecordSize * kOptionRecords) file.resize(kOptionRecordSize * kOptionRecords);
  for (int n = 1; n <= kOptionRecords; ++n)
    EncodeOption(table[n], std::span<uint8_t>(file).subspan(kOptionRecordSize * static_cast<size_t>(n - 1),
                                                            kOptionRecordSize));
  ReplaceFile(kOptionsFile, file);
}

void SaveChangedOptions(const MonsterOptionTable& table, MonsterOptionTable& saved) {
  SaveChangedRecords(kOptionsFile, kOptionRecordSize, table, saved, EncodeOption);
}

// Zeroes the caller's table as well, so memory and file agree afterwards.
void ClearOptions(MonsterOptionTable& table) {
  for (int16_t& value : table) value = 0;
  SaveOptions(table);
}

void StartFreshNews() { ReplaceTextFile(kNewsFile, {kNewsMarker}); }

void AddNewsLine(const std::string& item) {
  std::vector<std::string> lines = ReadTextLines(kNewsFile);
  std::vector<std::string> kept;
  // The limit counts lines read, including the empty and marker lines skipped below.
  for (size_t i = 0; i < lines.size() && i < kNewsKept; ++i) {
    std::string line = lines[i].substr(0, kNewsLineLength);
    if (line.empty() || line == kNewsMarker) continue;
    kept.push_back(std::move(line));
  }
  kept.push_back(item);
  // The old marker was dropped in the loop, so the file again ends in a single one.
  kept.push_back(kNewsMarker);
  ReplaceTextFile(kNewsFile, kept);
}
