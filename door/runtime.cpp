// Program start and end: the exit steps every way out runs.
#include "door/runtime.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "door/clock.h"
#include "door/console.h"
#include "door/door_state.h"
#include "door/output.h"
#include "door/saving_moment.h"
#include "door/serial.h"

DoorState gDoor;

namespace {

constexpr int kMaxExitSteps = 16;
void (*gExitSteps[kMaxExitSteps])() = {};
int gExitStepCount = 0;
bool gAtExitInstalled = false;
bool gEnding = false;
void (*gEndHook)(int) = nullptr;

// Last in, first out; each step is taken off before it runs, so a step that
// itself ends the program does not run twice.
void RunExitSteps() {
  while (gExitStepCount > 0) {
    void (*step)() = gExitSteps[--gExitStepCount];
    gExitSteps[gExitStepCount] = nullptr;
    if (step != nullptr) step();
  }
}

void RunExitStepsAtExit() {
  gEnding = true;
  RunExitSteps();
}

}  // namespace

void AddExitStep(void (*step)()) {
  if (step == nullptr) return;
  for (int i = 0; i < gExitStepCount; ++i) {
    if (gExitSteps[i] == step) return;
  }
  if (!gAtExitInstalled) {
    gAtExitInstalled = true;
    std::atexit(RunExitStepsAtExit);
  }
  if (gExitStepCount < kMaxExitSteps) gExitSteps[gExitStepCount++] = step;
}

void DoorExit() {
  if (gDoor.logFd >= 0) {
    close(gDoor.logFd);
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

void SetEndProgramHookForTests(void (*hook)(int code)) { gEndHook = hook; }

void EndProgram(int code) {
  if (gEndHook != nullptr) {
    // The fuzz targets go on with the next input instead of ending.
    RunExitSteps();
    gEndHook(code);
  }
  if (gEnding) {
    // Called again from inside an exit step: finish the rest and leave
    // without going through exit() a second time.
    RunExitSteps();
    _exit(code);
  }
  gEnding = true;
  RunExitSteps();
  std::exit(code);
}

void RunDoorProgram(void (*program)(int argc, char** argv), int argc, char** argv) {
  constexpr int kRangeCheckError = 201;
  SerialStart();
  DoorStart();
  try {
    program(argc, argv);
  } catch (const std::exception& fault) {
    gDoor.stopReason = "run-time error 201 (range check error)";
    LocalLine(std::string("Runtime error 201 (range check error): ") + fault.what());
    EndProgram(kRangeCheckError);
  }
  EndProgram(0);
}
