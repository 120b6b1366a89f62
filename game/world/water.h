// Moving onto, across and off the water.
#pragma once

// Guards a horizontal move (direction 1..4) out of the current room; may
// charge boat turns. False when the move must not happen.
bool CheckWaterMove(int room, int direction, int& turnsLeft);

// True when the open exit's destination is a room of ROOMS.DAT.
bool ExitLeadsToRoom(int destination);
