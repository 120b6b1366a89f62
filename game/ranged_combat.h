// Shooting at a monster in this or a neighbouring room.
#pragma once

#include <string_view>

void RangedAttack(int& room);

// True when a weapon of this name shoots: a bow (B, then W two places on)
// or a sling (S, then G four places on). A player also needs its
// ammunition: bolts for a bow whose name begins with C, arrows for other
// bows, stones for a sling. Monsters shoot without.
bool IsRangedWeapon(std::string_view name, bool monster);
