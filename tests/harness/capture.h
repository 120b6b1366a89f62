// In-process test helpers: standard output into a pipe, scripted keys on
// standard input, and a scratch directory that is the working directory
// for the life of a test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/harness/harness.h"

// The statement ends the program with exit code `code`, what it showed on
// the local screen (standard output) matching `pattern`. It runs in a death
// test's child, whose standard output goes to standard error, where the
// framework looks.
#define EXPECT_LOCAL_EXIT(statement, code, pattern) \
  EXPECT_EXIT({ dup2(2, 1); statement; }, ::testing::ExitedWithCode(code), pattern)

namespace harness {

// Standard output into a pipe while the object lives. Test results must be
// checked after it is gone: the test framework reports on standard output.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  // Everything written since the last Take.
  std::string Take();

 private:
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

// Keys on standard input. The writing end stays open until CloseInput, so
// the end of input is seen only when a test asks for it.
class StdinFeed {
 public:
  explicit StdinFeed(const std::string& keys);
  ~StdinFeed();
  StdinFeed(const StdinFeed&) = delete;
  StdinFeed& operator=(const StdinFeed&) = delete;
  void CloseInput();

 private:
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

// The door runtime started (once) and its flags as at the start of a local
// visit without colour, for tests that call it in-process.
void FreshDoor();

// A scratch directory that is the working directory until the object goes;
// then the old one is back and the scratch directory is removed.
class InScratchDir {
 public:
  InScratchDir();
  ~InScratchDir();
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;
  const std::string& path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  std::string old_;
};

}  // namespace harness
