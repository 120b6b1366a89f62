// Shared play ([nodes] shared in door_game.toml): every node plays the one
// game directory at once. A step runs from a key's arrival to the next wait
// for a key; the game lock is held for the step only. When a key arrives
// the tables other programs changed are loaded again and the values the
// game keeps across the wait are brought in line; before the next wait
// what the step changed goes to disk as one save. Nothing here does
// anything in one-at-a-time play.
#pragma once

#include <string>

bool SharedPlay();

// After the drop file: the first step has begun (the lock is held).
void StartSharedSteps();

// The caller's character in `slot` is played by this node from now on; a
// character another node plays ends the visit with the refusal line. An
// existing character is kept in line with users.dat from here; a new one
// once the world is loaded.
void ClaimCharacterForNode(int slot, bool existing);
// A free slot another node's new character has not taken meanwhile.
bool SlotFreeForNewCharacter(int slot);

// The tables are loaded and the main menu's working values set: from here
// every step saves and reloads them.
void WorldLoaded();

// The end of a visit: the last step's save (flushed, as the end of a visit
// is), then the lock goes.
void FinishSharedVisit();

// True when another node plays the character of `slot` now, or holds it
// for a fight: it cannot be played or fought here.
bool PlayingElsewhere(int slot);
// True when another node plays the character of `slot` now (what callers
// are shown).
bool PlayedElsewhere(int slot);
// A player about to be fought is held for this node until the step that
// ends the fight is saved: false when another node plays or fights him.
bool HoldPlayerForFight(int slot);
void PlayerFightOver();
// No other node is playing (the reset prompt is offered only then).
bool AloneInGame();

// The main menu's W: every caller now in the game.
void ShowWhoIsPlaying();
