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
#include <random>
#include <set>
#include <iterator>

#include <toml++/toml.h>

#include "data/toml_guard.h"
#include "door/base/cp437.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/base/text.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "door/session/runtime.h"

// Holds the built-in defaults until ReadSettingsFile has parsed a whole file without a fault.
GameSettings gSettings;

namespace {

// Longest alias the drop file can give (line 2 is cut to 30 characters).
constexpr size_t kMaxAliasLength = 30;

// toml++ counts lines from 1, so the number matches what an editor shows.
std::string Where(const toml::source_region& region) {
  return "line " + std::to_string(region.begin.line);
}

// Returns an empty string or the first fault found. Values go into `out` as they are read, so
// after a fault it may be half changed; callers must then drop it.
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
    // The search ran past the last key, so the name is neither alias nor an action.
    if (action == kResetCodeKeys.size())
      return Where(key.source()) + ": unknown setting reset." + name;
    const auto* number = value.as_integer();
    // The upper limit keeps the cast below exact: 65536 would become 0. It also matches
    // ResetActionFor, which compares 16 bits.
    if (number == nullptr || number->get() < 1 || number->get() > 65535)
      return Where(value.source()) + ": reset." + name + " must be a whole number from 1 to 65535";
    out.resetCodes[action] = static_cast<uint16_t>(number->get());
  }
  // The check runs after the loop, over file values and remaining defaults together. With only
  // clear_traps = 418 in the file, the set takes 418 from restore_catalogues and then 5107, and
  // refuses the second 418, so the fault names clear_traps.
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
    // A value that is not a text becomes an empty code, which the length test then refuses with
    // the same message.
    std::string code = text == nullptr ? std::string() : text->get();
    bool fits = !code.empty() && code.size() <= kNewMapCodeLength;
    for (char& c : code) {
      // Bytes from 128 up fail whether char is signed or not: they are either negative or above
      // '~'.
      if (c <= ' ' || c > '~') fits = false;
      // Stored in upper case because NewMapActionFor compares exactly.
      c = UpperAscii(c);
    }
    if (!fits)
      return Where(value.source()) + ": new_map." + name +
             " must be a text in quotes of 1 to 4 letters, digits or signs";
    out.newMapCodes[action] = code;
  }
  std::set<std::string> seen;
  for (size_t action = 0; action < out.newMapCodes.size(); ++action) {
    // Codes differing only in case count as equal here. With just rooms = "kqrt" in the file, the
    // code becomes KQRT and clashes with the default of monsters, so the fault names monsters
    // although the file never mentions it.
    if (!seen.insert(out.newMapCodes[action]).second)
      return std::string("new_map.") + kNewMapCodeKeys[action] + " uses the same code as another action (" +
             out.newMapCodes[action] + ")";
  }
  return "";
}

std::string ParseBoardTable(const toml::table& board, GameSettings& out) {
  for (const auto& [key, value] : board) {
    std::string name(key.str());
    if (name == "log_file") {
      const auto* text = value.as_string();
      bool fits = text != nullptr;
      // A control byte in a path is a typing slip, and a NUL would cut it.
      if (fits) {
        // The cast lets bytes from 128 up pass where char is signed, so a path may hold non-ASCII
        // letters. An empty path skips the loop and is accepted, meaning no log.
        for (char c : text->get()) fits = fits && static_cast<unsigned char>(c) >= ' ' && c != 127;
      }
      if (!fits) return Where(value.source()) + ": board.log_file must be a file's path in quotes, or \"\"";
      out.boardLogFile = text->get();
      continue;
    }
    if (name != "sysop_level") return Where(key.source()) + ": unknown setting board." + name;
    const auto* number = value.as_integer();
    // Unlike the reset codes, 0 is allowed here.
    if (number == nullptr || number->get() < 0 || number->get() > 65535)
      return Where(value.source()) + ": board.sysop_level must be a whole number from 0 to 65535";
    out.sysopLevel = static_cast<int>(number->get());
  }
  return "";
}

