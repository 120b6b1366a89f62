#include "game/target_selection.h"

// Choosing a target comes with the combat work; the command does nothing yet.
void SelectTarget(int& room) { (void)room; }
