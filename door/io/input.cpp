// Keyboard and line input. Keys come from the caller's line (for a remote
// caller) and from the local keyboard; waiting blocks in poll() on both and
// on the signal pipe, so an idle door uses no CPU.
#include "door/io/input.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "door/base/clock.h"
#include "door/base/cp437.h"
#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/base/random.h"
#include "door/base/stop.h"
#include "door/base/text.h"
#include "door/io/output.h"
#include "door/io/time_limit.h"
#include "door/line/console.h"
#include "door/line/serial.h"

namespace {

constexpr double kDefaultIdleLimit = 300.0;

double (*gIdleClock)() = MonotonicSeconds;
void (*gBeforeWait)() = nullptr;
void (*gAfterKey)() = nullptr;

uint8_t UpperCase(uint8_t key) { return static_cast<uint8_t>(UpperAscii(static_cast<char>(key))); }

// Blocks until a key source, the caller's line or a signal has news, or
// until `seconds` have passed. With nothing to watch it still sleeps.
void WaitForInput(double seconds) {
  // The caller sees everything sent before the door waits.
  FlushOutput();
  pollfd fds[3];
  nfds_t count = 0;
  int signalFd = ConsoleSignalFd();
  int signalIndex = -1;
  if (signalFd >= 0) {
    signalIndex = static_cast<int>(count);
    fds[count++] = pollfd{signalFd, POLLIN, 0};
  }
  // Standard input: its data or its end is picked up by the next key poll.
  if (!gDoor.localInputClosed) fds[count++] = pollfd{0, POLLIN, 0};
  int serialIndex = -1;
  int serialFd = gDoor.remoteCaller ? SerialPollFd() : -1;
  if (serialFd >= 0) {
    serialIndex = static_cast<int>(count);
    fds[count++] = pollfd{serialFd, POLLIN, 0};
  }
  int ms = seconds <= 0 ? 0 : static_cast<int>(std::min(std::ceil(seconds * 1000.0), 2.0e9));
  if (poll(fds, count, ms) < 0) return;  // EINTR: a signal; the caller checks the flags
  if (signalIndex >= 0 && fds[signalIndex].revents != 0) {
    ConsoleDrainSignals();
    gDoor.callerGone = true;
  }
  if (serialIndex >= 0) {
    short ev = fds[serialIndex].revents;
    // The line dropped: nothing more will come from it.
    if ((ev & (POLLHUP | POLLERR | POLLNVAL)) && !(ev & POLLIN) &&
        !SerialCharReady(gDoor.serialPort)) {
      gDoor.callerGone = true;
    }
  }
}

}  // namespace

void SetKeyWaitHooks(void (*beforeWait)(), void (*afterKey)()) {
  gBeforeWait = beforeWait;
  gAfterKey = afterKey;
}

void SetIdleClock(double (*clock)()) { gIdleClock = clock != nullptr ? clock : MonotonicSeconds; }

double IdleLimitSeconds() {
  const char* text = std::getenv("DOOR_IDLE_LIMIT");
  if (text == nullptr || *text == '\0') return kDefaultIdleLimit;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) || value < 0) {
    return kDefaultIdleLimit;
  }
  return value;
}

bool LocalKeyWaiting() { return LocalInputPending(); }

bool RemoteKeyWaiting() { return gDoor.remoteCaller && SerialCharReady(gDoor.serialPort); }

uint8_t ReadKeyIfAny() {
  // A character typed on a UTF-8 terminal arrives as its code page 437 byte.
  if (RemoteKeyWaiting()) return TypedKeyByte(0, SerialReceive(gDoor.serialPort));
  if (LocalKeyWaiting()) return TypedKeyByte(1, LocalInputTake());
  return 0;
}

namespace {

// Waits for a key; the wait ends the visit ("No Carrier", nothing saved)
// once the idle clock passes `start` + the idle limit. A NaN start means
// the moment the wait first has to block. The clock is read only when no
// key is there, and the wait is one poll with that deadline.
uint8_t WaitKeySince(double start) {
  bool blocked = false;
  for (;;) {
    // The board's time limit ends a wait as the idle limit does.
    if (BoardSecondsLeft() <= 0) EndBoardTime();
    uint8_t key = ReadKeyIfAny();
    if (key != 0) {
      if (blocked && gAfterKey != nullptr) gAfterKey();
      return key;
    }
    // No key typed ahead: the work before this wait is done, even for a
    // caller who has just hung up (shared play saves it and lets go of the
    // lock before the output goes, so a slow line holds up no other node).
    if (!blocked) {
      blocked = true;
      if (gBeforeWait != nullptr) gBeforeWait();
    }
    // The caller sees everything sent before the door waits; a line that
    // took none of it is a caller gone.
    FlushOutput();
    // A byte dropped for a line error may leave others already buffered,
    // which poll() would not report.
    if (RemoteKeyWaiting() || LocalKeyWaiting()) continue;
    // After that look, which may have met the end of the input.
    CheckCarrier();
    double now = gIdleClock();
    if (std::isnan(start)) start = now;
    double left = start + IdleLimitSeconds() - now;
    if (left <= 0) {
      gDoor.idleTimedOut = true;
      CheckCarrier();
    }
    WaitForInput(std::min(left, BoardSecondsLeft()));
  }
}

}  // namespace

