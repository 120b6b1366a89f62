// Turning experience into levels.
#pragma once

// Raises the current character by at most one level per call.
void CheckLevelUp();
