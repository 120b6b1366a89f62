// Small text routines every program shares: ASCII case, whole-number
// reading and splitting a text into its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ASCII letters only: code page 437 bytes above 127 keep their case, as
// the game's own upper-casing does.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);
bool SameIgnoringCase(std::string_view a, std::string_view b);

// An optional sign and digits, nothing else, filling the whole text; empty
// when the text is not such a number. The magnitude stops growing once it
// is past `cap`, so a long run of digits cannot overflow: callers clamp or
// refuse anything beyond the range they accept.
std::optional<int64_t> ReadWholeNumber(std::string_view text, int64_t cap);

// The text before its first Ctrl-Z, the end-of-file mark of DOS text files.
std::string_view TextBeforeEof(std::string_view text);

// Lines ended by LF or CR LF; a last line without an end counts as well. At
// most `maxLines` are taken.
std::vector<std::string> SplitLines(std::string_view text, size_t maxLines = SIZE_MAX);
