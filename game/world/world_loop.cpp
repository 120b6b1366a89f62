/*
 * Drives a character's stay in the world, one pass per command, on the shared session state. Each
 * pass settles health and armor class, opens whatever shop or guild the room holds, shows the
 * room, moves the monsters, lets those present attack, checks for a trap and then takes one
 * command. Monsters move before the attacks, so one that has just walked in can strike in the same
 * pass. The loop ends on death, on spent turns or on the X key, and death or spent turns also save
 * the world.
 */
#include "game/world/world_loop.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/saving_moment.h"
#include "game/combat/levels.h"
#include "game/combat/melee_combat.h"
#include "game/combat/target_selection.h"
#include "game/magic/spell_effects.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/town/armory.h"
#include "game/town/boat_shop.h"
#include "game/town/fletcher.h"
#include "game/town/guilds.h"
#include "game/town/inn.h"
#include "game/town/potion_shop.h"
#include "game/town/tavern.h"
#include "game/town/weapon_shop.h"
#include "game/world/commands.h"
#include "game/world/room_display.h"
#include "game/world/traps.h"

namespace {

// Monsters numbered first..last move and pick up weapons together.
struct Band {
  int first;
  int last;
};
// Together the bands cover monsters 1 to 95 without gap or overlap, the same range WorldLoop's
// attack loop walks.
constexpr std::array<Band, 13> kBands = {{{1, 5},   {6, 10},  {11, 15}, {16, 20}, {21, 25},
                                          {26, 30}, {31, 35}, {36, 40}, {41, 45}, {46, 55},
                                          {56, 65}, {66, 75}, {76, 95}}};

// Each band is equally likely whatever its size; a draw of 9 gives monsters 46 to 55.
Band ChooseBand() { return kBands[static_cast<size_t>(RandomBelow(13))]; }

// Monsters walk only between rooms that exist, and never past the last
// wandering room.
bool MonsterRoomValid(int room) {
  return room >= 1 && room <= rules::kLastWanderRoom && room <= RoomCount();
}

bool AllEmpty(const auto& slots) {
  return std::all_of(slots.begin(), slots.end(), [](const auto& s) { return s.name.empty(); });
}

void ClearEmptyEquipment() {
  CharacterRecord& c = gs.character;
  // A single named weapon leaves the equipped weapons as they are; armor is judged on its own.
  if (AllEmpty(c.weapons)) ClearEquippedWeapons(c);
  if (AllEmpty(c.armors)) ClearEquippedArmor(c);
}

void Disease(int turnsLeft) {
  CharacterRecord& c = gs.character;
  if (c.condition != rules::kDiseased) return;
  // Rolls only at 10, 20 and so on up to 100 turns left; 75 or 110 passes by. The change is then
  // +1, 0 or -1 hit points. A command that costs no turn leaves the count where it is, so the next
  // pass rolls again.
  if (turnsLeft < 10 || turnsLeft > 100 || turnsLeft % 10 != 0) return;
  c.hitPoints = Sat16(static_cast<long long>(c.hitPoints) + 1 - RandomBelow(3));
}

void ClosedDoors(std::string_view line) {
  SendLine(line);
  PauseKey();
}

constexpr std::string_view kBolted = "^C4You try to enter but the doors are bolted Shut!"_c;

// How likely a monster of that alignment is to fall on a character of the
// other; the attack comes when a 12-sided roll stays below it.
int AmbushThreshold(const std::string& monster, const std::string& character) {
  int column = -1;
  if (character == rules::kGood) column = 0;
  if (character == rules::kNeutral) column = 1;
  if (character == rules::kEvil) column = 2;
  // An alignment outside the three gives 0, which no roll from 1 to 12 stays below, and -1 never
  // reaches the arrays as an index.
  if (column < 0) return 0;
  // An evil monster facing a good character gets 8, so rolls 1 to 7 of 12 attack. Facing an evil
  // one it gets 2, and only a roll of 1 does.
  static constexpr std::array<int, 3> kEvil = {8, 5, 2};
  static constexpr std::array<int, 3> kGood = {2, 5, 8};
  if (monster == rules::kEvil) return kEvil[static_cast<size_t>(column)];
  if (monster == rules::kNeutral) return 6;
  if (monster == rules::kGood) return kGood[static_cast<size_t>(column)];
  return 0;
}

void SaveWorld() {
  BeginSavingMoment();
  SaveMonsters(gs.monsters);
  SaveArmors(gs.armors);
  SaveCharacter(CharacterAsSaved(), gs.currentSlot);
  SaveFoughtPlayers();
  SaveWeapons(gs.weapons);
  CommitSavingMoment();
}

}  // namespace

