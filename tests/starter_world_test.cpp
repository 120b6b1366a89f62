// The starter world in world/: it builds, it holds together on foot, its town
// map labels tell the truth, and door_game plays in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <set>

#include "game/rules.h"
#include "harness/harness.h"
#include "tools/world_text.h"

namespace fs = std::filesystem;
using harness::ScratchDir;

namespace {

enum Dir { kNorth = 0, kSouth, kEast, kWest, kUp, kDown };

template <typename Rooms>
std::vector<int> List(const Rooms& rooms) {
  return std::vector<int>(rooms.begin(), rooms.end());
}

// Services fixed by room number, as the game knows them, and the rooms
// this world adds for its own checks.
const std::map<std::string, std::vector<int>>& Services() {
  static const std::map<std::string, std::vector<int>> s = [] {
    std::vector<int> boats;
    for (int n = rules::kFirstBoatShopRoom; n <= rules::kLastBoatShopRoom; ++n) boats.push_back(n);
    return std::map<std::string, std::vector<int>>{
        {"MagicUserGuild", List(rules::kMagicUserGuildRooms)},
        {"FighterGuild", List(rules::kFighterGuildRooms)},
        {"ClericGuild", List(rules::kClericGuildRooms)},
        {"Inn", List(rules::kInnRooms)},
        {"WeaponShop", List(rules::kWeaponShopRooms)},
        {"Armory", List(rules::kArmoryRooms)},
        {"BoatShop", boats},
        {"Tavern", List(rules::kTavernRooms)},
        {"Fletcher", List(rules::kFletcherRooms)},
        {"PotionShop", List(rules::kPotionShopRooms)},
        {"DualGuild", List(rules::kSharedGuildRooms)},
        {"Jail", List(rules::kJailCells)},
        {"OrangePotion", {22, 242}},
        {"Towns", {21, 1118, 438, 1266, 1525, 479, 2543, 2604, 2395, 2497, 2624, 513}},
    };
  }();
  return s;
}

std::set<int> ServiceRooms(std::initializer_list<const char*> kinds) {
  std::set<int> out;
  for (const char* k : kinds)
    for (int n : Services().at(k)) out.insert(n);
  return out;
}

// The town map's side labels and the services they name.
struct Label {
  Dir side;
  std::string label;
  std::vector<int> rooms;
};
const std::vector<Label>& Labels() {
  static const std::vector<Label> l = [] {
    std::vector<Label> out;
    for (const rules::MapLabel& m : rules::kTownMapLabels) {
      Label label{static_cast<Dir>(m.side - 1), std::string(m.text.substr(m.text.find_first_not_of(' '))), {}};
      for (int n : m.rooms)
        if (n != 0) label.rooms.push_back(n);
      out.push_back(label);
    }
    return out;
  }();
  return l;
}

// What a label promises, as rooms; empty for TWN (any town room will do).
std::set<int> Promised(const std::string& label) {
  if (label == "WPN") return ServiceRooms({"WeaponShop"});
  if (label == "ARM") return ServiceRooms({"Armory"});
  if (label == "TAV") return ServiceRooms({"Tavern"});
  if (label == "INN") return ServiceRooms({"Inn"});
  if (label == "EAT") return ServiceRooms({"Inn", "Tavern"});
  if (label == "GLD") return ServiceRooms({"MagicUserGuild", "FighterGuild", "ClericGuild", "DualGuild"});
  if (label == "BOW") return ServiceRooms({"Fletcher"});
  if (label == "POT") return ServiceRooms({"PotionShop"});
  if (label == "BOAT") return ServiceRooms({"BoatShop"});
  if (label == "EQP") return ServiceRooms({"WeaponShop", "Armory", "Fletcher"});
  return {};
}

// Labels whose service has no room of that kind in the town the label stands
// in: the side is open and leads to a room of the town instead.
const std::set<std::pair<int, Dir>> kNoServiceNearby = {
    {776, kNorth},   // no tavern among the fixed rooms of Greyford
    {528, kWest},    // nor an inn in TreeSpire
    {1539, kWest},   // nor a guild in Dusk
    {2385, kSouth},  // nor a potion shop in Star City
    {85, kSouth},    // Fletcher's Lane, which leads on to the fletcher
};

class StarterWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir();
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

