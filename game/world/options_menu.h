// The world's other-options menu (equipping, notes, erasing).
#pragma once

void OptionsMenu(int& room, int& turns);

// Equipping carried weapons and armor; fights call it too.
void EquipMenu();
// True when the class letter may use weapon slot 1-8 / armor slot 1-3;
// otherwise says why.
bool WeaponSlotAllowed(int slot, char classLetter);
bool ArmorSlotAllowed(int slot, char classLetter);

// Empties the current character and returns its items to the world.
void EraseCharacter();