void RunRoomService(int& room, int& turnsLeft) {
  using namespace rules;
  const int cls = gs.character.characterClass;
  // The first matching room list decides: a class guild's room does nothing for another class, and
  // later lists are not tried.
  if (RoomIn(room, kMagicUserGuildRooms)) {
    if (cls == kMagicUser) MagicUserGuild();
  } else if (RoomIn(room, kFighterGuildRooms)) {
    if (cls == kFighter) FighterGuild();
  } else if (RoomIn(room, kClericGuildRooms)) {
    if (cls == kCleric) ClericGuild();
  } else if (RoomIn(room, kInnRooms)) {
    Inn(room, turnsLeft);
  } else if (RoomIn(room, kWeaponShopRooms)) {
    if (gs.weaponShopClosed) {
      ClosedDoors(kBolted);
    } else {
      RunWeaponShop();
    }
  } else if (RoomIn(room, kArmoryRooms)) {
    if (gs.armoryClosed) {
      ClosedDoors(kBolted);
    } else {
      RunArmory(room);
    }
  } else if (IsBoatShopRoom(room)) {
    RunBoatShop();
  } else if (RoomIn(room, kTavernRooms)) {
    if (gs.tavernsClosed) {
      ClosedDoors("^C4You try to enter, but there is NO ALE THERE!"_c);
    } else {
      Tavern(room);
    }
  } else if (RoomIn(room, kFletcherRooms)) {
    RunFletcher(room);
  } else if (RoomIn(room, kPotionShopRooms)) {
    RunPotionShop();
  } else if (RoomIn(room, kSharedGuildRooms)) {
    if (cls == kFighter) {
      FighterGuild();
    } else if (cls == kMagicUser) {
      MagicUserGuild();
    } else if (cls == kThief || cls == kCleric) {
      SendLine("^C4NOT HERE!"_c);
    }
  }
}

void MonstersWander(int room) {
  const Band band = ChooseBand();
  for (int n = band.first; n <= band.last; ++n) {
    MonsterRecord& m = gs.monsters[n];
    if (m.hitPoints <= 0 || m.name.empty() || m.location == 0) continue;

    std::array<bool, 6> tried{};
    int d = RandomBelow(6) + 1;
    if (!MonsterRoomValid(m.location)) continue;
    RoomRecord from;
    ReadRoom(m.location, from);
    // If the first way drawn leads to no valid room, the monster stays put this pass; no second
    // way is tried.
    if (!MonsterRoomValid(from.exits[static_cast<size_t>(d - 1)])) continue;
    RoomRecord to;
    ReadRoom(from.exits[static_cast<size_t>(d - 1)], to);
    // Judged once, for the first way drawn; later draws reuse the verdict.
    const bool terrainAllows =
        m.restriction.empty() ? to.terrain != rules::kWater : to.terrain == m.restriction;

    for (;;) {
      const size_t i = static_cast<size_t>(d - 1);
      // Draws may repeat, so these marks are what ends the loop: the monster gives up once all six
      // ways have come up without an open, permitted one.
      tried[i] = true;
      if (from.exitOpen[i] == 1 && terrainAllows) {
        if (m.location == room && m.hitPoints > 0) {
          SendLine("^CF"_c + m.name + "^C4 left the Room"_c);
        }
        if (MonsterRoomValid(from.exits[i])) m.location = from.exits[i];
        if (m.location == room && m.hitPoints > 0) {
          SendLine("^CF"_c + m.name + "^C4 enters the room"_c);
        }
        break;
      }
      if (std::all_of(tried.begin(), tried.end(), [](bool t) { return t; })) break;
      d = RandomBelow(6) + 1;
    }
  }
}

