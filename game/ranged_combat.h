// Shooting at a monster in this or a neighbouring room.
#pragma once

void RangedAttack(int& room);
