// Program start, and the exit steps every program has.
#include "door/session/runtime.h"

#include <unistd.h>

#include <exception>
#include <string>

#include "door/base/clock.h"
#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/line/console.h"
#include "door/line/serial.h"

// Frames a program's run: the serial driver starts first, then DoorStart resets the caller flags
// and registers DoorExit, and a normal return or a std::exception both end in EndProgram.
void DoorExit() {
  if (gDoor.logFd >= 0) {
    close(gDoor.logFd);
    // With -1 stored, a second call cannot close a descriptor number since reused.
    gDoor.logFd = -1;
  }
}

void DoorStart() {
  gDoor.remoteCaller = false;
  gDoor.idleTimedOut = false;
  gDoor.callerGone = false;
  gDoor.programStartClock = MonotonicSeconds();
  ConsoleStart();
  AddExitStep(DoorExit);
}

void RunDoorProgram(void (*program)(int argc, char** argv), int argc, char** argv) {
  constexpr int kRangeCheckError = 201;
  SerialStart();
  DoorStart();
  try {
    program(argc, argv);
  } catch (const std::exception& fault) {
    // Every std::exception lands here, not just range errors, so only what() tells the cause.
    gDoor.stopReason = "run-time error 201 (range check error)";
    LocalLine(std::string("Runtime error 201 (range check error): ") + fault.what());
    EndProgram(kRangeCheckError);
  }
  EndProgram(0);
}