  static const RoomRecord& Room(int n) { return world_->rooms.at(static_cast<size_t>(n - 1)); }
  static bool Open(int n, Dir d) { return Room(n).exitOpen[d] != 0; }
  static int To(int n, Dir d) { return Room(n).exits[d]; }
  static bool IsRoom(int n) { return n >= 1 && n <= static_cast<int>(world_->rooms.size()); }

  // Rooms reachable from `start` by open exits alone.
  static std::set<int> Reachable(int start) {
    std::set<int> seen{start};
    std::queue<int> todo;
    todo.push(start);
    while (!todo.empty()) {
      int n = todo.front();
      todo.pop();
      for (int d = 0; d < 6; ++d) {
        int m = To(n, static_cast<Dir>(d));
        if (Open(n, static_cast<Dir>(d)) && IsRoom(m) && seen.insert(m).second) todo.push(m);
      }
    }
    return seen;
  }

  // Rooms from which `target` can be reached by open exits, over land only
  // when `landOnly` (no move into or out of a water room).
  static std::set<int> LeadingTo(int target, bool landOnly) {
    auto water = [](int n) { return Room(n).terrain == "WATER"; };
    std::map<int, std::vector<int>> into;  // room -> rooms with an open exit to it
    for (int n = 1; n <= static_cast<int>(world_->rooms.size()); ++n)
      for (int d = 0; d < 6; ++d) {
        int m = To(n, static_cast<Dir>(d));
        if (!Open(n, static_cast<Dir>(d)) || !IsRoom(m)) continue;
        if (landOnly && (water(n) || water(m))) continue;
        into[m].push_back(n);
      }
    std::set<int> back{target};
    std::queue<int> todo;
    todo.push(target);
    while (!todo.empty()) {
      int n = todo.front();
      todo.pop();
      for (int m : into[n])
        if (back.insert(m).second) todo.push(m);
    }
    return back;
  }

  // Fewest moves on foot from `from` to `to` (water rooms left out); -1 when
  // there is no way.
  static int Moves(int from, int to) {
    std::map<int, int> dist{{from, 0}};
    std::queue<int> todo;
    todo.push(from);
    while (!todo.empty()) {
      int n = todo.front();
      todo.pop();
      if (n == to) return dist[n];
      for (int d = 0; d < 6; ++d) {
        int m = To(n, static_cast<Dir>(d));
        if (!Open(n, static_cast<Dir>(d)) || !IsRoom(m) || Room(m).terrain == "WATER") continue;
        if (dist.emplace(m, dist[n] + 1).second) todo.push(m);
      }
    }
    return -1;
  }

  // The nearest creature a new character should take on from `start`: few
  // hit points, a light weapon, no special attack that adds damage or kills
  // outright; 0 when none is within 20 moves.
  static int NearestWeakCreature(int start) {
    int nearest = 0;
    int best = 21;
    for (int n = 1; n <= 95; ++n) {
      const MonsterRecord& m = world_->monsters[static_cast<size_t>(n - 1)];
      const int option = world_->options[static_cast<size_t>(n - 1)];
      if (m.name.empty() || m.alignment == "LAWFUL GOOD" || m.hitPoints > 6 || m.weaponDamage > 3 ||
          option == 2 || option == 6 || option == 11 || option == 12)
        continue;
      const int moves = Moves(start, m.location);
      if (moves >= 0 && moves < best) {
        best = moves;
        nearest = n;
      }
    }
    return nearest;
  }

  struct NewCharacterAt {
    int characterClass;
    int race;
    int start;
  };
  static void WinsMostFights(const std::vector<NewCharacterAt>& cases);

  static ScratchDir* dir_;
  static std::string game_;
  static harness::RunResult* build_;
  static GameWorld* world_;
};
ScratchDir* StarterWorld::dir_ = nullptr;
std::string StarterWorld::game_;
harness::RunResult* StarterWorld::build_ = nullptr;
GameWorld* StarterWorld::world_ = nullptr;

}  // namespace

