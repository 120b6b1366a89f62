// Reading a transcript: one counting helper, segments marked by two texts,
// and a notation a test can write its expected screens in.
//
//   EXPECT_EQ(harness::Readable(harness::Between(out, "Command", "(-*-)")),
//             "{C4}You cannot GO that way!\n{PAUSE}");
//
// In the notation CR LF is a plain "\n", a colour sequence the door sends
// for ^C4 is "{C4}", the pause prompt with its erasing is "{PAUSE}", one
// erased character ("\b \b") is "{BS}", and any other byte below 32 or
// above 126 is "{xNN}" (a lone CR "{x0D}", a lone LF "{x0A}").
#pragma once

#include <cstddef>
#include <string>

namespace harness {

// How many times `what` stands in `text`, occurrences not overlapping.
size_t Count(const std::string& text, const std::string& what);

// The text between the first `from` and the next `to` after it; a marker
// naming the missing one when either is not there.
std::string Between(const std::string& text, const std::string& from, const std::string& to);

// The text from the first `from` through the first `to` after it, both
// included; empty when either is missing.
std::string FromThrough(const std::string& text, const std::string& from, const std::string& to);

// The text from the first `from` up to the first `to` after it, `to` left
// out; empty when `from` is missing, the rest of the text when `to` is.
std::string FromUpTo(const std::string& text, const std::string& from, const std::string& to);

// The text from the first `from` on (empty when it is missing).
std::string After(const std::string& text, const std::string& from);

// The bytes in the notation above.
std::string Readable(const std::string& bytes);

// What PauseKey sends: the prompt, then its five erased characters.
inline const std::string kPauseBytes = "(-*-)\b \b\b \b\b \b\b \b\b \b";

}  // namespace harness
