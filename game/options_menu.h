// The world's other-options menu (equipping, notes, erasing).
#pragma once

void OptionsMenu(int& room, int& turns);
