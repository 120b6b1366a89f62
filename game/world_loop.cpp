/*
 * Returns at once, leaving both of the caller's values as they were.
 */
#include "game/world_loop.h"

void WorldLoop(int& visitTurns, int& visitRoom) {
  (void)visitTurns;
  (void)visitRoom;
}
