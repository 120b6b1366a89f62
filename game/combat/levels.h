// Turning experience into levels.
#pragma once

// The experience a class needs for a level (2-7); 0 for any other.
int ExperienceForLevel(int characterClass, int level);

// Raises the current character by at most one level per call.
void CheckLevelUp();
