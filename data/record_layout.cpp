// One value of a record read from or written to its bytes, as its field's
// kind says.
#include "data/record_layout.h"

#include <algorithm>

#include "data/bytes.h"

// Moves single values between a record's bytes and variables, with the field's kind choosing the
// stored form. ReadLeaf and WriteLeaf copy through a FieldRef into or out of a decoded record,
// while the Stored and Store functions work on the raw bytes and leave the rest undecoded. These
// last check element and kind through CheckAccess before touching a byte, and a broken rule
// throws.
void CheckRecordSize(std::string_view layoutName, size_t recordSize, size_t bytes) {
  if (bytes < recordSize) throw std::out_of_range(std::string(layoutName) + " record too small");
}

namespace {

void CheckByte(size_t size, size_t offset) {
  // Indexing a span need not check its bounds, so byte and flag access comes through here first.
  if (offset >= size) throw std::out_of_range("record field outside the record");
}

}  // namespace

void ReadLeaf(std::span<const uint8_t> record, const FieldShape& f, size_t offset, FieldRef to) {
  switch (f.kind) {
    case FieldKind::kInt16: *to.number = GetI16(record, offset); break;
    case FieldKind::kByte:
    case FieldKind::kFlag:
      CheckByte(record.size(), offset);
      *to.byte = record[offset];
      break;
    case FieldKind::kText: *to.text = GetShortStr(record, offset, f.capacity); break;
    // A nested record has no single value, so there is nothing to copy.
    case FieldKind::kRecords: break;
  }
}

void WriteLeaf(std::span<uint8_t> record, const FieldShape& f, size_t offset, FieldRef from) {
  switch (f.kind) {
    case FieldKind::kInt16: PutI16(record, offset, *from.number); break;
    case FieldKind::kByte:
    case FieldKind::kFlag:
      CheckByte(record.size(), offset);
      record[offset] = *from.byte;
      break;
    case FieldKind::kText: PutShortStr(record, offset, f.capacity, *from.text); break;
    case FieldKind::kRecords: break;
  }
}

namespace record_layout {

void CheckAccess(const FieldShape& f, size_t k, bool wantText) {
  // k counts from 0: a field of 6 elements takes 0 to 5.
  if (k >= f.count) throw std::out_of_range(std::string(f.name) + ": element outside the field");
  if (wantText ? f.kind != FieldKind::kText : !f.IsNumber())
    throw std::invalid_argument(std::string(f.name) + (wantText ? " is no text" : " is no number"));
}

// Takes the byte when number is null, so a text reference must not get here.
long long NumberIn(FieldRef ref) { return ref.number ? *ref.number : *ref.byte; }

void SetNumberIn(const FieldShape& f, FieldRef ref, long long value) {
  // The kind, not the pointers, picks the target, so ref must come from this same field.
  if (f.kind == FieldKind::kInt16)
    *ref.number = Sat16(value);
  else
    *ref.byte = static_cast<uint8_t>(std::clamp<long long>(value, 0, 255));
}

}  // namespace record_layout

long long StoredNumber(std::span<const uint8_t> record, const FieldShape& f, size_t k) {
  record_layout::CheckAccess(f, k, false);
  if (f.kind == FieldKind::kInt16) return GetI16(record, f.OffsetOf(k));
  CheckByte(record.size(), f.OffsetOf(k));
  return record[f.OffsetOf(k)];
}

// The checks run before the write, so a refused call leaves the record unchanged.
void StoreNumber(std::span<uint8_t> record, const FieldShape& f, long long value, size_t k) {
  record_layout::CheckAccess(f, k, false);
  if (f.kind == FieldKind::kInt16)
    PutI16(record, f.OffsetOf(k), Sat16(value));
  else {
    CheckByte(record.size(), f.OffsetOf(k));
    // Clamped rather than wrapped: 300 is stored as 255 and -5 as 0, where a bare cast would give
    // 44 and 251.
    record[f.OffsetOf(k)] = static_cast<uint8_t>(std::clamp<long long>(value, 0, 255));
  }
}

std::string StoredText(std::span<const uint8_t> record, const FieldShape& f, size_t k) {
  record_layout::CheckAccess(f, k, true);
  return GetShortStr(record, f.OffsetOf(k), f.capacity);
}

void StoreText(std::span<uint8_t> record, const FieldShape& f, std::string_view text, size_t k) {
  record_layout::CheckAccess(f, k, true);
  PutShortStr(record, f.OffsetOf(k), f.capacity, text);
}
