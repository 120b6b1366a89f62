// The text screens and keyword files of the starter world as a caller's
// terminal shows them: every box drawn in them, plain text or ANSI, has
// sides that line up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The columns a line takes on the caller's screen: one per byte, except
// colour codes (0x03 and a digit) and ANSI sequences, which take none,
// and cursor-forward sequences, which take their count.
std::string Shown(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x03') {
      ++i;
      continue;
    }
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      size_t end = i + 2;
      while (end < line.size() && !std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
      if (end < line.size() && line[end] == 'C') out.append(static_cast<size_t>(std::max(1, std::atoi(line.c_str() + i + 2))), ' ');
      i = end;
      continue;
    }
    out.push_back(line[i]);
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
  return out;
}

// Left and right sides of boxes: ASCII and code page 437 single and double.
bool LeftSide(char c) {
  const std::string sides = "|+\xB3\xBA\xC3\xC7\xCC\xDA\xC0\xC9\xC8\xD5\xD4\xD6\xD3\xC6";
  return sides.find(c) != std::string::npos;
}
bool RightSide(char c) {
  const std::string sides = "|+\xB3\xBA\xB4\xB6\xB9\xBF\xD9\xBB\xBC\xB8\xBE\xB7\xBD\xB5";
  return sides.find(c) != std::string::npos;
}

struct BoxLine {
  size_t number;
  size_t left;
  size_t width;
};

}  // namespace

TEST(WorldScreens, EveryBoxLinesUp) {
  size_t files = 0, boxes = 0;
  for (const char* sub : {"world/screens", "world/talk"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_ROOT) / sub)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++files;
      std::vector<std::string> lines;
      size_t start = 0;
      while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
      }
      // A box is a run of lines that each begin and end with a side.
      std::vector<BoxLine> run;
      auto check = [&] {
        if (run.size() >= 3) {
          ++boxes;
          for (const BoxLine& l : run) {
            EXPECT_EQ(l.left, run.front().left) << entry.path().filename() << ":" << l.number << ": left side";
            EXPECT_EQ(l.width, run.front().width) << entry.path().filename() << ":" << l.number << ": right side";
          }
        }
        run.clear();
      };
      for (size_t n = 0; n < lines.size(); ++n) {
        std::string shown = Shown(lines[n]);
        size_t left = shown.find_first_not_of(' ');
        if (left == std::string::npos || !LeftSide(shown[left]) || !RightSide(shown.back()) || shown.size() - left < 3) {
          check();
          continue;
        }
        run.push_back({n + 1, left, shown.size()});
      }
      check();
    }
  }
  EXPECT_GE(files, 10u);
  EXPECT_GE(boxes, 4u);  // the opening screens, the main menu, the editor's login screen
}
