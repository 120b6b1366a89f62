// Helpers of the town-life tests: the menus as the caller sees them and the
// part of a transcript between two texts.
#pragma once

#include <string>

#include "tests/world_fixture.h"

namespace town_test {

// A key pause: the prompt, then erased again.
inline const std::string& kPause = harness::kPauseBytes;

// The text from the first `from` up to (not including) the first `to` after
// it; empty when `from` is missing, the rest when `to` is.
inline std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const size_t end = text.find(to, start + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A room the caller can stand in: one way out, to the market square.
inline void ServiceRoom(world_test::Fixture& f, int room) {
  f.NoRat();
  f.Link(room, 1, 21);
  f.StandIn(room);
}

}  // namespace town_test
