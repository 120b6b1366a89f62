// Terminal output: everything the caller sees is mirrored on the local screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The byte that starts a two-byte colour code; the hex digit follows it.
inline constexpr char ColorEscape = '\x03';

void SendRaw(std::string_view text);       // bytes exactly as they are
void SendText(std::string_view text);      // colour codes translated (or dropped)
void SendLine(std::string_view text);      // SendText + NewLine
void NewLine();                            // CR LF
void SendRawLine(std::string_view text);   // SendRaw + CR LF
std::string FormatNumber(int32_t value);   // thousands separated by commas
void ClearScreen();                        // world editor only

// What was sent so far goes out now, to the caller's line and the local
// screen. Done before every wait for a key, and every few KB (then the
// carrier is checked as well).
void FlushOutput();

// False, or ends the visit with "No Carrier": the caller hung up (or a
// stop signal came) or stayed idle past the limit.
bool CheckCarrier();
