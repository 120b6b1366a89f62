// world_editor: the sysop's door program for building the world. One run
// reads the drop file, refuses anyone but the sysop, offers the hidden
// new-map prompt, loads the editable tables, runs one editor at a time from
// the main menu and writes the tables back when the sysop quits.
#pragma once

// The program: returns after the tables are written back and the closing
// line has been answered; ends with exit code 1 for anyone but the sysop.
void RunWorldEditor(int argc, char** argv);
void EditorMainMenu();
void ShowLoginScreen();

// The new-map actions, run before anything is loaded.
void CreateEmptyRooms();
void ClearNpcSpeech();
void ClearMonsters();
