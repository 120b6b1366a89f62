// What every editor of world_editor stands on: the run's state and the
// typed answers. The shell fills the state; nothing here calls an editor.
#pragma once

#include <cstdint>
#include <string>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/rooms.h"
#include "data/small_files.h"

// EditorState: the program-wide state of one editing run, read and changed
// directly by the editors. The monster, option, NPC and catalogue tables are
// loaded once and reach their files only when the run ends (the NPC table
// also when its editor is left); rooms, extended descriptions, players and
// traps are read and written one record at a time through the buffers here.
struct EditorState {
  MonsterTable monsters;
  MonsterOptionTable monsterOptions;
  NpcTable npcs;
  WeaponCatalogue weapons;
  ArmorCatalogue armors;
  ExtendedIndex extendedIndex;     // room of each EXTENDED.DAT record

  RoomRecord currentRoom;          // the room being edited
  ExtendedRecord currentExtended;  // its extended description, room 0 = none
  CharacterRecord player;          // the player being edited
  TrapRecord currentTrap;          // the trap being edited
};

extern EditorState ed;

// InputUpper of at most maxLength characters, returned.
std::string TypedText(int maxLength);
// InputNumber with an empty prompt, held at the limits of a 16-bit field.
int16_t TypedNumber();