TEST_F(StarterWorld, BuildsWithTheRecordCountsTheGameExpects) {
  EXPECT_TRUE(build_->errors.empty()) << build_->errors;
  EXPECT_EQ(world_->rooms.size(), 5000u);
  EXPECT_EQ(world_->monsters.size(), 100u);
  EXPECT_EQ(world_->npcs.size(), 25u);
  EXPECT_EQ(world_->weapons.size(), 150u);
  EXPECT_EQ(world_->users.size(), 25u);
  for (const RoomRecord& room : world_->rooms) {
    EXPECT_EQ(room.description.find("the the "), std::string::npos) << room.description;
  }
}

TEST_F(StarterWorld, EveryServiceAndTownIsReachableOnFoot) {
  std::set<int> reach = Reachable(21);
  for (const auto& [kind, rooms] : Services())
    for (int n : rooms) EXPECT_TRUE(reach.count(n)) << kind << " room " << n << " cannot be reached from 21";
  for (int n = 2665; n <= 2729; ++n) EXPECT_TRUE(reach.count(n)) << "dark room " << n;
  // Room 1, where the game moves a character found in an un-exitable room.
  EXPECT_TRUE(reach.count(1));
}

TEST_F(StarterWorld, TheBoatShopIsWithinANewCharactersFirstDay) {
  // A new character has 100 turns: the Sunset Road brings the sea within
  // reach of Kestrelby's square, there and back.
  int there = Moves(21, 1453);
  EXPECT_GT(there, 0);
  EXPECT_LE(there, 30);
  int back = Moves(1453, 21);
  EXPECT_GT(back, 0);
  EXPECT_LE(back, 30);
}

TEST_F(StarterWorld, NoReachableRoomIsUnExitableOrLeadsPastTheWorld) {
  for (int n : Reachable(21)) {
    const RoomRecord& r = Room(n);
    EXPECT_TRUE(std::any_of(r.exitOpen.begin(), r.exitOpen.end(), [](uint8_t f) { return f != 0; }))
        << "room " << n << " is un-exitable";
    EXPECT_FALSE(r.description.empty()) << "room " << n;
    for (int d = 0; d < 6; ++d) {
      if (!Open(n, static_cast<Dir>(d))) continue;
      int m = To(n, static_cast<Dir>(d));
      ASSERT_TRUE(IsRoom(m)) << "room " << n << " exit " << d << " leads to " << m;
      EXPECT_FALSE(Room(m).description.empty()) << "room " << n << " leads to empty room " << m;
    }
  }
}

TEST_F(StarterWorld, EveryReachableRoomLeadsBackToTheSquare) {
  // No one-way path strands a caller: from every room reached on foot the
  // square can be reached again (jail cells while jailed aside).
  std::set<int> back = LeadingTo(21, false);
  for (int n : Reachable(21)) EXPECT_TRUE(back.count(n)) << "room " << n << " has no way back to room 21";
}

TEST_F(StarterWorld, NoLandRoomNeedsABoatToGetBackToTheSquare) {
  // A caller without a boat (on foot, or dropped off by a spell) walks home
  // from every dock, shore and town; only the islands need a boat.
  std::set<int> back = LeadingTo(21, true);
  for (int n : Reachable(21))
    if (Room(n).terrain != "WATER" && Room(n).terrain != "ISLAND") {
      EXPECT_TRUE(back.count(n)) << "room " << n << " (" << Room(n).terrain << ") needs a boat to get home";
    }
}

TEST_F(StarterWorld, TeleportLandingsHaveAWayOut) {
  // Teleport moves up to 11 room numbers; wherever it lands near a room
  // walked to, there is an open exit back to the walked rooms.
  std::set<int> reach = Reachable(21);
  for (int n : reach) {
    for (int k = std::max(1, n - 11); k <= std::min(static_cast<int>(world_->rooms.size()), n + 11); ++k) {
      if (reach.count(k)) continue;
      bool out = false;
      for (int d = 0; d < 6; ++d) out = out || (Open(k, static_cast<Dir>(d)) && reach.count(To(k, static_cast<Dir>(d))));
      EXPECT_TRUE(out) << "room " << k << ", near room " << n;
    }
  }
}

