// The taverns of the towns.
#pragma once

void Tavern(int room);