uint8_t WaitKey() {
  BoardTimeWarning();
  return WaitKeySince(std::nan(""));
}

char GetKeyFrom(std::string_view allowed) {
  if (allowed.empty()) return '\0';
  char key;
  for (;;) {
    key = static_cast<char>(UpperCase(WaitKey()));
    if (allowed.find(key) != std::string_view::npos) break;
  }
  SendText(std::string_view(&key, 1));
  return key;
}

char AnswerKey(std::string_view allowed) {
  char key = GetKeyFrom(allowed);
  NewLine();
  return key;
}

char AnswerKey(std::string_view prompt, std::string_view allowed) {
  SendText(prompt);
  return AnswerKey(allowed);
}

void InputLine(std::string& buffer, int maxLength, bool keepCase) {
  if (maxLength < 0) maxLength = 0;
  if (maxLength > 255) maxLength = 255;
  const size_t limit = static_cast<size_t>(maxLength);
  CheckCarrier();
  BoardTimeWarning();
  buffer.clear();
  double start = gIdleClock();
  for (;;) {
    uint8_t key = WaitKeySince(start);
    if (key == 1) start = gIdleClock();  // Ctrl-A
    if (!keepCase) key = UpperCase(key);
    if (key >= 32 && key <= 126) {
      if (buffer.size() < limit) {
        buffer.push_back(static_cast<char>(key));
        SendRaw(std::string_view(&buffer.back(), 1));
      }
    } else if (key == 8 || key == 127) {  // Backspace: Ctrl-H, or DEL as most terminals send it
      if (!buffer.empty()) {
        SendRaw("\b \b");
        buffer.pop_back();
      }
    } else if (key == 21 || key == 24) {  // Ctrl-U, Ctrl-X
      while (!buffer.empty()) {
        buffer.pop_back();
        SendRaw("\b \b");
      }
    }
    bool overdue = gIdleClock() - start > IdleLimitSeconds();
    if (key == 13 || key == 14) {  // CR, Ctrl-N
      // A line that ends late is still echoed and handed back; the visit
      // then ends at the next output or input.
      NewLine();
      if (overdue) gDoor.idleTimedOut = true;
      return;
    }
    if (overdue) gDoor.idleTimedOut = true;
    CheckCarrier();
  }
}

void InputUpper(std::string& buffer, int maxLength) { InputLine(buffer, maxLength, false); }

int32_t InputNumber(std::string_view prompt) {
  SendText(prompt);
  std::string line;
  InputUpper(line, 7);
  size_t digits = line.find_first_not_of(' ');
  if (digits == std::string::npos) return 0;
  // Seven characters cannot overflow; the cap only keeps the reader general.
  return static_cast<int32_t>(ReadWholeNumber(std::string_view(line).substr(digits), 100000000).value_or(0));
}

void PauseKey() {
  SeedRandomFromClock();
  SendRaw("(-*-)");
  WaitKey();
  for (int i = 0; i < 5; ++i) SendRaw("\b \b");
}


void RefuseAndEnd(std::string_view line, int exitCode) {
  constexpr double kReadingSeconds = 3.0;
  SendLine(line);
  // No lock is held while the caller reads the line.
  if (gBeforeWait != nullptr) gBeforeWait();
  const double deadline = MonotonicSeconds() + kReadingSeconds;
  for (;;) {
    if (ReadKeyIfAny() != 0) break;
    if (ConsoleSignalled()) gDoor.callerGone = true;
    if (gDoor.callerGone || (gDoor.remoteCaller && CarrierLost(gDoor.serialPort))) break;
    if (RemoteKeyWaiting() || LocalKeyWaiting()) continue;
    double left = deadline - MonotonicSeconds();
    if (left <= 0) break;
    WaitForInput(left);
  }
  EndProgram(exitCode);
}
