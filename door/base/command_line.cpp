/*
 * Sets up a program's CLI11 parser, runs it and turns the outcome into an exit code, or -1 to go
 * on. The door variant first finds where the drop file's path ends and hands the shared parse only
 * the arguments up to there.
 */
#include "door/base/command_line.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

#ifndef KESTRELBY_VERSION
#error "KESTRELBY_VERSION comes from the project's version in CMakeLists.txt"
#endif

void SetUpCommandLine(CLI::App& app) {
  app.set_version_flag("--version", app.get_name() + " " KESTRELBY_VERSION, "print the version and exit");
  app.set_help_flag("-h,--help", "print this help and exit");
  app.failure_message(CLI::FailureMessage::help);
}

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  SetUpCommandLine(app);
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kUsageError;
  }
}

int ParseDoorCommandLine(CLI::App& app, std::string& path, int argc, char** argv) {
  app.add_option("DROPFILE", path, "the drop file the board wrote: CHAIN.TXT, DOOR.SYS or DOOR32.SYS");
  app.footer("Arguments after DROPFILE are ignored. Run in the game directory.");
  int end = 1;
  while (end < argc) {
    std::string_view arg = argv[end];
    if (arg == "--") {
      // Keeps "--" and the one argument after it, the path; min holds the count at argc when "--"
      // comes last.
      end = std::min(end + 2, argc);
      break;
    }
    ++end;
    // The first argument that is no option is the path, and a lone "-" counts as one: with
    // "CHAIN.TXT 5" end stops at 2, so the 5 is never parsed.
    if (arg.size() < 2 || arg[0] != '-') break;
  }
  return ParseCommandLine(app, end, argv);
}

int UsageError(const CLI::App& app, const std::string& message) {
  std::cerr << app.get_name() << ": " << message << "\n" << app.help();
  return kUsageError;
}

int NoDropFile(const CLI::App& app) {
  return UsageError(app, "You must specify parameter file name (ie. CHAIN.TXT).");
}
