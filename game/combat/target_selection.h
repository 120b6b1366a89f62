// Choosing whom to fight in the room and running that fight.
#pragma once

void SelectTarget(int& room);

// Writes the records of the players fought this visit (see SessionState);
// called inside every saving moment that writes the caller's own record.
void SaveFoughtPlayers();
