// The inn and the player's defaults.
#include "game/inn.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/bytes.h"
#include "door/door_state.h"
#include "door/input.h"
#include "door/output.h"
#include "game/character_creation.h"
#include "game/session.h"

namespace {

// The menu text in Inn spells out the 10 gold as well, so a new price has to be changed in both
// places.
constexpr int kRestPrice = 10;
constexpr int kRestTurns = 10;

char AskKey(std::string_view allowed) {
  char key = GetKeyFrom(allowed);
  NewLine();
  return key;
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

void SendLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) SendLine(line);
}

}  // namespace

// Shows the menu again after each choice until L is pressed. Resting is charged to the caller's
// own turn counter through the reference.
void Inn(int& visitRoom, int& visitTurns) {
  for (;;) {
    SendLines({"\x03" "9Welcome to Kestrelby INN!", "\x03" "9How can we help you?",
               "\x03" "9(\x03" "FD\x03" "9)\x03" "Fefaults",
               "\x03" "9(\x03" "FR\x03" "9)\x03" "Fest for a while (10 gold)",
               "\x03" "9(\x03" "FL\x03" "9)\x03" "Feave the INN"});
    SendText("\x03" "9Choice [\x03" "FD, R, L\x03" "9]:  \x03" "F");
    char key = AskKey("DRL");
    if (key == 'L') return;
    if (key == 'D') {
      PlayerDefaults(visitRoom);
      continue;
    }
    CharacterRecord& c = gs.character;
    // Too little gold brings the menu back without a message; exactly 10 is enough and leaves 0.
    if (c.gold < kRestPrice) continue;
    c.gold = Sat16(c.gold - kRestPrice);
    visitTurns -= kRestTurns;
    // A rest heals one point and stops at the maximum: 19 of 20 becomes 20. At full health the
    // gold and the turns are still spent.
    if (c.hitPoints < c.maxHitPoints) c.hitPoints = Sat16(c.hitPoints + 1);
    SendLine("\x03" "EYou fell much better!");
    PauseKey();
  }
}

// Each answer takes effect at once in gs or gDoor, so Q has nothing left to apply and there is no
// way to cancel.
void PlayerDefaults(int& visitRoom) {
  (void)visitRoom;
  for (;;) {
    SendLines({"\x03" "9Kestrelby, Beyond Varnok (DEFAULTS)", "\x03" "FOptions:",
               "\x03" "9(\x03" "FC\x03" "9)\x03" "Fhange your Alias",
               "\x03" "9(\x03" "FD\x03" "9)\x03" "Fo you have ANSI?",
               "\x03" "9(\x03" "FG\x03" "9)\x03" "Fame Description Display:"});
    SendText("  \x03" "9Room Graphics:  \x03" "E");
    // The field names differ from the screen: showMap is the "Room Graphics" setting and showExits
    // the "Room Descriptions" one. Option G asks for both.
    SendLine(OnOff(gs.showMap));
    SendText("  \x03" "9Room Descriptions:  \x03" "E");
    SendLine(OnOff(gs.showExits));
    SendLine("\x03" "9(\x03" "FQ\x03" "9)\x03" "Fuit Defaults");
    SendText("\x03" "9Option [\x03" "FC, D, G, Q\x03" "9]:  \x03" "F");
    switch (AskKey("CGDQ")) {
      case 'C': {
        SendText("\x03" "FEnter new Alias:  \x03" "9");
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
        SendText("\x03" "9Do you want Room Pictures? [Y/N]:  \x03" "E");
        gs.showMap = AskKey("YN") == 'Y';
        SendText("\x03" "9Do you want Room Descriptions? [Y/N]:  \x03" "E");
        gs.showExits = AskKey("YN") == 'Y';
        break;
      case 'D':
        // The setting first goes back to what the drop data reports, so answering N to the
        // override discards an earlier manual choice.
        gDoor.ansiOn = gDoor.drop.ansiCapable;
        SendText("\x03" "4OVERIDE ANSI INIT? [Y/N]:  \x03" "F");
        if (AskKey("YN") == 'Y') {
          SendText("\x03" "9Do you have ansi? [Y/N]:  \x03" "F");
          gDoor.ansiOn = AskKey("YN") == 'Y';
        }
        break;
      // Only Q gets here, as AskKey is given no other key without a case.
      default:
        return;
    }
  }
}
