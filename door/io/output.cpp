// Terminal output. Every byte goes to the caller's line (for a remote
// caller) and to the local screen, in the same order, so both see the same.
#include "door/io/output.h"

#include <algorithm>
#include <string>

#include "door/base/cp437.h"
#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/line/serial.h"

namespace {

// Indexed by the PC attribute digit 0-F.
constexpr const char* kColorSequences[16] = {
    "\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m",
    "\x1b[0;31m", "\x1b[0;35m", "\x1b[0;33m", "\x1b[0;37m",
    "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
    "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m",
};

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// What is sent goes to the caller's line (for a remote caller) and to the
// local screen together, at the next flush: before every wait for a key, or
// once this much has gathered.
constexpr size_t kFlushAt = 4096;
size_t gGathered = 0;
bool gStarted = false;

void Gather(std::string_view bytes) {
  if (gDoor.remoteCaller) SerialSendBytes(bytes.data(), bytes.size(), gDoor.serialPort);
  LocalQueue(bytes.data(), bytes.size());
  gGathered += bytes.size();
  // The very first bytes go at once: the caller sees the door start as soon
  // as before.
  if (gGathered < kFlushAt && gStarted) return;
  gStarted = true;
  FlushOutput();
  CheckCarrier();
}

}  // namespace

bool CheckCarrier() {
  static bool ending = false;
  if (ending) return false;
  if (ConsoleSignalled()) gDoor.callerGone = true;
  bool gone = (gDoor.remoteCaller && CarrierLost(gDoor.serialPort)) || gDoor.idleTimedOut ||
              gDoor.callerGone;
  if (!gone) return false;
  ending = true;
  LocalLine("No Carrier");
  EndProgram(0);
}

void FlushOutput() {
  gGathered = 0;
  SerialFlush();
  LocalFlush();
}

void SendRaw(std::string_view text) {
  // A hang-up, a stop signal or the idle limit ends the visit at the next
  // output, before anything more is done; the line is asked at the flush.
  if (gDoor.callerGone || gDoor.idleTimedOut || ConsoleSignalled()) CheckCarrier();
  if (!gDoor.utf8Caller) return Gather(text);
  std::string sent;
  for (char c : text) sent += Utf8ForCaller(static_cast<uint8_t>(c));
  Gather(sent);
}

void SendText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // The plain run up to the next colour code goes out as it is.
    size_t code = std::min(text.find(ColorEscape, i), text.size());
    if (code > i) SendRaw(text.substr(i, code - i));
    i = code + 1;  // past the 0x03, to its digit; a trailing one has none
    if (i >= text.size()) break;
    if (gDoor.ansiOn) {
      int digit = HexDigitValue(text[i]);
      if (digit >= 0) SendRaw(kColorSequences[digit]);
    }
    ++i;
  }
}

void NewLine() { SendRaw("\r\n"); }

void SendLine(std::string_view text) {
  SendText(text);
  NewLine();
}

void SendRawLine(std::string_view text) {
  SendRaw(text);
  NewLine();
}

std::string FormatNumber(int32_t value) {
  std::string plain = std::to_string(value);
  size_t len = plain.size();
  if (len < 4 || len > 13 || plain[0] == '-') return plain;
  std::string out;
  for (size_t i = 0; i < len; ++i) {
    size_t after = len - i;  // characters from this one to the end
    if (i > 0 && after % 3 == 0 && after <= 9) out.push_back(',');
    out.push_back(plain[i]);
  }
  return out;
}

// Board terminals home the cursor on 2J; xterm-type terminals and tmux do
// not, so the cursor is sent home as well.
void ClearScreen() { SendText("\x1b[2J\x1b[H"); }
