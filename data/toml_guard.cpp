// A small scanner of TOML's quoting (basic and literal strings, their
// multi-line forms, comments) that rewrites what it must.
#include "data/toml_guard.h"

#include <cstdint>
#include <cstdio>

namespace {

// The code point of the UTF-8 sequence at text[i] and its length; 0 when
// it is not a valid sequence.
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(text[i + k]); };
  uint8_t lead = b(0);
  size_t len = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (lead >= 0xF5) len = 0;
  if (len == 0 || i + len > text.size()) return 0;
  cp = len == 2 ? lead & 0x1Fu : len == 3 ? lead & 0x0Fu : lead & 0x07u;
  for (size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3Fu);
  }
  bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::string Escape(uint32_t cp) {
  char buffer[16];
  if (cp <= 0xFFFF)
    std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(cp));
  else
    std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(cp));
  return buffer;
}

struct Scanner {
  std::string_view text;
  std::string out;
  int line = 1;
  int bad = 0;

  void Bad() {
    if (bad == 0) bad = line;
  }

  // The string opening at i; returns the index past it.
  size_t String(size_t i) {
    const char quote = text[i];
    const bool basic = quote == '"';
    const std::string_view fence = basic ? "\"\"\"" : "'''";
    const bool multi = text.substr(i, 3) == fence;
    const size_t open = multi ? 3 : 1;
    // Find the end and whether anything outside ASCII is inside.
    size_t j = i + open;
    bool wide = false;
    size_t end = text.size();
    size_t close = 0;
    while (j < text.size()) {
      char c = text[j];
      if (c == '\n' && !multi) {
        end = j;  // unclosed: the reader reports it
        break;
      }
      if (static_cast<uint8_t>(c) > 127) wide = true;
      if (basic && c == '\\') {
        j += 2;
        continue;
      }
      if (c == quote && (!multi || text.substr(j, 3) == fence)) {
        close = multi ? 3 : 1;
        // A multi-line string may end in up to two more quotes of its kind.
        while (multi && j + close < text.size() && close < 5 && text[j + close] == quote) ++close;
        end = j + close;
        break;
      }
      ++j;
    }
    std::string_view body = text.substr(i + open, (close > 0 ? end - close : end) - (i + open));
    std::string_view closing = text.substr(end - close, close);
    if (!wide) {
      out.append(text.substr(i, end - i));
      for (char c : text.substr(i, end - i))
        if (c == '\n') ++line;
      return end;
    }
    // Rewritten as a basic string; a literal string's backslashes and
    // double quotes are escaped so that the value stays the same.
    out.append(multi ? "\"\"\"" : "\"");
    for (size_t k = 0; k < body.size();) {
      char c = body[k];
      auto u = static_cast<uint8_t>(c);
      if (u > 127) {
        uint32_t cp = 0;
        size_t len = DecodeUtf8(body, k, cp);
        if (len == 0) {
          Bad();
          out.push_back('?');
          ++k;
          continue;
        }
        out += Escape(cp);
        k += len;
        continue;
      }
      if (c == '\n') ++line;
      if (!basic && (c == '\\' || c == '"')) out.push_back('\\');
      out.push_back(c);
      ++k;
    }
    if (close > 0) {
      if (basic) {
        out.append(closing);
      } else {
        // Quotes before a multi-line literal's fence belong to its value.
        for (size_t q = 3; q < close; ++q) out.push_back('\'');
        out.append(multi ? "\"\"\"" : "\"");
      }
    }
    return end;
  }
};

}  // namespace

std::string TomlAsAscii(std::string_view text, int& badLine) {
  Scanner s{text, {}, 1, 0};
  s.out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      i = s.String(i);
      continue;
    }
    if (c == '#') {
      for (; i < text.size() && text[i] != '\n'; ++i)
        s.out.push_back(static_cast<uint8_t>(text[i]) > 127 ? '?' : text[i]);
      continue;
    }
    if (c == '\n') ++s.line;
    if (static_cast<uint8_t>(c) > 127) {
      s.Bad();
      c = '?';
    }
    s.out.push_back(c);
    ++i;
  }
  badLine = s.bad;
  return s.out;
}
