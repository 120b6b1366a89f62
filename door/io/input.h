// Keyboard and line input from the caller's line and the local keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

bool LocalKeyWaiting();
bool RemoteKeyWaiting();
uint8_t ReadKeyIfAny();                      // 0 when nothing is waiting
uint8_t WaitKey();                           // never 0; blocks without burning CPU
char GetKeyFrom(std::string_view allowed);   // one upper-case key out of the set, echoed
// A question answered with one key: the prompt (when given) with SendText,
// the key with GetKeyFrom, then NewLine.
char AnswerKey(std::string_view allowed);
char AnswerKey(std::string_view prompt, std::string_view allowed);
void InputLine(std::string& buffer, int maxLength, bool keepCase);
void InputUpper(std::string& buffer, int maxLength);
int32_t InputNumber(std::string_view prompt);
void PauseKey();                             // "(-*-)", any key, erased again

// Sends a refusal line (colour codes as SendLine), then ends the program
// with exitCode after 3 seconds, or sooner when a key arrives or the caller
// is gone: a board clears the screen the moment a door ends, so the caller
// gets the time to read why. Colour follows gDoor.ansiOn, as set by the
// caller of this function.
[[noreturn]] void RefuseAndEnd(std::string_view line, int exitCode);

// Around every wait for a key that has to block (no key typed ahead):
// `beforeWait` runs before the program starts waiting, `afterKey` once the
// key has come, before it is handed on. Shared play ends and begins its
// steps there. Either may be nullptr.
void SetKeyWaitHooks(void (*beforeWait)(), void (*afterKey)());

// The idle limit of one input line in seconds: 300, or DOOR_IDLE_LIMIT.
double IdleLimitSeconds();

// The clock of the idle limit (seconds on a monotonic clock). Tests replace
// it to run the limit without waiting; nullptr restores the real one.
void SetIdleClock(double (*clock)());
