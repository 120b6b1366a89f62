// Explicit little-endian field access for the fixed-record files, and the
// saturating store of game arithmetic into 16-bit fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

int16_t GetI16(std::span<const uint8_t> record, size_t offset);
void PutI16(std::span<uint8_t> record, size_t offset, int16_t value);

// ShortStr[capacity]: a length byte, then `capacity` bytes. A length byte
// larger than the field is clamped; bytes are kept as they are (code page 437).
std::string GetShortStr(std::span<const uint8_t> record, size_t offset, size_t capacity);
// Cuts the text to the field and zeroes the bytes past its length.
void PutShortStr(std::span<uint8_t> record, size_t offset, size_t capacity, std::string_view text);

// Wide game arithmetic stored into a 16-bit field: -32768..32767.
int16_t Sat16(long long value);
