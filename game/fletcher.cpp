#include "game/fletcher.h"

// The fletcher counter comes with the shop work; entering does nothing yet.
void RunFletcher(int room) { (void)room; }
