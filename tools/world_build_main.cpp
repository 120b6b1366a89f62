// world_build: a text world (TOML files, screens, NPC keyword files) to a game
// directory of data files. Nothing is written unless the whole world is sound.
#include <filesystem>
#include <algorithm>
#include <iostream>

#include "door/base/command_line.h"
#include "door/session/game_lock.h"
#include "game/settings.h"
#include "tools/world_text.h"

namespace fs = std::filesystem;

namespace {

// Copies every file of world/<sub> into the game directory's top level.
bool AddPlainFiles(const fs::path& dir, std::map<std::string, std::string>& out, std::vector<std::string>& errors) {
  // A directory that does not exist is no fault: it adds nothing, so a world without screens or
  // talk files still builds.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return true;
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) paths.push_back(e.path());
  // Directory order can differ between systems. Sorting keeps the order of the messages, and the
  // file at which a clash stops the loop, the same on each.
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    std::string name = p.filename().string();
    std::string lower = LowerFileName(name);
    // When main calls this, `out` already holds the data files, and for the talk files the screens
    // too, so a clash with either is found. Case is folded on both sides: a screen called
    // rooms.dat is refused because ROOMS.DAT is there.
    for (const auto& [have, bytes] : out) {
      if (LowerFileName(have) == lower) {
        errors.push_back(p.string() + ": a game file named " + have + " is already given");
        return false;
      }
    }
    // Twelve is eight characters, a dot and three more, so mmenuv20.ans just fits. This entry does
    // not stop the copy, and its ": warning: " keeps main from counting it as a failure.
    if (name.size() > 12) errors.push_back(p.string() + ": warning: longer than a DOS file name (12 characters)");
    std::string bytes;
    if (!ReadFileInto(p, bytes, errors)) return false;
    out[name] = std::move(bytes);
  }
  return true;
}

// What the world holds, as the sysop counts it.
std::string Contents(const GameWorld& world) {
  auto count = [](const auto& records, auto used) {
    return std::to_string(std::count_if(records.begin(), records.end(), used));
  };
  auto named = [](const auto& r) { return !r.name.empty(); };
  // Items are weapons and armors together; the two backup tables are left out so that nothing is
  // counted twice.
  size_t items = static_cast<size_t>(std::count_if(world.weapons.begin(), world.weapons.end(), named) +
                                     std::count_if(world.armors.begin(), world.armors.end(), named));
  // A room counts once it differs from a default record, even when it has no name. The other kinds
  // count only records with a name.
  return count(world.rooms, [](const RoomRecord& r) { return !(r == RoomRecord{}); }) + " rooms, " +
         count(world.monsters, named) + " monsters, " + std::to_string(items) + " items, " +
         count(world.traps, named) + " traps";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Builds a game directory from a text world: every *.toml file of WORLD_DIR gives the data files\n"
      "(ROOMS.DAT, EXTENDED.DAT, monsters.dat, NPCS.DAT, OPTIONS.DAT, weapons.dat, allarmor.dat,\n"
      "weapback.dat, armrback.dat, TRAPS.DAT, MSGS.DAT, users.dat, DAILYNWZ.V20) with the record\n"
      "counts the programs expect; the files of WORLD_DIR/screens and WORLD_DIR/talk (text screens\n"
      "and NPC keyword files) are copied beside them. On any fault the faults are listed as\n"
      "file:line: what is wrong, and nothing is written.",
      "world_build"};
  std::string worldDir, gameDir;
  bool check = false, settings = false;
  app.add_option("WORLD_DIR", worldDir, "directory of the text world")->required();
  // Not marked required, because --check works without it; the test after parsing asks for it in
  // the other case.
  app.add_option("GAME_DIR", gameDir, "game directory to write (created when missing)");
  app.add_flag("--check", check, "only check the text world; write nothing");
  app.add_flag("--settings", settings,
               "also write door_game's settings file (door_game.toml, mode 600) when GAME_DIR has none");
  // A result of 0 or more is the exit code and ends the run here, as after --help. Only a negative
  // one goes on.
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  if (!check && gameDir.empty()) return UsageError(app, "GAME_DIR is required (or --check)");

  std::vector<std::string> errors;
  WorldText text;
  GameWorld world;
  std::map<std::string, std::string> where;
  // The text is turned into records only when every file was read. `where` keeps the place of each
  // record for the warnings below.
  if (ReadWorldTextDir(worldDir, text, errors)) TextToWorld(text, world, errors, &where);
  std::map<std::string, std::string> files;
  if (errors.empty()) {
    // Assigning loses nothing, since `errors` is empty in this branch. The data files must go into
    // `files` before the plain ones, whose clash test looks at what is already there.
    errors = WorldWarnings(world, where);
    files = GameFiles(world);
    AddPlainFiles(fs::path(worldDir) / "screens", files, errors);
    AddPlainFiles(fs::path(worldDir) / "talk", files, errors);
  }
  bool failed = false;
  for (const auto& e : errors) {
    std::cerr << e << "\n";
    // Faults and warnings share one list, told apart by this marker. "x.ans: cannot be read" fails
    // the build, while a warning is printed and the build goes on.
    if (e.find(": warning: ") == std::string::npos) failed = true;
  }
  if (failed) {
    std::cerr << "world_build: nothing written\n";
    return 1;
  }
  // Comes after the plain files were gathered, so --check also reports clashes and unreadable
  // screens. GAME_DIR and --settings have no effect with it.
  if (check) {
    std::cout << "world_build: " << worldDir << " is ok: " << Contents(world) << "\n";
    return 0;
  }
  std::error_code dirError;
  // Into a game in use only once its visit or maintenance run has ended;
  // a save there cut short is finished (or dropped) then.
  if (fs::is_directory(gameDir, dirError)) WaitForGameLock("world_build", gameDir);
  // An existing settings file is left alone, so building again over a game keeps its codes.
  bool newSettings = settings && !fs::exists(fs::path(gameDir) / kSettingsFile);
  // A new installation gets codes of its own: the built-in ones are known
  // to everyone who has read the game's documentation.
  GameSettings installed = FreshInstallSettings();
  if (newSettings) files[kSettingsFile] = SettingsFileText(installed);
  std::string error;
  std::set<std::string> privateFiles;
  // Must be the same string as the key in `files`, because InstallFiles matches private names
  // against those keys.
  if (newSettings) privateFiles.insert(kSettingsFile);
  if (!InstallFiles(gameDir, files, error, privateFiles)) {
    std::cerr << error << "\nworld_build: nothing written\n";
    return 1;
  }
  std::cout << "world_build: built " << gameDir << ": " << Contents(world) << ", " << files.size()
            << " files\n";
  if (newSettings) {
    // The summary comes from the same `installed` object that was written, so the codes shown are
    // those in the file.
    std::cout << "world_build: wrote " << (fs::path(gameDir) / kSettingsFile).string()
              << " (mode 600) with new codes, kept in that file (readable by this account only):\n"
              << CodesSummary(installed);
  }
  return 0;
}
