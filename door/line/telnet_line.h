// A caller on a telnet connection the board hands over as an open socket.
// The board has negotiated the session already; the door only keeps the
// telnet framing right: commands from the caller's side (IAC ...) are taken
// out of the input, IAC IAC is one 255 byte, and a 255 byte sent is doubled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Takes over the connected socket `fd` inherited from the board. Returns an
// empty string, or what is wrong with the descriptor.
std::string OpenTelnetLine(int fd);
bool TelnetLineOpen();

void TelnetSend(uint8_t byte);   // gathered, 255 doubled
void TelnetQueue(const char* bytes, size_t count);
void TelnetFlush();              // waits for room (bounded)
bool TelnetCharReady();          // a data byte is waiting
uint8_t TelnetReceive();         // 0 when nothing is waiting
// The connection closed or failed; with `ask` the socket itself is asked,
// otherwise only what sends and reads have seen counts.
bool TelnetLineGone(bool ask);
int TelnetPollFd();              // for poll(), -1 when not open
void CloseTelnetLine();          // exit step: the last flush, at most 1 s for the send queue to empty

// The telnet input filter on its own, for tests: appends the data bytes of
// `in` to `out`, keeping the state of an unfinished command between calls.
struct TelnetDecoder {
  enum State { kData, kCommand, kOption, kSub, kSubCommand, kAfterCr } state = kData;
  void Feed(const uint8_t* in, size_t len, std::string& out);
};
