// The armory of the towns.
#pragma once

void RunArmory(int& room);
