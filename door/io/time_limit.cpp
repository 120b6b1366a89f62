/*
 * Fixes an end time on the monotonic clock and measures the time left against it. The state lives
 * in gDoor, and StartBoardTimeLimit resets it. Warnings are given once per mark.
 */
#include "door/io/time_limit.h"

#include <cmath>
#include <string>

#include "door/base/clock.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/io/output.h"
#include "door/base/stop.h"

namespace {

constexpr double kNoLimit = 1e12;
constexpr int kFiveMinutesGiven = 1;
constexpr int kOneMinuteGiven = 2;

}  // namespace

void StartBoardTimeLimit(double secondsLeft) {
  gDoor.boardTimeWarnings = 0;
  gDoor.boardTimeUp = false;
  // Zero means no limit; a NaN or infinite time ends up there too.
  gDoor.boardTimeEnd = secondsLeft > 0 && std::isfinite(secondsLeft) ? gDoor.programStartClock + secondsLeft : 0;
}

double BoardSecondsLeft() {
  if (gDoor.boardTimeEnd == 0) return kNoLimit;
  return gDoor.boardTimeEnd - MonotonicSeconds();
}

void BoardTimeWarning() {
  double left = BoardSecondsLeft();
  if (left > 300 || left <= 0) return;
  // At 45 seconds left both bits are set, so a caller starting that late gets one warning, not
  // two.
  int due = left <= 60 ? kFiveMinutesGiven | kOneMinuteGiven : kFiveMinutesGiven;
  if ((gDoor.boardTimeWarnings | due) == gDoor.boardTimeWarnings) return;
  gDoor.boardTimeWarnings |= due;
  // Whole minutes, rounded up: 4 minutes 10 seconds left is "5 minutes".
  int minutes = static_cast<int>(std::ceil(left / 60.0));
  NewLine();
  SendLine("^C4You have "_c + std::to_string(minutes) + " minutes left on the board.");
}

void EndBoardTime() {
  gDoor.boardTimeUp = true;
  NewLine();
  SendLine("^C4Your time on the board is up."_c);
  if (gDoor.boardTimeUpSaves) {
    // Cleared before the throw, so a second call ends the program instead of throwing again.
    gDoor.boardTimeUpSaves = false;
    throw BoardTimeUp{};
  }
  EndProgram(0);
}