TEST_F(StarterWorld, TownMapLabelsAgreeWithTheirExits) {
  for (const Label& l : Labels()) {
    std::set<int> promised = Promised(l.label);
    for (int n : l.rooms) {
      SCOPED_TRACE(std::string(l.label) + " at room " + std::to_string(n) + " side " + std::to_string(l.side));
      ASSERT_TRUE(Open(n, l.side));
      EXPECT_EQ(Room(n).secretExit[l.side], 0);
      int m = To(n, l.side);
      ASSERT_TRUE(IsRoom(m));
      if (std::string(l.label) == "TWN") {
        EXPECT_EQ(Room(m).terrain, "TOWN");
      } else if (kNoServiceNearby.count({n, l.side})) {
        EXPECT_EQ(Room(m).terrain, "TOWN");
      } else {
        EXPECT_TRUE(promised.count(m)) << "leads to " << m << ", " << Room(m).description;
      }
    }
  }
}

TEST_F(StarterWorld, WaterHasShoresDocksAndAnIsland) {
  std::set<int> reach = Reachable(21);
  std::map<std::string, int> seen;
  for (int n : reach) seen[Room(n).terrain]++;
  for (const char* t : {"WATER", "SHORE", "DOCK", "ISLAND"}) EXPECT_GT(seen[t], 0) << t;
  const std::set<std::string> landing = {"WATER", "SHORE", "DOCK", "ISLAND"};
  bool boatShopOnWater = false;
  for (int n : reach) {
    for (int d = kNorth; d <= kWest; ++d) {
      if (!Open(n, static_cast<Dir>(d))) continue;
      const RoomRecord& to = Room(To(n, static_cast<Dir>(d)));
      // A move off the water is allowed only onto these.
      if (Room(n).terrain == "WATER") {
        EXPECT_TRUE(landing.count(to.terrain)) << "water room " << n << " leads onto " << to.terrain;
      }
      if (n >= 1451 && n <= 1455 && to.terrain == "WATER") boatShopOnWater = true;
    }
  }
  EXPECT_TRUE(boatShopOnWater);
  for (int n = 1451; n <= 1455; ++n) EXPECT_EQ(Room(n).terrain, "DOCK") << n;
}

TEST_F(StarterWorld, MonstersFillEveryBandAndStandWhereTheyCanMove) {
  const std::pair<int, int> bands[] = {{1, 5},   {6, 10},  {11, 15}, {16, 20}, {21, 25}, {26, 30}, {31, 35},
                                       {36, 40}, {41, 45}, {46, 55}, {56, 65}, {66, 75}, {76, 95}, {96, 100}};
  std::set<int> reach = Reachable(21);
  for (auto [lo, hi] : bands) {
    for (int i = lo; i <= hi; ++i) {
      const MonsterRecord& m = world_->monsters[static_cast<size_t>(i - 1)];
      SCOPED_TRACE("monster " + std::to_string(i) + " " + m.name);
      EXPECT_FALSE(m.name.empty());
      EXPECT_GT(m.hitPoints, 0);
      EXPECT_LT(m.hitPoints, 1000);
      EXPECT_EQ(m.hitPoints, m.maxHitPoints);
      EXPECT_EQ(m.armorClass, 10 - m.armorModifier);
      EXPECT_TRUE(reach.count(m.location));
      if (!m.restriction.empty()) {
        EXPECT_EQ(Room(m.location).terrain, m.restriction);
      }
      int option = world_->options[static_cast<size_t>(i - 1)];
      EXPECT_TRUE(option >= 0 && option <= 12);
    }
  }
  std::set<std::string> names, alignments;
  for (const auto& m : world_->monsters) {
    names.insert(m.name);
    alignments.insert(m.alignment);
  }
  for (const char* n : {"THIEF", "MASTER THIEF", "SKELETON", "ZOMBIE", "GHOUL", "MOUNTAIN LION", "GRIZZLY BEAR",
                        "PANTHER", "WIZARD"})
    EXPECT_TRUE(names.count(n)) << n;
  for (const char* a : {"LAWFUL GOOD", "GOOD", "NEUTRAL", "EVIL", "PRIME EVIL"}) EXPECT_TRUE(alignments.count(a)) << a;
  // Start towns are safe: no monster that attacks on its own stands in one.
  for (int town : Services().at("Towns"))
    for (const auto& m : world_->monsters)
      if (m.location == town) {
        EXPECT_EQ(m.alignment, "LAWFUL GOOD") << m.name << " in " << town;
      }
}

