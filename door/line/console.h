// The local console on Linux: the terminal's modes and the bytes of the
// local keyboard, with terminal escape sequences turned into
// the second byte a DOS console gives for an extended key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Takes over the console (raw keyboard without echo, output processing off,
// signal handlers, the local screen) and registers ConsoleRestore as an exit
// step. Idempotent.
void ConsoleStart();
void ConsoleRestore();

// Reads what the local keyboard has sent so far, without blocking (except a
// short wait for the rest of an escape sequence), and tells whether a key is
// waiting. An end of input sets gDoor.localInputClosed (and, for a local
// caller, gDoor.callerGone).
bool LocalInputPending();
uint8_t LocalInputTake();       // 0 when nothing is waiting

// Forgets buffered input and the end-of-input state (tests redirect stdin).
void ResetLocalInput();

// Decodes raw keyboard bytes into keys, appending to `out`. NUL bytes are
// dropped, known escape sequences become their DOS second byte, unknown ones
// are dropped, an ESC that starts no sequence is the key 27. Returns how many
// bytes were consumed; an unfinished sequence at the end is left unconsumed
// unless `final` is set (then a lone ESC is 27 and a partial sequence is
// dropped).
size_t DecodeKeys(const uint8_t* in, size_t len, bool final, std::string& out);
