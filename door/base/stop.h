// The program's stop: the exit steps every way out runs, and the hang-up
// and stop signals that ask for it. The parts above add their steps here;
// nothing here knows what they are.
#pragma once

// Exit steps run last-in first-out by EndProgram (and on a normal return).
void AddExitStep(void (*step)());

// Runs the exit steps (restoring the terminal and the serial line) and ends
// the program with the given exit code.
[[noreturn]] void EndProgram(int code);

// For the fuzz targets and door_game --check, which go on after a stop:
// EndProgram runs the exit steps and then calls the hook (which throws)
// instead of ending the process. nullptr ends the process again.
void SetEndProgramHook(void (*hook)(int code));

// Installs the handlers of SIGHUP, SIGTERM and SIGINT (and ignores SIGPIPE).
// Idempotent.
void StartStopSignals();

// True once SIGHUP, SIGTERM or SIGINT arrived.
bool ConsoleSignalled();

// Read end of the signal pipe, for poll(); -1 before the signals are set up.
int ConsoleSignalFd();
void ConsoleDrainSignals();
