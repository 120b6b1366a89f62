// The main menu; returns when the caller quits.
#pragma once

void MainMenu(int& visitTurns, int& visitRoom);
