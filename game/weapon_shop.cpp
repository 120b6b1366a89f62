#include "game/weapon_shop.h"

// The shop counter comes with the shop work; entering does nothing yet.
void RunWeaponShop() {}
