// The main menu between character lookup and the end of the visit.
#include "game/main_menu.h"

#include "door/door_state.h"
#include "door/input.h"
#include "door/output.h"
#include "game/character_sheet.h"
#include "game/inn.h"
#include "game/news_rankings.h"
#include "game/session.h"
#include "game/world_loop.h"

namespace {

// Turns and life are both required. The two refusals are tested separately, so a dead character
// without turns sees both lines.
void EnterWorld(int& visitTurns, int& visitRoom) {
  if (visitTurns > 0 && gs.character.hitPoints > 0) {
    // ShowTodaysSpecial sets this flag itself, so entering again does not roll a second special.
    if (!gs.specialShown) ShowTodaysSpecial();
    WorldLoop(visitTurns, visitRoom);
    return;
  }
  if (visitTurns < 1) SendLine("\x03" "4You are out of Turns, you may not enter!");
  if (gs.character.hitPoints < 1) SendLine("\x03" "4You cannot enter Kestrelby when you are dead!");
}

}  // namespace

// Runs until Q is chosen. Turns and room are the caller's own variables, handed on by reference,
// so what the world loop changes is still there for the next entry and after the menu ends.
void MainMenu(int& visitTurns, int& visitRoom) {
  // Starts off at each call and only suppresses the menu file; the prompt is still sent.
  bool expertMode = false;
  for (;;) {
    if (!expertMode) ShowFile(gDoor.drop.ansiCapable ? "mmenuv20.ans" : "mmenuv20.txt");
    SendText("\x03" "FCommand [\x03" "9N, I, D, U, L, E, V, X, M, ?, Q\x03" "F]: \x03" "9");
    char key = GetKeyFrom("INDLEVXU?Q");
    NewLine();
    switch (key) {
      case 'N':
        ShowNews();
        break;
      case 'I':
        ShowFile("userinfo.v20");
        PauseKey();
        break;
      case 'D':
        PlayerDefaults(visitRoom);
        break;
      case 'U':
        ShowFile("upgrade.ans");
        PauseKey();
        break;
      case 'L':
        ShowRankings();
        break;
      case 'E':
        EnterWorld(visitTurns, visitRoom);
        break;
      case 'V':
        ShowCharacterSheet();
        PauseKey();
        break;
      case 'X':
        expertMode = !expertMode;
        break;
      case 'Q':
        SendLine("\x03" "EExiting Program, Returning to BBS");
        return;
      default:
        break;
    }
  }
}
