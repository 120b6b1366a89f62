#include "door/session/board_log.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "door/base/door_state.h"

void AppendBoardLog(std::string_view text) {
  if (gDoor.logFd < 0) return;
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S  ", &local);
  std::string line = stamp;
  line.append(text);
  line += "\r\n";
  // One write for the whole line, so that it never mixes with another
  // writer's; a log that takes nothing is not worth stopping a visit for.
  ssize_t n;
  do {
    n = write(gDoor.logFd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
}

std::string_view HowProgramEnds(std::string_view normalEnd) {
  if (!gDoor.stopReason.empty()) return gDoor.stopReason;
  if (gDoor.boardTimeUp) return "time up";
  if (gDoor.idleTimedOut) return "idle limit";
  if (!normalEnd.empty()) return normalEnd;
  return "hang-up";
}
