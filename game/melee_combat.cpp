#include "game/melee_combat.h"

// The rounds of a fight come with the combat work; a fight ends at once.
void MeleeCombat(CombatOpponent& opponent) { (void)opponent; }
