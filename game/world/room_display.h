// The room as the player reads it each cycle, and the look-around commands.
#pragma once

// Jail cells lock their horizontal exits while the character is jailed.
bool IsJailCell(int room);
bool CanLeaveRoom(int room);

// Sets inDarkness.
void ShowRoom(int room, int turnsLeft);

// The name of direction 1..6 as a line; nothing for other values.
void SayDirection(int direction);

void LookAdjacent(int room);
void SearchSecretDoors(int room);
