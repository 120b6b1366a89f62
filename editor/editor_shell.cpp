// The editor's spine: who may run it, the new-map prompt, the load and save
// orders and the main menu. Everything rewrites the world, so the sysop
// check comes before anything is read but the drop file.
#include <string>

#include "editor/editor_shell.h"
#include "data/bytes.h"
#include "data/record_files.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/dropfile.h"
#include "door/session/runtime.h"
#include "door/session/saving_moment.h"
#include "door/session/screen_files.h"
#include "editor/editing.h"
#include "editor/editors.h"
#include "game/settings.h"

namespace {

constexpr int kNewMapRooms = 5000;

// A board hands every telnet caller a local-looking session, so being local
// proves nothing; only the board's own word that this is the sysop counts.
void RefuseAllButTheSysop() {
  if (gDoor.drop.sysopCaller) return;
  gDoor.ansiOn = gDoor.drop.ansiCapable;
  RefuseAndEnd("^C4The world editor is for the sysop only."_c, 1);
}

void RunNewMapAction(int action) {
  switch (action) {
    case kCreateEmptyRooms: CreateEmptyRooms(); break;
    case kClearNpcSpeech: ClearNpcSpeech(); break;
    case kClearMonsters: ClearMonsters(); break;
    default: break;  // any other text, an empty line too, does nothing
  }
}

}  // namespace

void CreateEmptyRooms() {
  // Opened for update: the file must exist, and rooms past 5000 stay.
  BlankRecordsOver(kRoomsFile, kRoomRecordSize, kNewMapRooms, RoomRecord{}, EncodeRoom);
}

void ClearNpcSpeech() {
  for (NpcRecord& npc : ed.npcs) npc = NpcRecord{};
  SaveNpcs(ed.npcs);
}

void ClearMonsters() {
  for (MonsterRecord& monster : ed.monsters) monster = MonsterRecord{};
  SaveMonsters(ed.monsters);
}

void ShowLoginScreen() {
  SendScreenBytes("login.gen");
  PauseKey();
  ClearScreen();
}

void EditorMainMenu() {
  for (;;) {
    SendLine("^C1Welcome to The Varnok Land Generator!"_c);
    NewLine();
    SendLine("^C1(^CFV^C1)^CFarnok Map Generator"_c);
    SendLine("^C1(^CFA^C1)^CFrmor Generator"_c);
    SendLine("^C1(^CFW^C1)^CFeapon Generator"_c);
    SendLine("^C1(^CFM^C1)^CFonster Creator"_c);
    SendLine("^C1(^CFS^C1)^CFpeach Maker"_c);
    SendLine("^C1(^CFP^C1)^CFlayer Editor"_c);
    SendLine("^C1(^CFT^C1)^CFrap Editor"_c);
    SendLine("^C1(^CFQ^C1)^CFuit^C7"_c);
    char key = AnswerKey("VPMSQATW");
    switch (key) {
      case 'V': RoomEditor(); break;
      case 'A': ArmorEditor(); break;
      case 'W': WeaponEditor(); break;
      case 'M': MonsterCreator(); break;
      case 'S': NpcSpeechEditor(); break;
      case 'P': PlayerEditor(); break;
      case 'T': TrapEditor(); break;
      default: return;  // Q
    }
  }
}

void RunWorldEditor(int argc, char** argv) {
  ed = EditorState{};

  // 1. The drop file as door_game reads it, then the sysop check; colour on
  //    whatever the drop file says.
  // In shared play the editor keeps callers out while it runs.
  gDoor.gameToItself = true;
  gDoor.sharedPlay = SharedPlaySetting();
  ReadDropFile(argc, argv);
  // The settings first: DOOR.SYS and DOOR32.SYS name the sysop by the
  // board's security level, which the settings compare with.
  LoadSettings();
  ApplySysopLevel(gSettings.sysopLevel);
  RefuseAllButTheSysop();
  gDoor.ansiOn = true;

  // 2. The new-map prompt, before anything is loaded, so the editors see
  //    the wiped data.
  SendText("To Start NEW map, enter code:  "_c);
  RunNewMapAction(NewMapActionFor(TypedText(static_cast<int>(kNewMapCodeLength)), gSettings));

  // 3. The tables, in this order.
  LoadMonsters(ed.monsters);
  LoadArmors(ed.armors);
  LoadWeapons(ed.weapons);
  LoadNpcs(ed.npcs);
  LoadOptions(ed.monsterOptions);
  BuildExtendedIndex(ed.extendedIndex);

  // 4-5.
  ShowLoginScreen();
  EditorMainMenu();

  // 6. A monster's armor class always follows its armor.
  for (MonsterRecord& monster : ed.monsters) monster.armorClass = Sat16(10 - monster.armorModifier);

  // 7. Write back, in this order, as one save: all five files or none.
  BeginSavingMoment();
  SaveWeapons(ed.weapons);
  SaveArmors(ed.armors);
  SaveMonsters(ed.monsters);
  SaveOptions(ed.monsterOptions);
  SaveNpcs(ed.npcs);
  CommitSavingMoment();

  // 8.
  SendLine("Thank you for using VARNOK map generator!"_c);
  PauseKey();
}
