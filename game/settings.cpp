// Reading door_game.toml. The file is small and optional; any fault in it is
// reported with the file's name and stops the program before the caller sees
// anything, because a half-understood file could leave the back door open
// with codes the sysop believes changed.
#include "game/settings.h"

#include "data/toml_guard.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <iterator>

#include <toml++/toml.h>

#include "data/toml_guard.h"
#include "door/files.h"
#include "door/output.h"
#include "door/runtime.h"

GameSettings gSettings;

namespace {

// Longest alias the drop file can give (line 2 is cut to 30 characters).
constexpr size_t kMaxAliasLength = 30;

std::string Where(const toml::source_region& region) {
  return "line " + std::to_string(region.begin.line);
}

std::string ParseResetTable(const toml::table& reset, GameSettings& out) {
  for (const auto& [key, value] : reset) {
    std::string name(key.str());
    if (name == "alias") {
      const auto* text = value.as_string();
      if (text == nullptr) return Where(value.source()) + ": reset.alias must be a text in quotes";
      const std::string& alias = text->get();
      if (alias.size() > kMaxAliasLength)
        return Where(value.source()) + ": reset.alias is longer than 30 characters and could never match";
      out.resetAlias = alias;
      continue;
    }
    size_t action = 0;
    while (action < kResetCodeKeys.size() && name != kResetCodeKeys[action]) ++action;
    if (action == kResetCodeKeys.size())
      return Where(key.source()) + ": unknown setting reset." + name;
    const auto* number = value.as_integer();
    if (number == nullptr || number->get() < 1 || number->get() > 65535)
      return Where(value.source()) + ": reset." + name + " must be a whole number from 1 to 65535";
    out.resetCodes[action] = static_cast<uint16_t>(number->get());
  }
  std::set<uint16_t> seen;
  for (size_t action = 0; action < out.resetCodes.size(); ++action) {
    if (!seen.insert(out.resetCodes[action]).second)
      return std::string("reset.") + kResetCodeKeys[action] + " uses the same code as another action (" +
             std::to_string(out.resetCodes[action]) + ")";
  }
  return "";
}

// A code is typed at a prompt that upper-cases every key and takes only
// printable characters; a blank would be invisible in the file.
std::string ParseNewMapTable(const toml::table& table, GameSettings& out) {
  for (const auto& [key, value] : table) {
    std::string name(key.str());
    size_t action = 0;
    while (action < kNewMapCodeKeys.size() && name != kNewMapCodeKeys[action]) ++action;
    if (action == kNewMapCodeKeys.size())
      return Where(key.source()) + ": unknown setting new_map." + name;
    const auto* text = value.as_string();
    std::string code = text == nullptr ? std::string() : text->get();
    bool fits = !code.empty() && code.size() <= kNewMapCodeLength;
    for (char& c : code) {
      if (c <= ' ' || c > '~') fits = false;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!fits)
      return Where(value.source()) + ": new_map." + name +
             " must be a text in quotes of 1 to 4 letters, digits or signs";
    out.newMapCodes[action] = code;
  }
  std::set<std::string> seen;
  for (size_t action = 0; action < out.newMapCodes.size(); ++action) {
    if (!seen.insert(out.newMapCodes[action]).second)
      return std::string("new_map.") + kNewMapCodeKeys[action] + " uses the same code as another action (" +
             out.newMapCodes[action] + ")";
  }
  return "";
}

std::string ParseBoardTable(const toml::table& board, GameSettings& out) {
  for (const auto& [key, value] : board) {
    std::string name(key.str());
    if (name != "sysop_level") return Where(key.source()) + ": unknown setting board." + name;
    const auto* number = value.as_integer();
    if (number == nullptr || number->get() < 0 || number->get() > 65535)
      return Where(value.source()) + ": board.sysop_level must be a whole number from 0 to 65535";
    out.sysopLevel = static_cast<int>(number->get());
  }
  return "";
}

}  // namespace

std::string ParseSettings(std::string_view text, GameSettings& out) {
  out = GameSettings{};
  toml::table root;
  if (int line = LineOfByteOutsideStrings(text)) return "line " + std::to_string(line) + ": " + kByteOutsideStringsText;
  try {
    root = toml::parse(text, std::string_view(kSettingsFile));
  } catch (const toml::parse_error& err) {
    return Where(err.source()) + ": " + std::string(err.description());
  }
  for (const auto& [key, value] : root) {
    std::string name(key.str());
    if (name != "reset" && name != "new_map" && name != "board")
      return Where(key.source()) + ": unknown setting " + name;
    const auto* table = value.as_table();
    if (table == nullptr) return Where(value.source()) + ": " + name + " must be a table ([" + name + "])";
    std::string fault = name == "reset"     ? ParseResetTable(*table, out)
                        : name == "new_map" ? ParseNewMapTable(*table, out)
                                            : ParseBoardTable(*table, out);
    if (!fault.empty()) return fault;
  }
  return "";
}

void LoadSettings() {
  gSettings = GameSettings{};
  std::string path = MatchFileName(kSettingsFile);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;  // no file: the built-in defaults
    LocalLine(path + ": cannot be read: " + std::strerror(errno));
    EndProgram(1);
  }
  if (!S_ISREG(st.st_mode)) {
    LocalLine(path + ": cannot be read: not a plain file");
    EndProgram(1);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    LocalLine(path + ": cannot be opened: " + std::strerror(errno));
    EndProgram(1);
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    LocalLine(path + ": cannot be read");
    EndProgram(1);
  }
  if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
    LocalLine("Warning: " + path + " can be read by group or others; it holds the secret codes (chmod 600 " +
              path + ")");
  GameSettings parsed;
  std::string fault = ParseSettings(text, parsed);
  if (!fault.empty()) {
    LocalLine(path + ": " + fault);
    EndProgram(1);
  }
  gSettings = parsed;
}

int NewMapActionFor(std::string_view typed, const GameSettings& settings) {
  if (typed.empty()) return kNewMapActionCount;
  for (size_t action = 0; action < settings.newMapCodes.size(); ++action) {
    if (settings.newMapCodes[action] == typed) return static_cast<int>(action);
  }
  return kNewMapActionCount;
}

int ResetActionFor(int32_t typed, const GameSettings& settings) {
  uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(typed) & 0xFFFFu);
  for (size_t action = 0; action < settings.resetCodes.size(); ++action) {
    if (settings.resetCodes[action] == low) return static_cast<int>(action);
  }
  return kResetActionCount;
}
