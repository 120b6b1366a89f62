// In-process test helpers for the door runtime and game tests.
#include "tests/harness/capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "door/base/door_state.h"
#include "door/io/output.h"
#include "door/line/console.h"
#include "door/session/files.h"
#include "door/session/runtime.h"

namespace harness {

StdoutCapture::StdoutCapture() {
  EXPECT_EQ(pipe(pipe_), 0);
  fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
  saved_ = dup(STDOUT_FILENO);
  dup2(pipe_[1], STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
  // What the door gathered belongs to this capture.
  FlushOutput();
  dup2(saved_, STDOUT_FILENO);
  close(saved_);
  close(pipe_[0]);
  close(pipe_[1]);
}

std::string StdoutCapture::Take() {
  FlushOutput();
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

StdinFeed::StdinFeed(const std::string& keys) {
  EXPECT_EQ(pipe(pipe_), 0);
  EXPECT_EQ(write(pipe_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  saved_ = dup(STDIN_FILENO);
  dup2(pipe_[0], STDIN_FILENO);
  ResetLocalInput();
}

StdinFeed::~StdinFeed() {
  dup2(saved_, STDIN_FILENO);
  close(saved_);
  close(pipe_[0]);
  CloseInput();
  ResetLocalInput();
}

void StdinFeed::CloseInput() {
  if (pipe_[1] >= 0) close(pipe_[1]);
  pipe_[1] = -1;
}

void FreshDoor() {
  DoorStart();
  gDoor.remoteCaller = false;
  gDoor.ansiOn = false;
  gDoor.callerGone = false;
  gDoor.idleTimedOut = false;
}

// A program keeps the names it found in its directory and some files open;
// a test that moves to another directory starts afresh, as a new run would.
InScratchDir::InScratchDir() : old_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir_.path());
  ForgetFileNames();
}

InScratchDir::~InScratchDir() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
  ForgetFileNames();
}

}  // namespace harness
