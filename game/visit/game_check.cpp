#include "game/visit/game_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/session/files.h"
#include "door/session/saving_moment.h"
#include "door/session/screen_files.h"
#include "game/session.h"
#include "game/settings.h"

namespace {

// A stop of the program (the file-error stop, a malformed settings file)
// ends the step being checked instead of the program; its message is on
// the screen already.
struct StepStopped {};
[[noreturn]] void StopStep(int) { throw StepStopped{}; }

int gStops = 0;
int gWarnings = 0;

void Warn(const std::string& text) {
  LocalLine("Warning: " + text);
  ++gWarnings;
}

void Stop(const std::string& text) {
  LocalLine(text);
  ++gStops;
}

template <typename Step>
bool Try(Step step) {
  SetEndProgramHook(StopStep);
  bool ran = true;
  try {
    step();
  } catch (const StepStopped&) {
    ++gStops;
    ran = false;
  }
  SetEndProgramHook(nullptr);
  return ran;
}

// The settings as a visit reads them, then what a sysop should mend.
void CheckSettings() {
  struct stat st {};
  if (stat(kSettingsFile, &st) != 0 && errno == ENOENT) {
    Warn(std::string(kSettingsFile) +
         " is missing: the reset and new-map prompts take the built-in codes, which anyone who read the "
         "game's documentation knows (world_build --settings writes one with codes of its own)");
    return;
  }
  // LoadSettings says so itself when group or others may read the file.
  if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) ++gWarnings;
  if (!Try(LoadSettings)) return;
  const GameSettings builtIn;
  std::vector<std::string> same;
  if (!gSettings.resetAlias.empty() && gSettings.resetAlias == builtIn.resetAlias) same.push_back("reset.alias");
  for (size_t a = 0; a < kResetCodeKeys.size(); ++a)
    if (gSettings.resetCodes[a] == builtIn.resetCodes[a]) same.push_back(std::string("reset.") + kResetCodeKeys[a]);
  for (size_t a = 0; a < kNewMapCodeKeys.size(); ++a)
    if (gSettings.newMapCodes[a] == builtIn.newMapCodes[a])
      same.push_back(std::string("new_map.") + kNewMapCodeKeys[a]);
  if (!same.empty()) {
    std::string list;
    for (const std::string& key : same) list += (list.empty() ? "" : ", ") + key;
    Warn(std::string(kSettingsFile) + ": the built-in codes are still in use: " + list);
  }
}

// Every data file in the order a visit loads it, through the same loaders.
void CheckDataFiles() {
  if (FileSizeOf(kSavingCommitFile) >= 0)
    Warn(std::string(kSavingCommitFile) + " is there: a save was cut short; the next program to start finishes it");
  if (RoomCount() < 0) {
    Stop(std::string(kRoomsFile) + " is missing");
  } else if (RoomCount() == 0) {
    Stop(std::string(kRoomsFile) + " holds no room");
  }
  Try([] { BuildExtendedIndex(gs.extendedIndex); });
  Try([] {
    std::vector<uint8_t> users(kCharacterRecordSize * kPlayerSlots);
    ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, users);
  });
  Try([] { LoadWeapons(gs.weapons); });
  Try([] { LoadMonsters(gs.monsters); });
  // NPCS.DAT and MSGS.DAT are made when missing, which a check must not do.
  if (FileSizeOf(kNpcsFile) >= 0) {
    Try([] { LoadNpcs(gs.npcs); });
  } else {
    Warn(std::string(kNpcsFile) + " is missing: the first visit makes it, with no NPC speech");
  }
  Try([] { LoadOptions(gs.monsterOptions); });
  Try([] { LoadTrapRooms(gs.trapRoom); });
  Try([] { LoadArmors(gs.armors); });
  if (FileSizeOf(kMessagesFile) >= 0) {
    Try([] {
      MessageTable messages;
      LoadMessages(messages);
    });
  } else {
    Warn(std::string(kMessagesFile) + " is missing: the first visit to the message base makes it empty");
  }
  Try([] { ReadTextLines(kNewsFile); });
}

// The opening screens are shown byte by byte and stop a visit when missing;
// the others show "NAME not found!" to the caller.
void CheckScreens() {
  for (const char* name : {"openv20.ans", "openv20.txt"})
    Try([name] { ReadFileBytes(name); });
  for (const char* name : {"PICTURE.ANS", "mmenuv20.ans", "mmenuv20.txt", "userinfo.v20", "upgrade.ans", "races.ans",
                           "KESTRL.ANS", "MYSTIC.ANS"}) {
    if (!FileExists(name)) Warn(std::string(name) + " is missing: callers are shown \"" + name + " not found!\"");
  }
}

}  // namespace

int CheckGameDirectory(const std::string& dir) {
  const std::string shown = dir.empty() ? "." : dir;
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    LocalLine("door_game --check: " + shown + ": " + std::strerror(errno));
    return 1;
  }
  gStops = 0;
  gWarnings = 0;
  CheckSettings();
  CheckDataFiles();
  CheckScreens();
  if (gStops > 0) {
    LocalLine("door_game --check: " + shown + ": a visit would not start (" + std::to_string(gStops) +
              (gStops == 1 ? " fault" : " faults") + ")");
    return 1;
  }
  LocalLine("door_game --check: " + shown + ": a visit would start" +
            (gWarnings > 0 ? " (" + std::to_string(gWarnings) + (gWarnings == 1 ? " warning)" : " warnings)") : ""));
  return 0;
}
