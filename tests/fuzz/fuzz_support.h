// Shared by the fuzz targets: a private scratch directory as the working
// directory, the local screen sent to /dev/null, and EndProgram turned into
// an exception so that a refused input ends one run, not the fuzzer.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "door/base/stop.h"
#include "door/session/runtime.h"

namespace fuzz {

struct ProgramEnded {
  int code;
};

[[noreturn]] inline void ThrowEnd(int code) { throw ProgramEnded{code}; }

// Once per process: the scratch directory (left behind for a look at what
// the last input made) and the hooks.
inline const std::string& Setup() {
  static const std::string dir = [] {
    char templ[] = "/tmp/kestrelby-fuzz-XXXXXX";
    std::string made = mkdtemp(templ) != nullptr ? templ : ".";
    if (chdir(made.c_str()) != 0) abort();
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    SetEndProgramHook(ThrowEnd);
    return made;
  }();
  return dir;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace fuzz
