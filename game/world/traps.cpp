#include "game/world/traps.h"

#include "data/bytes.h"
#include "data/small_files.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/output.h"
#include "game/session.h"

void CheckRoomTrap(int room) {
  if (room < 1) return;  // blanked traps keep room 0
  int trap = 0;
  for (int i = 1; i <= kTrapRecords; ++i) {
    if (gs.trapRoom[i] == room) {
      trap = i;
      break;
    }
  }
  if (trap == 0) return;

  const int roll = RandomBelow(100) + 1;
  ReadTrap(trap, gs.currentTrap);
  if (roll > gs.currentTrap.chance) return;

  SendLine("^C4You suddenly run into a ^CF"_c + gs.currentTrap.name + "^C4 !"_c);
  const int damage = gs.currentTrap.damage <= 0 ? 1 : RandomBelow(gs.currentTrap.damage) + 1;
  SendLine("^CFYou take ^C4"_c + FormatNumber(damage) + "^CF damage!"_c);
  gs.character.hitPoints = Sat16(static_cast<long long>(gs.character.hitPoints) - damage);

  // The trap is sprung for good; trapRoom keeps pointing at the blank
  // record until the next visit rebuilds it.
  gs.currentTrap = TrapRecord{};
  WriteTrap(trap, gs.currentTrap);
}
