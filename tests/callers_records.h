// Shared by the caller and maintenance tests: field access on the raw bytes
// of a file of fixed-size records, so that the saved layout itself is what
// the tests check, and searches in a transcript.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace records {

// Slots count from 1; `offset` is the field's byte offset in its record.
template <size_t kRecordSize>
int16_t I16At(const std::string& file, int slot, size_t offset) {
  size_t at = kRecordSize * static_cast<size_t>(slot - 1) + offset;
  return static_cast<int16_t>(static_cast<uint8_t>(file.at(at)) | (static_cast<uint8_t>(file.at(at + 1)) << 8));
}

template <size_t kRecordSize>
void PutI16At(std::string& file, int slot, size_t offset, int16_t value) {
  size_t at = kRecordSize * static_cast<size_t>(slot - 1) + offset;
  file.at(at) = static_cast<char>(value & 0xFF);
  file.at(at + 1) = static_cast<char>((value >> 8) & 0xFF);
}

// A ShortStr of room for `capacity` characters; a length byte beyond that
// is cut to it.
template <size_t kRecordSize>
std::string StrAt(const std::string& file, int slot, size_t offset, size_t capacity) {
  size_t at = kRecordSize * static_cast<size_t>(slot - 1) + offset;
  size_t length = static_cast<uint8_t>(file.at(at));
  if (length > capacity) length = capacity;
  return file.substr(at + 1, length);
}

template <size_t kRecordSize>
std::string Record(const std::string& file, int slot) {
  return file.substr(kRecordSize * static_cast<size_t>(slot - 1), kRecordSize);
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The text between the first `from` and the next `to` after it.
inline std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  size_t start = text.find(from);
  if (start == std::string::npos) return "<" + from + " missing>";
  start += from.size();
  size_t end = text.find(to, start);
  if (end == std::string::npos) return "<" + to + " missing>";
  return text.substr(start, end - start);
}

}  // namespace records
