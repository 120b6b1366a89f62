// The command lines of the world tools.
#pragma once

#include <CLI/CLI.hpp>

// Parses the command line. Returns -1 to go on, or the exit code: 0 after
// --help, 2 for a usage error (CLI11's own codes, 106 for a missing
// argument, mean nothing to a sysop's script). CLI11 prints the message.
inline int ParseToolCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
}
