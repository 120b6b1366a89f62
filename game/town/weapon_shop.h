// The weapon shop of the towns.
#pragma once

#include <string_view>

void RunWeaponShop();

// True when the class letter is among the item's class letters; otherwise
// tells the caller his class cannot support the item.
bool CanClassUse(std::string_view itemName, std::string_view classLetters, char classLetter);
