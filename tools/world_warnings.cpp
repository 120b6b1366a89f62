// What the game would trip over in a world whose files are sound.
#include <algorithm>

#include "tools/world_kinds.h"

using world_text::kDirectionKeys;

// Collects warnings without changing the world: open exits first, then monsters, weapons, armors
// and traps, each in index order. Records are numbered from 1 in the messages, and those same
// labels, such as "room 3", are the keys looked up in `where`; a label not found there is reported
// under "(world)".
std::vector<std::string> WorldWarnings(const GameWorld& w, const std::map<std::string, std::string>& where) {
  std::vector<std::string> out;
  auto at = [&](const std::string& what) {
    auto it = where.find(what);
    return (it == where.end() ? std::string("(world)") : it->second) + ": warning: " + what + ": ";
  };
  // Numbers outside the world count as empty, which also keeps n - 1 a valid index: with 50 rooms,
  // 0 and 51 return true, while 50 reads index 49. A room with a description or an open exit is
  // not empty.
  auto empty = [&](int n) {
    if (n < 1 || n > static_cast<int>(w.rooms.size())) return true;
    const RoomRecord& r = w.rooms[static_cast<size_t>(n - 1)];
    return r.description.empty() && std::all_of(r.exitOpen.begin(), r.exitOpen.end(), [](uint8_t f) { return f == 0; });
  };
  for (size_t i = 0; i < w.rooms.size(); ++i) {
    const RoomRecord& r = w.rooms[i];
    for (size_t d = 0; d < 6; ++d) {
      if (r.exitOpen[d] == 0) continue;
      int to = r.exits[d];
      // Must precede empty(), which is also true for out-of-range numbers and would give the wrong
      // message.
      if (to < 1 || to > static_cast<int>(w.rooms.size()))
        out.push_back(at("room " + std::to_string(i + 1)) + kDirectionKeys[d] + " exit leads to room " +
                      std::to_string(to) + ", outside the world");
      else if (empty(to))
        out.push_back(at("room " + std::to_string(i + 1)) + kDirectionKeys[d] + " exit leads to room " +
                      std::to_string(to) + ", which is empty");
    }
  }
  auto placed = [&](const std::string& what, int room) {
    // Room 0 is let through first, since empty(0) is true.
    if (room != 0 && empty(room)) out.push_back(at(what) + "lies in room " + std::to_string(room) + ", which is empty");
  };
  for (size_t i = 0; i < w.monsters.size(); ++i) {
    const MonsterRecord& m = w.monsters[i];
    if (m.name.empty()) continue;
    std::string what = "monster " + std::to_string(i + 1);
    placed(what, m.location);
    // Zero passes without a warning; with 3 NPCs, 0 to 3 are accepted, -1 and 4 reported.
    if (m.npcNumber < 0 || m.npcNumber > static_cast<int>(w.npcs.size()))
      out.push_back(at(what) + "npcNumber " + std::to_string(m.npcNumber) + " names no NPC record");
  }
  for (size_t i = 0; i < w.weapons.size(); ++i)
    if (!w.weapons[i].name.empty()) placed("weapon " + std::to_string(i + 1), w.weapons[i].location);
  for (size_t i = 0; i < w.armors.size(); ++i)
    if (!w.armors[i].name.empty()) placed("armor " + std::to_string(i + 1), w.armors[i].location);
  // Unlike the loops above, no record is skipped for lacking a name.
  for (size_t i = 0; i < w.traps.size(); ++i) placed("trap " + std::to_string(i + 1), w.traps[i].room);
  return out;
}

