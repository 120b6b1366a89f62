// Finding the caller's character, or creating a new one.
#pragma once

#include "data/character.h"

// Fills gs.playerRoster from all 25 slots and loads (or builds) the caller's
// character into gs.character and gs.currentSlot.
void FindOrCreateCharacter();

// The roster of all 25 slots as users.dat holds them now.
void LoadPlayerRoster(PlayerRoster& roster);
