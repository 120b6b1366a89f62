// Code page 437, the character set of the board's terminals, and Unicode:
// the one table of what each byte shows, and the transport to and from a
// caller whose terminal speaks UTF-8. Records and files stay code page 437
// bytes; only what crosses to the caller and the local screen is converted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character byte b shows on a code page 437 screen. Bytes 0x01-0x1F and
// 0x7F have pictures there too (the town map draws its arrows with 0x18,
// 0x19 and 0x12), given here; 0x00 and ASCII give themselves.
char32_t Cp437Character(uint8_t b);

// The byte of code page 437 (0x80-0xFF, or ASCII) that shows c; -1 when
// there is none. The pictures of control bytes are not given back: a typed
// arrow must not become Ctrl-X.
int Cp437ByteOf(char32_t c);

// UTF-8 of the character.
void AppendUtf8(std::string& out, char32_t c);

// What reaches a UTF-8 terminal for byte b: its character in UTF-8, except
// for the control bytes a terminal acts on (BEL, backspace, tab, line
// feed, form feed, carriage return, ESC), which pass as they are.
std::string_view Utf8ForCaller(uint8_t b);

// The caller's terminal charset for this run: the setting, unless the
// environment's DOOR_CHARSET ("cp437" or "utf-8") says otherwise for one
// visit. Sets gDoor.utf8Caller.
void ChooseCallerCharset(bool settingIsUtf8);

// A key byte as typed on a UTF-8 terminal, from one of two sources (0 the
// line, 1 the local keyboard): ASCII passes; a character of several bytes
// gives 0 until its last byte, then its code page 437 byte (0 when it has
// none). With gDoor.utf8Caller false every byte passes unchanged.
uint8_t TypedKeyByte(int source, uint8_t byte);
