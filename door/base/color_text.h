// Texts with colour codes, written the way the screens write them:
//
//   SendLine("^C4You cannot GO that way!"_c);
//
// "^C" and a hex digit become the two-byte colour code (ColorEscape and the
// digit) at compile time; a "^C" without a hex digit after it does not
// compile. Every other byte is kept as it is. The result is a ColorText:
// a view into static storage that passes as a std::string_view or a
// std::string and joins names with +.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace color_text {

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

template <std::size_t N>
struct Literal {
  char bytes[N]{};
  std::size_t size = 0;

  // Not consteval: a class-type template argument is built in a constant
  // expression anyway, and a throw there stops the compile.
  constexpr Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (text[i] == '^' && i + 2 < N && text[i + 1] == 'C') {
        if (i + 3 >= N || !IsHexDigit(text[i + 2])) throw "^C must be followed by a hex digit";
        bytes[size++] = '\x03';
        bytes[size++] = text[i + 2];
        i += 2;
      } else {
        bytes[size++] = text[i];
      }
    }
  }
};

}  // namespace color_text

struct ColorText {
  std::string_view bytes;

  constexpr operator std::string_view() const { return bytes; }
  operator std::string() const { return std::string(bytes); }

  friend std::string operator+(ColorText a, std::string_view b) {
    std::string s(a.bytes);
    s += b;
    return s;
  }
  friend std::string operator+(std::string a, ColorText b) { return a += b.bytes; }
  friend std::string operator+(ColorText a, ColorText b) { return a + b.bytes; }
  friend std::string operator+(ColorText a, const char* b) { return a + std::string_view(b); }
  friend std::string operator+(ColorText a, const std::string& b) { return a + std::string_view(b); }
  friend constexpr bool operator==(ColorText a, std::string_view b) { return a.bytes == b; }
};

template <color_text::Literal L>
constexpr ColorText operator""_c() {
  return ColorText{std::string_view(L.bytes, L.size)};
}

// "^C4" is "\x03" "4": the colour code of a digit, for texts built at run
// time around a name or a number.
inline std::string ColorCode(char digit) { return std::string{'\x03', digit}; }
