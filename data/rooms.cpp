// ROOMS.DAT and EXTENDED.DAT.
#include "data/rooms.h"

#include <stdexcept>
#include <vector>

#include "data/layouts.h"
#include "data/record_files.h"
#include "door/base/color_text.h"
#include "door/base/file_error.h"
#include "door/io/output.h"
#include "door/session/files.h"

namespace {

void CheckExtended(int i) {
  if (i < 1 || i > kExtendedRecords) throw std::out_of_range("extended record outside 1..100");
}

// Room numbers below 1 have no record; asking for one is the same stop as
// asking for one past the end of the file.
void CheckRoomNumber(int n) {
  if (n < 1)
    FileErrorStop(kRoomsFile, kReadPastEnd, "room " + std::to_string(n) + " has no record");
}

}  // namespace

void DecodeRoom(std::span<const uint8_t> bytes, RoomRecord& out) { DecodeRecord(kRoomLayout, bytes, out); }
void EncodeRoom(const RoomRecord& in, std::span<uint8_t> bytes) { EncodeRecord(kRoomLayout, in, bytes); }

void DecodeExtended(std::span<const uint8_t> bytes, ExtendedRecord& out) {
  DecodeRecord(kExtendedLayout, bytes, out);
}

void EncodeExtended(const ExtendedRecord& in, std::span<uint8_t> bytes) {
  EncodeRecord(kExtendedLayout, in, bytes);
}

// ROOMS.DAT is read on every move and by every wandering monster, so it
// stays open for the visit and its size is read once.
int RoomCount() {
  long size = KeptFileSize(kRoomsFile);
  if (size < 0) return -1;
  return static_cast<int>(size / static_cast<long>(kRoomRecordSize));
}

void BuildExtendedIndex(ExtendedIndex& index) {
  LoadFieldColumn(kExtendedFile, kExtendedRecordSize, kExtendedLayout["room"], index);
}

void LoadRoom(int n, RoomRecord& room, ExtendedRecord& ext, const ExtendedIndex& index) {
  // Lines 2..4 of an earlier description may stay in the buffer; the room
  // number 0 is what tells the display there is none.
  ext.room = 0;
  ext.lines[0].clear();
  ReadRoom(n, room);
  for (int i = 1; i <= kExtendedRecords; ++i) {
    if (index[i] == n) {
      ReadExtended(i, ext);
      break;
    }
  }
}

void ReadRoom(int n, RoomRecord& out) {
  CheckRoomNumber(n);
  std::array<uint8_t, kRoomRecordSize> bytes{};
  ReadKeptRecords(kRoomsFile, kRoomRecordSize, static_cast<size_t>(n - 1), 1, bytes);
  DecodeRoom(bytes, out);
}

void WriteRoom(int n, const RoomRecord& in) {
  CheckRoomNumber(n);
  WriteRecordAt(kRoomsFile, kRoomRecordSize, n, in, EncodeRoom);
}

void ReadExtended(int i, ExtendedRecord& out) {
  CheckExtended(i);
  ReadRecordAt(kExtendedFile, kExtendedRecordSize, i, out, DecodeExtended);
}

void WriteExtended(int i, const ExtendedRecord& in) {
  CheckExtended(i);
  WriteRecordAt(kExtendedFile, kExtendedRecordSize, i, in, EncodeExtended);
}

void ClearExtendedDescriptions() {
  SendLine("^C4Start"_c);
  // The file is opened for update: it must exist, and anything after the
  // 100 records stays.
  BlankRecordsOver(kExtendedFile, kExtendedRecordSize, kExtendedRecords, ExtendedRecord{},
                   EncodeExtended);
  SendLine("^C4Finished"_c);
}
