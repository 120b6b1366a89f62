// The door runtime stands in floors (door/CMakeLists.txt): a file may include
// its own floor and the floors below it, never one above, so a change at the
// top cannot reach down into what everything else stands on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kFloors = {{"base", 0}, {"line", 1}, {"io", 2}, {"session", 3}};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DoorFloors, NoFileIncludesAFloorAboveItsOwn) {
  const fs::path door = fs::path(SOURCE_ROOT) / "door";
  const std::regex include(R"re(#include "door/([a-z_]+)/)re");
  std::vector<std::string> upward;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(door)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    const std::string floor = path.parent_path().filename().string();
    ASSERT_TRUE(kFloors.count(floor)) << path << " is on no floor";
    ++files;
    const std::string text = ReadAll(path);
    for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
      const std::string to = (*it)[1];
      if (!kFloors.count(to) || kFloors.at(to) > kFloors.at(floor))
        upward.push_back(path.filename().string() + " includes door/" + to);
    }
  }
  EXPECT_GT(files, 20);
  EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
}

}  // namespace
