// The traps lying in rooms.
#pragma once

// Rolls the first trap of the room; a trap that goes off hurts once and is
// blanked in TRAPS.DAT at once.
void CheckRoomTrap(int room);
