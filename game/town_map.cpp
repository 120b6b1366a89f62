/*
 * Draws a small framed map of a town room, five places wide inside, sending it line by line from
 * top to bottom. Four tables give the label beyond each side, and Side chooses between label, wall
 * and gap. Exits are read from gs.currentRoom, while labels, creatures and items are matched on
 * the room number passed in, so both have to mean the same room.
 */
#include "game/town_map.h"

#include <array>
#include <initializer_list>
#include <string>

#include "door/color_text.h"
#include "door/output.h"
#include "door/random.h"
#include "game/session.h"

namespace {

// What lies beyond a side of certain town rooms.
struct SideLabel {
  // Starts with a colour code that takes no place on the screen, so ^CFTWN fills three.
  std::string_view label;
  std::initializer_list<int> rooms;
};

// A room may stand in several of these tables, one for each side: 70 has a label to the north and
// another to the south.
const std::array<SideLabel, 6> kNorthLabels = {{
    {"^CFTWN"_c, {460, 1970, 1093, 958, 1878}},
    {"^CFWPN"_c, {70, 581, 1287, 2517}},
    {"^CFTAV"_c, {2339, 776, 41, 2636}},
    {"^CFARM"_c, {2522, 593, 2474}},
    {"^CFINN"_c, {1495, 2528}},
    {"^CFGLD"_c, {1383, 80, 763}},
}};

// Padded on the left, because these labels stand in the margin and replace the four blanks and the
// wall of the middle line.
const std::array<SideLabel, 10> kWestLabels = {{
    {"^CF  TWN"_c, {824, 506, 2016}},
    {"^CF  GLD"_c, {30, 1279, 218, 1310, 1539, 2600}},
    {"^CF  ARM"_c, {1409, 2638}},
    {"^CF BOAT"_c, {1466}},
    {"^CF   WPN"_c, {2637}},
    {"^CF  POT"_c, {29, 597}},
    {"^CF  INN"_c, {528, 1379, 2481, 2649}},
    {"^CF  BOW"_c, {596, 1277}},
    {"^CF  EQP"_c, {1486, 1531, 1381, 2541, 2601}},
    {"^CF  TAV"_c, {1375, 1536}},
}};

const std::array<SideLabel, 6> kEastLabels = {{
    {"^CFTWN"_c, {688, 910, 1046, 1069, 978, 412, 1591}},
    {"^CFARM"_c, {526}},
    {"^CFEAT"_c, {1295}},
    {"^CFEQP"_c, {2638}},
    {"^CFGLD"_c, {529, 1388, 2493, 2589}},
    {"^CFTAV"_c, {1462, 2517}},
}};

const std::array<SideLabel, 9> kSouthLabels = {{
    {"^CFTWN"_c, {1117, 1092, 458}},
    {"^CFTAV"_c, {1495, 1284, 67, 2495}},
    {"^CFBOW"_c, {532, 107, 2351}},
    {"^CFARM"_c, {70, 2366, 2609}},
    {"^CFINN"_c, {48, 1541, 1293, 2607}},
    {"^CFWPN"_c, {1384, 2376, 2471, 2620}},
    {"^CFGLD"_c, {1336, 590}},
    {"^CFPOT"_c, {1319, 2385}},
    {"^CFEQP"_c, {85}},
}};

// The first entry holding the room wins. Where an open side has no label, blank fills its place so
// the frame keeps its shape: three places north and south, five west, one east.
template <size_t N>
std::string LabelFor(const std::array<SideLabel, N>& table, int room, const char* blank) {
  for (const SideLabel& s : table) {
    for (int r : s.rooms) {
      if (r == room) return std::string(s.label);
    }
  }
  return blank;
}

// Here d counts from 1: north, south, east, west, up, down, with the flags stored from 0. A secret
// exit counts as not shown even when open, so no label or arrow gives it away.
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
  SendText(Side(1, LabelFor(kNorthLabels, room, "   "), "^C1\xC4\xC4\xC4"_c));
  SendLine("^C1\xC4\xBF"_c);

  // Creatures: monsters in red, other players in magenta, five places.
  SendText("^C1    \xB3"_c);
  int markers = 0;
  for (const MonsterRecord& m : gs.monsters) {
    // Monsters are counted first, so five living ones in the room leave no place for a player.
    if (markers < 5 && !m.name.empty() && m.location == room && m.hitPoints > 0) {
      SendText("^C4\xEA"_c);
      ++markers;
    }
  }
  for (const RosterEntry& p : gs.playerRoster) {
    // The roster can hold the caller too, who is recognised by bbsAlias and not drawn.
    if (markers < 5 && !p.bbsAlias.empty() && p.location == room &&
        p.bbsAlias != gs.character.bbsAlias) {
      SendText("^C5\xEA"_c);
      ++markers;
    }
  }
  // Fills up to five places so that the right wall lines up: two monsters and one player leave 2
  // blanks. The tests against 5 above keep this from going negative.
  SendText(std::string(static_cast<size_t>(5 - markers), ' '));
  SendLine("^C1\xB3"_c);

  // Middle line: west, the stairs arrow, east.
  SendText(Side(4, LabelFor(kWestLabels, room, "     "), "^C1    \xB3"_c));
  const bool up = SideShown(5);
  const bool down = SideShown(6);
  if (up && down) {
    SendText("^CF\x12"_c);
  } else if (up) {
    SendText("^CF\x18"_c);
  } else if (down) {
    SendText("^CF\x19"_c);
  } else {
    // Keeps the arrow's place, so that with the four blanks after it the inside stays five wide.
    SendText(" ");
  }
  SendText("    ");
  SendLine(Side(3, LabelFor(kEastLabels, room, " "), "^C1\xB3"_c));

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
    // Picked at random on each call, so the mark says nothing about which weapon lies here.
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
  // The last caret is the mark itself; ^C3 before it sets the colour.
  if (armorHere)
    SendText("^C3^"_c);
  else
    SendText(" ");
  SendLine("^C1\xB3"_c);

  // Bottom line with the south side.
  SendText("^C1    \xC0\xC4"_c);
  SendText(Side(2, LabelFor(kSouthLabels, room, "   "), "^C1\xC4\xC4\xC4"_c));
  SendLine("^C1\xC4\xD9"_c);
}
