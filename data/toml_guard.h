// A guard in front of the TOML reader: it meets a non-ASCII letter outside a
// quoted string with undefined behaviour, so such text never reaches it.
#pragma once

#include <string_view>

// The line (from 1) of the first byte above 127 outside a quoted string or
// a comment, or 0 when there is none.
int LineOfByteOutsideStrings(std::string_view text);

inline constexpr const char* kByteOutsideStringsText =
    "a character outside ASCII is allowed only inside a quoted string or a comment";
