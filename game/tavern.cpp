#include "game/tavern.h"

// The bar menu comes with the tavern work; entering does nothing yet.
void Tavern(int room) { (void)room; }
