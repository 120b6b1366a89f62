// A guard in front of the TOML reader. The reader meets some letters
// outside ASCII with undefined behaviour (a classification routine reaches
// an unreachable point), so it is only ever given ASCII: the same document
// with every letter outside ASCII inside a string written as its \u escape.
#pragma once

#include <string>
#include <string_view>

// The document as ASCII: inside basic strings a letter outside ASCII
// becomes its \uXXXX (or \UXXXXXXXX) escape; a literal string holding one
// becomes the equal basic string; in a comment it becomes '?'. `badLine` is
// set to the line (from 1) of the first such byte anywhere else, or of one
// that is no valid UTF-8; 0 when there is none (and only then is the text
// worth parsing).
std::string TomlAsAscii(std::string_view text, int& badLine);

inline constexpr const char* kByteOutsideStringsText =
    "a character outside ASCII is allowed only inside a quoted string or a comment, as UTF-8";
