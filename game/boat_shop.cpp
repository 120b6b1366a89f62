#include "game/boat_shop.h"

// The boat counter comes with the shop work; entering does nothing yet.
void RunBoatShop() {}
