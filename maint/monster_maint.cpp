// monster_maint: brings every killed monster back to life where it fell.
// Run unattended between game days; it talks only to the local screen.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "data/record_files.h"
#include "door/base/command_line.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "door/session/game_lock.h"
#include "door/session/runtime.h"

namespace {

// Records are changed in place; only hitPoints is ever written.
using Field = ::Field<MonsterRecord>;
constexpr const Field& kName = kMonsterLayout["name"];
constexpr const Field& kHitPoints = kMonsterLayout["hitPoints"];
constexpr const Field& kMaxHitPoints = kMonsterLayout["maxHitPoints"];

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Brings every killed monster of the game directory that is the current directory back to\nlife where it fell. Run it from the board's nightly event.", "monster_maint"};
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  DoorStart();
  // A visit or the editor may be running; wait for it to end.
  WaitForGameLock("monster_maint");
  LocalLine("Excecuting Monster Maintenance....");

  std::vector<uint8_t> monsters(kMonsterRecordSize * kMonsterSlots);
  ReadRecords(kMonstersFile, kMonsterRecordSize, 0, kMonsterSlots, monsters);

  for (int slot = 0; slot < kMonsterSlots; ++slot) {
    auto record = std::span<uint8_t>(monsters).subspan(kMonsterRecordSize * static_cast<size_t>(slot),
                                                      kMonsterRecordSize);
    std::string name = StoredText(record, kName);
    if (name.empty() || StoredNumber(record, kHitPoints) >= 1) continue;
    LocalLine("");
    StoreNumber(record, kHitPoints, StoredNumber(record, kMaxHitPoints));
    LocalLine("Reviving " + name);
  }

  LocalLine("");
  LocalLine("Updating Monster Info....");
  AppendFileTail(kMonstersFile, monsters);  // records past the game's count stay
  ReplaceFile(kMonstersFile, monsters);
  LocalLine("Maintenance Complete!");
  EndProgram(0);
}
