// The drop file (CHAIN.TXT, DOOR.SYS or DOOR32.SYS) and the caller context
// derived from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fills gDoor.drop and the derived values, reaches the caller (standard I/O,
// the serial line MODEM.CFG names, or a telnet socket), takes the game
// directory's lock (without it the caller is told and the program ends) and
// opens CHAIN.TXT's log file. Returns only when all of that succeeded.
void ReadDropFile(int argc, char** argv);

int16_t ParseLeadingInt(std::string_view text);

// DOOR.SYS and DOOR32.SYS: a caller whose security level on the board is at
// least the sysop level is the sysop. CHAIN.TXT says so itself (line 13).
void ApplySysopLevel(int sysopLevel);

// The settings' log file ([board] log_file) when the drop file named none:
// opened for appending as the drop file's log is, its faults stopping the
// program the same way. Nothing when the path is empty.
void OpenSettingsLog(const std::string& path);

// Only the printable bytes of board text (32-126 and the code page 437
// letters and signs 128-254): no escape sequence, bell or colour code of the
// board's reaches a record, another caller or the sysop.
std::string PrintableOnly(std::string_view text);
