// The caller's time left on the board, from the drop file, counted from the
// program's start. A program that keeps it warns the caller at 5 minutes
// and at 1 minute left, and ends the visit when the time is up.
#pragma once

// What a wait for a key throws when the time is up and the program has said
// it saves then (gDoor.boardTimeUpSaves): the game ends the visit as the
// caller's quit does.
struct BoardTimeUp {};

// Keeps the time left given (0 or less: no limit) from the program's start.
void StartBoardTimeLimit(double secondsLeft);

// Seconds left, or a very large number when no limit is kept.
double BoardSecondsLeft();

// At a prompt: "You have N minutes left on the board." once the 5-minute
// and the 1-minute marks are passed, once each.
void BoardTimeWarning();

// The time is up: "Your time on the board is up.", then BoardTimeUp is
// thrown when the program saves at a time-up, or else the program ends
// with exit code 0 and nothing saved.
[[noreturn]] void EndBoardTime();