TEST_F(StarterWorld, EveryStartTownHasWeakCreaturesNearby) {
  // What the races screen promises: a new character of any race finds
  // something it can beat within a short walk of its start room.
  for (int start : {21, 2543, 513, 2604, 2497, 1118}) {
    int nearest = -1;
    for (size_t i = 0; i < 95; ++i) {
      const MonsterRecord& m = world_->monsters[i];
      if (m.name.empty() || m.alignment == "LAWFUL GOOD" || m.hitPoints > 6 || m.weaponDamage > 3) continue;
      int moves = Moves(start, m.location);
      if (moves >= 0 && (nearest < 0 || moves < nearest)) nearest = moves;
    }
    EXPECT_GE(nearest, 0) << "start room " << start;
    EXPECT_LE(nearest, 20) << "start room " << start;
  }
}

TEST_F(StarterWorld, EveryStartTownReachesItsShopsOnTheFirstDay) {
  // A new character has 100 turns: a weapon shop and an armory, there and
  // back, leave most of them for the wild.
  for (int start : {21, 2543, 513, 2604, 2497, 1118}) {
    for (const char* kind : {"WeaponShop", "Armory"}) {
      int nearest = -1;
      for (int shop : Services().at(kind)) {
        const int there = Moves(start, shop);
        if (there >= 0 && (nearest < 0 || there < nearest)) nearest = there;
      }
      EXPECT_GE(nearest, 0) << kind << " from " << start;
      EXPECT_LE(nearest, 30) << kind << " from " << start;
    }
  }
}

TEST_F(StarterWorld, TrapsNearTheStartTownsWarnRatherThanKill) {
  // A new character may have 2 hit points: a trap within 20 moves of a start
  // town takes at most one of them, within 30 at most two.
  for (const auto& t : world_->traps) {
    if (t.room == 0) continue;
    for (int start : {21, 2543, 513, 2604, 2497, 1118}) {
      const int moves = Moves(start, t.room);
      if (moves >= 0 && moves <= 20) {
        EXPECT_LE(t.damage, 1) << t.name << " in room " << t.room << ", " << moves << " moves from " << start;
      } else if (moves >= 0 && moves <= 30) {
        EXPECT_LE(t.damage, 2) << t.name << " in room " << t.room << ", " << moves << " moves from " << start;
      }
    }
  }
}

TEST_F(StarterWorld, TheWizardNorthOfTheGuildAnswersWords) {
  const MonsterRecord* wizard = nullptr;
  for (const auto& m : world_->monsters)
    if (m.name == "WIZARD") wizard = &m;
  ASSERT_NE(wizard, nullptr);
  // Walking north only from the Magic User's Guild finds him.
  int n = 17;
  std::set<int> path;
  while (n != wizard->location && Open(n, kNorth) && path.insert(n).second) n = To(n, kNorth);
  EXPECT_EQ(n, wizard->location);
  ASSERT_TRUE(wizard->npcNumber >= 1 && wizard->npcNumber <= 25);
  const NpcRecord& npc = world_->npcs[static_cast<size_t>(wizard->npcNumber - 1)];
  auto hit = std::find(npc.keywords.begin(), npc.keywords.begin() + 10, "WORDS");
  ASSERT_NE(hit, npc.keywords.begin() + 10);
  EXPECT_TRUE(harness::HasFile(game_, npc.keywordFiles[static_cast<size_t>(hit - npc.keywords.begin())]));
  // Every keyword of every speaking monster has its file.
  for (const auto& m : world_->monsters) {
    if (m.npcNumber == 0) continue;
    const NpcRecord& r = world_->npcs[static_cast<size_t>(m.npcNumber - 1)];
    for (int k = 0; k < 10; ++k)
      if (!r.keywords[static_cast<size_t>(k)].empty()) {
        EXPECT_TRUE(harness::HasFile(game_, r.keywordFiles[static_cast<size_t>(k)])) << m.name << " " << k;
      }
  }
}

