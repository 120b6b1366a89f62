#include "game/town_map.h"

#include <array>
#include <initializer_list>
#include <string>

#include "door/output.h"
#include "door/random.h"
#include "game/session.h"

namespace {

// What lies beyond a side of certain town rooms.
struct SideLabel {
  const char* label;
  std::initializer_list<int> rooms;
};

const std::array<SideLabel, 6> kNorthLabels = {{
    {"\x03" "FTWN", {460, 1970, 1093, 958, 1878}},
    {"\x03" "FWPN", {70, 581, 1287, 2517}},
    {"\x03" "FTAV", {2339, 776, 41, 2636}},
    {"\x03" "FARM", {2522, 593, 2474}},
    {"\x03" "FINN", {1495, 2528}},
    {"\x03" "FGLD", {1383, 80, 763}},
}};

const std::array<SideLabel, 10> kWestLabels = {{
    {"\x03" "F  TWN", {824, 506, 2016}},
    {"\x03" "F  GLD", {30, 1279, 218, 1310, 1539, 2600}},
    {"\x03" "F  ARM", {1409, 2638}},
    {"\x03" "F BOAT", {1466}},
    {"\x03" "F   WPN", {2637}},
    {"\x03" "F  POT", {29, 597}},
    {"\x03" "F  INN", {528, 1379, 2481, 2649}},
    {"\x03" "F  BOW", {596, 1277}},
    {"\x03" "F  EQP", {1486, 1531, 1381, 2541, 2601}},
    {"\x03" "F  TAV", {1375, 1536}},
}};

const std::array<SideLabel, 6> kEastLabels = {{
    {"\x03" "FTWN", {688, 910, 1046, 1069, 978, 412, 1591}},
    {"\x03" "FARM", {526}},
    {"\x03" "FEAT", {1295}},
    {"\x03" "FEQP", {2638}},
    {"\x03" "FGLD", {529, 1388, 2493, 2589}},
    {"\x03" "FTAV", {1462, 2517}},
}};

const std::array<SideLabel, 9> kSouthLabels = {{
    {"\x03" "FTWN", {1117, 1092, 458}},
    {"\x03" "FTAV", {1495, 1284, 67, 2495}},
    {"\x03" "FBOW", {532, 107, 2351}},
    {"\x03" "FARM", {70, 2366, 2609}},
    {"\x03" "FINN", {48, 1541, 1293, 2607}},
    {"\x03" "FWPN", {1384, 2376, 2471, 2620}},
    {"\x03" "FGLD", {1336, 590}},
    {"\x03" "FPOT", {1319, 2385}},
    {"\x03" "FEQP", {85}},
}};

template <size_t N>
std::string LabelFor(const std::array<SideLabel, N>& table, int room, const char* blank) {
  for (const SideLabel& s : table) {
    for (int r : s.rooms) {
      if (r == room) return s.label;
    }
  }
  return blank;
}

bool SideShown(int d) {
  return gs.currentRoom.exitOpen[d - 1] != 0 && gs.currentRoom.secretExit[d - 1] == 0;
}

// A closed side draws its wall, unless secret doors are being looked for:
// then the wall is left open.
std::string Side(int d, const std::string& label, const char* wall) {
  if (SideShown(d)) return label;
  return gs.seeSecretDoors ? std::string() : std::string(wall);
}

}  // namespace

void ShowTownMap(int room) {
  // Top line with the north side.
  SendText("\x03" "1    \xDA\xC4");
  SendText(Side(1, LabelFor(kNorthLabels, room, "   "), "\x03" "1\xC4\xC4\xC4"));
  SendLine("\x03" "1\xC4\xBF");

  // Creatures: monsters in red, other players in magenta, five places.
  SendText("\x03" "1    \xB3");
  int markers = 0;
  for (const MonsterRecord& m : gs.monsters) {
    if (markers < 5 && !m.name.empty() && m.location == room && m.hitPoints > 0) {
      SendText("\x03" "4\xEA");
      ++markers;
    }
  }
  for (const RosterEntry& p : gs.playerRoster) {
    if (markers < 5 && !p.bbsAlias.empty() && p.location == room &&
        p.bbsAlias != gs.character.bbsAlias) {
      SendText("\x03" "5\xEA");
      ++markers;
    }
  }
  SendText(std::string(static_cast<size_t>(5 - markers), ' '));
  SendLine("\x03" "1\xB3");

  // Middle line: west, the stairs arrow, east.
  SendText(Side(4, LabelFor(kWestLabels, room, "     "), "\x03" "1    \xB3"));
  const bool up = SideShown(5);
  const bool down = SideShown(6);
  if (up && down) {
    SendText("\x03" "F\x12");
  } else if (up) {
    SendText("\x03" "F\x18");
  } else if (down) {
    SendText("\x03" "F\x19");
  } else {
    SendText(" ");
  }
  SendText("    ");
  SendLine(Side(3, LabelFor(kEastLabels, room, " "), "\x03" "1\xB3"));

  // Ground line: a weapon and an armor lying here.
  SendText("\x03" "1    \xB3");
  bool weaponHere = false;
  for (const WeaponRecord& w : gs.weapons) {
    if (!w.name.empty() && w.location == room) {
      weaponHere = true;
      break;
    }
  }
  if (weaponHere) {
    static constexpr std::array<const char*, 3> kWeaponMarks = {"\x03" "E\xF4", "\x03" "E\xF5",
                                                                "\x03" "E\x9D"};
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
  SendText(armorHere ? "\x03" "3^" : " ");
  SendLine("\x03" "1\xB3");

  // Bottom line with the south side.
  SendText("\x03" "1    \xC0\xC4");
  SendText(Side(2, LabelFor(kSouthLabels, room, "   "), "\x03" "1\xC4\xC4\xC4"));
  SendLine("\x03" "1\xC4\xD9");
}
