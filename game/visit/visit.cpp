// The visit spine: one caller from the drop file to the closing screen.
// The world files are read once near the start and written back once at
// the end, in a fixed order; a visit cut short (hang-up, idle time-out)
// never reaches the write-back, so it saves nothing. In shared play every
// step saves as well (game/visit/shared_play.h).
#include "game/visit/visit.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/base/file_error.h"
#include "door/base/local_screen.h"
#include "door/base/random.h"
#include "door/base/stop.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/io/time_limit.h"
#include "door/session/board_log.h"
#include "door/session/dropfile.h"
#include "door/session/files.h"
#include "door/session/saving_moment.h"
#include "door/session/screen_files.h"
#include "game/combat/target_selection.h"
#include "game/magic/spell_effects.h"
#include "game/visit/character_lookup.h"
#include "game/visit/main_menu.h"
#include "game/visit/shared_play.h"
#include "game/session.h"
#include "game/settings.h"

namespace {

// The town square, where every human character begins.
constexpr int16_t kFallbackRoom = 21;

bool ResetPromptOffered() {
  if (gDoor.drop.sysopCaller) return true;
  return !gSettings.resetAlias.empty() && gDoor.drop.userAlias == gSettings.resetAlias;
}

// One saving moment: an action that writes two files (the catalogues; the
// news and users.dat) writes both or neither.
void RunResetAction(int action) {
  BeginSavingMoment();
  switch (action) {
    case kRestoreCatalogues: RestoreCatalogues(gs.weapons, gs.armors); break;
    case kClearMessages: ClearMessages(); break;
    case kClearTraps: ClearTraps(); break;
    case kClearExtendedDescriptions: ClearExtendedDescriptions(); break;
    case kClearOptions: ClearOptions(gs.monsterOptions); break;
    case kStartFreshNews: StartFreshNews(); break;
    case kEraseAllUsers:
      StartFreshNews();
      EraseAllUsers();
      break;
    default: break;  // any other number does nothing
  }
  CommitSavingMoment();
}

// The hidden prompt: at most one action, before anything is loaded, so the
// rest of the visit already sees the reset data.
void GameResetPrompt() {
  SendText("TO Reset Game, enter code:  ");
  int32_t typed = InputNumber("");
  RunResetAction(ResetActionFor(typed, gSettings));
}

// The board's log: how the visit ended and, once the character was found,
// the turns it used. Runs as an exit step, however the visit ends.
void LogVisitEnd() {
  std::string line = "Kestrelby: " + gDoor.drop.userAlias + " left the game (" +
                     std::string(HowProgramEnds(gs.visitQuit ? "quit" : "")) + ")";
  if (!gs.logCharacter.empty())
    line += ", " + std::to_string(std::max(0, gs.logTurnsAtStart - gs.visitTurns)) + " turns used";
  AppendBoardLog(line);
}

// The opening screen, byte by byte (colour codes inside it show their digit).
void ShowOpeningScreen() { SendScreenBytes(gDoor.drop.ansiCapable ? "openv20.ans" : "openv20.txt"); }

}  // namespace

void RunVisit(int argc, char** argv) {
  // 1. Every per-visit value starts clear.
  //    Rebuilt in place: a temporary would take its size of stack.
  std::destroy_at(&gs);
  std::construct_at(&gs);

  // 2. The drop file (stops the program when it is missing), then the
  //    board's settings for the reset prompt.
  gDoor.sharedPlay = SharedPlaySetting();
  ReadDropFile(argc, argv);
  StartSharedSteps();
  LoadSettings();
  ApplySysopLevel(gSettings.sysopLevel);
  OpenSettingsLog(gSettings.boardLogFile);
  AddExitStep(LogVisitEnd);
  if (gSettings.callerTimeLimit) StartBoardTimeLimit(gDoor.drop.secondsLeft);

  // 3-4. Chance, room display options, colour.
  SeedRandomFromClock();
  gs.showMap = gDoor.drop.ansiCapable;
  gs.showExits = true;
  for (std::string& effect : gs.activeEffects) effect.clear();
  if (gDoor.drop.ansiCapable) gDoor.ansiOn = true;

  // 5. The game-reset prompt, for the sysop and the reset alias only.
  // Shared play: never while other callers play on the tables it resets.
  if (ResetPromptOffered() && AloneInGame()) GameResetPrompt();

  // 6. Opening screen.
  ShowOpeningScreen();
  PauseKey();

  // 7-8. The extended-description index, and the room file must be there.
  BuildExtendedIndex(gs.extendedIndex);
  if (RoomCount() < 0) FileErrorStop(kRoomsFile, kFileNotFound, "the room file is missing");

  // 9. The caller's character (and the roster of all players).
  FindOrCreateCharacter();

  // 10. The world, in this order.
  LoadWeapons(gs.weapons);
  LoadMonsters(gs.monsters);
  LoadNpcs(gs.npcs);
  LoadOptions(gs.monsterOptions);
  LoadTrapRooms(gs.trapRoom);
  // A location that names no room of this world (a damaged record, a world
  // made smaller, a race's start room past the end of a small world) would
  // stop every visit of the character: it is placed in the town instead.
  if (gs.character.location < 1 || gs.character.location > RoomCount()) {
    LocalLine("Character " + gs.character.bbsAlias + " was in room " + std::to_string(gs.character.location) +
              ", which ROOMS.DAT does not hold: placed in room " + std::to_string(kFallbackRoom));
    gs.character.location = kFallbackRoom;
  }
  LoadRoom(gs.character.location, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
  LoadArmors(gs.armors);

  // 11-12. The day's special is drawn again each visit; jail carries over.
  gs.tavernsClosed = false;
  gs.armoryClosed = false;
  gs.weaponShopClosed = false;
  gs.snowing = false;
  gs.specialShown = false;
  gs.jailed = gs.character.jailDays >= 1;
  gs.visitTurns = gs.character.turnsLeft;
  gs.visitRoom = gs.character.location;
  RecomputeWeightLeft(gs.character);
  WorldLoaded();
  gs.logCharacter = gs.character.alias;
  gs.logTurnsAtStart = gs.visitTurns;
  AppendBoardLog("Kestrelby: " + gDoor.drop.userAlias + " began a visit as " + gs.logCharacter);

  // 13. The main menu, until the caller quits or the time on the board is
  //     up, which ends the visit as the quit does.
  gDoor.boardTimeUpSaves = true;
  try {
    MainMenu(gs.visitTurns, gs.visitRoom);
  } catch (const BoardTimeUp&) {
    SendLine("^CEExiting Program, Returning to BBS"_c);
  }
  gDoor.boardTimeUpSaves = false;

  // 14. The strength spell's bonus is not kept past the visit: every cast
  //     is taken back, whatever became of its effect slot since.
  TakeBackStrengthSpell();

  // 15-16. Write back, in this order.
  gs.character.turnsLeft = Sat16(gs.visitTurns);
  gs.character.location = Sat16(gs.visitRoom);
  BeginSavingMoment();
  SaveMonsters(gs.monsters);
  SaveArmors(gs.armors);
  SaveCharacter(gs.character, gs.currentSlot);
  SaveFoughtPlayers();
  SaveOptions(gs.monsterOptions);
  SaveWeapons(gs.weapons);
  CommitSavingMoment();
  gs.visitQuit = true;
  FinishSharedVisit();

  // 17. Closing screen.
  ShowFile("PICTURE.ANS");
}