TEST_F(StarterWorld, ItemsTrapsAndBackupsLieInRealRooms) {
  std::set<int> reach = Reachable(21);
  int mystic = 0, weapons = 0, armors = 0;
  for (const auto& w : world_->weapons) {
    if (w.name.empty()) continue;
    ++weapons;
    if (w.special >= 1 && w.special <= 30) ++mystic;
    EXPECT_TRUE(reach.count(w.location)) << w.name;
  }
  for (const auto& a : world_->armors) {
    if (a.name.empty()) continue;
    ++armors;
    EXPECT_TRUE(reach.count(a.location)) << a.name;
  }
  EXPECT_GE(mystic, 3);
  EXPECT_GE(weapons, 20);
  EXPECT_GE(armors, 10);
  // The catalogues leave room for what creatures drop.
  EXPECT_LT(weapons, 100);
  EXPECT_EQ(world_->weaponBackup, world_->weapons);
  EXPECT_EQ(world_->armorBackup, world_->armors);
  int traps = 0;
  for (const auto& t : world_->traps) {
    if (t.room == 0) continue;
    ++traps;
    EXPECT_TRUE(reach.count(t.room)) << t.name;
    EXPECT_TRUE(t.chance > 0 && t.chance <= 100) << t.name;
    for (int town : Services().at("Towns")) EXPECT_NE(t.room, town) << t.name;
  }
  EXPECT_GE(traps, 5);
}

TEST_F(StarterWorld, ScreensFitTheCallersTerminal) {
  for (const std::string& name : ScreenFileNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(harness::HasFile(game_, name));
    std::string text = harness::ReadFile(game_, name);
    bool ansiFile = name.find(".ans") != std::string::npos || name.find(".ANS") != std::string::npos;
    if (!ansiFile && name != "userinfo.v20" && name != "login.gen") {
      for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << "byte " << int(c);
    }
    // A clear screen moves the cursor home too: xterm-type terminals and
    // tmux leave it where it was on ESC[2J alone.
    for (size_t at = text.find("\x1b[2J"); at != std::string::npos; at = text.find("\x1b[2J", at + 1))
      EXPECT_EQ(text.compare(at, 7, "\x1b[2J\x1b[H"), 0) << "a clear screen without ESC[H at byte " << at;
    std::vector<std::string> lines = harness::ReadLines(game_, name);
    EXPECT_LE(lines.size(), 24u);
    for (const std::string& line : lines) {
      // Visible columns: without ESC [ ... letter sequences and colour codes.
      size_t cols = 0;
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
          while (i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i])) ) ++i;
          continue;
        }
        if (line[i] == '\x03') {
          ++i;
          continue;
        }
        ++cols;
      }
      EXPECT_LE(cols, 80u) << line;
      EXPECT_LE(line.size(), 255u);
    }
  }
}

TEST_F(StarterWorld, DumpGivesBackTheCommittedText) {
  ScratchDir s;
  harness::RunOptions o;
  o.program = harness::ProgramPath("world_dump");
  o.args = {game_, s.path() + "/text"};
  o.workDir = s.path();
  o.closeStdin = true;
  harness::RunResult r = harness::Run(o);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  std::string src = std::string(SOURCE_ROOT) + "/world";
  for (const auto& e : fs::directory_iterator(src)) {
    if (e.path().extension() != ".toml") continue;
    std::string name = e.path().filename().string();
    EXPECT_EQ(harness::ReadFile(s.path() + "/text", name), harness::ReadFile(src, name)) << name;
  }
}

