#include "game/potion_shop.h"

// The potion counter comes with the shop work; entering does nothing yet.
void RunPotionShop() {}
