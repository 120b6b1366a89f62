// Counting, segments and the readable notation of a transcript.
#include "tests/harness/transcript.h"

#include "tests/harness/harness.h"

namespace harness {

size_t Count(const std::string& text, const std::string& what) {
  // An empty search text matches at every position and would advance the loop by zero, so it would
  // never end.
  if (what.empty()) return 0;
  size_t n = 0;
  // The search resumes past the whole match, so "aa" stands twice in "aaaa", not three times.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  size_t start = text.find(from);
  // A visible marker keeps a missing text apart from two markers with nothing between them, which
  // give an empty string.
  if (start == std::string::npos) return "<" + from + " missing>";
  start += from.size();
  size_t end = text.find(to, start);
  if (end == std::string::npos) return "<" + to + " missing>";
  return text.substr(start, end - start);
}

std::string FromThrough(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  // Searching behind `from` lets both markers be the same text: the second occurrence then ends
  // the segment.
  const size_t end = text.find(to, start + from.size());
  if (end == std::string::npos) return "";
  return text.substr(start, end + to.size() - start);
}

std::string FromUpTo(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const size_t end = text.find(to, start + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string After(const std::string& text, const std::string& from) {
  size_t at = text.find(from);
  return at == std::string::npos ? std::string() : text.substr(at);
}

namespace {

// The colour digit whose sequence starts at `at`, or 0.
char ColourAt(const std::string& bytes, size_t at, size_t& length) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (const char* d = kDigits; *d; ++d) {
    // Each sequence comes from Colour, so the notation follows what that function gives; `length`
    // is set only on a match.
    std::string seq = Colour(*d);
    if (bytes.compare(at, seq.size(), seq) == 0) {
      length = seq.size();
      return *d;
    }
  }
  // Zero counts as false in Readable, so an escape byte that starts no known colour comes out as
  // "{x1B}".
  return 0;
}

}  // namespace

std::string Readable(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t length = 0;
    // The prompt and its five erasures are taken as one unit; with fewer erasures the prompt stays
    // plain text followed by "{BS}" marks.
    if (bytes.compare(i, kPauseBytes.size(), kPauseBytes) == 0) {
      out += "{PAUSE}";
      i += kPauseBytes.size();
    } else if (bytes.compare(i, 2, "\r\n") == 0) {
      out += '\n';
      i += 2;
    } else if (bytes.compare(i, 3, "\b \b") == 0) {
      out += "{BS}";
      i += 3;
    } else if (char digit = bytes[i] == '\x1b' ? ColourAt(bytes, i, length) : 0) {
      out += std::string("{C") + digit + "}";
      i += length;
    } else {
      // Where char is signed, bytes from 128 up would be negative and index outside kHex.
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c < 32 || c > 126) {
        out += std::string("{x") + kHex[c >> 4] + kHex[c & 15] + "}";
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    }
  }
  return out;
}

}  // namespace harness
