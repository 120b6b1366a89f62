// Small worlds for the whole-program world tests: the minimal world with the
// caller's character in slot 1, rooms added where a test needs them, and a
// key script that walks from the opening screen into the world and out.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/transcript.h"

namespace world_test {

inline constexpr const char* kAlias = "TESTER";

// Spaces feed any pause the script does not count on; the menus and the
// world's command prompt ignore them.
inline const std::string kPad = "     ";

struct Fixture {
  WorldFiles world = MinimalWorld();
  CharacterRecord& me() { return world.users[0]; }

  Fixture() { world.users[0] = harness::MakeCharacter(kAlias); }

  // Room n, growing ROOMS.DAT with closed, nameless rooms as needed.
  RoomRecord& Room(int n) {
    while (static_cast<int>(world.rooms.size()) < n) {
      RoomRecord r;
      r.description = "An empty room.";
      r.terrain = "PLAIN";
      world.rooms.push_back(r);
    }
    return world.rooms[static_cast<size_t>(n - 1)];
  }

  // Opens exit d (1..6) of room `from` to room `to`.
  void Link(int from, int d, int to, bool secret = false) {
    RoomRecord& r = Room(from);
    r.exitOpen[static_cast<size_t>(d - 1)] = 1;
    r.secretExit[static_cast<size_t>(d - 1)] = secret ? 1 : 0;
    r.exits[static_cast<size_t>(d - 1)] = static_cast<int16_t>(to);
  }

  void StandIn(int room) {
    Room(room);
    me().location = static_cast<int16_t>(room);
  }

  MonsterRecord& Monster(int n, const std::string& name, int room, int hitPoints = 10,
                         const std::string& alignment = "LAWFUL GOOD") {
    MonsterRecord& m = world.monsters[static_cast<size_t>(n - 1)];
    m = MonsterRecord{};
    m.name = name;
    m.hitPoints = static_cast<int16_t>(hitPoints);
    m.maxHitPoints = static_cast<int16_t>(hitPoints);
    m.location = static_cast<int16_t>(room);
    m.alignment = alignment;
    m.weaponName = "CLAW";
    m.armorName = "HIDE";
    return m;
  }

  WeaponRecord& Weapon(int n, const std::string& name, int room, int weight = 1) {
    WeaponRecord& w = world.weapons[static_cast<size_t>(n - 1)];
    w = WeaponRecord{name, "FTMC", 0, static_cast<int16_t>(room), 4, 1, static_cast<int16_t>(weight)};
    return w;
  }

  ArmorRecord& Armor(int n, const std::string& name, int room, int weight = 1) {
    ArmorRecord& a = world.armors[static_cast<size_t>(n - 1)];
    a = ArmorRecord{name, "FTMC", static_cast<int16_t>(room), static_cast<int16_t>(weight), 2};
    return a;
  }

  // Keeps the minimal world's rat out of the way of every test.
  void NoRat() { world.monsters[0] = MonsterRecord{}; }
};

struct Session {
  harness::ScratchDir dir;
  harness::RunResult result;
  const std::string& out() const { return result.transcript; }
};

// Runs one visit: into the world with E, the world keys, then `menuKeys`
// in the main menu (Q ends the visit and saves; without it the caller hangs
// up and the visit saves nothing more). worldKeys should leave the world
// (X, or the last turn, or death).
inline void Play(Session& s, const Fixture& f, const std::string& worldKeys, bool ansi = false,
                 const std::string& seed = "1", const std::string& menuKeys = "Q",
                 const std::map<std::string, std::string>& env = {}) {
  WriteWorld(s.dir.path(), f.world);
  harness::DropFileFields drop;
  drop.alias = kAlias;
  drop.ansi = ansi;
  harness::RunOptions o;
  o.workDir = s.dir.path();
  o.args = {harness::WriteDropFile(s.dir.path(), drop)};
  o.env = {{"DOOR_SEED", seed}};
  o.env.insert(env.begin(), env.end());
  o.keys = kPad + "E" + kPad + worldKeys + kPad + menuKeys + kPad;
  o.closeStdin = true;
  o.timeoutSeconds = 30;
  s.result = harness::Run(o);
  ASSERT_FALSE(s.result.timedOut) << harness::Printable(s.result.transcript);
  EXPECT_EQ(s.result.exitCode, 0) << s.result.errors;
}

// The caller's character as the visit left it in users.dat.
inline CharacterRecord Saved(const Session& s) { return harness::ReadUsers(s.dir.path()).at(0); }

// `keys` typed `times` times over.
inline std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// The world's screens in the transcript notation of harness::Readable.
inline const std::string kCommandPrompt = "Command [Help = ?]:  ";
// Room 21, where the caller starts, and its four exits.
inline const std::string kStartRoomText =
    "The market square of Kestrelby, busy with traders.\n"
    "Stalls of bread and leather line the square.\n"
    "A fountain splashes in its middle.";
inline const std::string kFourExits = "North South East West";

// A room as a move shows it: two empty lines, the description, the exits and
// the turns left.
inline std::string ShownRoom(const std::string& room, const std::string& exits, int turns) {
  return "\n\nYou are " + room + "\nThere are exits to the:  " + exits + " \nYou have " + std::to_string(turns) +
         " turns left\n";
}

using harness::After;
// The frame of the town map as drawn with the given wall pieces (code page
// 437 bytes, or what a UTF-8 terminal gets for them).
struct MapFrame {
  std::string pad, wall3, top, topEnd, bottom, bottomEnd, sideEnd;
  MapFrame(const std::string& topLeft, const std::string& line, const std::string& topRight,
           const std::string& side, const std::string& bottomLeft, const std::string& bottomRight) {
    const std::string blue = harness::Colour('1');
    pad = blue + "    ";
    wall3 = blue + line + line + line;
    top = pad + topLeft + line;
    topEnd = blue + line + topRight + "\r\n";
    bottom = pad + bottomLeft + line;
    bottomEnd = blue + line + bottomRight + "\r\n";
    sideEnd = blue + side + "\r\n";
  }
};

using harness::Count;

}  // namespace world_test
