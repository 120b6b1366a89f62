// Linux console layer of the door runtime.
#include "door/line/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"

namespace {

bool gStarted = false;
bool gInSaved = false;
bool gOutSaved = false;
termios gInSavedModes{};
termios gOutSavedModes{};

// Raw bytes read but not yet decoded (an unfinished escape sequence).
uint8_t gRaw[256];
size_t gRawLen = 0;
// Decoded keys not yet taken.
std::string gKeys;

constexpr int kEscapeWaitMs = 50;

void SetupTerminal() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &gInSavedModes) == 0) {
    gInSaved = true;
    termios raw = gInSavedModes;
    // Every key arrives as typed: no echo, no line editing, no signal keys,
    // no flow control, CR stays CR.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  if (isatty(STDOUT_FILENO) && tcgetattr(STDOUT_FILENO, &gOutSavedModes) == 0) {
    gOutSaved = true;
    termios out = gOutSavedModes;
    // The door sends CR LF itself.
    out.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(STDOUT_FILENO, TCSANOW, &out);
  }
}

void MarkInputClosed() {
  gDoor.localInputClosed = true;
  if (!gDoor.remoteCaller) gDoor.callerGone = true;
}

// Reads what is there (waiting up to timeoutMs for something); true when
// bytes were added.
bool ReadRaw(int timeoutMs) {
  if (gDoor.localInputClosed || gRawLen >= sizeof gRaw) return false;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR && !ConsoleSignalled());
  if (r <= 0) return false;
  if (p.revents & POLLNVAL) {
    MarkInputClosed();
    return false;
  }
  ssize_t n;
  do {
    n = read(STDIN_FILENO, gRaw + gRawLen, sizeof gRaw - gRawLen);
  } while (n < 0 && errno == EINTR && !ConsoleSignalled());
  if (n > 0) {
    gRawLen += static_cast<size_t>(n);
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) MarkInputClosed();
  return false;
}

void DecodePending(bool final) {
  size_t used = DecodeKeys(gRaw, gRawLen, final, gKeys);
  if (used > 0) {
    std::memmove(gRaw, gRaw + used, gRawLen - used);
    gRawLen -= used;
  }
}

void Pump() {
  ReadRaw(0);
  DecodePending(false);
  // The rest of an escape sequence may still be on its way.
  while (gRawLen > 0) {
    if (!ReadRaw(kEscapeWaitMs)) {
      DecodePending(true);
      break;
    }
    DecodePending(false);
  }
}

// DOS second byte for a VT/xterm "ESC [ n ~" key, 0 when unknown.
uint8_t TildeKey(int n) {
  switch (n) {
    case 1: case 7: return 'G';    // Home
    case 2: return 'R';            // Insert
    case 3: return 'S';            // Delete
    case 4: case 8: return 'O';    // End
    case 5: return 'I';            // Page Up
    case 6: return 'Q';            // Page Down
    case 11: return ';';           // F1..F5
    case 12: return '<';
    case 13: return '=';
    case 14: return '>';
    case 15: return '?';
    case 17: return '@';           // F6..F10
    case 18: return 'A';
    case 19: return 'B';
    case 20: return 'C';
    case 21: return 'D';
    case 23: return 0x85;          // F11, F12
    case 24: return 0x86;
    default: return 0;
  }
}

// DOS second byte for a sequence ending in a letter, 0 when unknown.
uint8_t LetterKey(uint8_t c) {
  switch (c) {
    case 'A': return 'H';   // Up
    case 'B': return 'P';   // Down
    case 'C': return 'M';   // Right
    case 'D': return 'K';   // Left
    case 'H': return 'G';   // Home
    case 'F': return 'O';   // End
    case 'P': return ';';   // F1..F4
    case 'Q': return '<';
    case 'R': return '=';
    case 'S': return '>';
    case 'Z': return 0x0F;  // Shift-Tab
    default: return 0;
  }
}

}  // namespace

size_t DecodeKeys(const uint8_t* in, size_t len, bool final, std::string& out) {
  size_t i = 0;
  while (i < len) {
    uint8_t b = in[i];
    if (b == 0) {
      ++i;
      continue;
    }
    if (b != 27) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (i + 1 >= len) {
      if (!final) return i;
      out.push_back(27);
      return len;
    }
    uint8_t kind = in[i + 1];
    if (kind == 'O') {
      if (i + 2 >= len) {
        if (!final) return i;
        return len;
      }
      uint8_t key = LetterKey(in[i + 2]);
      if (key != 0) out.push_back(static_cast<char>(key));
      i += 3;
      continue;
    }
    if (kind != '[') {
      out.push_back(27);
      ++i;
      continue;
    }
    size_t j = i + 2;
    if (j < len && in[j] == '[') {
      // Linux console function keys: ESC [ [ A..E.
      if (j + 1 >= len) {
        if (!final) return i;
        return len;
      }
      uint8_t c = in[j + 1];
      if (c >= 'A' && c <= 'E') out.push_back(static_cast<char>(';' + (c - 'A')));
      i = j + 2;
      continue;
    }
    int first = 0;
    bool inFirst = true;
    while (j < len && in[j] >= 0x20 && in[j] <= 0x3F) {
      if (inFirst && in[j] >= '0' && in[j] <= '9') {
        if (first < 1000) first = first * 10 + (in[j] - '0');
      } else {
        inFirst = false;
      }
      ++j;
      if (j - i > 32) break;
    }
    if (j >= len) {
      if (!final) return i;
      return len;
    }
    uint8_t fin = in[j];
    if (fin < 0x40 || fin > 0x7E) {
      // Not a sequence after all: drop what was read and go on from here.
      i = j;
      continue;
    }
    uint8_t key = fin == '~' ? TildeKey(first) : LetterKey(fin);
    if (key != 0) out.push_back(static_cast<char>(key));
    i = j + 1;
  }
  return len;
}

void ConsoleStart() {
  if (gStarted) return;
  gStarted = true;
  StartStopSignals();
  SetupTerminal();
  StartLocalScreen();
  AddExitStep(ConsoleRestore);
}

void ConsoleRestore() {
  // What is still gathered goes out as the door sends it, before output
  // processing comes back.
  LocalFlush();
  // Reverse order: stdin and stdout may be the same terminal.
  if (gOutSaved) {
    // At once, not after draining: a stalled reader would never let the
    // drain finish. Output already written was processed when written.
    tcsetattr(STDOUT_FILENO, TCSANOW, &gOutSavedModes);
    gOutSaved = false;
  }
  if (gInSaved) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gInSavedModes);
    gInSaved = false;
  }
}

bool LocalInputPending() {
  if (gKeys.empty()) Pump();
  return !gKeys.empty();
}

uint8_t LocalInputTake() {
  if (!LocalInputPending()) return 0;
  uint8_t key = static_cast<uint8_t>(gKeys.front());
  gKeys.erase(0, 1);
  return key;
}

void ResetLocalInput() {
  gRawLen = 0;
  gKeys.clear();
  gDoor.localInputClosed = false;
  ResetLocalScreen();
}
