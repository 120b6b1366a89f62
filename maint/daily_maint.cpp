// daily_maint: starts a new game day. Run unattended from the BBS's nightly
// event in the game directory; it talks only to the local screen.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "data/character.h"
#include "data/small_files.h"
#include "door/game_lock.h"
#include "door/files.h"
#include "door/output.h"
#include "door/runtime.h"
#include "door/serial.h"

namespace {

constexpr int16_t kDailyTurns = 150;

// Field offsets in a users.dat record. Used slots are changed in place so
// that every byte the day does not touch stays as it was.
constexpr size_t kBbsAlias = 0;
constexpr size_t kCondition = 130;
constexpr size_t kExperience = 182;
constexpr size_t kHitPoints = 198;
constexpr size_t kMaxHitPoints = 200;
constexpr size_t kJailDays = 202;
constexpr size_t kTurnsLeft = 218;
constexpr size_t kSpellPoints = 224;
constexpr size_t kMaxSpellPoints = 232;
constexpr size_t kLevel = 238;

void StartNewDay(std::span<uint8_t> r) {
  PutI16(r, kTurnsLeft, kDailyTurns);
  PutShortStr(r, kCondition, 25, "");
  if (GetI16(r, kLevel) == 0) PutI16(r, kLevel, 1);
  int experience = GetI16(r, kExperience);
  if (GetI16(r, kHitPoints) < 1 && experience > 1) {
    // A character dead at the end of the day comes back a sixth poorer.
    PutI16(r, kExperience, Sat16(experience - experience / 6));
    LocalLine("Changing Experience for " + GetShortStr(r, kBbsAlias, 25));
  }
  int jailDays = GetI16(r, kJailDays);
  if (jailDays > 0) PutI16(r, kJailDays, Sat16(jailDays - 1));
  PutI16(r, kSpellPoints, GetI16(r, kMaxSpellPoints));
  PutI16(r, kHitPoints, GetI16(r, kMaxHitPoints));
}

}  // namespace

int main() {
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

  StartFreshNews();

  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    auto record = std::span<uint8_t>(users).subspan(kCharacterRecordSize * static_cast<size_t>(slot),
                                                   kCharacterRecordSize);
    if (!GetShortStr(record, kBbsAlias, 25).empty()) StartNewDay(record);
  }
  ReplaceFile(kUsersFile, users);

  LocalLine("MAINTENANCE COMPLETE!");
  EndProgram(0);
}
