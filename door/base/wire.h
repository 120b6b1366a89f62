// Writing gathered bytes to a caller's line or the local screen: as much at
// once as the line takes, waiting for room in poll() between, never past a
// stop signal or the stall limit.
#pragma once

#include <cstddef>

struct WireLine {
  int fd = -1;
  bool socket = false;    // written with send(), so no SIGPIPE and no wait
  bool blocking = false;  // a descriptor that may block: write only what poll() promises
  // Asked with poll() before the first write: a line full to the brim may
  // still take a write of its own accord (a pseudo-terminal does) and then
  // never be seen to stall. A file never makes a write wait.
  bool askFirst = true;
};

enum class WireResult {
  kDone,
  kStalled,    // no byte taken for the stall limit
  kSignalled,  // a stop signal came while the line was full
  kFailed,     // the line is gone (an error, a hang-up)
};

// Writes all bytes. Each wait for room lasts until the line takes a byte,
// at most `stallSeconds` from the last byte taken; after a stop signal the
// line gets what it takes at once and no wait. `waitHook`, when given, is
// asked before each wait with the deadline and may end it (false: stalled).
WireResult WriteToLine(const WireLine& line, const char* bytes, size_t count, double stallSeconds,
                       bool (*waitHook)(double deadline) = nullptr);

// How long a program's end waits at most for its caller's line to take the
// last bytes.
inline constexpr double kLastBytesWaitSeconds = 1.0;

// Waits until the reader at the other end of `fd` has taken everything
// written (a terminal's output queue, a socket's send queue, a pipe's
// unread bytes), at most `seconds`, or until a stop signal. A
// pseudo-terminal hands every byte on to the other side at once and cannot
// be asked what its reader has taken: it gets kPseudoTerminalGrace from
// `lastWrite` (MonotonicSeconds of the last write, 0 for none) to read it.
void WaitUntilTaken(int fd, double seconds, double lastWrite);
inline constexpr double kPseudoTerminalGrace = 0.2;
