// SessionState: the program-wide state of one door_game visit. It is cleared
// at the start of the visit and read and changed directly by the game's
// routines; the tables reach the files only at the fixed saving moments.
// The door runtime's own flags (remote caller, colour, idle time-out, drop
// file) are in gDoor, shared with the other programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"

struct SessionState {
  // The caller's character and where it is kept.
  CharacterRecord character;
  int currentSlot = 0;               // 1..25
  PlayerRoster playerRoster;         // all 25 slots as they were at the start

  // The world.
  RoomRecord currentRoom;
  ExtendedRecord currentExtended;
  ExtendedIndex extendedIndex;
  MonsterTable monsters;
  NpcTable npcs;
  WeaponCatalogue weapons;
  ArmorCatalogue armors;
  MonsterOptionTable monsterOptions;
  TrapRooms trapRoom;                // room of each trap, read once
  TrapRecord currentTrap;
  MessageTable messages;

  // Room display options of the player's defaults, for this visit only.
  bool showMap = false;
  bool showExits = true;

  // The day's special.
  bool weaponShopClosed = false;
  bool armoryClosed = false;
  bool tavernsClosed = false;
  bool snowing = false;
  bool specialShown = false;

  // Exploration.
  bool lightOn = false;
  bool inDarkness = false;
  bool seeSecretDoors = false;
  bool jailed = false;
  bool forcedFight = false;
  int foughtMonster = 0;              // 1..100, the monster being fought, or 0
  int spellRoom = 0;
  bool movedBySpell = false;
  std::array<bool, 30> wordSpoken{};  // phrase n spoken this visit: index n-1

  // Combat and magic.
  std::array<std::string, 5> activeEffects;  // effects in force, up to 12 characters each
  std::string roundSpell;             // spell cast this round ("SLEEP", "SHIELD"), up to 10 characters
  int spellRoll = 0;
  // Armor class Protection from Evil took from the opponent in this fight:
  // given back, exactly, when the fight ends (spellRoll is shared with
  // later spells of the fight).
  int protectionTaken = 0;
  WeaponRecord stashedWeapon;        // the own weapon while a spell stands in; name "B" = none
  int fightingMonster = 0;
  int strengthBonus = 0;
  // The round flags of the melee fight in progress; spells cast in a fight
  // set them too.
  struct RoundFlags {
    bool attackThisRound = false;
    bool skipPlayerAttack = false;
    bool hitLanded = false;
    bool fightOver = false;
    bool opponentWounded = false;  // reset once per fight, not per round
  } round;
  // Other players' records as fights against them this visit left them
  // (gold taken, dropped gear gone). They reach users.dat only with the
  // caller's own record, in the same saving moment as the catalogues that
  // now hold the dropped gear: a visit cut short saves neither side.
  Table1<CharacterRecord, kPlayerSlots> foughtPlayers;
  std::array<bool, kPlayerSlots> foughtPlayerChanged{};
  // Strength points the strength spell added this visit: they are taken
  // back when the visit ends and never reach users.dat.
  int strengthSpellBonus = 0;

  // The visit's working values, handed to the main menu and the world loop.
  int visitTurns = 0;
  int visitRoom = 0;

  // The board's log: the caller's character once found and its turns then,
  // and the visit's end when it was the caller's quit.
  std::string logCharacter;
  int logTurnsAtStart = 0;
  bool visitQuit = false;
};

extern SessionState gs;
