// Every program's command line, as on any program of the system: --help
// prints the usage on standard output, --version the name and version, both
// with exit code 0; an unknown option or a wrong number of arguments prints
// the fault and the usage on standard error and exits with 2, before the
// program has done anything.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

// The usage errors' exit code (CLI11's own codes, such as 106 for a missing
// argument, mean nothing to a sysop's script).
constexpr int kUsageError = 2;

// Adds --version and the usage on errors to a program's parser.
void SetUpCommandLine(CLI::App& app);

// Parses the whole command line. Returns -1 to go on, or the exit code.
int ParseCommandLine(CLI::App& app, int argc, char** argv);

// door_game and world_editor: options first, then the drop file's path
// ("--" before a path that begins with "-"), then whatever the board adds,
// which is ignored. Parses up to the path into `path` (empty when none is
// given); returns -1 to go on, or the exit code.
int ParseDoorCommandLine(CLI::App& app, std::string& path, int argc, char** argv);

// A door program without its drop file: the message and the usage.
int NoDropFile(const CLI::App& app);

// A fault found after parsing: the message and the usage on standard
// error. Returns kUsageError.
int UsageError(const CLI::App& app, const std::string& message);
