// A small scanner of TOML's quoting: basic and literal strings, their
// multi-line forms, and comments.
#include "data/toml_guard.h"

namespace {

// The end of the string opening at `i` (the index just past its closing
// quote), or text.size() when it does not close.
size_t SkipString(std::string_view text, size_t i, int& line) {
  char quote = text[i];
  bool basic = quote == '"';
  bool multi = text.substr(i, 3) == std::string_view(basic ? "\"\"\"" : "'''");
  i += multi ? 3 : 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      if (!multi) return i;  // an unclosed one-line string: the reader reports it
      ++line;
    }
    if (basic && c == '\\') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++line;
      i += 2;
      continue;
    }
    if (c == quote) {
      if (!multi) return i + 1;
      if (text.substr(i, 3) == std::string_view(basic ? "\"\"\"" : "'''")) return i + 3;
    }
    ++i;
  }
  return i;
}

}  // namespace

int LineOfByteOutsideStrings(std::string_view text) {
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      i = SkipString(text, i, line);
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '\n') ++line;
    if (static_cast<unsigned char>(c) > 127) return line;
    ++i;
  }
  return 0;
}
