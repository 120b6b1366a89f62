// The trap editor: the 50 traps of TRAPS.DAT, each read before it is shown
// and written back after every key.
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "editor/editing.h"
#include "editor/editors.h"
#include "editor/field_lines.h"

namespace {

constexpr int kFirstTrap = 1;
constexpr int kLastTrap = kTrapRecords;

constexpr FieldLine<TrapRecord> kTrapLines[] = {
    {'1', "^C9(^CE1^C9)Trap Name:  ^CE"_c, "^C9Enter Trap Name:  ^CE"_c, &kTrapLayout["name"]},
    {'2', "^C9(^CE2^C9)Trap Damage:  ^CE"_c, "^C9Enter Trap Damage:  ^CE"_c, &kTrapLayout["damage"]},
    {'3', "^C9(^CE3^C9)Chance of Setting off %/100:  ^CE"_c, "^C9Enter Chance of Setting off:  ^CE"_c,
     &kTrapLayout["chance"]},
    {'4', "^C9(^CE4^C9)Room of Trap Locate:  ^CE"_c, "^C9Enter room trap is in:  ^CE"_c, &kTrapLayout["room"]},
};

}  // namespace

void TrapEditor() {
  int t = kFirstTrap;
  for (;;) {
    ReadTrap(t, ed.currentTrap);
    SendLine("^CETrap #^C9"_c + FormatNumber(t));
    SendLine("^C9Kestrelby, Trap Editor"_c);
    ShowFieldLines<TrapRecord>(kTrapLines, ed.currentTrap);
    SendLine("^C9(^CE]^C9)Move up 1 Trap"_c);
    SendLine("^C9(^CE[^C9)Move down 1 Trap"_c);
    SendLine("^C9(^CEQ^C9)uit Trap Editor"_c);
    NewLine();
    char key = AnswerKey("^C9Command [^CE1, 2, 3, 4, ], [, Q^C9]:  ^CE"_c, "1234][Q");
    AskFieldLines<TrapRecord>(kTrapLines, key, ed.currentTrap);
    // Back to the trap it was read from, before ] or [ picks the next.
    WriteTrap(t, ed.currentTrap);
    if (key == ']' && t < kLastTrap) ++t;
    if (key == '[' && t > kFirstTrap) --t;
    if (key == 'Q') return;
  }
}
