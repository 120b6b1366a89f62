#include <string>
#include <vector>

#include "tests/world_fixture.h"

using namespace world_test;

TEST(Explore, WeaponShop) {
  Fixture f;
  f.NoRat();
  f.StandIn(69);
  f.Link(69, 1, 21);
  Session s;
  Play(s, f, "B1\r Q X");
  std::printf("%s\n", harness::Printable(s.out()).c_str());
}
