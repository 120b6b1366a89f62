#include "game/world/town_map.h"

#include <array>
#include <string>

#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

std::string LabelFor(int side, int room, const char* blank) {
  for (const rules::MapLabel& label : rules::kTownMapLabels)
    if (label.side == side && room != 0 && rules::RoomIn(room, label.rooms)) return "^CF"_c + label.text;
  return blank;
}

bool SideShown(int d) {
  return gs.currentRoom.exitOpen[d - 1] != 0 && gs.currentRoom.secretExit[d - 1] == 0;
}

// A closed side draws its wall, unless secret doors are being looked for:
// then the wall is left open.
std::string Side(int d, const std::string& label, std::string_view wall) {
  if (SideShown(d)) return label;
  return gs.seeSecretDoors ? std::string() : std::string(wall);
}

}  // namespace

void ShowTownMap(int room) {
  // Top line with the north side.
  SendText("^C1    \xDA\xC4"_c);
  SendText(Side(1, LabelFor(rules::kNorth, room, "   "), "^C1\xC4\xC4\xC4"_c));
  SendLine("^C1\xC4\xBF"_c);

  // Creatures: monsters in red, other players in magenta, five places.
  SendText("^C1    \xB3"_c);
  int markers = 0;
  for (const MonsterRecord& m : gs.monsters) {
    if (markers < 5 && !m.name.empty() && m.location == room && m.hitPoints > 0) {
      SendText("^C4\xEA"_c);
      ++markers;
    }
  }
  for (const RosterEntry& p : gs.playerRoster) {
    if (markers < 5 && !p.bbsAlias.empty() && p.location == room &&
        p.bbsAlias != gs.character.bbsAlias) {
      SendText("^C5\xEA"_c);
      ++markers;
    }
  }
  SendText(std::string(static_cast<size_t>(5 - markers), ' '));
  SendLine("^C1\xB3"_c);

  // Middle line: west, the stairs arrow, east.
  SendText(Side(4, LabelFor(rules::kWest, room, "     "), "^C1    \xB3"_c));
  const bool up = SideShown(5);
  const bool down = SideShown(6);
  if (up && down) {
    SendText("^CF\x12"_c);
  } else if (up) {
    SendText("^CF\x18"_c);
  } else if (down) {
    SendText("^CF\x19"_c);
  } else {
    SendText(" ");
  }
  SendText("    ");
  SendLine(Side(3, LabelFor(rules::kEast, room, " "), "^C1\xB3"_c));

  // Ground line: a weapon and an armor lying here.
  SendText("^C1    \xB3"_c);
  bool weaponHere = false;
  for (const WeaponRecord& w : gs.weapons) {
    if (!w.name.empty() && w.location == room) {
      weaponHere = true;
      break;
    }
  }
  if (weaponHere) {
    static constexpr std::array<std::string_view, 3> kWeaponMarks = {"^CE\xF4"_c, "^CE\xF5"_c,
                                                                "^CE\x9D"_c};
    SendText(kWeaponMarks[static_cast<size_t>(RandomBelow(3))]);
  } else {
    SendText(" ");
  }
  SendText("   ");
  bool armorHere = false;
  for (const ArmorRecord& a : gs.armors) {
    if (!a.name.empty() && a.location == room) {
      armorHere = true;
      break;
    }
  }
  if (armorHere)
    SendText("^C3^"_c);
  else
    SendText(" ");
  SendLine("^C1\xB3"_c);

  // Bottom line with the south side.
  SendText("^C1    \xC0\xC4"_c);
  SendText(Side(2, LabelFor(rules::kSouth, room, "   "), "^C1\xC4\xC4\xC4"_c));
  SendLine("^C1\xC4\xD9"_c);
}
