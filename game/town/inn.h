// The inn and the player's defaults.
#pragma once

// The inn menu of the inn rooms: rest for gold and turns, or the defaults.
// The room is only handed on to PlayerDefaults.
void Inn(int& visitRoom, int& visitTurns);

// The defaults menu: the character's alias and this visit's display options.
void PlayerDefaults(int& visitRoom);
