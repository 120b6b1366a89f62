// The board's log: the file a CHAIN.TXT drop file names (lines 17 and 19),
// which boards append to their own daily log, or else the settings' one.
// Plain text lines, CR LF, each with the date and time as the board writes
// them.
#pragma once

#include <string_view>

// Appends "MM/DD/YY HH:MM:SS  text" to the log; nothing when no log file is
// open.
void AppendBoardLog(std::string_view text);

// How the program is ending, in the log's words: the stop's fault, the idle
// limit, the time limit, or a hang-up; `normalEnd` when none of them.
std::string_view HowProgramEnds(std::string_view normalEnd);
