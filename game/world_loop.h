// The world loop: one caller walking the world until quitting, dying or
// running out of turns.
#pragma once

// Runs the world loop from the main menu's W choice. visitTurns and
// visitRoom are the visit's working values, updated in place.
void WorldLoop(int& visitTurns, int& visitRoom);
