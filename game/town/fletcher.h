// The fletcher: bows and missiles.
#pragma once

// Runs the fletcher's counter until the caller leaves; two of the town's
// fletchers also make long bows and great bows.
void RunFletcher(int room);
