// Finding the caller's character, or creating a new one.
#pragma once

// Fills gs.playerRoster from all 25 slots and loads (or builds) the caller's
// character into gs.character and gs.currentSlot.
void FindOrCreateCharacter();
