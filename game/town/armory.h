// The armory of the towns.
#pragma once

#include "data/character.h"

// One choice at the armory counter: buy, sell, steal or leave. A caught
// thief sends the room to the guards, who may change it.
void RunArmory(int& room);

// The roll a theft must beat (1..100): magic users grow nimbler with their
// first levels, everyone else needs more than 90.
int TheftThreshold(const CharacterRecord& character);
