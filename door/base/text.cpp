// ASCII case, whole numbers and lines.
#include "door/base/text.h"

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// Differing lengths settle it early, and the loop can then index both texts with one counter.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::optional<int64_t> ReadWholeNumber(std::string_view text, int64_t cap) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  // Refuses an empty text and a lone sign, which would otherwise read as 0.
  if (i >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // With cap 100, "12345" stops at 123, still past the cap so the caller can tell; later
    // characters must still be digits. The cap must leave room for cap * 10 + 9.
    if (value <= cap) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Without a Ctrl-Z, find gives npos and substr keeps the whole text.
std::string_view TextBeforeEof(std::string_view text) { return text.substr(0, text.find('\x1a')); }

std::vector<std::string> SplitLines(std::string_view text, size_t maxLines) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\n" gives one line, as start then equals the size; "a\n\nb" keeps its empty middle line.
  while (start < text.size() && lines.size() < maxLines) {
    size_t lf = text.find('\n', start);
    std::string line(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}
