// Helpers of the town-life tests: the menus as the caller sees them.
#pragma once

#include <string>

#include "tests/world_fixture.h"

namespace town_test {

// A key pause: the prompt, then erased again.
inline const std::string& kPause = harness::kPauseBytes;

using harness::FromUpTo;

// A room the caller can stand in: one way out, to the market square.
inline void ServiceRoom(world_test::Fixture& f, int room) {
  f.NoRat();
  f.Link(room, 1, 21);
  f.StandIn(room);
}

}  // namespace town_test
