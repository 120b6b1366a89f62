// monster_maint: brings every killed monster back to life where it fell.
// Run unattended between game days; it talks only to the local screen.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "data/creatures.h"
#include "door/game_lock.h"
#include "door/files.h"
#include "door/output.h"
#include "door/runtime.h"

namespace {

// Field offsets in a monsters.dat record; only hitPoints is ever changed.
constexpr size_t kName = 26;
constexpr size_t kHitPoints = 118;
constexpr size_t kMaxHitPoints = 120;

}  // namespace

int main() {
  DoorStart();
  // A visit or the editor may be running; wait for it to end.
  WaitForGameLock("monster_maint");
  LocalLine("Excecuting Monster Maintenance....");

  std::vector<uint8_t> monsters(kMonsterRecordSize * kMonsterSlots);
  ReadRecords(kMonstersFile, kMonsterRecordSize, 0, kMonsterSlots, monsters);

  for (int slot = 0; slot < kMonsterSlots; ++slot) {
    auto record = std::span<uint8_t>(monsters).subspan(kMonsterRecordSize * static_cast<size_t>(slot),
                                                      kMonsterRecordSize);
    std::string name = GetShortStr(record, kName, 25);
    if (name.empty() || GetI16(record, kHitPoints) >= 1) continue;
    LocalLine("");
    PutI16(record, kHitPoints, GetI16(record, kMaxHitPoints));
    LocalLine("Reviving " + name);
  }

  LocalLine("");
  LocalLine("Updating Monster Info....");
  ReplaceFile(kMonstersFile, monsters);
  LocalLine("Maintenance Complete!");
  EndProgram(0);
}
