/*
 * Carries out one command in the world: a key is read, a keypad digit is turned into its letter,
 * and the letter picks the action. Walking spends a turn, passes a chain of checks and then loads
 * the new room into gs.currentRoom, which the next move reads its exits from. The room and the
 * turns belong to the caller and are changed through references, so they must be carried from one
 * call to the next. Leaving the world is not done here: X only prints its lines, and the caller
 * learns of it from the key handed back.
 */
#include "game/world/commands.h"

#include <string_view>

#include "data/bytes.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/screen_files.h"
#include "game/combat/ranged_combat.h"
#include "game/combat/target_selection.h"
#include "game/magic/potions.h"
#include "game/magic/spells.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/world/character_sheet.h"
#include "game/world/items.h"
#include "game/world/npc_talk.h"
#include "game/world/options_menu.h"
#include "game/world/room_display.h"
#include "game/world/water.h"

namespace {

// The keys GetKeyFrom is given. Each letter here has a case in DoCommand and each digit one in
// LetterOfDigit; a key added without either would fall to the default and print only the blank
// lines.
constexpr std::string_view kCommandKeys = "VNTSEWUDPLAICM?ORXQ172468935";

// The subtraction is done in long long, so it cannot overflow before Sat16 gets the result.
// Neither this nor DoCommand asks whether a turn is left.
void TakeTurn(int& turnsLeft) { turnsLeft = Sat16(static_cast<long long>(turnsLeft) - 1); }

void CannotGo() { SendLine("^C4You cannot GO that way!"_c); }

// Walks through exit d: the turn is spent whether or not the way is open.
void Move(int d, int& room, int& turnsLeft) {
  TakeTurn(turnsLeft);
  // Directions count from 1 (north) to 6 (down), the exit arrays from 0: north reads index 0, down
  // index 5.
  const int i = d - 1;
  bool allowed = gs.currentRoom.exitOpen[i] != 0;
  // Up and down are never held by the cell lock and never cross water.
  if (allowed && d <= 4) allowed = CanLeaveRoom(room);
  // An open exit into a room that is not in ROOMS.DAT leads nowhere.
  if (allowed) allowed = ExitLeadsToRoom(gs.currentRoom.exits[i]);
  // Water comes last, so it is considered only for an exit that is open, not held by the room and
  // known to lead somewhere.
  if (allowed && d <= 4) allowed = CheckWaterMove(room, d, turnsLeft);
  if (!allowed) {
    CannotGo();
    return;
  }
  // The number must be taken before LoadRoom, which fills gs.currentRoom anew and replaces the
  // exits being read here. Both change together, or the next move would use the exits of the wrong
  // room.
  room = gs.currentRoom.exits[i];
  LoadRoom(room, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
}

// The keypad digits stand for these command letters.
char LetterOfDigit(char key) {
  switch (key) {
    case '8': return 'N';
    case '2': return 'S';
    case '6': return 'E';
    case '4': return 'W';
    case '9': return 'U';
    case '3': return 'D';
    case '7': return 'P';
    case '1': return 'R';
    case '5': return 'A';
    default: return key;
  }
}

}  // namespace

// key keeps what was pressed while command holds the letter acted on. Pressing 8 leaves key at
// '8', makes command 'N', shows the N and then "orth".
void DoCommand(int& room, int& turnsLeft, char& key) {
  SendText("^C9Command [^C4Help = ?^C9]:  "_c);
  key = GetKeyFrom(kCommandKeys);
  const char command = LetterOfDigit(key);
  // Pressing a digit still shows the whole word: the digit, then the word.
  if (command != key && key != '1') SendText(std::string_view(&command, 1));

  switch (command) {
    case 'N': SendLine("orth"); Move(1, room, turnsLeft); break;
    case 'S': SendLine("outh"); Move(2, room, turnsLeft); break;
    case 'E': SendLine("ast"); Move(3, room, turnsLeft); break;
    case 'W': SendLine("est"); Move(4, room, turnsLeft); break;
    case 'U': SendLine("p"); Move(5, room, turnsLeft); break;
    case 'D': SendLine("own"); Move(6, room, turnsLeft); break;
    case 'P':
      SendText("ick");
      // Picking up and leaving cost their turn before the item is asked for, so a wrong name costs
      // one too.
      TakeTurn(turnsLeft);
      PickUpItem(room);
      break;
    case 'L':
      SendText("eave");
      TakeTurn(turnsLeft);
      DropItem(room);
      break;
    case 'I':
      SendLine("nventory");
      ShowCharacterSheet();
      PauseKey();
      break;
    case 'O':
      SendLine("ther Options");
      // The options menu takes the turns by reference and charges for its own actions, so none is
      // taken here.
      OptionsMenu(room, turnsLeft);
      break;
    case 'T':
      SendLine("alk");
      TalkToNpc(room);
      break;
    case 'C':
      // For a class without spells the key does nothing beyond the blank lines at the end.
      if (rules::CastsSpells(gs.character.characterClass)) {
        NewLine();
        // Spells that move the character go through spellRoom instead.
        int scratch = 0;
        CastSpell(scratch, scratch);
      }
      break;
    case 'M':
      ShowFile("KESTRL.ANS");
      PauseKey();
      break;
    case 'R':
      RangedAttack(room);
      PauseKey();
      break;
    case 'A':
      SendLine("ttack");
      SelectTarget(room);
      break;
    case 'V':
      ShowFile("MYSTIC.ANS");
      PauseKey();
      break;
    case '?':
      SendLine(" HELP");
      ShowHelp();
      break;
    case 'Q':
      SendLine("uaff Potion");
      QuaffPotion(room);
      break;
    case 'X':
      SendLine(" Exit");
      SendLine("^C7Returning to Main Menu"_c);
      break;
    default:
      break;
  }
  NewLine();
  NewLine();
}

// Fixed text that repeats the keys of kCommandKeys and LetterOfDigit by hand; change them
// together. It pauses by itself, which is why the '?' case has no pause.
void ShowHelp() {
  NewLine();
  SendLine("^C9Kestrelby, Command Help Menu"_c);
  SendLine("^CERemember to EQUIP items in the 'O'ptions menu when you get them!"_c);
  SendLine("^CFT^C9-alk to NPC"_c);
  SendLine("^CF8 or (N) ^C9-orth"_c);
  SendLine("^CF2 or (S) ^C9-outh"_c);
  SendLine("^CF6 or (E) ^C9-ast"_c);
  SendLine("^CF4 or (W) ^C9-est"_c);
  SendLine("^CF9 or (U) ^C9-p"_c);
  SendLine("^CF3 or (D) ^C9-own"_c);
  SendLine("^CF1 or (R) ^C9-anged Attack (Bows/Slings)"_c);
  SendLine("^CF5 or (A) ^C9-ttack User/Monster/NPC"_c);
  SendLine("^CF7 or (P) ^C9-ick up Armor/Items/Potions/Keys/Weapons"_c);
  SendLine("^CFL^C9-eave Armor/Items/Potions/Keys/Weapons"_c);
  SendLine("^CFI^C9-nventory"_c);
  SendLine("^CFV^C9-iew Mystic Weapons of Kestrelby"_c);
  SendLine("^CFC^C9)-ast Spell (IF Mu or Cleric)"_c);
  SendLine("^CFM^C9-ap of Kestrelby (TOWN)"_c);
  SendLine("^CFO^C9-ther Options (Suicide/Equip Certain Items/User Notes/Mail+Post)"_c);
  SendLine("^CFQ^C9-uaff a Potion"_c);
  SendLine("^CFX^C9-Exit to Main Menu"_c);
  PauseKey();
}
