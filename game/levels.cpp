#include "game/levels.h"

// Level advancement comes with the combat work; nothing rises yet.
void CheckLevelUp() {}