std::string ParseCallerTable(const toml::table& caller, GameSettings& out) {
  for (const auto& [key, value] : caller) {
    std::string name(key.str());
    if (name == "time_limit") {
      const auto* flag = value.as_boolean();
      if (flag == nullptr) return Where(value.source()) + ": caller.time_limit must be true or false";
      out.callerTimeLimit = flag->get();
      continue;
    }
    if (name != "charset") return Where(key.source()) + ": unknown setting caller." + name;
    const auto* text = value.as_string();
    // Lower-casing first lets "UTF-8" pass as well; a value that is not a text turns empty and
    // fails the test below.
    std::string charset = text == nullptr ? std::string() : LowerAscii(text->get());
    if (charset != "cp437" && charset != "utf-8")
      return Where(value.source()) + ": caller.charset must be \"cp437\" or \"utf-8\"";
    out.callerUtf8 = charset == "utf-8";
  }
  return "";
}

std::string ParseNodesTable(const toml::table& nodes, GameSettings& out) {
  for (const auto& [key, value] : nodes) {
    std::string name(key.str());
    if (name != "shared") return Where(key.source()) + ": unknown setting nodes." + name;
    const auto* flag = value.as_boolean();
    if (flag == nullptr) return Where(value.source()) + ": nodes.shared must be true or false";
    out.sharedPlay = flag->get();
  }
  return "";
}

}  // namespace

std::string ParseSettings(std::string_view text, GameSettings& out) {
  // Starting from the defaults means a key left out of the file keeps its built-in value, even if
  // `out` held something else before.
  out = GameSettings{};
  toml::table root;
  int badLine = 0;
  // A nonzero badLine is the line of a byte the parser must not be given, so this check comes
  // before toml::parse.
  std::string ascii = TomlAsAscii(text, badLine);
  if (badLine != 0) return "line " + std::to_string(badLine) + ": " + kByteOutsideStringsText;
  try {
    // A syntax error arrives as an exception and is turned into a returned text, so callers have
    // one kind of fault to handle.
    root = toml::parse(ascii, std::string_view(kSettingsFile));
  } catch (const toml::parse_error& err) {
    return Where(err.source()) + ": " + std::string(err.description());
  }
  // Each table fills its own fields, so their order in the file does not matter. The first fault
  // ends the parse.
  for (const auto& [key, value] : root) {
    std::string name(key.str());
    // The choice below falls through to ParseBoardTable for the last name. A table added to this
    // test needs its own branch there too.
    if (name != "reset" && name != "new_map" && name != "board" && name != "caller" && name != "nodes")
      return Where(key.source()) + ": unknown setting " + name;
    const auto* table = value.as_table();
    if (table == nullptr) return Where(value.source()) + ": " + name + " must be a table ([" + name + "])";
    std::string fault = name == "reset"     ? ParseResetTable(*table, out)
                        : name == "new_map" ? ParseNewMapTable(*table, out)
                        : name == "caller"  ? ParseCallerTable(*table, out)
                        : name == "nodes"   ? ParseNodesTable(*table, out)
                                            : ParseBoardTable(*table, out);
    if (!fault.empty()) return fault;
  }
  return "";
}

