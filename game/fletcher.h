// The fletcher: bows and missiles.
#pragma once

void RunFletcher(int room);
