// The CHAIN.TXT drop file and the caller context derived from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fills gDoor.drop and the derived values, opens the log file and, for a
// remote caller, the serial line. Returns only when all of that succeeded.
void ReadDropFile(int argc, char** argv);

double SecondsNow();                          // time of day in seconds, with hundredths
int16_t ParseLeadingInt(std::string_view text);

// Only the printable bytes of board text (32-126 and the code page 437
// letters and signs 128-254): no escape sequence, bell or colour code of the
// board's reaches a record, another caller or the sysop.
std::string PrintableOnly(std::string_view text);
