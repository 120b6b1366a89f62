// One program at a time on a game directory. Every program that changes the
// game's files holds an exclusive flock() on the game directory itself for
// as long as it runs: the kernel frees it when the program ends, however it
// ends, so a crash leaves no stale lock, and no lock file is ever written
// (a refused caller leaves the directory exactly as it was). A script can
// hold the same lock with `flock GAMEDIR command`.
#pragma once

#include <string>
// The exit code of a program that gave up waiting for the lock.
inline constexpr int kLockTimeoutExit = 75;
inline constexpr double kDefaultLockWaitSeconds = 600;

// Takes the lock of the game directory `dir` without waiting. False when
// another program holds it. A directory that cannot be opened stops the
// program through the file-error stop.
bool TryLockGame(const std::string& dir = ".");

// Waits for the lock up to DOOR_LOCK_WAIT seconds (600 when unset); then a
// line on the local screen naming `program`, and exit code 75.
void WaitForGameLock(const std::string& program, const std::string& dir = ".");

// Shared play: a node holds the lock for one step at a time. Waits for it
// (another node's step is short), then finishes a save a dead node left.
void TakeGameLockForStep();
void ReleaseGameLock();
bool GameLockHeld();

// For a caller's program: without the lock the caller is told the game is
// in use and the program ends with exit code 0. In shared play a caller
// joins the others (refused only while the world editor runs) and holds the
// lock for its first step; the editor is refused while any caller plays.
void LockGameForCaller();
