// The conservation soak of shared play: 16 nodes play random callers on one
// world at once, picking up and dropping unique items that no shop buys and
// walking in and out of the square, and 2 of them are killed with SIGKILL
// half-way. Afterwards every unique item exists exactly once, the next start
// leaves no commit file or new file behind, and every node that was not
// killed ended with exit code 0.
//
// KESTRELBY_SOAK_SECONDS sets the playing time (default 6, for CI); README
// gives the figures of a longer run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/settings.h"
#include "harness/harness.h"
#include "harness/transcript.h"

using namespace harness;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrompt = "Command [Help = ?]:  ";
const std::string kPad = "     ";
constexpr int kNodes = 16;
constexpr int kKilled = 2;
const std::vector<std::string> kGems = {"OPAL EGG", "JADE EYE", "ONYX ORB", "RUBY RING",
                                        "TOPAZ TUSK", "PEARL PIN", "AMBER AXE", "IVORY IDOL"};

double SoakSeconds() {
  const char* text = std::getenv("KESTRELBY_SOAK_SECONDS");
  const double value = text != nullptr ? std::atof(text) : 0;
  return value > 0 ? value : 6;
}

struct Player {
  std::unique_ptr<Node> node;
  std::string alias;
  bool east = false;   // in room 22 instead of the square
  bool killed = false;
  int commands = 0;
};

TEST(SharedSoak, SixteenNodesKeepEveryUniqueItemExactlyOnce) {
  GameDir game;
  game.world.texts[kSettingsFile] = "[nodes]\nshared = true\n";
  // Nothing that would start a fight or a trap: the keys stay commands.
  for (MonsterRecord& m : game.world.monsters) m = MonsterRecord{};
  for (TrapRecord& t : game.world.traps) t = TrapRecord{};
  std::vector<Player> players(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    players[static_cast<size_t>(i)].alias = "CALLER" + std::to_string(i + 1);
    CharacterRecord c = MakeCharacter(players[static_cast<size_t>(i)].alias);
    c.turnsLeft = 30000;
    game.world.users[static_cast<size_t>(i)] = c;
  }
  for (size_t g = 0; g < kGems.size(); ++g)
    game.world.weapons[g + 10] = WeaponRecord{kGems[g], "FTMC", 0, 21, 1, 0, 1};
  game.Write();

  for (Player& p : players) {
    DropFileFields drop;
    drop.alias = p.alias;
    RunOptions o;
    o.workDir = game.dir.path();
    o.args = {WriteDropFile(game.dir.path(), drop, p.alias + ".TXT")};
    o.env = {{"DOOR_SEED", "3"}};
    p.node = std::make_unique<Node>(o);
    p.node->Send(kPad + "E" + kPad);
  }

  std::mt19937 chance(26);
  const auto start = std::chrono::steady_clock::now();
  const double seconds = SoakSeconds();
  bool killedYet = false;
  int commands = 0;
  for (;;) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (now > seconds) break;
    if (!killedYet && now > seconds / 2) {
      // Mid-game, wherever they are: in a step or waiting for a key.
      for (int k = 0; k < kKilled; ++k) {
        Player& p = players[static_cast<size_t>(k * 7 + 3)];
        p.node->Kill(SIGKILL);
        p.killed = true;
      }
      killedYet = true;
    }
    for (Player& p : players) {
      if (p.killed || !p.node->WaitFor(kPrompt, 0)) continue;
      const std::string& gem = kGems[chance() % kGems.size()];
      switch (chance() % 5) {
        case 0: case 1: p.node->Send("P" + gem + "\r"); break;
        case 2: case 3: p.node->Send("L" + gem + "\r"); break;
        default:
          p.node->Send(p.east ? "4" : "6");
          p.east = !p.east;
      }
      ++p.commands;
      ++commands;
    }
  }

  int ended = 0;
  size_t taken = 0;
  for (Player& p : players) {
    if (p.killed) {
      p.node->Finish(10);
      continue;
    }
    // Whatever it was typing, then out of the world and the game.
    p.node->Send("\rX" + kPad + "Q" + kPad);
    RunResult r = p.node->Finish(30);
    EXPECT_FALSE(r.timedOut) << p.alias << ": " << Printable(r.transcript.substr(r.transcript.size() > 600 ? r.transcript.size() - 600 : 0));
    EXPECT_EQ(r.exitCode, 0) << p.alias << ": " << r.errors;
    EXPECT_GT(p.commands, 0) << p.alias;
    taken += Count(r.transcript, " Taken!");
    ++ended;
  }
  EXPECT_EQ(ended, kNodes - kKilled);
  // The items did travel between the ground and the packs.
  EXPECT_GT(taken, kGems.size());

  // The next start: a caller who only looks in.
  DropFileFields drop;
  drop.alias = players[3].alias;
  RunResult next = RunDoorGame(game.dir.path(), WriteDropFile(game.dir.path(), drop), kPad + "Q" + kPad, true);
  EXPECT_EQ(next.exitCode, 0) << next.errors;
  for (const auto& entry : fs::directory_iterator(game.dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name == "SAVING.LST" || name.ends_with(".saving")) << name;
  }

  for (const std::string& gem : kGems) {
    int copies = 0;
    for (const WeaponRecord& w : ReadWeapons(game.dir.path())) copies += w.name == gem ? 1 : 0;
    for (const CharacterRecord& c : ReadUsers(game.dir.path()))
      for (const WeaponRecord& w : c.weapons) copies += w.name == gem ? 1 : 0;
    EXPECT_EQ(copies, 1) << gem;
  }
  std::printf("soak: %d nodes, %.0f s, %d commands, %zu items taken, %d nodes killed\n", kNodes, seconds, commands,
              taken, kKilled);
}

}  // namespace
