// The life of a door program: its start, and what ends every run.
#pragma once

#include "door/base/stop.h"

// Called once at program start, before anything is sent: remoteCaller false,
// DoorExit installed, idle flag cleared, local console taken over.
void DoorStart();

// Closes the log file; runs as an exit step whatever the reason for ending.
void DoorExit();

// The life of a door program that reads a drop file: the serial driver and
// the runtime started, `program` run, then the exit steps and exit code 0.
// Every table lookup is bounds-checked and throws rather than read what is
// not there; such a throw stops the program like a file error, saving
// nothing more, with the classic run-time's range check number, 201.
[[noreturn]] void RunDoorProgram(void (*program)(int argc, char** argv), int argc, char** argv);
