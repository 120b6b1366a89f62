// Shared play's steps: the lock around each step, the loading of what other
// nodes changed, the save of what this step changed, and presence.
#include "game/visit/shared_play.h"

#include <vector>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/small_files.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/session/files.h"
#include "door/session/game_lock.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/saving_moment.h"
#include "door/session/shared_nodes.h"
#include "game/combat/melee_combat.h"
#include "game/magic/spell_effects.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/visit/character_lookup.h"

namespace {

// The tables as this node last read or wrote them: a table that differs at
// the end of a step has changed in it.
struct Shadows {
  MonsterTable monsters;
  WeaponCatalogue weapons;
  ArmorCatalogue armors;
  MonsterOptionTable options;
  MessageTable messages;
  CharacterRecord character;
};

// Made at the first use, in shared play only: a visit played one at a time
// never touches its pages.
Shadows& Shadow() {
  static Shadows shadow;
  return shadow;
}
ChangeCounts gSeen{};
bool gWorldLive = false;      // the tables are loaded
bool gCharacterLive = false;  // the character is kept in line with users.dat
bool gRosterStale = false;    // this step wrote other players' records
bool gFightOver = false;      // the player fought is let go after this step's save
NodePresence gShown;

bool Changed(const ChangeCounts& now, const char* file) {
  const size_t b = static_cast<size_t>(ChangeBucket(file));
  return now[b] != gSeen[b];
}

// The character as users.dat keeps it: the main menu's room and turns, the
// strength spell's bonus taken back.
CharacterRecord StoredCharacter() {
  CharacterRecord c = CharacterAsSaved();
  if (gWorldLive) {
    c.turnsLeft = Sat16(gs.visitTurns);
    c.location = Sat16(gs.visitRoom);
  }
  return c;
}

NodePresence PresenceNow() {
  return NodePresence{gs.character.alias, gs.character.characterClass, gs.character.level,
                      gs.currentRoom.terrain == "TOWN"};
}

void ShowPresence() {
  NodePresence now = PresenceNow();
  if (now.alias == gShown.alias && now.characterClass == gShown.characterClass && now.level == gShown.level &&
      now.inTown == gShown.inTown)
    return;
  WritePresence(now);
  gShown = now;
}

// Another program changed the caller's record (a new day's turns, say):
// its values are taken, since this node's own are on disk already.
void AdoptStoredCharacter() {
  CharacterRecord disk;
  ReadCharacterSlot(gs.currentSlot, disk);
  if (disk == Shadow().character) return;
  Shadow().character = disk;
  const int bonus = gs.strengthSpellBonus;
  gs.character = disk;
  gs.character.strength = Sat16(static_cast<long long>(disk.strength) + bonus);
  gs.jailed = gs.character.jailDays >= 1;
  if (gWorldLive) {
    gs.visitTurns = disk.turnsLeft;
    gs.visitRoom = disk.location;
  }
}

template <typename T, typename Load>
void Reload(const ChangeCounts& now, const char* file, T& table, T& shadow, Load load) {
  if (!Changed(now, file)) return;
  DropKeptFile(file);
  load(table);
  shadow = table;
}

// A key has come: the step begins with the lock, then the files as other
// programs left them.
void BeginStep() {
  TakeGameLockForStep();
  if (!gCharacterLive && !gWorldLive) ForgetDiskImages();
  if (gCharacterLive || gWorldLive) {
    const ChangeCounts now = ReadChangeCounts();
    // Another program wrote since: what this node kept of the files may be old.
    if (now != gSeen) ForgetDiskImages();
    const bool usersChanged = Changed(now, kUsersFile) || gRosterStale;
    if (gWorldLive) {
      Reload(now, kMonstersFile, gs.monsters, Shadow().monsters, LoadMonsters);
      Reload(now, kWeaponsFile, gs.weapons, Shadow().weapons, LoadWeapons);
      Reload(now, kArmorsFile, gs.armors, Shadow().armors, LoadArmors);
      Reload(now, kOptionsFile, gs.monsterOptions, Shadow().options, LoadOptions);
      Reload(now, kMessagesFile, gs.messages, Shadow().messages, LoadMessages);
      if (Changed(now, kTrapsFile)) {
        DropKeptFile(kTrapsFile);
        LoadTrapRooms(gs.trapRoom);
      }
      if (usersChanged) LoadPlayerRoster(gs.playerRoster);
    }
    if (gCharacterLive && usersChanged) {
      DropKeptFile(kUsersFile);
      AdoptStoredCharacter();
    }
    gSeen = now;
    gRosterStale = false;
    if (gWorldLive) FightAfterKey();
  }
  BeginStepMoment();
}

// Before a wait: what the step changed goes to disk as one save, and the
// lock goes.
void EndStep() {
  if (!GameLockHeld()) return;
  if (gWorldLive) {
    FightBeforeWait();
    // Only the records that differ are written, each in place.
    SaveChangedMonsters(gs.monsters, Shadow().monsters);
    SaveChangedWeapons(gs.weapons, Shadow().weapons);
    SaveChangedArmors(gs.armors, Shadow().armors);
    SaveChangedOptions(gs.monsterOptions, Shadow().options);
    SaveChangedMessages(gs.messages, Shadow().messages);
  }
  // An erased character has nothing left to keep: its blank record stays.
  if (gCharacterLive && !gs.character.bbsAlias.empty()) {
    // Records of other players written in this step: the roster is read
    // again at the next key.
    if (StagedChanges(kUsersFile)) gRosterStale = true;
    const CharacterRecord stored = StoredCharacter();
    if (!(stored == Shadow().character)) {
      WriteCharacterSlot(gs.currentSlot, stored);
      Shadow().character = stored;
    }
    ShowPresence();
  }
  CommitSavingMoment();
  if (gFightOver) {
    LetGoOpponentSlot();
    gFightOver = false;
  }
  // What this node wrote is what it holds: its own counts are not news.
  if (gCharacterLive || gWorldLive) gSeen = ReadChangeCounts();
  ReleaseGameLock();
}

}  // namespace

