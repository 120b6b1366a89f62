// The trap editor: the 50 traps of TRAPS.DAT, each read before it is shown
// and written back after every key.
#include <string>

#include "door/color_text.h"
#include "door/input.h"
#include "door/output.h"
#include "editor/editor.h"

namespace {

constexpr int kFirstTrap = 1;
constexpr int kLastTrap = kTrapRecords;

void ShowTrap(int t) {
  const TrapRecord& trap = ed.currentTrap;
  SendLine("^CETrap #^C9"_c + FormatNumber(t));
  SendLine("^C9Kestrelby, Trap Editor"_c);
  SendLine("^C9(^CE1^C9)Trap Name:  ^CE"_c + trap.name);
  SendLine("^C9(^CE2^C9)Trap Damage:  ^CE"_c + FormatNumber(trap.damage));
  SendLine("^C9(^CE3^C9)Chance of Setting off %/100:  ^CE"_c + FormatNumber(trap.chance));
  SendLine("^C9(^CE4^C9)Room of Trap Locate:  ^CE"_c + FormatNumber(trap.room));
  SendLine("^C9(^CE]^C9)Move up 1 Trap"_c);
  SendLine("^C9(^CE[^C9)Move down 1 Trap"_c);
  SendLine("^C9(^CEQ^C9)uit Trap Editor"_c);
  NewLine();
}

}  // namespace

void TrapEditor() {
  int t = kFirstTrap;
  for (;;) {
    ReadTrap(t, ed.currentTrap);
    ShowTrap(t);
    SendText("^C9Command [^CE1, 2, 3, 4, ], [, Q^C9]:  ^CE"_c);
    char key = GetKeyFrom("1234][Q");
    NewLine();
    TrapRecord& trap = ed.currentTrap;
    switch (key) {
      case '1':
        SendText("^C9Enter Trap Name:  ^CE"_c);
        trap.name = TypedText(25);
        break;
      case '2':
        SendText("^C9Enter Trap Damage:  ^CE"_c);
        trap.damage = TypedNumber();
        break;
      case '3':
        SendText("^C9Enter Chance of Setting off:  ^CE"_c);
        trap.chance = TypedNumber();
        break;
      case '4':
        SendText("^C9Enter room trap is in:  ^CE"_c);
        trap.room = TypedNumber();
        break;
      default: break;
    }
    // Back to the trap it was read from, before ] or [ picks the next.
    WriteTrap(t, trap);
    if (key == ']' && t < kLastTrap) ++t;
    if (key == '[' && t > kFirstTrap) --t;
    if (key == 'Q') return;
  }
}
