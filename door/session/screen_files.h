// Screens and texts the game shows from the game directory's files.
#pragma once

#include <string>

void ShowFile(const std::string& name);    // a text or ANSI screen, line by line
bool FileExists(const std::string& name);  // any entry of that name, case ignored
// A screen file sent one byte at a time through SendText, as the opening and
// login screens are: a Ctrl-Z ends the text and a bare LF goes out as CR LF.
// A missing file is the run-time file-error stop.
void SendScreenBytes(const std::string& name);
