// play_bot: plays new characters of every class and race through whole game
// days on a copy of a world, as a plain caller would, and prints how the
// first days went: when the first fight and the first kill came, experience,
// gold, deaths and levels. Every visit runs the real door_game over pipes
// with a fixed seed, and daily_maint (and monster_maint) between days, so the
// table comes out the same on every run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "door/base/command_line.h"
#include "game/combat/levels.h"
#include "game/rules.h"
#include "game/town/shop_lists.h"
#include "tools/minimal_world.h"
#include "tools/world_text.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- programs

struct Programs {
  fs::path doorGame, dailyMaint, monsterMaint, worldBuild;
};

struct Child {
  pid_t pid = -1;
  int in = -1;   // the caller's keys
  int out = -1;  // what the program prints
};

// Starts `program` in `dir` with `args` and `env` added to ours, standard
// input and output on pipes (standard error to /dev/null).
Child Spawn(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
            const std::vector<std::string>& env) {
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return {};
  std::vector<std::string> argStore{program.string()};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (std::string(*e).rfind("DOOR_", 0) != 0) envStore.emplace_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string where = dir.string();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec: other threads
    // may hold locks.
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    if (chdir(where.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  if (pid < 0) {
    close(toChild[1]);
    close(fromChild[0]);
    return {};
  }
  fcntl(fromChild[0], F_SETFL, fcntl(fromChild[0], F_GETFL) | O_NONBLOCK);
  return {pid, toChild[1], fromChild[0]};
}

// Ends the child (if it still runs) and returns its exit code, -1 for a signal.
int Finish(Child& c, bool kill) {
  if (c.in >= 0) close(c.in);
  if (c.out >= 0) close(c.out);
  c.in = c.out = -1;
  if (c.pid <= 0) return -1;
  if (kill) ::kill(c.pid, SIGKILL);
  int status = 0;
  waitpid(c.pid, &status, 0);
  c.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a maintenance program to its end; false when it failed.
bool RunQuietly(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir) {
  Child c = Spawn(program, args, dir, {});
  if (c.pid <= 0) return false;
  close(c.in);
  c.in = -1;
  char buf[4096];
  for (;;) {
    pollfd p{c.out, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return Finish(c, true) == 0 && false;
    ssize_t n = read(c.out, buf, sizeof buf);
    if (n <= 0) break;
  }
  return Finish(c, false) == 0;
}

// ---------------------------------------------------------------- the world

// What the bot knows of the world: the map (a caller learns it by walking;
// the bot only uses the exits of rooms it stands in or has seen) and the
// fixed shops.
struct Map {
  std::vector<RoomRecord> rooms;  // room n at n-1
  const RoomRecord* Room(int n) const {
    return n >= 1 && n <= static_cast<int>(rooms.size()) ? &rooms[static_cast<size_t>(n - 1)] : nullptr;
  }
};

bool Walkable(const Map& map, int n) {
  const RoomRecord* r = map.Room(n);
  return r != nullptr && !r->description.empty() && r->terrain != rules::kWater;
}

// Moves on foot from `home` to every room.
void MeasureFromHome(const Map& map, int home, std::map<int, int>& out) {
  out.clear();
  out[home] = 0;
  std::queue<int> todo;
  todo.push(home);
  while (!todo.empty()) {
    const int n = todo.front();
    todo.pop();
    const RoomRecord* r = map.Room(n);
    for (int d = 0; d < 6 && r != nullptr; ++d) {
      const int m = r->exits[static_cast<size_t>(d)];
      if (r->exitOpen[static_cast<size_t>(d)] == 0 || !Walkable(map, m) || out.count(m)) continue;
      out[m] = out[n] + 1;
      todo.push(m);
    }
  }
}

// The first step from `from` on a shortest walk to any room `goal` accepts,
// or 0 (with the direction in `dir`).
template <typename Goal>
int StepToward(const Map& map, int from, Goal goal, int& dir, int* distance = nullptr) {
  std::map<int, std::pair<int, int>> first;  // room -> (first direction, depth)
  std::queue<int> todo;
  first[from] = {0, 0};
  todo.push(from);
  while (!todo.empty()) {
    const int n = todo.front();
    todo.pop();
    if (n != from && goal(n)) {
      dir = first[n].first;
      if (distance != nullptr) *distance = first[n].second;
      return n;
    }
    const RoomRecord* r = map.Room(n);
    if (r == nullptr) continue;
    for (int d = 0; d < 6; ++d) {
      const int m = r->exits[static_cast<size_t>(d)];
      if (r->exitOpen[static_cast<size_t>(d)] == 0 || !Walkable(map, m) || first.count(m)) continue;
      if (rules::RoomIn(m, rules::kJailCells)) continue;
      first[m] = {n == from ? d + 1 : first[n].first, first[n].second + 1};
      todo.push(m);
    }
  }
  return 0;
}

// ---------------------------------------------------------------- one character

struct DayStats {
  int experience = 0, gold = 0, level = 1, deaths = 0;
  int earned = 0;  // experience won in fights that day (before any loss at a death)
};

struct CharacterRun {
  int characterClass = 1, race = 1, seed = 1;
  // Commands from entering the world to the first fight and the first kill;
  // -1 while none came.
  int firstFight = -1, firstKill = -1;
  int commands = 0, fights = 0, kills = 0, runs = 0;
  std::vector<DayStats> days;
  // A veteran is made level 7 after its first day; what it then meets:
  bool veteran = false;
  std::vector<int> killValues;  // experience each kill was worth
  int hitPointsLost = 0;
  int earnedToday = 0;
  int unknownPrompts = 0;
  std::string failure;  // why the run stopped early, if it did
  std::string lastScreen;
};

struct Knowledge {
  int room = 0, turns = 0, hp = 1, maxHp = 1, gold = 0, spellPoints = 0;
  int experience = 0, level = 1;
  std::string weapon, armor;  // equipped
  std::set<int> visited;
  std::map<int, int> lastSeen;     // room -> the command count when last there
  std::map<int, int> fromHome;     // room -> moves from the start town

  bool spellsSpent = false;
  std::set<int> refusedWeapons, refusedArmors;  // offers the shop would not sell
  // Monsters that killed the bot, drove it to run or took half its hit
  // points at a blow: a caller leaves those be until he is stronger.
  std::set<std::string> feared;
};

struct Visit {
  const Map* map = nullptr;
  CharacterRun* run = nullptr;
  Knowledge* k = nullptr;
  Child child;
  std::string screen;       // everything the program printed this visit
  size_t answered = 0;      // screen up to here has been answered
  size_t parsed = 0;        // whole lines up to here have been read
  bool sheetShown = false, entered = false, leaveWorld = false, lost = false, died = false;
  bool needSheet = false;   // press I at the next command: hit points after a fight
  bool castPending = false; // a spell was asked for and has not been seen cast
  int rolls = 0;
  int fightRounds = 0;   // rounds of the fight going on
  bool bolted = false;   // a shop's doors were bolted on the way in
  bool weaponShopsClosed = false, armoriesClosed = false;  // for the day
  std::string opponent;  // the monster of the fight going on
  int freeCommands = 0;  // world commands in a row that took no turn
  std::vector<std::string> monstersHere;  // seen in the last room display
  std::set<std::string> refused;          // NPCs and guards of this room
  int refusedRoom = 0;
  int moveDir = 0;                        // the move just sent, 1-6
  bool moveFailed = false;
  std::vector<std::pair<char, std::string>> toEquip;  // 'W' / 'A' and the name
  bool boughtWeaponHere = false, boughtArmorHere = false;
  std::string pendingWeapon, attackWith;
  int pendingWeaponIndex = 0, pendingArmorIndex = 0;
  std::string attackNumber;
  std::string log;  // keys sent, for a failure report
};

void Send(Visit& v, const std::string& keys) {
  v.answered = v.screen.size();
  v.log += keys;
  size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(v.child.in, keys.data() + done, keys.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

int ParseNumberAfter(const std::string& line, const std::string& label) {
  size_t p = line.find(label);
  if (p == std::string::npos) return 0;
  p += label.size();
  while (p < line.size() && line[p] == ' ') ++p;
  bool negative = p < line.size() && line[p] == '-';
  if (negative) ++p;
  int n = 0;
  while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) n = n * 10 + (line[p++] - '0');
  return negative ? -n : n;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Reads one line of the program's output for what it says happened.
void ReadLine(Visit& v, const std::string& line) {
  Knowledge& k = *v.k;
  CharacterRun& run = *v.run;
  if (StartsWith(line, "You are ") && v.entered) {
    const std::string desc = line.substr(8);
    if (v.moveDir != 0 && !v.moveFailed) {
      const RoomRecord* r = v.map->Room(k.room);
      if (r != nullptr) k.room = r->exits[static_cast<size_t>(v.moveDir - 1)];
    }
    v.moveDir = 0;
    v.moveFailed = false;
    const RoomRecord* now = v.map->Room(k.room);
    if (now == nullptr || now->description != desc) v.lost = true;
    k.visited.insert(k.room);
    k.lastSeen[k.room] = v.run->commands;
    if (v.bolted) {
      // Every shop of that kind stays shut for the day.
      if (rules::RoomIn(k.room, rules::kWeaponShopRooms)) v.weaponShopsClosed = true;
      if (rules::RoomIn(k.room, rules::kArmoryRooms)) v.armoriesClosed = true;
      v.bolted = false;
    }
    v.monstersHere.clear();
    if (v.refusedRoom != k.room) v.refused.clear();
    v.refusedRoom = k.room;
    v.boughtWeaponHere = v.boughtArmorHere = false;
  } else if (line == "You try to enter but the doors are bolted Shut!") {
    v.bolted = true;
  } else if (line == "You cannot GO that way!") {
    v.moveFailed = true;
  } else if (StartsWith(line, "You have ") && EndsWith(line, " turns left")) {
    const int turns = ParseNumberAfter(line, "You have ");
    v.freeCommands = turns == k.turns ? v.freeCommands + 1 : 0;
    k.turns = turns;
  } else if (StartsWith(line, "You see a ") && EndsWith(line, " here!")) {
    v.monstersHere.push_back(line.substr(10, line.size() - 10 - 6));
  } else if (EndsWith(line, " Attacks you!") || line.find("Surround you!") != std::string::npos) {
    if (run.firstFight < 0) run.firstFight = run.commands;
    ++run.fights;
    v.fightRounds = 0;
    if (EndsWith(line, " Attacks you!") && StartsWith(line, "The "))
      v.opponent = line.substr(4, line.size() - 4 - 13);
  } else if (StartsWith(line, "You have defeated the ")) {
    ++run.kills;
    if (run.firstKill < 0) run.firstKill = run.commands;
    if (run.firstFight < 0) run.firstFight = run.commands;
  } else if (line.find("points damage!") != std::string::npos && line.find("Hits you for") != std::string::npos) {
    const int damage = ParseNumberAfter(line, "Hits you for");
    k.hp -= damage;
    if (k.level >= 7) run.hitPointsLost += damage;
    if (damage * 2 >= k.maxHp && !v.opponent.empty()) k.feared.insert(v.opponent);
  } else if (StartsWith(line, "You take ") && EndsWith(line, " damage!")) {
    k.hp -= ParseNumberAfter(line, "You take ");
  } else if (line == "You take a small amount of damage from the Venom!") {
    k.hp -= 1;
  } else if (line == "YOU HAVE DIED!" || line == "The monster releases a deadly venom and kills you instantly") {
    v.died = true;
    if (!v.opponent.empty()) k.feared.insert(v.opponent);
    k.hp = -50;
  } else if (StartsWith(line, "You Find ") && EndsWith(line, " Gold Pieces!")) {
    k.gold += ParseNumberAfter(line, "You Find ");
  } else if (StartsWith(line, "For defeating this Monster, you gain:")) {
    const int worth = ParseNumberAfter(line, "you gain:");
    k.experience += worth;
    if (k.level >= 7) run.killValues.push_back(worth);
    run.earnedToday += worth;
  } else if (EndsWith(line, " Purchaced!")) {
    const std::string name = line.substr(0, line.size() - 11);
    if (name == v.pendingWeapon) {
      v.toEquip.push_back({'W', name});
      k.gold -= shop_lists::kWeaponShop[static_cast<size_t>(v.pendingWeaponIndex)].price;
    }
  } else if (StartsWith(line, "You have raised a level")) {
    ++k.level;
  } else if (StartsWith(line, "Hit Points:  ") && line.find(" / ") != std::string::npos) {
    k.hp = ParseNumberAfter(line, "Hit Points:");
    k.maxHp = ParseNumberAfter(line, "/");
  } else if (StartsWith(line, "Spell Points:  ") && line.find(" / ") != std::string::npos) {
    k.spellPoints = ParseNumberAfter(line, "Spell Points:");
  } else if (StartsWith(line, "Gold:  ")) {
    k.gold = ParseNumberAfter(line, "Gold:");
  } else if (StartsWith(line, "Experience:  ")) {
    k.experience = ParseNumberAfter(line, "Experience:");
  } else if (line == "You cast Magic Missle" || line == "You cast cure light wounds..") {
    k.spellPoints -= 2;  // both first spells cost two points
  } else if (line == "You fell much better!") {
    k.hp = std::min(k.hp + 1, k.maxHp);
  } else if (line == "It's too heavy!" || line == "You do not have enough gold!") {
    k.refusedWeapons.insert(v.pendingWeaponIndex);
  } else if (line == "IT'S TOO HEAVY FOR YOU!" || line == "Come Back When you have more MONEY!") {
    k.refusedArmors.insert(v.pendingArmorIndex);
    std::erase_if(v.toEquip, [](const auto& e) { return e.first == 'A'; });
  }
  if (StartsWith(line, "You cast ")) v.castPending = false;
  if (line == "You swiftly turn and run!" && !v.opponent.empty()) k.feared.insert(v.opponent);
  if (StartsWith(line, "You have raised a level")) {
    // Stronger now: worth another try.
    k.feared.clear();
  }
  if (StartsWith(line, "You have defeated the ") || line == "You swiftly turn and run!" ||
      StartsWith(line, "You have raised a level"))
    v.needSheet = true;
}

// The best weapon of the shop the class may carry within `budget`: the
// highest damage, then the lowest price; 0 when none.
int ChooseWeapon(int characterClass, int budget, const std::set<int>& refused) {
  const char letter = rules::ShopperClassLetter(characterClass);
  int best = 0;
  for (size_t i = 0; i < shop_lists::kWeaponShop.size(); ++i) {
    const auto& o = shop_lists::kWeaponShop[i];
    if (refused.count(static_cast<int>(i)) || o.price > budget || o.classLetters.find(letter) == std::string_view::npos) continue;
    if (best == 0) {
      best = static_cast<int>(i) + 1;
      continue;
    }
    const auto& b = shop_lists::kWeaponShop[static_cast<size_t>(best - 1)];
    if (o.damage > b.damage || (o.damage == b.damage && o.price < b.price)) best = static_cast<int>(i) + 1;
  }
  return best;
}

int CheapestWeapon(int characterClass) {
  const char letter = rules::ShopperClassLetter(characterClass);
  int cheapest = 1 << 20;
  for (const auto& o : shop_lists::kWeaponShop)
    if (o.classLetters.find(letter) != std::string_view::npos) cheapest = std::min(cheapest, o.price);
  return cheapest;
}

int ChooseArmor(int characterClass, int budget, int room, const std::set<int>& refused) {
  const char letter = rules::ShopperClassLetter(characterClass);
  const auto offers = shop_lists::ArmoryOffers(room);
  int best = 0;
  for (size_t i = 0; i < offers.size(); ++i) {
    const auto& o = offers[i];
    if (refused.count(static_cast<int>(i)) || o.price > budget || o.classLetters.find(letter) == std::string_view::npos || o.weight > 10) continue;
    if (best == 0 || o.modifier > offers[static_cast<size_t>(best - 1)].modifier) best = static_cast<int>(i) + 1;
  }
  return best;
}

constexpr int kCheapestArmor = 15;

// How far from the start town a caller of level 1 walks, and how much
// farther each level takes him.
constexpr int kFirstReach = 20;
constexpr int kReachPerLevel = 15;

// Low enough to run and rest: half or less, or down to the last point.
bool Hurt(const Knowledge& k) { return k.hp < k.maxHp && (k.hp * 2 <= k.maxHp || k.hp <= 1); }

// A try at running is mostly a round lost: it is worth it only against
// something that has stood a few rounds already.
constexpr int kRoundsBeforeRunning = 3;

// The command the bot gives in the world.
void WorldCommand(Visit& v) {
  Knowledge& k = *v.k;
  CharacterRun& run = *v.run;
  if (v.castPending) {
    v.castPending = false;
    k.spellsSpent = true;
  }
  if (v.lost || v.died || v.freeCommands > 60) {
    if (v.freeCommands > 60) v.leaveWorld = true;
    Send(v, "X");
    return;
  }
  if (v.needSheet) {
    v.needSheet = false;
    Send(v, "I");
    return;
  }
  if (!v.toEquip.empty()) {
    Send(v, "O");
    return;
  }
  if (Hurt(k)) {
    if (run.characterClass == rules::kCleric && k.spellPoints > 0 && !k.spellsSpent) {
      ++run.commands;
      Send(v, "C");
      return;
    }
    // Rest for the day: the night heals every wound.
    v.leaveWorld = true;
    Send(v, "X");
    return;
  }
  // Equipment first, while the gold lasts: a caller without a weapon goes
  // to buy one before he picks a fight.
  int dir = 0;
  int goal = 0;
  const int budgetWeapon = std::max(CheapestWeapon(run.characterClass), k.gold - kCheapestArmor);
  if (k.weapon.empty() && v.toEquip.empty() && !v.weaponShopsClosed && k.gold >= CheapestWeapon(run.characterClass) &&
      ChooseWeapon(run.characterClass, budgetWeapon, k.refusedWeapons) != 0) {
    goal = StepToward(*v.map, k.room, [](int n) { return rules::RoomIn(n, rules::kWeaponShopRooms); }, dir);
    if (goal != 0 && k.turns < 30) goal = 0;
  }
  // A monster here: attack it unless it turned out to be someone to leave be.
  for (const std::string& name : v.monstersHere) {
    if (goal != 0 || v.refused.count(name) || k.feared.count(name)) continue;
    ++run.commands;
    v.attackNumber.clear();
    Send(v, "A");
    return;
  }
  if (goal == 0 && k.armor.empty() && !v.armoriesClosed && k.gold >= kCheapestArmor) {
    int distance = 0;
    goal = StepToward(*v.map, k.room, [](int n) { return rules::RoomIn(n, rules::kArmoryRooms); }, dir, &distance);
    if (goal != 0 && (distance > 25 || k.turns < 2 * distance)) goal = 0;
  }
  if (goal == 0) {
    // A caller ventures farther from home as he grows: unseen rooms within
    // reach of his level first, then the one he saw longest ago; a veteran
    // heads for the wild, where nothing of a town is.
    const int reach = kFirstReach + kReachPerLevel * (k.level - 1);
    auto inReach = [&](int n) {
      auto d = k.fromHome.find(n);
      return k.level >= 7 || (d != k.fromHome.end() && d->second <= reach);
    };
    goal = StepToward(
        *v.map, k.room,
        [&](int n) { return !k.visited.count(n) && inReach(n) && (k.level < 7 || v.map->Room(n)->terrain != "TOWN"); },
        dir);
    if (goal == 0) {
      int oldest = 0, when = 1 << 30;
      for (const auto& [n, t] : k.lastSeen)
        if (n != k.room && inReach(n) && t < when) oldest = n, when = t;
      if (oldest != 0) goal = StepToward(*v.map, k.room, [&](int n) { return n == oldest; }, dir);
    }
  }
  if (goal == 0 || dir == 0) {
    // Everything walked: wander.
    const RoomRecord* r = v.map->Room(k.room);
    for (int d = 1; d <= 6 && r != nullptr; ++d)
      if (r->exitOpen[static_cast<size_t>(d - 1)] != 0 && Walkable(*v.map, r->exits[static_cast<size_t>(d - 1)]))
        dir = d;
  }
  if (dir == 0) {
    v.leaveWorld = true;
    Send(v, "X");
    return;
  }
  ++run.commands;
  v.moveDir = dir;
  v.moveFailed = false;
  Send(v, std::string(1, rules::kDirectionLetters[static_cast<size_t>(dir - 1)]));
}

// The prompts the program waits at, by the text it ends with, and the answer.
bool Answer(Visit& v, const std::string& tail) {
  Knowledge& k = *v.k;
  CharacterRun& run = *v.run;
  const int cls = run.characterClass;
  auto is = [&](const char* p) { return EndsWith(tail, p); };

  if (is("(-*-)")) {
    // The key rubs the marker out again: the next text starts the line.
    if (EndsWith(v.screen, "(-*-)")) v.screen.erase(v.screen.size() - 5);
    return Send(v, " "), true;
  }
  // New character.
  if (is("(B)bs name or an (A)lias?")) return Send(v, "B"), true;
  if (is("see the Instructions? [Y/N]:")) return Send(v, "N"), true;
  if (is("2ndlv.  625xp")) return Send(v, std::string(1, "FMTC"[cls - 1])), true;
  if (is("Information About the Races?! [Y/N]:")) return Send(v, "N"), true;
  if (is("+1 Intelligence /  -1 Strength")) return Send(v, std::string(1, "HDEGOL"[run.race - 1])), true;
  if (is("(E)vil")) return Send(v, "G"), true;
  if (is("Keep these Stats? [Y/N]:")) {
    // A caller rolls again for hit points below the middle of the die.
    static constexpr int kKeepAt[] = {5, 3, 3, 4};
    int hp = 0;
    size_t p = v.screen.rfind("Hit Points:");
    if (p != std::string::npos) hp = ParseNumberAfter(v.screen.substr(p), "Hit Points:");
    const bool keep = hp >= kKeepAt[cls - 1] || ++v.rolls >= 5;
    return Send(v, keep ? "Y" : "N"), true;
  }
  if (is("Which 1st Level Spell would you like? [1-6]:")) return Send(v, "1\r"), true;
  // Main menu.
  if (is("Command [N, I, D, U, L, E, V, X, M, ?, Q]:")) {
    // The sheet first (hit points and gold as the game has them), then the
    // world once; back at the menu the visit ends.
    if (!v.sheetShown) return v.sheetShown = true, Send(v, "V"), true;
    if (!v.entered && k.hp > 0 && k.turns != 0) {
      v.entered = true;
      return Send(v, "E"), true;
    }
    return Send(v, "Q"), true;
  }
  if (is("Command [Help = ?]:")) return WorldCommand(v), true;
  // Fights.
  if (is("or (R)run?")) {
    if (run.firstFight < 0) run.firstFight = run.commands;
    if (v.castPending) {
      v.castPending = false;
      k.spellsSpent = true;
    }
    ++v.fightRounds;
    if (Hurt(k) && v.fightRounds > kRoundsBeforeRunning &&
        !(cls == rules::kCleric && k.spellPoints > 0 && !k.spellsSpent)) {
      ++run.runs;
      return Send(v, "R"), true;
    }
    if (cls == rules::kCleric && Hurt(k)) return Send(v, "C"), true;
    if (cls == rules::kMagicUser && k.spellPoints > 0 && !k.spellsSpent) return Send(v, "C"), true;
    return Send(v, "F"), true;
  }
  if (is("Enter Code of Spell to Cast:")) {
    if (k.spellPoints <= 0) {
      k.spellsSpent = true;
      return Send(v, "\r"), true;
    }
    v.castPending = true;
    return Send(v, "A1\r"), true;
  }
  if (is("Do you wish to Attack a monster/NPC? [Y/N]:")) {
    // The first listed monster not yet refused.
    std::string number;
    size_t p = v.screen.rfind("#   Monster Name");
    std::istringstream lines(p == std::string::npos ? "" : v.screen.substr(p));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t paren = line.find(") ");
      if (paren == std::string::npos || paren == 0 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
      const std::string name = line.substr(paren + 2);
      if (v.refused.count(name) || k.feared.count(name)) continue;
      number = line.substr(0, paren);
      v.attackNumber = name;
      v.opponent = name;
      break;
    }
    if (number.empty()) return Send(v, "N"), true;
    ++run.fights;
    v.fightRounds = 0;
    v.refused.insert(v.attackNumber);  // asked again only if it stays a foe
    v.attackWith = number;
    return Send(v, "Y"), true;
  }
  if (is("Enter Monster Number:")) return Send(v, v.attackWith + "\r"), true;
  if (is("Are you sure you want to fight?")) return Send(v, "N"), true;
  if (is("Do you wish to Attack a User? [Y/N]:")) return Send(v, "N"), true;
  if (is("[U/M]:")) return Send(v, "M"), true;
  if (is("This is not an Enemy! Are you sure you want to fight?!")) return Send(v, "N"), true;
  if (is("(D) Try to Bribe the Guards")) return Send(v, "A"), true;
  if (EndsWith(tail, "]") && tail.find("How Much do you bribe the Guard?") != std::string::npos)
    return Send(v, "0\r"), true;
  // Shops and services.
  if (is("Enter Command [B, S, Q]:") || is("Enter Command: [B, S, Q]:") || is("Enter Option [B, Q]:"))
    return Send(v, "Q"), true;
  if (is("Command [B, S, Q]:")) {
    const int budget = std::max(CheapestWeapon(cls), k.gold - kCheapestArmor);
    const int choice = ChooseWeapon(cls, budget, k.refusedWeapons);
    if (k.weapon.empty() && v.toEquip.empty() && !v.boughtWeaponHere && choice != 0) {
      v.boughtWeaponHere = true;
      v.pendingWeaponIndex = choice - 1;
      v.pendingWeapon = std::string(shop_lists::kWeaponShop[static_cast<size_t>(choice - 1)].name);
      return Send(v, "B"), true;
    }
    return Send(v, "Q"), true;
  }
  if (is("Which item do you want? [1-15]:")) return Send(v, std::to_string(v.pendingWeaponIndex + 1) + "\r"), true;
  if (is("Option? [B,S,E,A]:")) {
    const int choice = ChooseArmor(cls, k.gold, k.room, k.refusedArmors);
    if (k.armor.empty() && !v.boughtArmorHere && choice != 0 &&
        std::none_of(v.toEquip.begin(), v.toEquip.end(), [](const auto& e) { return e.first == 'A'; })) {
      v.boughtArmorHere = true;
      const auto offers = shop_lists::ArmoryOffers(k.room);
      const auto& o = offers[static_cast<size_t>(choice - 1)];
      v.toEquip.push_back({'A', std::string(o.name)});
      k.gold -= o.price;
      v.pendingArmorIndex = choice - 1;
      return Send(v, "B"), true;
    }
    return Send(v, "E"), true;
  }
  if (is("Choose [1-9]:")) return Send(v, std::to_string(v.pendingArmorIndex + 1) + "\r"), true;
  if (is("Choice [D, R, L]:")) {
    if (Hurt(k) && k.gold >= 10 && k.turns > 10 && k.hp < k.maxHp) return Send(v, "R"), true;
    return Send(v, "L"), true;
  }
  if (is("Choice [A, R, G, B, L]:") || is("Choice [A, R, L]:")) return Send(v, "L"), true;
  if (is("Choice??? [G, E]:")) return Send(v, "E"), true;
  if (is("(Q)uit to Kestrelby!")) return Send(v, "Q"), true;
  if (is("Option [P, R, Q]:")) return Send(v, "Q"), true;
  // Options and equipping.
  if (is("Command: [E, K, L, U, S, M, Y, Q]:")) {
    if (!v.toEquip.empty()) return Send(v, "E"), true;
    return Send(v, "Q"), true;
  }
  if (is("anged Weapon, or (Q)uit")) {
    if (!v.toEquip.empty()) return Send(v, std::string(1, v.toEquip.front().first)), true;
    return Send(v, "Q"), true;
  }
  if (is("Enter Weapon to Equip:") || is("Enter Armor Name to Equip:")) {
    std::string name;
    if (!v.toEquip.empty()) {
      name = v.toEquip.front().second;
      (v.toEquip.front().first == 'W' ? k.weapon : k.armor) = name;
      v.toEquip.erase(v.toEquip.begin());
    }
    return Send(v, name + "\r"), true;
  }
  if (is("Enter Item to Sell:")) return Send(v, "\r"), true;
  if (is("DO YOU ACCEPT!!!?\?!? [Y/N]:")) return Send(v, "N"), true;
  return false;
}

// Plays one visit: starts door_game, answers it until it ends.
bool PlayVisit(const Programs& programs, const fs::path& dir, const Map& map, CharacterRun& run, Knowledge& k,
               int visitSeed, const fs::path& transcript, bool& died, bool& restedForTheDay) {
  Visit v;
  v.map = &map;
  v.run = &run;
  v.k = &k;
  v.child = Spawn(programs.doorGame, {"CHAIN.TXT"}, dir,
                  {"DOOR_SEED=" + std::to_string(visitSeed), "DOOR_IDLE_LIMIT=60"});
  if (v.child.pid <= 0) {
    run.failure = "door_game could not be started";
    return false;
  }
  using Clock = std::chrono::steady_clock;
  auto lastOutput = Clock::now();
  char buf[65536];
  bool ok = true;
  int stalls = 0;
  const auto started = Clock::now();
  for (;;) {
    if (std::chrono::duration<double>(Clock::now() - started).count() > 120) {
      run.failure = "the visit took more than two minutes";
      ok = false;
      break;
    }
    pollfd p{v.child.out, POLLIN, 0};
    const int ready = poll(&p, 1, 50);
    if (ready > 0) {
      ssize_t n = read(v.child.out, buf, sizeof buf);
      if (n <= 0) break;  // the program ended
      for (ssize_t i = 0; i < n; ++i) {
        // Backspaces rub out what PauseKey showed.
        if (buf[i] == '\b') {
          if (v.screen.size() > v.answered) v.screen.pop_back();
          continue;
        }
        v.screen.push_back(buf[i]);
      }
      lastOutput = Clock::now();
      // Whole lines: what happened.
      for (size_t nl; (nl = v.screen.find('\n', v.parsed)) != std::string::npos; v.parsed = nl + 1) {
        std::string line = v.screen.substr(v.parsed, nl - v.parsed);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // An echoed command key stands before the program's own text.
        ReadLine(v, line);
      }
    } else if (ready < 0 && errno != EINTR) {
      break;
    }
    if (v.screen.size() == v.answered) continue;
    std::string tail = v.screen.substr(v.answered > v.screen.size() ? v.screen.size() : v.answered);
    while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\r' || tail.back() == '\n')) tail.pop_back();
    if (tail.empty()) continue;
    if (Answer(v, tail)) {
      stalls = 0;
      continue;
    }
    if (std::chrono::duration<double>(Clock::now() - lastOutput).count() > 2.0) {
      // A prompt the bot does not know: Enter, and note it.
      ++run.unknownPrompts;
      run.lastScreen = tail.substr(tail.size() > 300 ? tail.size() - 300 : 0);
      if (++stalls > 5) {
        run.failure = "stuck at: " + run.lastScreen;
        ok = false;
        break;
      }
      Send(v, "\r");
      lastOutput = Clock::now();
    }
  }
  const int code = Finish(v.child, !ok);
  if (ok && v.screen.find("No Carrier") != std::string::npos) {
    run.failure = "door_game hung up: the bot left it waiting";
    ok = false;
  } else if (ok && code != 0) {
    run.failure = "door_game ended with exit code " + std::to_string(code);
    ok = false;
  }
  died = v.died;
  restedForTheDay = v.leaveWorld;
  if (!transcript.empty()) {
    std::ofstream out(transcript, std::ios::binary | std::ios::app);
    out << "=== visit, seed " << visitSeed << ", keys: " << v.log << "\n" << v.screen << "\n";
  }
  if (!ok) run.lastScreen = v.screen.substr(v.screen.size() > 2000 ? v.screen.size() - 2000 : 0);
  return ok;
}

bool ReadCharacter(const fs::path& dir, CharacterRecord& c) {
  GameWorld world;
  std::vector<std::string> errors, notes;
  if (!ReadGameDir(dir, world, errors, notes) || world.users.empty()) return false;
  c = world.users[0];
  return !c.bbsAlias.empty();
}

void WriteDropFile(const fs::path& dir) {
  std::ofstream out(dir / "CHAIN.TXT", std::ios::binary);
  const char* lines[] = {"1", "PLAYBOT", "PLAYBOT", "", "30", "M", "0", "01/01/27", "80", "25", "255", "0", "0",
                         "0", "0", "3600", "", "", "door.log", "38400", "1", "Kestrelby", "PLAYBOT",
                         "0", "0", "0", "0", "0", "0", "8N1"};
  for (const char* l : lines) out << l << "\r\n";
}

constexpr int kVeteranDays = 3;

// The character of the game directory as one who has been through it
// all: level 7, hit points of seven levels, a good sword and chain mail.
bool MakeVeteran(const fs::path& dir) {
  GameWorld world;
  std::vector<std::string> errors, notes;
  if (!ReadGameDir(dir, world, errors, notes) || world.users.empty() || world.users[0].bbsAlias.empty()) return false;
  CharacterRecord& c = world.users[0];
  c.level = 7;
  c.experience = static_cast<int16_t>(ExperienceForLevel(c.characterClass, 7));
  c.maxHitPoints = 45;
  c.hitPoints = 45;
  c.strength = 17;
  c.weapons[1] = WeaponRecord{"LONG SWORD", "FT", 0, 0, 8, 2, 6};
  c.equippedWeapon = "LONG SWORD";
  c.weaponDamage = 8;
  c.weaponBonus = 2;
  c.armors[1] = ArmorRecord{"CHAIN MAIL", "FTC", 0, 8, 4};
  c.equippedArmor = "CHAIN MAIL";
  c.armorModifier = 4;
  ArmorClassFor(c);
  RecomputeWeightLeft(c);
  WriteUsersFile((dir / "users.dat").string(), world.users);
  return true;
}

struct Options {
  fs::path transcripts;  // when set, every visit's screen is kept there
  int days = 7;
  int dayTurns = 150;
  bool monsterMaint = true;
};

// A new character of that class and race, played day after day on its own
// copy of the game directory.
void PlayCharacter(const Programs& programs, const fs::path& gameDir, const fs::path& scratch, const Map& map,
                   const Options& options, CharacterRun& run) {
  const fs::path dir = scratch / ("c" + std::to_string(run.characterClass) + std::to_string(run.race) + "-" +
                                  std::to_string(run.seed));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::copy(gameDir, dir, fs::copy_options::recursive, ec);
  if (ec) {
    run.failure = "cannot copy the game directory: " + ec.message();
    return;
  }
  WriteDropFile(dir);
  Knowledge k;
  k.turns = -1;  // unknown until the game says
  int visit = 0;
  const int days = run.veteran ? options.days + kVeteranDays : options.days;
  for (int day = 1; day <= days; ++day) {
    DayStats stats;
    k.spellsSpent = false;
    run.earnedToday = 0;
    for (int tries = 0; tries < 40; ++tries) {
      CharacterRecord c;
      if (!ReadCharacter(dir, c)) {
        static constexpr int kStartRooms[] = {21, 2543, 513, 2604, 2497, 1118};
        k.room = kStartRooms[run.race - 1];
        MeasureFromHome(map, k.room, k.fromHome);
      } else {
        k.room = c.location;
        k.hp = c.hitPoints;
        k.maxHp = c.maxHitPoints;
        k.gold = c.gold;
        k.turns = c.turnsLeft;
        k.spellPoints = c.spellPoints;
        k.weapon = c.equippedWeapon;
        k.armor = c.equippedArmor;
        k.experience = c.experience;
        k.level = c.level;
        if (c.hitPoints < 1 || c.turnsLeft < 1) break;
      }
      bool died = false, rested = false;
      const int visitSeed = run.seed * 1000003 + run.characterClass * 10007 + run.race * 101 + ++visit;
      const fs::path transcript =
          options.transcripts.empty() ? fs::path() : options.transcripts / (dir.filename().string() + ".txt");
      if (!PlayVisit(programs, dir, map, run, k, visitSeed, transcript, died, rested)) return;
      if (died) ++stats.deaths;
      if (died || rested) break;
    }
    CharacterRecord c;
    if (ReadCharacter(dir, c)) {
      stats.experience = c.experience;
      stats.gold = c.gold;
      stats.level = c.level;
    }
    stats.earned = run.earnedToday;
    run.days.push_back(stats);
    if (!RunQuietly(programs.dailyMaint, {}, dir)) {
      run.failure = "daily_maint failed";
      return;
    }
    if (options.monsterMaint && !RunQuietly(programs.monsterMaint, {}, dir)) {
      run.failure = "monster_maint failed";
      return;
    }
    if (run.veteran && day == options.days) {
      // After the days everyone plays: three more at level 7.
      if (!MakeVeteran(dir)) {
        run.failure = "cannot make the character a veteran";
        return;
      }
      k.feared.clear();
    }
  }
  fs::remove_all(dir, ec);
}

// ---------------------------------------------------------------- the table

int Median(std::vector<int> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Cell(int n) { return n < 0 ? "-" : std::to_string(n); }

// A value that never came (no fight, no kill) counts as past every other.
constexpr int kNever = 9999;

void PrintTable(const std::vector<CharacterRun>& runs, int days) {
  auto dayValue = [](const CharacterRun& r, int day, auto field) {
    return static_cast<int>(r.days.size()) >= day ? field(r.days[static_cast<size_t>(day - 1)]) : -1;
  };
  const int shownDays[] = {1, 3, 7};
  std::printf("%-11s %5s %6s %6s", "class", "chars", "fight", "kill");
  for (int d : shownDays)
    if (d <= days) std::printf(" %6s", ("xp" + std::to_string(d)).c_str());
  for (int d : shownDays)
    if (d <= days) std::printf(" %6s", ("gold" + std::to_string(d)).c_str());
  std::printf(" %7s %7s %5s %5s %6s\n", "deaths1", "deaths", "lvl2", "level", "gain");
  for (int cls = 1; cls <= 4; ++cls) {
    std::vector<int> fight, kill, level, lvl2, gain;
    std::map<int, std::vector<int>> xp, gold;
    int chars = 0, deaths1 = 0, deaths = 0, charDays = 0;
    for (const CharacterRun& r : runs) {
      if (r.characterClass != cls || r.veteran) continue;
      ++chars;
      fight.push_back(r.firstFight < 0 ? kNever : r.firstFight);
      kill.push_back(r.firstKill < 0 ? kNever : r.firstKill);
      for (int d : shownDays) {
        xp[d].push_back(dayValue(r, d, [](const DayStats& s) { return s.experience; }));
        gold[d].push_back(dayValue(r, d, [](const DayStats& s) { return s.gold; }));
      }
      // The level itself is raised at the next step in the world: the day
      // the experience was there counts.
      int reached = kNever;
      int gaining = 0;
      for (size_t d = 0; d < r.days.size(); ++d) {
        deaths += r.days[d].deaths;
        ++charDays;
        if (d == 0) deaths1 += r.days[d].deaths;
        const bool enough = r.days[d].level >= 2 || r.days[d].experience >= ExperienceForLevel(cls, 2);
        if (enough && reached == kNever) reached = static_cast<int>(d) + 1;
        if (r.days[d].earned > 0) ++gaining;
      }
      lvl2.push_back(reached);
      gain.push_back(gaining);
      level.push_back(r.days.empty() ? -1 : r.days.back().level);
    }
    if (chars == 0) continue;
    auto never = [](int n) { return n >= kNever ? std::string("never") : Cell(n); };
    std::printf("%-11s %5d %6s %6s", std::string(rules::ClassName(cls)).c_str(), chars, never(Median(fight)).c_str(),
                never(Median(kill)).c_str());
    for (int d : shownDays)
      if (d <= days) std::printf(" %6s", Cell(Median(xp[d])).c_str());
    for (int d : shownDays)
      if (d <= days) std::printf(" %6s", Cell(Median(gold[d])).c_str());
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%d/%d", deaths1, chars);
    char perDay[32];
    std::snprintf(perDay, sizeof perDay, "%.2f", charDays > 0 ? static_cast<double>(deaths) / charDays : 0.0);
    std::printf(" %7s %7s %5s %5s %6s\n", ratio, perDay, never(Median(lvl2)).c_str(), Cell(Median(level)).c_str(),
                (Cell(Median(gain)) + "/" + std::to_string(days)).c_str());
  }
}

void PrintTownTable(const std::vector<CharacterRun>& runs) {
  static const char* kTowns[] = {"Kestrelby", "Diamond City", "TreeSpire", "Monsk", "RockSlide", "SeaSpray"};
  static const char* kRaces[] = {"Human", "Dwarven", "Elven", "Gnomish", "Orc", "Land Crab"};
  std::printf("\n%-10s %-13s %5s %6s %6s %7s\n", "race", "start town", "chars", "fight", "kill", "deaths1");
  for (int race = 1; race <= 6; ++race) {
    std::vector<int> fight, kill;
    int chars = 0, deaths1 = 0;
    for (const CharacterRun& r : runs) {
      if (r.race != race || r.veteran) continue;
      ++chars;
      fight.push_back(r.firstFight < 0 ? kNever : r.firstFight);
      kill.push_back(r.firstKill < 0 ? kNever : r.firstKill);
      if (!r.days.empty()) deaths1 += r.days[0].deaths;
    }
    if (chars == 0) continue;
    auto never = [](int n) { return n >= kNever ? std::string("never") : Cell(n); };
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%d/%d", deaths1, chars);
    std::printf("%-10s %-13s %5d %6s %6s %7s\n", kRaces[race - 1], kTowns[race - 1], chars,
                never(Median(fight)).c_str(), never(Median(kill)).c_str(), ratio);
  }
}

// What the level-7 fighters met in their days at that level.
void PrintVeteranTable(const std::vector<CharacterRun>& runs) {
  std::vector<int> kills, worth, big, lost;
  int chars = 0;
  for (const CharacterRun& r : runs) {
    if (!r.veteran) continue;
    ++chars;
    kills.push_back(static_cast<int>(r.killValues.size()));
    worth.push_back(Median(r.killValues));
    big.push_back(static_cast<int>(std::count_if(r.killValues.begin(), r.killValues.end(), [](int v) { return v >= 300; })));
    lost.push_back(r.hitPointsLost);
  }
  if (chars == 0) return;
  std::printf("\n%-11s %5s %6s %6s %6s %6s\n", "level 7", "chars", "kills", "worth", "300xp+", "hplost");
  std::printf("%-11s %5d %6s %6s %6s %6s\n", "Fighter", chars, Cell(Median(kills)).c_str(), Cell(Median(worth)).c_str(),
              Cell(Median(big)).c_str(), Cell(Median(lost)).c_str());
}

fs::path Beside(const fs::path& self, const char* sub, const char* name) {
  return fs::weakly_canonical(self.parent_path() / ".." / sub / name);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Plays new characters of every class and race through whole game days on copies of a world and\n"
      "prints, per class, the commands to the first fight and the first kill, experience and gold after\n"
      "days 1, 3 and 7, deaths and levels (medians over the seeds). WORLD is a text world (a directory\n"
      "with rooms.toml) or a game directory built from one.",
      "play_bot"};
  std::string world;
  int seeds = 3, jobs = 4;
  std::string classes = "FMTC", races = "HDEGOL";
  Options options;
  bool noMonsterMaint = false, verbose = false;
  app.add_option("WORLD", world, "text world or game directory")->required();
  app.add_option("--seeds", seeds, "characters of each class and race (default 3)")->check(CLI::Range(1, 100));
  app.add_option("--days", options.days, "game days each (default 7)")->check(CLI::Range(1, 30));
  app.add_option("--jobs", jobs, "characters played at once (default 4)")->check(CLI::Range(1, 64));
  app.add_option("--classes", classes, "class letters to play (default FMTC)");
  app.add_option("--races", races, "race letters to play: H D E G O L (default all)");
  app.add_flag("--no-monster-maint", noMonsterMaint, "run only daily_maint between days");
  app.add_flag("--verbose", verbose, "one line per character as well");
  int veterans = 3;
  app.add_option("--veterans", veterans, "human fighters made level 7 after the days and played three more (default 3)")
      ->check(CLI::Range(0, 100));
  std::string transcripts;
  app.add_option("--transcripts", transcripts, "keep every visit's screen in this directory");
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  options.monsterMaint = !noMonsterMaint;
  if (!transcripts.empty()) {
    options.transcripts = fs::absolute(transcripts);
    fs::create_directories(options.transcripts);
  }

  const fs::path self = fs::weakly_canonical(fs::path(argv[0]).is_absolute() ? fs::path(argv[0])
                                                                             : fs::current_path() / argv[0]);
  Programs programs{Beside(self, "game", "door_game"), Beside(self, "maint", "daily_maint"),
                    Beside(self, "maint", "monster_maint"), self.parent_path() / "world_build"};
  for (const fs::path& p : {programs.doorGame, programs.dailyMaint, programs.monsterMaint}) {
    if (!fs::exists(p)) {
      std::cerr << "play_bot: " << p.filename().string() << " is not built beside play_bot\n";
      return 1;
    }
  }

  std::string scratchName = (fs::temp_directory_path() / "play_bot-XXXXXX").string();
  if (mkdtemp(scratchName.data()) == nullptr) {
    std::cerr << "play_bot: cannot make a scratch directory\n";
    return 1;
  }
  const fs::path scratch = scratchName;
  fs::path gameDir = world;
  if (fs::exists(fs::path(world) / "rooms.toml")) {
    gameDir = scratch / "world";
    if (!RunQuietly(programs.worldBuild, {fs::absolute(world).string(), gameDir.string()}, scratch)) {
      std::cerr << "play_bot: world_build failed on " << world << "\n";
      fs::remove_all(scratch);
      return 1;
    }
  }
  GameWorld loaded;
  std::vector<std::string> errors, notes;
  if (!ReadGameDir(gameDir, loaded, errors, notes) || !errors.empty()) {
    std::cerr << "play_bot: " << world << ": " << (errors.empty() ? "cannot be read" : errors.front()) << "\n";
    fs::remove_all(scratch);
    return 1;
  }
  Map map{loaded.rooms};

  std::vector<CharacterRun> runs;
  for (char c : classes) {
    const size_t cls = rules::kClassLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (cls == std::string_view::npos) continue;
    for (char r : races) {
      const size_t race = std::string_view("HDEGOL").find(static_cast<char>(std::toupper(static_cast<unsigned char>(r))));
      if (race == std::string_view::npos) continue;
      for (int s = 1; s <= seeds; ++s) {
        CharacterRun run;
        run.characterClass = static_cast<int>(cls) + 1;
        run.race = static_cast<int>(race) + 1;
        run.seed = s;
        runs.push_back(run);
      }
    }
  }
  for (int s = 1; s <= veterans; ++s) {
    CharacterRun run;
    run.characterClass = rules::kFighter;
    run.race = rules::kHuman;
    run.seed = 100 + s;
    run.veteran = true;
    runs.push_back(run);
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < runs.size();) PlayCharacter(programs, gameDir, scratch, map, options, runs[i]);
    });
  }
  for (auto& w : workers) w.join();
  fs::remove_all(scratch);

  int failed = 0;
  for (const CharacterRun& r : runs) {
    if (verbose) {
      std::printf("%c%c seed %d: fight %d kill %d commands %d fights %d kills %d runs %d", "FMTC"[r.characterClass - 1],
                  "HDEGOL"[r.race - 1], r.seed, r.firstFight, r.firstKill, r.commands, r.fights, r.kills, r.runs);
      for (const DayStats& d : r.days) std::printf(" | %d xp %d gp L%d%s", d.experience, d.gold, d.level, d.deaths ? " died" : "");
      std::printf("%s\n", r.unknownPrompts ? (" unknown prompts: " + std::to_string(r.unknownPrompts)).c_str() : "");
    }
    if (!r.failure.empty()) {
      ++failed;
      std::fprintf(stderr, "play_bot: %c%c seed %d: %s\n%s\n", "FMTC"[r.characterClass - 1], "HDEGOL"[r.race - 1],
                   r.seed, r.failure.c_str(), r.lastScreen.c_str());
    }
  }
  PrintTable(runs, options.days);
  PrintTownTable(runs);
  PrintVeteranTable(runs);
  return failed == 0 ? 0 : 1;
}
