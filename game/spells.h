// The spell book and the casting of a spell.
#pragma once

// In a fight: the to-hit roll of the round and the opponent armor class.
// From the world commands both name one scratch value.
void CastSpell(int& toHit, int& opponentArmorClass);
