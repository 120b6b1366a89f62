// Code page 437 text and UTF-8 for the text world, through the door's table.
#include <algorithm>
#include <array>
#include <cstdio>

#include "door/base/cp437.h"
#include "tools/world_text.h"

namespace {

// Converts text between code page 437 bytes and UTF-8, with values below 0x80 passing through
// unchanged in both directions. The way to UTF-8 has no failure path; the way back stops at the
// first malformed sequence or unmapped character and describes it in words for the caller.
std::string Hex4(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    // Control bytes stay bytes here: the text world writes them as escapes.
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      AppendUtf8(out, Cp437Character(b));
  }
  return out;
}

// On failure `bytes` keeps what was converted before the bad spot, so use it only when true comes
// back; `bad` is written only on failure.
bool Utf8ToCp437(std::string_view utf8, std::string& bytes, std::string& bad) {
  bytes.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    size_t len = 0;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      len = 4;
    } else {
      bad = "the text is not valid UTF-8";
      return false;
    }
    // Must come before the loop below, which reads up to len - 1 bytes past i.
    if (i + len > utf8.size()) {
      bad = "the text is not valid UTF-8";
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) {
        bad = "the text is not valid UTF-8";
        return false;
      }
      // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      c = (c << 6) | (cb & 0x3F);
    }
    i += len;
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    int byte = Cp437ByteOf(c);
    if (byte < 0) {
      bad = "character " + Hex4(c) + " has no code page 437 byte";
      return false;
    }
    bytes += static_cast<char>(byte);
  }
  return true;
}

