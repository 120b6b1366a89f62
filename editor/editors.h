// The editors the shell's main menu runs, one at a time, on the state the
// shell has loaded (editor/editing.h).
#pragma once

void RoomEditor();
void MonsterCreator();
void WeaponEditor();
void ArmorEditor();
void NpcSpeechEditor();
void PlayerEditor();
void TrapEditor();
