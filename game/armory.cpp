#include "game/armory.h"

// The armory counter comes with the shop work; entering does nothing yet.
void RunArmory(int& room) { (void)room; }
