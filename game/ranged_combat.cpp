#include "game/ranged_combat.h"

// Ranged fights come with the combat work; the command does nothing yet.
void RangedAttack(int& room) { (void)room; }
