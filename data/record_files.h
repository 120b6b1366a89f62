// The few ways a data file is read and written: one record in place, a whole
// table (or one number field of each record) from the start of its file, a
// table written as a new file, and blank records over the start of a file
// opened for update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/record_layout.h"
#include "data/table.h"
#include "door/session/files.h"

template <typename R>
using RecordDecoder = void (*)(std::span<const uint8_t>, R&);
template <typename R>
using RecordEncoder = void (*)(const R&, std::span<uint8_t>);

// Record n (numbered from 1; the caller has checked it).
template <typename R>
void ReadRecordAt(const std::string& file, size_t recordSize, int n, R& out,
                  RecordDecoder<R> decode) {
  std::vector<uint8_t> bytes(recordSize);
  ReadRecords(file, recordSize, static_cast<size_t>(n - 1), 1, bytes);
  decode(bytes, out);
}

template <typename R>
void WriteRecordAt(const std::string& file, size_t recordSize, int n, const R& in,
                   RecordEncoder<R> encode) {
  std::vector<uint8_t> bytes(recordSize);
  encode(in, bytes);
  WriteRecordInPlace(file, recordSize, static_cast<size_t>(n - 1), bytes);
}

// The first N records of the file; a shorter file is the read-past-end stop.
template <typename R, int N>
void LoadRecordTable(const std::string& file, size_t recordSize, Table1<R, N>& table,
                     RecordDecoder<R> decode) {
  std::vector<uint8_t> bytes(recordSize * N);
  ReadRecords(file, recordSize, 0, N, bytes);
  for (int i = 1; i <= N; ++i)
    decode(std::span<const uint8_t>(bytes).subspan(recordSize * static_cast<size_t>(i - 1), recordSize),
           table[i]);
}

// One number field of each of the first N records, without decoding them
// whole; a shorter file is the read-past-end stop.
template <int N>
void LoadFieldColumn(const std::string& file, size_t recordSize, const FieldShape& field,
                     Table1<int16_t, N>& column) {
  std::vector<uint8_t> bytes(recordSize * N);
  ReadRecords(file, recordSize, 0, N, bytes);
  for (int i = 1; i <= N; ++i)
    column[i] = static_cast<int16_t>(
        StoredNumber(std::span<const uint8_t>(bytes).subspan(recordSize * static_cast<size_t>(i - 1)), field));
}

// Appends what the file holds past bytes.size() (records beyond the game's
// count, kept for whoever made them), so a save never cuts them off.
inline void AppendFileTail(const std::string& file, std::vector<uint8_t>& bytes) {
  long size = FileSizeOf(file);
  if (size < 0 || static_cast<size_t>(size) <= bytes.size()) return;
  std::vector<uint8_t> whole = ReadFileBytes(file);
  if (whole.size() > bytes.size())
    bytes.insert(bytes.end(), whole.begin() + static_cast<std::ptrdiff_t>(bytes.size()), whole.end());
}

// The first N records of the file become the table, through ReplaceFile;
// records past the N-th stay as they are.
template <typename R, int N>
void SaveRecordTable(const std::string& file, size_t recordSize, const Table1<R, N>& table,
                     RecordEncoder<R> encode) {
  std::vector<uint8_t> bytes(recordSize * N);
  for (int i = 1; i <= N; ++i)
    encode(table[i], std::span<uint8_t>(bytes).subspan(recordSize * static_cast<size_t>(i - 1), recordSize));
  AppendFileTail(file, bytes);
  ReplaceFile(file, bytes);
}

// The records of `table` that differ from `saved` (the table as last read
// or written), each written in place, and `saved` brought in line: a
// shared-play step that changed a few records stages those records alone.
template <typename R, int N>
void SaveChangedRecords(const std::string& file, size_t recordSize, const Table1<R, N>& table,
                        Table1<R, N>& saved, RecordEncoder<R> encode) {
  for (int i = 1; i <= N; ++i) {
    if (table[i] == saved[i]) continue;
    WriteRecordAt(file, recordSize, i, table[i], encode);
    saved[i] = table[i];
  }
}

// `count` blank records over the start of an existing file (it is opened for
// update, so it must exist); whatever follows them stays.
template <typename R>
void BlankRecordsOver(const std::string& file, size_t recordSize, size_t count, const R& blank,
                      RecordEncoder<R> encode) {
  std::vector<uint8_t> bytes = ReadFileBytes(file);
  if (bytes.size() < recordSize * count) bytes.resize(recordSize * count);
  for (size_t i = 0; i < count; ++i)
    encode(blank, std::span<uint8_t>(bytes).subspan(recordSize * i, recordSize));
  ReplaceFile(file, bytes);
}
