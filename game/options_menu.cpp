#include "game/options_menu.h"

// The menu comes with the options work; it does nothing yet.
void OptionsMenu(int& room, int& turns) {
  (void)room;
  (void)turns;
}

void EquipMenu() {}
bool WeaponSlotAllowed(int slot, char classLetter) {
  (void)slot;
  (void)classLetter;
  return false;
}
bool ArmorSlotAllowed(int slot, char classLetter) {
  (void)slot;
  (void)classLetter;
  return false;
}
void EraseCharacter() {}
