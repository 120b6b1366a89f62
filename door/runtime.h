// Start and end of a program run: exit steps, the local console's modes and
// the hang-up signals.
#pragma once

// Called once at program start, before anything is sent: remoteCaller false,
// DoorExit installed, idle flag cleared, local console taken over.
void DoorStart();

// Closes the log file; runs as an exit step whatever the reason for ending.
void DoorExit();

// Exit steps run last-in first-out by EndProgram (and on a normal return).
void AddExitStep(void (*step)());

// Runs the exit steps (restoring the terminal and the serial line) and ends
// the program with the given exit code.
[[noreturn]] void EndProgram(int code);

// The life of a door program that reads a drop file: the serial driver and
// the runtime started, `program` run, then the exit steps and exit code 0.
// Every table lookup is bounds-checked and throws rather than read what is
// not there; such a throw stops the program like a file error, saving
// nothing more, with the classic run-time's range check number, 201.
[[noreturn]] void RunDoorProgram(void (*program)(int argc, char** argv), int argc, char** argv);

// For the fuzz targets only: EndProgram runs the exit steps and then calls
// the hook (which throws) instead of ending the process.
void SetEndProgramHookForTests(void (*hook)(int code));
