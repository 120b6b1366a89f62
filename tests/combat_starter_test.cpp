// The starter world in world/: a new character of every class finds a weak
// creature near its start and beats it more often than not.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tools/world_text.h"

namespace fs = std::filesystem;

namespace {

// A new character of that class and race, starting in that room.
struct Case {
  int characterClass;
  int race;
  int start;
};

class StarterFights : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new harness::ScratchDir();
    game_ = dir_->path() + "/game";
    harness::RunOptions o;
    o.program = harness::ProgramPath("world_build");
    o.args = {std::string(SOURCE_ROOT) + "/world", game_};
    o.workDir = dir_->path();
    o.closeStdin = true;
    build_ = new harness::RunResult(harness::Run(o));
    world_ = new GameWorld();
    std::vector<std::string> errors, notes;
    if (build_->exitCode == 0) ReadGameDir(game_, *world_, errors, notes);
  }
  static void TearDownTestSuite() {
    delete world_;
    delete build_;
    delete dir_;
  }
  void SetUp() override { ASSERT_EQ(build_->exitCode, 0) << build_->errors; }

  // Fewest moves on foot (no water) from `start` to every room.
  static std::map<int, int> MovesFrom(int start) {
    const auto& rooms = world_->rooms;
    const auto isRoom = [&](int n) { return n >= 1 && n <= static_cast<int>(rooms.size()); };
    std::map<int, int> dist{{start, 0}};
    std::queue<int> todo;
    todo.push(start);
    while (!todo.empty()) {
      const int n = todo.front();
      todo.pop();
      const RoomRecord& r = rooms[static_cast<size_t>(n - 1)];
      for (size_t d = 0; d < 6; ++d) {
        const int m = r.exits[d];
        if (!r.exitOpen[d] || !isRoom(m) || rooms[static_cast<size_t>(m - 1)].terrain == "WATER")
          continue;
        if (dist.emplace(m, dist[n] + 1).second) todo.push(m);
      }
    }
    return dist;
  }

  // The nearest creature a new character should take on: few hit points, a
  // light weapon, no special attack that adds damage or kills outright.
  static int NearestWeakCreature(int start) {
    const std::map<int, int> moves = MovesFrom(start);
    int nearest = 0;
    int best = 21;
    for (int n = 1; n <= 95; ++n) {
      const MonsterRecord& m = world_->monsters[static_cast<size_t>(n - 1)];
      const int option = world_->options[static_cast<size_t>(n - 1)];
      if (m.name.empty() || m.alignment == "LAWFUL GOOD" || m.hitPoints > 6 ||
          m.weaponDamage > 3 || option == 2 || option == 6 || option == 11 || option == 12)
        continue;
      const auto at = moves.find(m.location);
      if (at != moves.end() && at->second < best) {
        best = at->second;
        nearest = n;
      }
    }
    return nearest;
  }

  static void WinsMostFights(const std::vector<Case>& cases);

  static harness::ScratchDir* dir_;
  static std::string game_;
  static harness::RunResult* build_;
  static GameWorld* world_;
};
harness::ScratchDir* StarterFights::dir_ = nullptr;
std::string StarterFights::game_;
harness::RunResult* StarterFights::build_ = nullptr;
GameWorld* StarterFights::world_ = nullptr;

// A character as creation leaves it (level 1, middling attributes, the
// middle of its class's hit die), with the quarter staff that any class may
// buy for 4 of its first gold pieces.
CharacterRecord NewCharacter(int characterClass) {
  CharacterRecord c = harness::MakeCharacter("TESTER");
  c.experience = 0;
  c.characterClass = static_cast<int16_t>(characterClass);
  static const int kMiddleHitPoints[] = {5, 3, 3, 4};
  c.hitPoints = static_cast<int16_t>(kMiddleHitPoints[characterClass - 1]);
  c.maxHitPoints = c.hitPoints;
  c.strength = 11;
  c.constitution = 11;
  c.gold = 96;
  c.weapons[1] = WeaponRecord{"QUARTER STAFF", "FTMC", 0, 0, 6, 0, 2};
  c.equippedWeapon = "QUARTER STAFF";
  c.weaponDamage = 6;
  return c;
}

// Found: the character stands where the creature waits (the walk there is
// the starter world's own test). It comes invisible, so that the creature
// does not strike first before the scripted attack; the fight ends that.
void StarterFights::WinsMostFights(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const int nearest = NearestWeakCreature(c.start);
    ASSERT_NE(nearest, 0) << "start " << c.start;
    const MonsterRecord& creature = world_->monsters[static_cast<size_t>(nearest - 1)];
    SCOPED_TRACE("class " + std::to_string(c.characterClass) + " from " + std::to_string(c.start) +
                 ": " + creature.name + " in room " + std::to_string(creature.location));
    int wins = 0;
    const int visits = 12;
    for (int seed = 1; seed <= visits; ++seed) {
      harness::ScratchDir s;
      fs::copy(game_, s.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      std::vector<CharacterRecord> users(25, BlankCharacter());
      users[0] = NewCharacter(c.characterClass);
      users[0].race = static_cast<int16_t>(c.race);
      users[0].location = creature.location;
      users[0].condition = "INVISIBLE";
      WriteUsersFile(s.File("users.dat"), users);
      harness::DropFileFields drop;
      harness::RunOptions o;
      o.args = {harness::WriteDropFile(s.path(), drop)};
      o.workDir = s.path();
      o.env = {{"DOOR_SEED", std::to_string(seed)}};
      o.keys = "     E     AY" + std::to_string(nearest) + "\r" + std::string(40, 'F') +
               "     X     Q     ";
      o.closeStdin = true;
      const harness::RunResult r = harness::Run(o);
      ASSERT_FALSE(r.timedOut);
      if (r.transcript.find("You have defeated the " + creature.name + "!") != std::string::npos)
        ++wins;
    }
    EXPECT_GT(wins, visits / 2) << wins << " of " << visits;
  }
}

TEST_F(StarterFights, ANewCharacterOfEveryClassBeatsAWeakCreatureNearTheSquare) {
  WinsMostFights({{1, 1, 21}, {2, 1, 21}, {3, 1, 21}, {4, 1, 21}});
}

// Every race but the humans starts in a town of its own.
TEST_F(StarterFights, ANewCharacterOfEveryRaceBeatsAWeakCreatureNearItsStart) {
  WinsMostFights({{2, 2, 2543}, {2, 3, 513}, {2, 4, 2604}, {2, 5, 2497}, {2, 6, 1118}});
}

}  // namespace
