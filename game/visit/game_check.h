// door_game --check: what a visit would read, read as a visit reads it, with
// every fault listed on the local screen, before the board opens the door.
#pragma once

#include <string>

// Checks the game directory (the current one when empty); changes nothing.
// Returns 0 when a visit would start, 1 otherwise.
int CheckGameDirectory(const std::string& dir);
