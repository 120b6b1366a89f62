// One command in the world, and the command list.
#pragma once

// Reads one command key and carries it out; key receives the key pressed,
// upper-cased. room and turnsLeft are the world loop's own values.
void DoCommand(int& room, int& turnsLeft, char& key);

void ShowHelp();
