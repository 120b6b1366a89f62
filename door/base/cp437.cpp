/*
 * Converts between code page 437 bytes and Unicode in both directions. One table holds the
 * characters of the control bytes and one those of the upper half; bytes going out are looked up
 * in a list of UTF-8 strings built from them. Key bytes coming in are gathered into a whole
 * character, which is then searched for in the upper table. The charset choice sets the flag that
 * turns the key conversion on, so it must be made before keys are read.
 */
#include "door/base/cp437.h"

#include <array>
#include <cstdlib>

#include "door/base/door_state.h"
#include "door/base/local_screen.h"

namespace {

// 0x00-0x1F: the pictures code page 437 screens show for control bytes.
constexpr std::array<char32_t, 32> kLow = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kDelPicture = 0x2302;

// Indexed by the byte less 0x80: byte 0x82 is entry 2, 0x00E9. Cp437ByteOf searches the same table
// backwards, so a changed entry changes both directions.
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

bool TerminalControl(uint8_t b) {
  return b == 0x07 || b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x1B;
}

// UTF-8 of every byte as it goes to the caller, made once.
const std::array<std::string, 256>& CallerTable() {
  // Built on the first call and kept until the program ends, so the views Utf8ForCaller hands out
  // stay valid.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) {
      auto byte = static_cast<uint8_t>(b);
      if (TerminalControl(byte)) {
        t[static_cast<size_t>(b)] = std::string(1, static_cast<char>(byte));
      } else {
        AppendUtf8(t[static_cast<size_t>(b)], Cp437Character(byte));
      }
    }
    return t;
  }();
  return table;
}

// A character of several bytes in the making, per key source.
struct Pending {
  char32_t value = 0;
  int left = 0;  // continuation bytes still to come
};
// One for each key source, so bytes arriving in turn from the line and the local keyboard never
// mix into one character.
std::array<Pending, 2> gPending;

}  // namespace

char32_t Cp437Character(uint8_t b) {
  if (b < 0x20) return kLow[b];
  if (b == 0x7F) return kDelPicture;
  if (b < 0x80) return b;
  return kHigh[b - 0x80];
}

int Cp437ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach up to 0xFFFF, which covers both tables: 0x2588 becomes E2 96 88.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string_view Utf8ForCaller(uint8_t b) { return CallerTable()[b]; }

void ChooseCallerCharset(bool settingIsUtf8) {
  // Stored first, so an unset, empty or unknown DOOR_CHARSET leaves the setting in force.
  gDoor.utf8Caller = settingIsUtf8;
  const char* env = std::getenv("DOOR_CHARSET");
  if (env == nullptr || *env == '\0') return;
  std::string value = env;
  for (char& c : value) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (value == "utf-8" || value == "utf8") {
    gDoor.utf8Caller = true;
  } else if (value == "cp437") {
    gDoor.utf8Caller = false;
  } else {
    LocalLine("DOOR_CHARSET must be cp437 or utf-8; \"" + std::string(env) + "\" is ignored");
  }
}

uint8_t TypedKeyByte(int source, uint8_t byte) {
  if (!gDoor.utf8Caller || byte == 0) return byte;
  Pending& p = gPending[source == 0 ? 0 : 1];
  if ((byte & 0xC0) == 0x80) {
    // A continuation byte; one without a start is dropped.
    if (p.left == 0) return 0;
    // Each continuation byte adds six bits. C3 A9 runs so: C3 leaves value 3 with one byte to
    // come, A9 makes it 0xE9, and that is found as byte 0x82.
    p.value = (p.value << 6) | (byte & 0x3F);
    if (--p.left > 0) return 0;
    int cp437 = Cp437ByteOf(p.value);
    // Only the upper half passes. An overlong form such as C1 81 decodes to 0x41 and gives 0, as
    // does a character that has no byte (-1).
    return cp437 >= 0x80 ? static_cast<uint8_t>(cp437) : 0;
  }
  // A byte that continues nothing abandons a half-finished character, so a sequence cut short does
  // not swallow the key after it.
  p.left = 0;
  if (byte < 0x80) return byte;
  if ((byte & 0xE0) == 0xC0) {
    p.value = byte & 0x1F;
    p.left = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    p.value = byte & 0x0F;
    p.left = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    p.value = byte & 0x07;
    p.left = 3;
  }
  // Lead bytes end here, and so do 0xF8 to 0xFF, which leave nothing pending: continuation bytes
  // after those are dropped.
  return 0;
}
