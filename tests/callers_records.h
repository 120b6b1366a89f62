// Shared by the caller and maintenance tests: field access on the raw bytes
// of a file of fixed-size records through the record layouts, so that the
// saved bytes themselves are what the tests check, and searches in a
// transcript.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "tests/harness/transcript.h"

namespace records {

// Record `slot` (numbered from 1) of a whole file of `Layout`'s records.
template <const auto& Layout>
std::span<const uint8_t> RecordBytes(const std::string& file, int slot) {
  size_t at = Layout.size * static_cast<size_t>(slot - 1);
  if (slot < 1 || at + Layout.size > file.size()) throw std::out_of_range("record past the end of the file");
  return {reinterpret_cast<const uint8_t*>(file.data()) + at, Layout.size};
}

template <const auto& Layout>
std::string Record(const std::string& file, int slot) {
  auto bytes = RecordBytes<Layout>(file, slot);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A field of a stored record by its table entry, element k of an array;
// Inside() reaches into embedded records.
template <const auto& Layout>
int16_t NumberIn(const std::string& file, int slot, const FieldShape& f, size_t k = 0) {
  return static_cast<int16_t>(StoredNumber(RecordBytes<Layout>(file, slot), f, k));
}

template <const auto& Layout>
std::string TextIn(const std::string& file, int slot, const FieldShape& f, size_t k = 0) {
  return StoredText(RecordBytes<Layout>(file, slot), f, k);
}

template <const auto& Layout>
void PutNumberIn(std::string& file, int slot, const FieldShape& f, int16_t value, size_t k = 0) {
  RecordBytes<Layout>(file, slot);  // the range check
  auto* start = reinterpret_cast<uint8_t*>(file.data()) + Layout.size * static_cast<size_t>(slot - 1);
  StoreNumber(std::span<uint8_t>(start, Layout.size), f, value, k);
}

// The same by field name.
template <const auto& Layout>
int16_t I16At(const std::string& file, int slot, std::string_view field) {
  return NumberIn<Layout>(file, slot, Layout[field]);
}

template <const auto& Layout>
std::string StrAt(const std::string& file, int slot, std::string_view field) {
  return TextIn<Layout>(file, slot, Layout[field]);
}

template <const auto& Layout>
void PutI16At(std::string& file, int slot, std::string_view field, int16_t value) {
  PutNumberIn<Layout>(file, slot, Layout[field], value);
}

// The transcript helpers, where the caller tests have always found them.
using harness::Between;
using harness::Count;

}  // namespace records
