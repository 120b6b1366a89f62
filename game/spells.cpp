#include "game/spells.h"

// Casting comes with the magic work; it does nothing yet.
void CastSpell(int& toHit, int& opponentArmorClass) {
  (void)toHit;
  (void)opponentArmorClass;
}
