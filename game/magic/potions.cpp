#include "game/magic/potions.h"

#include <string>

#include "data/bytes.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/magic/spell_effects.h"
#include "game/rules.h"
#include "game/session.h"

namespace {


// Where the orange potion's flash sets the character down.
constexpr int kFlashRoomOne = 22;
constexpr int kFlashRoomTwo = 242;

// How many times the name holds a P with an N five places after it, as in
// POTION: a name holding it twice is listed twice.
int PotionMarks(const std::string& name) {
  int marks = 0;
  for (size_t i = 0; i + 5 < name.size(); ++i) {
    if (name[i] == 'P' && name[i + 5] == 'N') ++marks;
  }
  return marks;
}

void Drink(char firstLetter, int& room) {
  CharacterRecord& c = gs.character;
  switch (firstLetter) {
    case 'R':
      SendLine("^CFYour Muscles Grow before your Eyes!"_c);
      c.strength = Sat16(static_cast<long long>(c.strength) + 1);
      break;
    case 'B':
      SendLine("^CFYour Wounds Begin to Heal"_c);
      Heal(RandomBelow(6) + 1);
      break;
    case 'G':
      SendLine("^CFYou Become much Quicker!"_c);
      c.dexterity = Sat16(static_cast<long long>(c.dexterity) + 1);
      break;
    case 'O': {
      SendLine("^CFA Flash of White Light Surrounds you and you find yourself elsewhere!"_c);
      const int to = RandomBelow(2) + 1 == 1 ? kFlashRoomOne : kFlashRoomTwo;
      // A world without that room keeps the character where it stands.
      if (RoomInWorld(to)) {
        room = to;
        LoadRoom(room, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
      }
      break;
    }
    case 'Y':
      if (rules::CastsSpells(c.characterClass)) {
        SendLine("^CFYour Spell Points Regenerate!"_c);
        c.spellPoints = c.maxSpellPoints;
      } else {
        SendLine("^CFThis Potion has no Effect"_c);
      }
      break;
    case 'C':
      SendLine("^CFYou Hear all Jail Cells Open!"_c);
      gs.jailed = false;
      break;
    case 'W':
      SendLine("^CFClouds Thicken and a SnowStorm Begins"_c);
      gs.snowing = true;
      break;
    default: break;
  }
}

}  // namespace

void QuaffPotion(int& room) {
  CharacterRecord& c = gs.character;
  NewLine();
  SendLine("^C9Potions you are Carrying:^CE"_c);
  bool listed = false;
  for (int k = 1; k <= kWeaponSlots; ++k) {
    const std::string& name = c.weapons[k].name;
    for (int mark = PotionMarks(name); mark > 0; --mark) {
      SendLine(name);
      listed = true;
    }
  }
  if (!listed) return;
  SendText("^C9Enter Potion to Quaff:  ^CE"_c);
  std::string wanted;
  InputUpper(wanted, kItemNameLength);
  // Whatever item is named goes down, potion or not. An empty line names an
  // empty slot, if there is one: its line break is sent, and there is
  // nothing to drink.
  if (wanted.empty()) {
    for (const WeaponRecord& w : c.weapons) {
      if (w.name.empty()) {
        NewLine();
        break;
      }
    }
    return;
  }
  for (int k = 1; k <= kWeaponSlots; ++k) {
    WeaponRecord& w = c.weapons[k];
    if (w.name != wanted) continue;
    NewLine();
    Drink(w.name.front(), room);
    // Nothing of the item is left, its inscription neither.
    w = WeaponRecord{};
    return;
  }
}
