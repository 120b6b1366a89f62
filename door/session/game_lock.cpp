#include "door/session/game_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "door/base/clock.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/base/file_error.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "door/session/saving_moment.h"
#include "door/session/shared_nodes.h"

namespace {

int lockFd = -1;
// Shared play's steps lock and unlock the one descriptor of the directory.
int stepFd = -1;

// With the lock held, nobody else is saving: a save cut short by a kill or
// a power cut is finished (or dropped) before anything reads the files.
void FinishCutShortSave(const std::string& dir) {
  if (FinishInterruptedSave(dir)) LocalLine("Finished the save that was cut short.");
}

void Locked(int fd, const std::string& dir) {
  lockFd = fd;  // held until the program ends
  FinishCutShortSave(dir);
}

std::string LockPath(const std::string& dir) { return dir.empty() ? std::string(".") : dir; }

int OpenLockFile(const std::string& dir) {
  const std::string path = LockPath(dir);
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) FileErrorStop(path, kPathNotFound, "cannot open the game directory to lock it");
  return fd;
}

bool TryFlock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

double LockWaitSeconds() {
  const char* text = std::getenv("DOOR_LOCK_WAIT");
  if (text == nullptr || *text == '\0') return kDefaultLockWaitSeconds;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value) || value < 0) {
    return kDefaultLockWaitSeconds;
  }
  return value;
}

}  // namespace

bool TryLockGame(const std::string& dir) {
  if (lockFd >= 0) return true;
  int fd = OpenLockFile(dir);
  if (!TryFlock(fd)) {
    close(fd);
    return false;
  }
  Locked(fd, dir);
  return true;
}

void WaitForGameLock(const std::string& program, const std::string& dir) {
  if (lockFd >= 0) return;
  const double limit = LockWaitSeconds();
  const double deadline = MonotonicSeconds() + limit;
  // With callers in shared play, this program's saves are counted for them.
  if (dir.empty() || dir == ".") OpenNodesFile(false);
  int fd = OpenLockFile(dir);
  // A maintenance run waits for a visit to end; a few checks a second cost
  // nothing beside that.
  while (!TryFlock(fd)) {
    if (MonotonicSeconds() >= deadline) {
      close(fd);
      LocalLine(program + ": the game in " + LockPath(dir) +
                " is in use by another program; gave up after " +
                FormatNumber(static_cast<int32_t>(limit)) + " seconds, nothing changed.");
      EndProgram(kLockTimeoutExit);
    }
    timespec pause{0, 200 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  Locked(fd, dir);
}

void TakeGameLockForStep() {
  if (lockFd >= 0) return;
  if (stepFd < 0) stepFd = OpenLockFile(".");
  // Another node holds it for one step only: a blocking wait wakes the
  // moment it is free.
  while (flock(stepFd, LOCK_EX) != 0) {
    if (errno != EINTR) FileErrnoStop(".", errno, false, "cannot lock the game directory");
    CheckCarrier();
  }
  lockFd = stepFd;
  // A save cut short is looked for at the first step (no counts noted yet)
  // and whenever another program saved since this node's last step.
  if (!NodesFileOpen() || CountsMovedSinceRelease()) FinishCutShortSave(".");
}

void ReleaseGameLock() {
  if (lockFd < 0) return;
  if (lockFd == stepFd) {
    NoteCountsAtRelease();
    flock(stepFd, LOCK_UN);
  } else {
    close(lockFd);  // the flock goes with the last descriptor
  }
  lockFd = -1;
}

bool GameLockHeld() { return lockFd >= 0; }

void LockGameForCaller() {
  gDoor.ansiOn = gDoor.drop.ansiCapable;
  if (gDoor.sharedPlay) {
    OpenNodesFile(true);
    if (gDoor.gameToItself) {
      if (!JoinAsSoleUser())
        RefuseAndEnd("^C4Callers are playing: the world editor needs the game to itself."_c, 0);
    } else {
      if (!JoinAsCaller())
        RefuseAndEnd("^C4The game is in use on another node.  Please try again in a few minutes."_c, 0);
      TakeGameLockForStep();
      RemoveUnlistedNewFiles();
      return;
    }
  }
  if (TryLockGame()) return;
  RefuseAndEnd("^C4The game is in use on another node.  Please try again in a few minutes."_c, 0);
}
