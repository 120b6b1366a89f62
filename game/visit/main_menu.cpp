// The main menu between character lookup and the end of the visit.
#include "game/visit/main_menu.h"

#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/screen_files.h"
#include "game/session.h"
#include "game/town/inn.h"
#include "game/visit/news_rankings.h"
#include "game/visit/shared_play.h"
#include "game/world/character_sheet.h"
#include "game/world/world_loop.h"

namespace {

// Needs both a turn left and at least 1 hit point. The two refusals below are tested separately,
// so a dead character with 0 turns gets both lines and returns to the menu. Turns and room go on
// to WorldLoop by reference.
void EnterWorld(int& visitTurns, int& visitRoom) {
  if (visitTurns > 0 && gs.character.hitPoints > 0) {
    // ShowTodaysSpecial sets this flag itself, so entering the world a second time goes straight
    // to WorldLoop without a new draw.
    if (!gs.specialShown) ShowTodaysSpecial();
    WorldLoop(visitTurns, visitRoom);
    return;
  }
  if (visitTurns < 1) SendLine("^C4You are out of Turns, you may not enter!"_c);
  if (gs.character.hitPoints < 1) SendLine("^C4You cannot enter Kestrelby when you are dead!"_c);
}

}  // namespace

// Loops until Q, the only key that returns. Each other choice runs its screen and comes back to
// the prompt.
void MainMenu(int& visitTurns, int& visitRoom) {
  bool expertMode = false;
  for (;;) {
    // Expert mode skips only this screen, not the prompt. It is a local, so each call starts with
    // the menu shown.
    if (!expertMode) ShowFile(gDoor.drop.ansiCapable ? "mmenuv20.ans" : "mmenuv20.txt");
    // W, who is playing now, is there in shared play only.
    char key = SharedPlay() ? AnswerKey("^CFCommand [^C9N, I, D, U, L, E, V, W, X, M, ?, Q^CF]: ^C9"_c, "INDLEVWXU?Q")
                            : AnswerKey("^CFCommand [^C9N, I, D, U, L, E, V, X, M, ?, Q^CF]: ^C9"_c, "INDLEVXU?Q");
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
      case 'W':
        ShowWhoIsPlaying();
        break;
      case 'X':
        expertMode = !expertMode;
        break;
      case 'Q':
        SendLine("^CEExiting Program, Returning to BBS"_c);
        return;
      default:
        break;
    }
  }
}
