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
void PauseKey();                           // "(-*-)", any key, erased again
void ShowFile(const std::string& name);    // a text or ANSI screen, line by line
std::string FormatNumber(int32_t value);   // thousands separated by commas
bool FileExists(const std::string& name);  // any entry of that name, case ignored
void ClearScreen();                        // world editor only
// A screen file sent one byte at a time through SendText, as the opening and
// login screens are: a Ctrl-Z ends the text and a bare LF goes out as CR LF.
// A missing file is the run-time file-error stop.
void SendScreenBytes(const std::string& name);

// Text for the sysop alone (drop-file errors, "No Carrier", maintenance
// progress): written to the local screen, never to the caller.
void LocalWrite(std::string_view text);
void LocalLine(std::string_view text);     // LocalWrite + line break
