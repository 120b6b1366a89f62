// Linked only into the test copies of the programs (<program>_faults): the
// file layer's fault hook, set from the environment before main runs.
//   KESTRELBY_FAULT_AT=N        the N-th write, flush, rename or removal of a
//                               saving moment (counted from 1) fails
//   KESTRELBY_FAULT_KIND=kill   the program is killed there (SIGKILL);
//                        ENOSPC or EIO  the step fails with that error
// The step that fails is named on standard error, so a test can tell a run
// that reached it from one that ended before.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "door/session/saving_moment.h"

namespace {

int gStep = 0;
int gFailAt = 0;
int gFailWith = 0;  // 0: killed

int FaultFromEnvironment(const char* step, const std::string& file) {
  if (++gStep != gFailAt) return 0;
  std::string note = "fault: step " + std::to_string(gStep) + " (" + step + " " + file + ")\n";
  [[maybe_unused]] ssize_t n = write(2, note.data(), note.size());
  if (gFailWith == 0) raise(SIGKILL);
  return gFailWith;
}

struct Install {
  Install() {
    const char* at = std::getenv("KESTRELBY_FAULT_AT");
    if (at == nullptr) return;
    gFailAt = std::atoi(at);
    const char* kind = std::getenv("KESTRELBY_FAULT_KIND");
    std::string k = kind != nullptr ? kind : "kill";
    gFailWith = k == "ENOSPC" ? ENOSPC : k == "EIO" ? EIO : 0;
    SetFileFaultHookForTests(FaultFromEnvironment);
  }
} gInstall;

}  // namespace
