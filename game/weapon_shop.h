// The weapon shop of the towns.
#pragma once

void RunWeaponShop();
