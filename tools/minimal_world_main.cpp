// minimal_world DIR: writes the minimal world into DIR (created when
// missing), for a local game before a real world is built.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "door/base/command_line.h"
#include "tools/minimal_world.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes a small complete world (the tests' fixtures) into DIR, made when missing.", "minimal_world"};
  std::string dir;
  app.add_option("DIR", dir, "directory to write the world into")->required();
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "minimal_world: %s: %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  try {
    WriteMinimalWorld(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "minimal_world: %s\n", e.what());
    return 1;
  }
  return 0;
}
