// Little-endian fields and length-prefixed strings of the record files.
#include "data/bytes.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Reads and writes 16-bit integers and length-prefixed strings at byte offsets inside a record.
// Each accessor checks its whole field first, so one that would cross the record's end throws
// before a byte is touched. The width is compared with what remains after the offset, because
// adding the two could wrap around.
void CheckRange(size_t size, size_t offset, size_t width) {
  if (offset > size || width > size - offset) throw std::out_of_range("record field outside the record");
}

}  // namespace

int16_t GetI16(std::span<const uint8_t> record, size_t offset) {
  CheckRange(record.size(), offset, 2);
  // The bytes are joined unsigned and reinterpreted last: FE FF gives 0xFFFE, which becomes -2.
  return static_cast<int16_t>(static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8)));
}

void PutI16(std::span<uint8_t> record, size_t offset, int16_t value) {
  CheckRange(record.size(), offset, 2);
  uint16_t bits = static_cast<uint16_t>(value);
  record[offset] = static_cast<uint8_t>(bits & 0xFF);
  record[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

std::string GetShortStr(std::span<const uint8_t> record, size_t offset, size_t capacity) {
  CheckRange(record.size(), offset, capacity + 1);
  size_t length = std::min<size_t>(record[offset], capacity);
  const uint8_t* text = record.data() + offset + 1;
  return std::string(reinterpret_cast<const char*>(text), length);
}

void PutShortStr(std::span<uint8_t> record, size_t offset, size_t capacity, std::string_view text) {
  CheckRange(record.size(), offset, capacity + 1);
  // The length must fit its single byte, hence the 255 limit even for a larger capacity.
  size_t length = std::min(text.size(), std::min<size_t>(capacity, 255));
  record[offset] = static_cast<uint8_t>(length);
  uint8_t* field = record.data() + offset + 1;
  std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), length, field);
  std::fill(field + length, field + capacity, uint8_t{0});
}

int16_t Sat16(long long value) {
  // Clamping before the cast keeps 40000 at 32767 instead of wrapping to a negative number.
  return static_cast<int16_t>(std::clamp<long long>(value, -32768, 32767));
}
