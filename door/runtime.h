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
