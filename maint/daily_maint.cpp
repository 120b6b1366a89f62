// daily_maint: starts a new game day. Run unattended from the BBS's nightly
// event in the game directory; it talks only to the local screen.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "data/record_files.h"
#include "data/small_files.h"
#include "door/base/command_line.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/io/output.h"
#include "door/line/serial.h"
#include "door/session/files.h"
#include "door/session/game_lock.h"
#include "door/session/runtime.h"
#include "door/session/saving_moment.h"

namespace {

constexpr int16_t kDailyTurns = 150;

// Used slots are changed in place, field by field, so that every byte the
// day does not touch stays as it was.
using Field = ::Field<CharacterRecord>;
constexpr const Field& kBbsAlias = kCharacterLayout["bbsAlias"];
constexpr const Field& kCondition = kCharacterLayout["condition"];
constexpr const Field& kExperience = kCharacterLayout["experience"];
constexpr const Field& kHitPoints = kCharacterLayout["hitPoints"];
constexpr const Field& kMaxHitPoints = kCharacterLayout["maxHitPoints"];
constexpr const Field& kJailDays = kCharacterLayout["jailDays"];
constexpr const Field& kTurnsLeft = kCharacterLayout["turnsLeft"];
constexpr const Field& kSpellPoints = kCharacterLayout["spellPoints"];
constexpr const Field& kMaxSpellPoints = kCharacterLayout["maxSpellPoints"];
constexpr const Field& kLevel = kCharacterLayout["level"];

void StartNewDay(std::span<uint8_t> r) {
  StoreNumber(r, kTurnsLeft, kDailyTurns);
  StoreText(r, kCondition, "");
  if (StoredNumber(r, kLevel) == 0) StoreNumber(r, kLevel, 1);
  long long experience = StoredNumber(r, kExperience);
  if (StoredNumber(r, kHitPoints) < 1 && experience > 1) {
    // A character dead at the end of the day comes back a sixth poorer.
    StoreNumber(r, kExperience, experience - experience / 6);
    LocalLine("Changing Experience for " + StoredText(r, kBbsAlias));
  }
  long long jailDays = StoredNumber(r, kJailDays);
  if (jailDays > 0) StoreNumber(r, kJailDays, jailDays - 1);
  StoreNumber(r, kSpellPoints, StoredNumber(r, kMaxSpellPoints));
  StoreNumber(r, kHitPoints, StoredNumber(r, kMaxHitPoints));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Starts a new game day in the game directory that is the current directory: the day's news\nstarted fresh, every character's turns, hit points and spell points restored, the dead brought\nback a sixth of their experience poorer. Run it from the board's nightly event.", "daily_maint"};
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  SerialStart();
  DoorStart();
  // A visit or the editor may be running; wait for it to end.
  WaitForGameLock("daily_maint");
  LocalLine("Kestrelby, Beyond Varnok");
  LocalLine("The Land of Varnok v2.0");
  LocalLine("");
  LocalLine("Daily Maintenance Now Running!");

  // users.dat is read before anything is written, so a missing or short
  // file stops the run with both files as they were.
  std::vector<uint8_t> users(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, users);

  // The fresh news and the new day of every character are one save.
  BeginSavingMoment();
  StartFreshNews();

  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    auto record = std::span<uint8_t>(users).subspan(kCharacterRecordSize * static_cast<size_t>(slot),
                                                   kCharacterRecordSize);
    if (!StoredText(record, kBbsAlias).empty()) StartNewDay(record);
  }
  AppendFileTail(kUsersFile, users);  // slots past the 25th stay
  ReplaceFile(kUsersFile, users);
  CommitSavingMoment();

  LocalLine("MAINTENANCE COMPLETE!");
  EndProgram(0);
}
