// The program's one random generator. DOOR_SEED fixes the seed once so a
// whole session can be replayed.
#include "door/base/random.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "door/base/clock.h"

namespace {

std::mt19937 gGenerator;
bool gSeeded = false;

bool FixedSeed(uint32_t& seed) {
  const char* text = std::getenv("DOOR_SEED");
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  seed = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

void SeedRandomFromClock() {
  uint32_t seed = 0;
  if (FixedSeed(seed)) {
    if (!gSeeded) gGenerator.seed(seed);
  } else {
    // Hundredths since midnight, as the time-of-day seeding has always been.
    gGenerator.seed(static_cast<uint32_t>(SecondsNow() * 100.0));
  }
  gSeeded = true;
}

int RandomBelow(int n) {
  if (n <= 0) return 0;
  if (!gSeeded) SeedRandomFromClock();
  // Reject the top values that would make some results more likely.
  const uint64_t range = uint64_t{1} << 32;
  const uint64_t bound = static_cast<uint64_t>(n);
  const uint64_t limit = range - range % bound;
  uint64_t r;
  do {
    r = gGenerator();
  } while (r >= limit);
  return static_cast<int>(r % bound);
}
