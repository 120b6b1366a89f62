// The local screen: standard output, where the sysop watches the visit and
// where a caller on standard I/O plays.
#pragma once

#include <cstddef>
#include <string_view>

// Learns what kind of file standard output is and reads
// DOOR_WRITE_STALL_LIMIT. Called by ConsoleStart.
void StartLocalScreen();

// Writes all bytes to standard output at once (no buffering). It never
// blocks past a signal or past the stall limit (30 s without progress, or
// DOOR_WRITE_STALL_LIMIT seconds); then the screen is given up and the
// caller counts as gone.
void LocalPutBytes(const char* bytes, size_t count);
void SetWriteStallLimit(double seconds);

// Text for the sysop alone (drop-file errors, "No Carrier", maintenance
// progress): written to the local screen, never to the caller.
void LocalWrite(std::string_view text);
void LocalLine(std::string_view text);     // LocalWrite + line break

// The screen taken again from the start (tests redirect stdout).
void ResetLocalScreen();
