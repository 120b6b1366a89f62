#include "game/options_menu.h"

// The menu comes with the options work; it does nothing yet.
void OptionsMenu(int& room, int& turns) {
  (void)room;
  (void)turns;
}
