/*
 * Prints the current room from the shared session state: its text, exits and map, then the
 * monsters, items and players in it. ShowRoom settles gs.inDarkness first, because the exit list
 * and the map depend on it later in the same call. The look-around commands walk the same six
 * exits, numbered 1 to 6 while the record's arrays start at 0. They leave a line open and let
 * SayDirection end it with the direction.
 */
#include "game/world/room_display.h"

#include <array>
#include <string>

#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/world/town_map.h"

namespace {

// A direction shows in the exit list unless it is a secret nobody revealed.
bool ExitVisible(int d) {
  const RoomRecord& r = gs.currentRoom;
  // An exit closed in the record stays hidden even when secret doors are revealed; the flag lifts
  // only the secret mark.
  return r.exitOpen[d - 1] != 0 && (r.secretExit[d - 1] != 1 || gs.seeSecretDoors);
}

void ShowExits(int room) {
  SendText("^C9There are exits to the:^CF  "_c);
  const bool canLeave = CanLeaveRoom(room);
  static constexpr std::array<const char*, 6> kWords = {"North ", "South ", "East ",
                                                        "West ",  "Up ",    "Down "};
  for (int d = 1; d <= 6; ++d) {
    if (!ExitVisible(d)) continue;
    if (d <= 2) {
      // North and south are the doors a cell's lock holds.
      if (!canLeave) {
        // Decided before darkness is looked at, so a locked cell says so even in the dark.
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
bool SeenBehindExits(const std::string& name, int location, ColorText beforeDirection) {
  const RoomRecord& r = gs.currentRoom;
  bool seen = false;
  for (int d = 1; d <= 6; ++d) {
    const size_t i = static_cast<size_t>(d - 1);
    if (r.exitOpen[i] == 0 || r.secretExit[i] != 0 || r.exits[i] < 1) continue;
    if (location != r.exits[i]) continue;
    // Ends without a line break; SayDirection supplies it. If exits 1 and 3 both lead to room 12,
    // a thing in room 12 gets two lines, North and East.
    SendText("^C9You see a ^CE"_c + name + beforeDirection);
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
  gs.inDarkness = rules::IsDarkRoom(room) && !gs.lightOn;

  // About one showing in ten while it snows. The roll comes first, so it is drawn in clear weather
  // too.
  if (RandomBelow(10) + 1 == 10 && gs.snowing) {
    NewLine();
    SendLine("^C7It is Snowing"_c);
    NewLine();
  }

  SendLine("^C1You are "_c + gs.currentRoom.description);
  for (const std::string& line : gs.currentExtended.lines) {
    // The extended text carries its own room number, and lines belonging to another room are not
    // shown.
    if (!line.empty() && gs.currentExtended.room == room) SendLine("^C7"_c + line);
  }

  if (gs.showExits) ShowExits(room);
  if (gs.inDarkness) SendLine("^C8 IT'S DARK!"_c);
  NewLine();

  if (!gs.inDarkness && gs.showMap) ShowTownMap(room);

  SendLine("^C1You have ^C4"_c + FormatNumber(turnsLeft) + "^C1 turns left"_c);

  for (const MonsterRecord& m : gs.monsters) {
    // The great ones (1000 hit points and more) are never seen standing
    // about; a nameless slot holds no monster.
    if (!m.name.empty() && m.hitPoints > 0 && m.hitPoints < 1000 && m.location == room) {
      SendLine("^CEYou see a^C9 "_c + m.name + "^CE here!"_c);
    }
  }
  // Snow covers weapons and armor lying here, but monsters and players still show.
  if (!gs.snowing) {
    for (const WeaponRecord& w : gs.weapons) {
      if (!w.name.empty() && w.location == room) {
        SendLine("^C4There is a^CF "_c + w.name + "^C4 Here!"_c);
      }
    }
    for (const ArmorRecord& a : gs.armors) {
      if (!a.name.empty() && a.location == room) {
        SendLine("^CFThere is a^C9 "_c + a.name + "^CF Armor here!"_c);
      }
    }
  }
  for (const RosterEntry& p : gs.playerRoster) {
    if (p.bbsAlias.empty() || p.bbsAlias == gs.character.bbsAlias) continue;
    // Tested before hit points, so an invisible player's body is not shown either.
    if (p.location != room || p.condition == rules::kInvisible) continue;
    if (p.hitPoints > 0) {
      SendLine("^CE"_c + p.bbsAlias + "^C9 is here!"_c);
    } else {
      SendLine("^CE"_c + p.bbsAlias + "'s ^C9 Dead Body is here!"_c);
    }
  }
}

void SayDirection(int direction) {
  static constexpr std::array<const char*, 6> kNames = {"North", "South", "East",
                                                        "West",  "Up",    "Down"};
  if (direction >= 1 && direction <= 6) SendLine(kNames[direction - 1]);
}

void LookAdjacent(int room) {
  (void)room;
  bool any = false;
  constexpr ColorText kToThe = "^C9 to the ^CE"_c;
  for (const WeaponRecord& w : gs.weapons) {
    // The call stands left of the || so that it runs for each weapon; the other way round, the
    // first find would silence the rest.
    if (!w.name.empty()) any = SeenBehindExits(w.name, w.location, kToThe) || any;
  }
  for (const MonsterRecord& m : gs.monsters) {
    if (!m.name.empty() && m.hitPoints > 0) {
      any = SeenBehindExits(m.name, m.location, kToThe) || any;
    }
  }
  for (const ArmorRecord& a : gs.armors) {
    if (!a.name.empty()) {
      any = SeenBehindExits(a.name, a.location, "^C9 Armor to the ^CE"_c) || any;
    }
  }
  if (!any) SendLine("^C4You see nothing adjacent to you!"_c);
}

void SearchSecretDoors(int room) {
  (void)room;
  for (int d = 1; d <= 6; ++d) {
    // Only tells the player: no flag is set here, so the exit list goes on hiding this exit unless
    // gs.seeSecretDoors is set.
    if (gs.currentRoom.secretExit[d - 1] == 1) {
      SendText("^CFYOU FIND A SECRET DOOR TO THE ^C9"_c);
      SayDirection(d);
    }
  }
}