namespace {

void ReadSettingsFile() {
  gSettings = GameSettings{};
  // The board's own Linux file, under its one name: a name in another case
  // would be searched for in every visit by listing the game directory.
  std::string path = kSettingsFile;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // Only a file that does not exist counts as no file. Other errors, such as a directory that
    // may not be searched, stop the program instead of quietly bringing back the default codes.
    if (errno == ENOENT) return;  // no file: the built-in defaults
    LocalLine(path + ": cannot be read: " + std::strerror(errno));
    EndProgram(1);
  }
  // Opening a directory or a pipe could fail oddly or wait, so anything but a plain file is
  // refused before the open.
  if (!S_ISREG(st.st_mode)) {
    LocalLine(path + ": cannot be read: not a plain file");
    EndProgram(1);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    LocalLine(path + ": cannot be opened: " + std::strerror(errno));
    EndProgram(1);
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    LocalLine(path + ": cannot be read");
    EndProgram(1);
  }
  // Only a warning: the file is still used. Mode 640 or 604 brings it up, 600 does not.
  if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
    LocalLine("Warning: " + path + " can be read by group or others; it holds the secret codes (chmod 600 " +
              path + ")");
  // Parsed into a local copy so that gSettings never holds a half-read file.
  GameSettings parsed;
  std::string fault = ParseSettings(text, parsed);
  if (!fault.empty()) {
    LocalLine(path + ": " + fault);
    EndProgram(1);
  }
  gSettings = parsed;
}

}  // namespace

