#include "game/potions.h"

// Potions come with the magic work; quaffing does nothing yet.
void QuaffPotion(int& room) { (void)room; }
