#include "game/ranged_combat.h"

#include <cstddef>

#include "game/session.h"

namespace {

// A letter with another one `gap` places after it, both inside the name.
bool HasPair(std::string_view name, char first, size_t gap, char second) {
  for (size_t i = 0; i + gap < name.size(); ++i) {
    if (name[i] == first && name[i + gap] == second) return true;
  }
  return false;
}

}  // namespace

// Ranged fights come with the combat work; the command does nothing yet.
void RangedAttack(int& room) { (void)room; }

bool IsRangedWeapon(std::string_view name, bool monster) {
  const bool bow = HasPair(name, 'B', 2, 'W');
  const bool sling = HasPair(name, 'S', 4, 'G');
  if (monster) return bow || sling;
  const CharacterRecord& c = gs.character;
  if (bow && (name.front() == 'C' ? c.bolts > 0 : c.arrows > 0)) return true;
  return sling && c.stones > 0;
}
