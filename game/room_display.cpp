/*
 * Prints what a player sees of the current room: its text, exits, map, monsters, gear and other
 * players, and answers looks into neighbouring rooms and searches for secret doors. It reads the
 * session state in gs and changes only gs.inDarkness, which ShowRoom sets before it lists the
 * exits. Most of the text comes from gs.currentRoom rather than from the room number passed in, so
 * that record must already be loaded for the same room.
 */
#include "game/room_display.h"

#include <array>
#include <string>

#include "door/output.h"
#include "door/random.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/town_map.h"

namespace {

// A direction shows in the exit list unless it is a secret nobody revealed.
bool ExitVisible(int d) {
  const RoomRecord& r = gs.currentRoom;
  // Only the value 1 hides an exit, and only until gs.seeSecretDoors is set. The index is d - 1,
  // so d must be 1 to 6.
  return r.exitOpen[d - 1] != 0 && (r.secretExit[d - 1] != 1 || gs.seeSecretDoors);
}

void ShowExits(int room) {
  // The colour digit or letter stands in a literal of its own because a hex escape swallows every
  // hex digit after it: "\x039" would be one character.
  SendText("\x03" "9There are exits to the:\x03" "F  ");
  const bool canLeave = CanLeaveRoom(room);
  static constexpr std::array<const char*, 6> kWords = {"North ", "South ", "East ",
                                                        "West ",  "Up ",    "Down "};
  for (int d = 1; d <= 6; ++d) {
    if (!ExitVisible(d)) continue;
    if (d <= 2) {
      // North and south are the doors a cell's lock holds.
      if (!canLeave) {
        // This shows even in darkness, and twice when both north and south are visible.
        SendText("Locked Exits!");
      } else if (!gs.inDarkness) {
        SendText(kWords[d - 1]);
      }
    } else if (!gs.inDarkness) {
      SendText(kWords[d - 1]);
    }
  }
}

// Names the thing at `location` once for every plain open exit leading
// there. Secret exits are never looked through, and an open exit to room 0
// or below leads nowhere and shows nothing.
bool SeenBehindExits(const std::string& name, int location, const char* beforeDirection) {
  const RoomRecord& r = gs.currentRoom;
  bool seen = false;
  for (int d = 1; d <= 6; ++d) {
    const size_t i = static_cast<size_t>(d - 1);
    if (r.exitOpen[i] == 0 || r.secretExit[i] != 0 || r.exits[i] < 1) continue;
    if (location != r.exits[i]) continue;
    SendText("\x03" "9You see a \x03" "E" + name + beforeDirection);
    SayDirection(d);
    seen = true;
  }
  return seen;
}

}  // namespace

bool IsJailCell(int room) {
  for (int cell : rules::kJailCells) {
    if (cell == room) return true;
  }
  return false;
}

bool CanLeaveRoom(int room) { return !(IsJailCell(room) && gs.jailed); }

void ShowRoom(int room, int turnsLeft) {
  // Must come first: ShowExits and the map test below read this flag.
  gs.inDarkness = rules::IsDarkRoom(room) && !gs.lightOn;

  // The draw comes before the snow test, so a random number is used up on every call, snowing or
  // not.
  if (RandomBelow(10) + 1 == 10 && gs.snowing) {
    NewLine();
    SendLine("\x03" "7It is Snowing");
    NewLine();
  }

  SendLine("\x03" "1You are " + gs.currentRoom.description);
  for (const std::string& line : gs.currentExtended.lines) {
    // The room check keeps out extended text still loaded for another room.
    if (!line.empty() && gs.currentExtended.room == room) SendLine("\x03" "7" + line);
  }

  if (gs.showExits) ShowExits(room);
  if (gs.inDarkness) SendLine("\x03" "8 IT'S DARK!");
  NewLine();

  if (!gs.inDarkness && gs.showMap) ShowTownMap(room);

  SendLine("\x03" "1You have \x03" "4" + FormatNumber(turnsLeft) + "\x03" "1 turns left");

  for (const MonsterRecord& m : gs.monsters) {
    // The great ones (1000 hit points and more) are never seen standing
    // about; a nameless slot holds no monster.
    if (!m.name.empty() && m.hitPoints > 0 && m.hitPoints < 1000 && m.location == room) {
      SendLine("\x03" "EYou see a\x03" "9 " + m.name + "\x03" "E here!");
    }
  }
  // Snow hides weapons and armor on the ground, but not monsters or players.
  if (!gs.snowing) {
    for (const WeaponRecord& w : gs.weapons) {
      if (!w.name.empty() && w.location == room) {
        SendLine("\x03" "4There is a\x03" "F " + w.name + "\x03" "4 Here!");
      }
    }
    for (const ArmorRecord& a : gs.armors) {
      if (!a.name.empty() && a.location == room) {
        SendLine("\x03" "FThere is a\x03" "9 " + a.name + "\x03" "F Armor here!");
      }
    }
  }
  for (const RosterEntry& p : gs.playerRoster) {
    // Empty slots and the caller's own entry are skipped.
    if (p.bbsAlias.empty() || p.bbsAlias == gs.character.bbsAlias) continue;
    if (p.location != room || p.condition == "INVISIBLE") continue;
    if (p.hitPoints > 0) {
      SendLine("\x03" "E" + p.bbsAlias + "\x03" "9 is here!");
    } else {
      SendLine("\x03" "E" + p.bbsAlias + "'s \x03" "9 Dead Body is here!");
    }
  }
}

void SayDirection(int direction) {
  static constexpr std::array<const char*, 6> kNames = {"North", "South", "East",
                                                        "West",  "Up",    "Down"};
  // Ends the line its callers began with SendText; a number outside 1 to 6 prints nothing, not
  // even the line end.
  if (direction >= 1 && direction <= 6) SendLine(kNames[direction - 1]);
}

void LookAdjacent(int room) {
  (void)room;
  bool any = false;
  constexpr const char* kToThe = "\x03" "9 to the \x03" "E";
  for (const WeaponRecord& w : gs.weapons) {
    // The call stands left of || so that it still runs, and prints, once something has been seen.
    if (!w.name.empty()) any = SeenBehindExits(w.name, w.location, kToThe) || any;
  }
  for (const MonsterRecord& m : gs.monsters) {
    if (!m.name.empty() && m.hitPoints > 0) {
      any = SeenBehindExits(m.name, m.location, kToThe) || any;
    }
  }
  for (const ArmorRecord& a : gs.armors) {
    if (!a.name.empty()) {
      any = SeenBehindExits(a.name, a.location, "\x03" "9 Armor to the \x03" "E") || any;
    }
  }
  if (!any) SendLine("\x03" "4You see nothing adjacent to you!");
}

void SearchSecretDoors(int room) {
  (void)room;
  for (int d = 1; d <= 6; ++d) {
    // Only prints; gs.seeSecretDoors stays as it was, so the exit list does not change.
    if (gs.currentRoom.secretExit[d - 1] == 1) {
      SendText("\x03" "FYOU FIND A SECRET DOOR TO THE \x03" "9");
      SayDirection(d);
    }
  }
}
