// The magic user's spells, cast from the spell book.
#pragma once

// Spell 1-22 (the slot number of the book); the arguments as CastSpell's.
void CastMagicUserSpell(int spell, int& toHit, int& opponentArmorClass);
