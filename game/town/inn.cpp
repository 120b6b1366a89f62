// The inn and the player's defaults.
#include "game/town/inn.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/session.h"
#include "game/visit/character_creation.h"

namespace {

constexpr int kRestPrice = 10;
constexpr int kRestTurns = 10;

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

void SendLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) SendLine(line);
}

}  // namespace

void Inn(int& visitRoom, int& visitTurns) {
  for (;;) {
    SendLines({"^C9Welcome to Kestrelby INN!"_c, "^C9How can we help you?"_c,
               "^C9(^CFD^C9)^CFefaults"_c,
               "^C9(^CFR^C9)^CFest for a while (10 gold)"_c,
               "^C9(^CFL^C9)^CFeave the INN"_c});
    char key = AnswerKey("^C9Choice [^CFD, R, L^C9]:  ^CF"_c, "DRL");
    if (key == 'L') return;
    if (key == 'D') {
      PlayerDefaults(visitRoom);
      continue;
    }
    CharacterRecord& c = gs.character;
    // Too little gold shows the menu again with neither turns nor hit points touched.
    if (c.gold < kRestPrice) continue;
    c.gold = Sat16(c.gold - kRestPrice);
    // The turns come off the caller's own counter through the reference. One rest takes 25 gold,
    // 40 turns and 7 of 12 hit points to 15, 30 and 8.
    visitTurns -= kRestTurns;
    // One point a rest and none past the maximum; gold and turns are spent even at full health.
    if (c.hitPoints < c.maxHitPoints) c.hitPoints = Sat16(c.hitPoints + 1);
    SendLine("^CEYou fell much better!"_c);
    PauseKey();
  }
}

// Each choice takes effect at once, with no step to confirm or undo it: the alias goes into the
// character record, the two room display switches into gs and the ANSI setting into gDoor.
void PlayerDefaults(int& visitRoom) {
  (void)visitRoom;
  for (;;) {
    SendLines({"^C9Kestrelby, Beyond Varnok (DEFAULTS)"_c, "^CFOptions:"_c,
               "^C9(^CFC^C9)^CFhange your Alias"_c,
               "^C9(^CFD^C9)^CFo you have ANSI?"_c,
               "^C9(^CFG^C9)^CFame Description Display:"_c});
    SendText("  ^C9Room Graphics:  ^CE"_c);
    SendLine(OnOff(gs.showMap));
    SendText("  ^C9Room Descriptions:  ^CE"_c);
    SendLine(OnOff(gs.showExits));
    SendLine("^C9(^CFQ^C9)^CFuit Defaults"_c);
    switch (AnswerKey("^C9Option [^CFC, D, G, Q^C9]:  ^CF"_c, "CGDQ")) {
      case 'C': {
        SendText("^CFEnter new Alias:  ^C9"_c);
        std::string name;
        InputUpper(name, 25);
        // Another character's name would let one caller pass for another.
        if (AliasTakenByOther(name, gs.currentSlot))
          SendAliasTakenLine();
        else
          gs.character.alias = name;
        break;
      }
      case 'G':
        gs.showMap = AnswerKey("^C9Do you want Room Pictures? [Y/N]:  ^CE"_c, "YN") == 'Y';
        // showExits is the switch for room descriptions and showMap the one for room pictures,
        // which is also how the menu above prints them.
        gs.showExits = AnswerKey("^C9Do you want Room Descriptions? [Y/N]:  ^CE"_c, "YN") == 'Y';
        break;
      case 'D':
        // Falls back to what the drop record reports before asking, so answering N to the override
        // question discards an earlier override and keeps the reported value.
        gDoor.ansiOn = gDoor.drop.ansiCapable;
        if (AnswerKey("^C4OVERIDE ANSI INIT? [Y/N]:  ^CF"_c, "YN") == 'Y') {
          gDoor.ansiOn = AnswerKey("^C9Do you have ansi? [Y/N]:  ^CF"_c, "YN") == 'Y';
        }
        break;
      default:
        return;
    }
  }
}
