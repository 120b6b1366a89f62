// The local screen: standard output, where the sysop watches the visit and
// where a caller on standard I/O plays.
#pragma once

#include <cstddef>
#include <string_view>

// Learns what kind of file standard output is and reads
// DOOR_WRITE_STALL_LIMIT. Called by ConsoleStart.
void StartLocalScreen();

// Bytes for the screen are gathered (LocalQueue) and written together
// (LocalFlush): the output layer flushes before every wait for a key and
// when much has gathered. A write never blocks past a signal or past the
// stall limit (30 s without progress, or DOOR_WRITE_STALL_LIMIT seconds);
// then the screen is given up and the caller counts as gone.
void LocalQueue(const char* bytes, size_t count);
size_t LocalPending();                     // bytes gathered, not yet written
void LocalFlush();
void LocalPutBytes(const char* bytes, size_t count);  // LocalQueue + LocalFlush
void SetWriteStallLimit(double seconds);

// The last flush, then (where standard output is the caller's line) a wait
// of at most a second until the caller has taken every byte. An exit step;
// ConsoleRestore flushes before the terminal's modes go back, too.
void FinishLocalScreen();

// Text for the sysop alone (drop-file errors, "No Carrier", maintenance
// progress): written to the local screen at once, after whatever had
// gathered for it, never to the caller.
void LocalWrite(std::string_view text);
void LocalLine(std::string_view text);     // LocalWrite + line break

// The screen taken again from the start (tests redirect stdout).
void ResetLocalScreen();
