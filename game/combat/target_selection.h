// Choosing whom to fight in the room and running that fight.
#pragma once

void SelectTarget(int& room);
