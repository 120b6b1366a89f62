// The spell book: the caster picks a spell by its code and the spell of
// the character's class with that slot's number is cast.
#pragma once

// In a fight: the to-hit roll of the round and the opponent armor class.
// From the world commands both name one scratch value.
void CastSpell(int& toHit, int& opponentArmorClass);
