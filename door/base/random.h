// The only source of chance in the system.
#pragma once

// Seeds from the time of day, unless DOOR_SEED fixed the seed at start.
void SeedRandomFromClock();

// Uniform in 0..n-1 without modulo bias; 0 when n <= 0.
int RandomBelow(int n);
