// MODEM.CFG in the game directory names the caller's serial line: line 1
// one of the four port addresses or the path of the line's device, line 2
// the CTS setting. Without one a remote caller is served on standard I/O.
#pragma once

// Sets the line of port index `port` (0-3) from MODEM.CFG; a missing file
// leaves the presets, a bad one stops the program with a line on the local
// screen.
void ReadModemConfig(int port);
// True when the game directory holds a MODEM.CFG naming the caller's line.
bool ModemConfigPresent();
// ReadModemConfig, then the line opened (called by ReadDropFile for a remote
// caller).
void OpenSerial(int port);