// Runs the full parse but prints nothing and leaves gSettings alone. A fault in any table gives
// false, so shared = true has no effect while, say, [board] holds an unknown key.
bool SharedPlaySetting() {
  struct stat st {};
  if (stat(kSettingsFile, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(kSettingsFile, std::ios::binary);
  if (!in.is_open()) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GameSettings parsed;
  return !in.bad() && ParseSettings(text, parsed).empty() && parsed.sharedPlay;
}

void LoadSettings() {
  ReadSettingsFile();
  // Must follow the reading, which fills in callerUtf8.
  ChooseCallerCharset(gSettings.callerUtf8);
}

int NewMapActionFor(std::string_view typed, const GameSettings& settings) {
  // Without this test an empty code in `settings` would match a prompt left blank.
  if (typed.empty()) return kNewMapActionCount;
  for (size_t action = 0; action < settings.newMapCodes.size(); ++action) {
    // An exact comparison, so the caller must pass upper case: "kqrt" does not match "KQRT".
    if (settings.newMapCodes[action] == typed) return static_cast<int>(action);
  }
  return kNewMapActionCount;
}

int ResetActionFor(int32_t typed, const GameSettings& settings) {
  // Going through uint32_t makes negative numbers wrap in a defined way. With the default codes
  // 418, 65954 (65536 + 418) and -65118 (418 - 65536) all give 418 and so action 0. A typed 0 or
  // 65536 gives 0, which ParseSettings never accepts as a code.
  uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(typed) & 0xFFFFu);
  for (size_t action = 0; action < settings.resetCodes.size(); ++action) {
    if (settings.resetCodes[action] == low) return static_cast<int>(action);
  }
  return kResetActionCount;
}

namespace {

// The line `key = value  # comment` with the value replaced, the comment kept
// at its column where the new value leaves room.
std::string WithValue(const std::string& line, const std::string& value) {
  // The line must contain " = "; SettingsFileText checks that before it calls.
  size_t equals = line.find(" = ");
  // The first '#' after the equals sign is taken as the comment's start, so no default value in
  // kDefaultSettingsText may contain one.
  size_t hash = line.find('#', equals);
  std::string out = line.substr(0, equals + 3) + value;
  if (hash != std::string::npos) {
    // For clear_traps the comment starts at column 28, counted from 0. With the new value 65000
    // the text is 19 characters long, so 9 blanks are added and the comment stays put. Text of 27
    // characters or more gets a single blank, which moves the comment only if the text is longer
    // than 27.
    if (out.size() + 1 < hash) out.append(hash - out.size(), ' ');
    else out += ' ';
    out += line.substr(hash);
  }
  return out;
}

// A TOML basic string: quotes and backslashes escaped, as a path may hold them.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Without the added backslash a quote in the text would end the string early when the file is
    // read back.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Walks the default text line by line and replaces only the values, so comments, blank lines and
// order come out unchanged. A key with no branch here is written with its default whatever
// `settings` holds, so a new setting needs a line in this loop as well as in the parser.
std::string SettingsFileText(const GameSettings& settings) {
  std::string out;
  std::string table;
  for (const std::string& line : SplitLines(kDefaultSettingsText)) {
    std::string written = line;
    if (!line.empty() && line[0] == '[') {
      // Remembers the table for the keys that follow. In "[new_map]" the bracket is at 8, so 7
      // characters from position 1 give "new_map".
      table = line.substr(1, line.find(']') - 1);
    } else if (!line.empty() && line[0] != '#' && line.find(" = ") != std::string::npos) {
      std::string key = line.substr(0, line.find(" = "));
      if (table == "reset" && key == "alias") written = WithValue(line, Quoted(settings.resetAlias));
      for (size_t a = 0; a < kResetCodeKeys.size(); ++a) {
        if (table == "reset" && key == kResetCodeKeys[a])
          written = WithValue(line, std::to_string(settings.resetCodes[a]));
      }
      for (size_t a = 0; a < kNewMapCodeKeys.size(); ++a) {
        if (table == "new_map" && key == kNewMapCodeKeys[a]) written = WithValue(line, Quoted(settings.newMapCodes[a]));
      }
      if (table == "board" && key == "sysop_level") written = WithValue(line, std::to_string(settings.sysopLevel));
      if (table == "board" && key == "log_file") written = WithValue(line, Quoted(settings.boardLogFile));
      if (table == "nodes" && key == "shared") written = WithValue(line, settings.sharedPlay ? "true" : "false");
      if (table == "caller" && key == "charset") written = WithValue(line, Quoted(settings.callerUtf8 ? "utf-8" : "cp437"));
      if (table == "caller" && key == "time_limit") written = WithValue(line, settings.callerTimeLimit ? "true" : "false");
    }
    out += written + "\n";
  }
  return out;
}

GameSettings FreshInstallSettings() {
  const GameSettings defaults;
  GameSettings fresh;
  fresh.resetAlias.clear();
  std::random_device source;
  // Starting the set with the defaults means one loop rules out both a built-in code and a repeat
  // among the new ones, which ParseSettings would refuse.
  std::set<uint16_t> usedCodes(defaults.resetCodes.begin(), defaults.resetCodes.end());
  for (uint16_t& code : fresh.resetCodes) {
    std::uniform_int_distribution<int> draw(1, 65535);
    do {
      // insert reports false for a code already in the set, and the draw is then repeated. The
      // range is the one ParseResetTable accepts.
      code = static_cast<uint16_t>(draw(source));
    } while (!usedCodes.insert(code).second);
  }
  // Upper case and digits only, so a code passes ParseNewMapTable unchanged and needs no escaping
  // in the file.
  static constexpr std::string_view kSigns = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::set<std::string> usedTexts(defaults.newMapCodes.begin(), defaults.newMapCodes.end());
  for (std::string& code : fresh.newMapCodes) {
    std::uniform_int_distribution<size_t> draw(0, kSigns.size() - 1);
    do {
      // Cleared on every try; otherwise a repeated draw would add to the refused code and grow
      // past four characters.
      code.clear();
      for (size_t i = 0; i < kNewMapCodeLength; ++i) code += kSigns[draw(source)];
    } while (!usedTexts.insert(code).second);
  }
  return fresh;
}

// Returns the codes in clear text, so it should go only where the sysop alone can read it. Pairs
// are joined by commas, as in "restore_catalogues 418, clear_messages 5107".
std::string CodesSummary(const GameSettings& settings) {
  std::string out = "  door_game's reset prompt (the sysop only):";
  for (size_t a = 0; a < kResetCodeKeys.size(); ++a)
    out += std::string(a == 0 ? " " : ", ") + kResetCodeKeys[a] + " " + std::to_string(settings.resetCodes[a]);
  out += "\n  world_editor's new-map prompt:";
  for (size_t a = 0; a < kNewMapCodeKeys.size(); ++a)
    out += std::string(a == 0 ? " " : ", ") + kNewMapCodeKeys[a] + " " + settings.newMapCodes[a];
  return out + "\n";
}
