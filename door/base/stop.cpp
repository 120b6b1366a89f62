// The exit steps and the signals that end a program.
#include "door/base/stop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kMaxExitSteps = 16;
void (*gExitSteps[kMaxExitSteps])() = {};
int gExitStepCount = 0;
bool gAtExitInstalled = false;
bool gEnding = false;
void (*gEndHook)(int) = nullptr;

bool gSignalsSet = false;
int gSignalPipe[2] = {-1, -1};
volatile sig_atomic_t gSignalled = 0;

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

void OnSignal(int) {
  int saved = errno;
  gSignalled = 1;
  if (gSignalPipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
  }
  errno = saved;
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

void SetEndProgramHook(void (*hook)(int code)) { gEndHook = hook; }

void EndProgram(int code) {
  if (gEndHook != nullptr) {
    // The fuzz targets and the check go on instead of ending.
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

void StartStopSignals() {
  if (gSignalsSet) return;
  gSignalsSet = true;
  if (pipe(gSignalPipe) == 0) {
    for (int fd : gSignalPipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a write or wait blocked on a stalled line must return
  // so the program can end instead of waiting for the board's kill -9.
  sa.sa_flags = 0;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A caller who hangs up on a stdio door closes our standard output; that
  // is seen as a failed write, not as a signal that kills us unrestored.
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, nullptr);
}

bool ConsoleSignalled() { return gSignalled != 0; }

int ConsoleSignalFd() { return gSignalPipe[0]; }

void ConsoleDrainSignals() {
  if (gSignalPipe[0] < 0) return;
  char buffer[32];
  while (read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
  }
}
