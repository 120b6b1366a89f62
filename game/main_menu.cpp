// The main menu between character lookup and the end of the visit.
#include "game/main_menu.h"

#include "door/input.h"
#include "door/output.h"
#include "game/world_loop.h"

void MainMenu(int& visitTurns, int& visitRoom) {
  for (;;) {
    SendText("\x03" "FCommand [\x03" "9N, I, D, U, L, E, V, X, M, ?, Q\x03" "F]: \x03" "9");
    char key = GetKeyFrom("INDLEVXU?Q");
    NewLine();
    if (key == 'Q') {
      SendLine("\x03" "EExiting Program, Returning to BBS");
      return;
    }
    if (key == 'E') WorldLoop(visitTurns, visitRoom);
  }
}