void MonstersTakeWeapons(int room) {
  const Band band = ChooseBand();
  for (int n = band.first; n <= band.last; ++n) {
    MonsterRecord& m = gs.monsters[n];
    if (!m.weaponName.empty() || m.hitPoints <= 0 || m.npcNumber != 0 || m.name.empty() ||
        m.location == 0) {
      continue;
    }
    for (WeaponRecord& w : gs.weapons) {
      if (w.name.empty() || w.location != m.location) continue;
      if (m.location == room) {
        SendLine("^CF"_c + m.name + "^C9 Picks up the^CF "_c + w.name);
      }
      // Copied before the world slot is cleared, so the weapon moves to the monster instead of
      // being doubled or lost.
      m.weaponName = w.name;
      m.weaponDamage = w.damage;
      m.weaponSpecial = w.special;
      m.weaponBonus = w.bonus;
      w.name.clear();
      w.damage = 0;
      w.bonus = 0;
      w.location = 0;
      return;  // one weapon per cycle
    }
  }
}

void MonsterAmbush(int monster, int room) {
  if (!gs.monsters.Holds(monster)) return;
  MonsterRecord& m = gs.monsters[monster];
  const bool primeEvil = m.alignment == "PRIME EVIL";
  const int threshold = AmbushThreshold(m.alignment, gs.character.alignment);
  const int roll = RandomBelow(12) + 1;
  // Comes before the PRIME EVIL test, so invisibility holds off even those monsters, which
  // otherwise attack at any roll.
  if (gs.character.condition == rules::kInvisible) return;
  if (!primeEvil && roll >= threshold) return;
  if (primeEvil) gs.forcedFight = true;

  SendLine("^CFThe ^C4"_c + m.name + "^CF Attacks you!"_c);
  CombatOpponent o = OpponentFromMonster(m, room);
  MeleeCombatWithMonster(o, monster);
  ReturnToMonster(o, m);
}

void WorldLoop(int& visitTurns, int& visitRoom) {
  // The working values themselves, not copies: shared play saves them at
  // every wait for a key and may hand in a new day's turns.
  int& room = visitRoom;
  int& turns = visitTurns;

  // Checked once on entry: with all six exits closed the character could not walk out, so the
  // visit starts in room 1 instead.
  const auto& open = gs.currentRoom.exitOpen;
  if (std::all_of(open.begin(), open.end(), [](uint8_t f) { return f == 0; })) {
    SendLine("^C4In Un-Exitable Room, transporting.."_c);
    PauseKey();
    room = 1;
    LoadRoom(room, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
  }
  CheckLevelUp();
  gs.strengthBonus = StrengthBonusFor(gs.character.strength);
  ClearEmptyEquipment();

  char key = 0;
  do {
    CheckLevelUp();
    gs.foughtMonster = 0;
    // Starting value for spells that move the character; after the command it is taken over only
    // if gs.movedBySpell is set.
    gs.spellRoom = room;
    Disease(turns);
    for (WeaponRecord& w : gs.weapons) {
      if (w.name.empty()) w.location = 0;
    }
    ArmorClassFor(gs.character);

    RunRoomService(room, turns);
    ShowRoom(room, turns);

    // In snow, monsters wander only on rolls of 51 to 100, about every second pass.
    if (!gs.snowing || RandomBelow(100) + 1 > 50) MonstersWander(room);
    MonstersTakeWeapons(room);

    for (int n = 1; n <= 95; ++n) {
      const MonsterRecord& m = gs.monsters[n];
      if (m.location == room && !m.name.empty() && m.hitPoints > 0) MonsterAmbush(n, room);
    }
    // Runs on each pass, not just on arrival, so staying in a room risks a trap that has not yet
    // gone off again and again.
    CheckRoomTrap(room);
    DoCommand(room, turns, key);

    if (gs.movedBySpell) {
      gs.movedBySpell = false;
      room = gs.spellRoom;
    }
    CheckCarrier();
  } while (gs.character.hitPoints >= 1 && turns > 0 && key != 'X');

  if (gs.character.hitPoints < 1 || turns <= 0) {
    // Turns and room must be in the character record before SaveWorld runs. Leaving with X, alive
    // and with turns left, skips this save.
    gs.character.turnsLeft = Sat16(turns);
    gs.character.location = Sat16(room);
    SaveWorld();
  }
}