TEST_F(StarterWorld, ACallerWalksFromTheSquareIntoTheTavernAndBack) {
  ScratchDir s;
  fs::copy(game_, s.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::vector<CharacterRecord> users(25, BlankCharacter());
  users[0] = harness::MakeCharacter("TESTER");
  WriteUsersFile(s.File("users.dat"), users);
  harness::DropFileFields drop;
  drop.ansi = true;
  std::string dropPath = harness::WriteDropFile(s.path(), drop);
  // Menu: enter the world; then north, north, east, north into the tavern,
  // quit the bar, walk back south and leave the world and the game.
  harness::RunOptions o;
  o.args = {dropPath};
  o.workDir = s.path();
  // The day's news and special pause on the way in; spaces answer them.
  o.steps = {{"Command [", 0, "E    "},
             // The town map and the mystic weapons screen, each a space for its pause.
             {"You are in the Town Square of Kestrelby", 0, "M V N"},
             {"You are on Market Street, stalls", 0, "N"},
             {"You are on Market Street, north of the Town Square", 0, "E"},
             {"You are on Ale Lane, the smell of beer", 0, "N"},
             // Q leaves the bar menu (or, where no bar runs, lists no potions).
             {"]:  North", 0, "Q"},
             {"Help = ?", 0, "S"},
             {"You are on Ale Lane, the smell of beer", 0, "X"},
             {"Command [", 0, "Q"}};
  o.env["DOOR_IDLE_LIMIT"] = "20";
  o.keys = "   ";  // the opening screen and the turns-left pause
  harness::RunResult r = harness::Run(o);
  EXPECT_EQ(r.exitCode, 0) << harness::Printable(r.transcript.substr(r.transcript.size() > 3000 ? r.transcript.size() - 3000 : 0));
  std::string t = r.transcript;
  size_t tavern = t.find("in the Kestrelby tavern, smoky and loud");
  ASSERT_NE(tavern, std::string::npos) << harness::Printable(t);
  EXPECT_NE(t.find("You are on Ale Lane", tavern), std::string::npos);
  // Both screens start on a line of their own, not on the prompt's.
  EXPECT_NE(t.find("]:  M\r\n" + harness::Colour('F') + "   THE TOWN OF KESTRELBY"), std::string::npos)
      << harness::Printable(t);
  EXPECT_NE(t.find("]:  V\r\n" + harness::Colour('F') + "MYSTIC WEAPONS"), std::string::npos);
  // The town map of the square: exits on all four sides, no label.
  EXPECT_NE(t.find("There are exits to the:"), std::string::npos);
  auto users2 = harness::ReadUsers(s.path());
  EXPECT_EQ(users2[0].location, 41);
}

// A character as creation leaves it (level 1, middling attributes, the
// middle of its class's hit die), with the quarter staff that any class may
// buy for 4 of its first gold pieces.
static CharacterRecord NewArmedCharacter(int characterClass) {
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
// measured above). It comes invisible, so that the creature does not strike
// first before the scripted attack; the fight ends that. Twelve visits with
// their own dice each: the character must win most of them.
void StarterWorld::WinsMostFights(const std::vector<NewCharacterAt>& cases) {
  for (const NewCharacterAt& c : cases) {
    const int nearest = NearestWeakCreature(c.start);
    ASSERT_NE(nearest, 0) << "start " << c.start;
    const MonsterRecord& creature = world_->monsters[static_cast<size_t>(nearest - 1)];
    SCOPED_TRACE("class " + std::to_string(c.characterClass) + " from " + std::to_string(c.start) + ": " +
                 creature.name + " in room " + std::to_string(creature.location));
    int wins = 0;
    const int visits = 12;
    for (int seed = 1; seed <= visits; ++seed) {
      ScratchDir s;
      fs::copy(game_, s.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      std::vector<CharacterRecord> users(25, BlankCharacter());
      users[0] = NewArmedCharacter(c.characterClass);
      users[0].race = static_cast<int16_t>(c.race);
      users[0].location = static_cast<int16_t>(creature.location);
      users[0].condition = "INVISIBLE";
      WriteUsersFile(s.File("users.dat"), users);
      harness::RunOptions o;
      o.args = {harness::WriteDropFile(s.path(), harness::DropFileFields{})};
      o.workDir = s.path();
      o.env = {{"DOOR_SEED", std::to_string(seed)}};
      o.keys = "     E     AY" + std::to_string(nearest) + "\r" + std::string(40, 'F') + "     X     Q     ";
      o.closeStdin = true;
      const harness::RunResult r = harness::Run(o);
      ASSERT_FALSE(r.timedOut);
      if (r.transcript.find("You have defeated the " + creature.name + "!") != std::string::npos) ++wins;
    }
    EXPECT_GT(wins, visits / 2) << wins << " of " << visits;
  }
}

TEST_F(StarterWorld, ANewCharacterOfEveryClassBeatsAWeakCreatureNearTheSquare) {
  WinsMostFights({{1, 1, 21}, {2, 1, 21}, {3, 1, 21}, {4, 1, 21}});
}

// Every race but the humans starts in a town of its own.
TEST_F(StarterWorld, ANewCharacterOfEveryRaceBeatsAWeakCreatureNearItsStart) {
  WinsMostFights({{2, 2, 2543}, {2, 3, 513}, {2, 4, 2604}, {2, 5, 2497}, {2, 6, 1118}});
}
