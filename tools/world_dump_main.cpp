// world_dump: a game directory back to its text world, for a sysop to read,
// edit, diff and keep under version control.
#include <filesystem>
#include <iostream>
#include <set>

#include "door/base/command_line.h"
#include "tools/world_text.h"

namespace fs = std::filesystem;

namespace {

// Copies the named files of the game directory (matched ignoring case) into
// world/<sub>, under the spelling found on disk.
bool AddCopies(const fs::path& gameDir, const std::set<std::string>& names, const std::string& sub,
               std::map<std::string, std::string>& out, std::vector<std::string>& errors) {
  // Both sides are folded to lower case before they are compared. With login.gen wanted, a
  // LOGIN.GEN on disk matches and goes out as screens/LOGIN.GEN.
  std::set<std::string> wanted;
  for (const auto& n : names) wanted.insert(LowerFileName(n));
  std::error_code ec;
  // The loop goes over the directory, not over the names, so a wanted file that is not there is
  // passed over without a message.
  for (const auto& e : fs::directory_iterator(gameDir, ec)) {
    if (!e.is_regular_file() || !wanted.count(LowerFileName(e.path().filename().string()))) continue;
    std::string bytes;
    if (!ReadFileInto(e.path(), bytes, errors)) return false;
    // The key is a path relative to the world directory; InstallFiles makes the subdirectory from
    // it.
    out[sub + "/" + e.path().filename().string()] = std::move(bytes);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Writes the text world of a game directory: its data files as TOML files (rooms.toml,\n"
      "creatures.toml, items.toml, traps.toml, board.toml, players.toml) holding only what differs\n"
      "from an empty world, its text screens into WORLD_DIR/screens and the NPC keyword files into\n"
      "WORLD_DIR/talk. world_build turns the result back into the same bytes.",
      "world_dump"};
  std::string gameDir, worldDir;
  app.add_option("GAME_DIR", gameDir, "game directory to read")->required();
  app.add_option("WORLD_DIR", worldDir, "directory to write the text world into (created when missing)")
      ->required();
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;

  std::vector<std::string> errors, notes;
  GameWorld world;
  std::map<std::string, std::string> files;
  // Everything is gathered in `files` first, and the disk is written only after the error test
  // below.
  if (ReadGameDir(gameDir, world, errors, notes)) {
    for (auto& [name, text] : WorldToText(world)) files[name] = std::move(text);
    std::set<std::string> screens(ScreenFileNames().begin(), ScreenFileNames().end());
    std::set<std::string> talk;
    // A set, so a keyword file shared by several NPCs is listed once. Empty names are unused slots
    // and are skipped.
    for (const auto& npc : world.npcs)
      for (const auto& f : npc.keywordFiles)
        if (!f.empty()) talk.insert(f);
    // The results can be ignored: a failed read has added to `errors`, which is tested before
    // anything is written.
    AddCopies(gameDir, screens, "screens", files, errors);
    AddCopies(gameDir, talk, "talk", files, errors);
  }
  // Notes, such as a missing data file replaced by defaults, are shown but do not stop the dump.
  // Only entries in `errors` do.
  for (const auto& n : notes) std::cerr << n << "\n";
  if (!errors.empty()) {
    for (const auto& e : errors) std::cerr << e << "\n";
    std::cerr << "world_dump: nothing written\n";
    return 1;
  }
  std::string error;
  if (!InstallFiles(worldDir, files, error)) {
    std::cerr << error << "\nworld_dump: nothing written\n";
    return 1;
  }
  return 0;
}
