// The random generator: range, evenness for a range that does not divide the
// generator's, and replay of a whole session through DOOR_SEED.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/base/random.h"

namespace {

TEST(Random, NothingBelowOneIsZero) {
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(-5), 0);
  EXPECT_EQ(RandomBelow(1), 0);
}

TEST(Random, DieFacesAllComeUpAndNothingElse) {
  setenv("DOOR_SEED", "77", 1);
  SeedRandomFromClock();
  std::array<int, 6> counts{};
  for (int i = 0; i < 6000; ++i) {
    int r = RandomBelow(6);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 6);
    ++counts[static_cast<size_t>(r)];
  }
  for (int c : counts) {
    EXPECT_GT(c, 800);
    EXPECT_LT(c, 1200);
  }
}

TEST(Random, NoModuloBias) {
  // 2^32 = 2n + r with r close to n/2: taking the generator's value modulo n
  // would make results below r come up 60% of the time instead of 50%.
  const int n = 1717986919;
  const int64_t r = (int64_t{1} << 32) - 2 * int64_t{n};
  setenv("DOOR_SEED", "4242", 1);
  SeedRandomFromClock();
  int low = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    if (RandomBelow(n) < r) ++low;
  }
  EXPECT_GT(low, draws * 47 / 100);
  EXPECT_LT(low, draws * 53 / 100);
}

// A fresh copy of this program, started by SessionWithSeed, runs one
// session before the tests start, while its generator has never been seeded:
// seed, draw, "re-seed" as every pause does, draw again, and hand the values
// back through the descriptor it was given.
const bool gSessionChild = [] {
  const char* out = std::getenv("DOOR_RANDOM_SESSION_FD");
  if (out == nullptr) return false;
  int values[40];
  SeedRandomFromClock();
  for (int i = 0; i < 20; ++i) values[i] = RandomBelow(1000);
  SeedRandomFromClock();
  for (int i = 20; i < 40; ++i) values[i] = RandomBelow(1000);
  [[maybe_unused]] ssize_t n = write(std::atoi(out), values, sizeof values);
  _exit(0);
}();

std::vector<int> SessionWithSeed(const char* seed) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv("DOOR_SEED", seed, 1);
    setenv("DOOR_RANDOM_SESSION_FD", std::to_string(fds[1]).c_str(), 1);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    execv(self, argv);
    _exit(127);
  }
  close(fds[1]);
  std::vector<int> values(40, -1);
  size_t want = values.size() * sizeof(int);
  size_t got = 0;
  while (got < want) {
    ssize_t n = read(fds[0], reinterpret_cast<char*>(values.data()) + got, want - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(got, want);
  return values;
}

TEST(Random, FixedSeedReplaysTheSessionAndIsNeverReseeded) {
  std::vector<int> first = SessionWithSeed("12345");
  std::vector<int> second = SessionWithSeed("12345");
  EXPECT_EQ(first, second);
  // The second seeding did not start the sequence again.
  EXPECT_NE(std::vector<int>(first.begin(), first.begin() + 20),
            std::vector<int>(first.begin() + 20, first.end()));
  EXPECT_NE(SessionWithSeed("12346"), first);
}

}  // namespace