bool SharedPlay() { return gDoor.sharedPlay; }

void StartSharedSteps() {
  if (!SharedPlay()) return;
  SetKeyWaitHooks(EndStep, BeginStep);
  KeepDiskImages(true);
  BeginStepMoment();
}

void ClaimCharacterForNode(int slot, bool existing) {
  if (!SharedPlay()) return;
  if (!ClaimCharacterSlot(slot)) {
    RefuseAndEnd("^C4Your character is already playing on another node."_c, 0);
  }
  if (!existing) return;
  ReadCharacterSlot(slot, Shadow().character);
  gSeen = ReadChangeCounts();
  gCharacterLive = true;
}

bool SlotFreeForNewCharacter(int slot) { return !SharedPlay() || !PlayingElsewhere(slot); }

void WorldLoaded() {
  if (!SharedPlay()) return;
  Shadow().monsters = gs.monsters;
  Shadow().weapons = gs.weapons;
  Shadow().armors = gs.armors;
  Shadow().options = gs.monsterOptions;
  Shadow().messages = gs.messages;
  if (!gCharacterLive) ReadCharacterSlot(gs.currentSlot, Shadow().character);
  gSeen = ReadChangeCounts();
  gWorldLive = true;
  gCharacterLive = true;
}

void FinishSharedVisit() {
  if (!SharedPlay()) return;
  EndStep();
  SetKeyWaitHooks(nullptr, nullptr);
  KeepDiskImages(false);
}

bool PlayingElsewhere(int slot) { return SharedPlay() && slot != ClaimedSlot() && SlotPlaying(slot); }

bool PlayedElsewhere(int slot) { return SharedPlay() && slot != ClaimedSlot() && SlotPlayedByANode(slot); }

bool HoldPlayerForFight(int slot) {
  if (!SharedPlay()) return true;
  return !PlayingElsewhere(slot) && HoldOpponentSlot(slot);
}

void PlayerFightOver() {
  if (SharedPlay()) gFightOver = true;
}

bool AloneInGame() { return !SharedPlay() || !OtherNodesPlaying(); }

void ShowWhoIsPlaying() {
  SendLine("^CFWho is playing now:"_c);
  for (int slot = 1; slot <= kNodeSlots; ++slot) {
    if (!SlotPlayedByANode(slot)) continue;
    const NodePresence p = slot == ClaimedSlot() ? PresenceNow() : ReadPresence(slot);
    if (p.alias.empty()) continue;
    SendLine("^CE"_c + p.alias + "^C9 - ^CE"_c + std::string(rules::ClassName(p.characterClass)) +
             "^C9 - Lv: ^CE"_c + FormatNumber(p.level) + "^C9 - ^CE"_c +
             (p.inTown ? "in town" : "in the wild"));
  }
  PauseKey();
}
