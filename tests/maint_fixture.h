// A game directory with the minimal world for the maintenance programs, one
// program run in it unattended, and the refusal of a missing or short file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness/harness.h"
#include "tools/minimal_world.h"

class MaintDir : public ::testing::Test {
 protected:
  void SetUp() override { WriteMinimalWorld(dir.path()); }

  // The program with no arguments and nothing on standard input.
  harness::RunResult RunProgram(const std::string& program) {
    harness::RunOptions options;
    options.program = harness::ProgramPath(program);
    options.workDir = dir.path();
    options.closeStdin = true;
    harness::RunResult r = harness::Run(options);
    EXPECT_FALSE(r.timedOut);
    return r;
  }

  std::string Bytes(const std::string& name) { return harness::ReadFile(dir.path(), name); }

  // Cuts `file` to `size` bytes (removes it when size is negative), runs the
  // program and expects the file-error stop naming the file, without the
  // line `doneLine`, and every file of the directory as it was.
  void ExpectStopWithNothingChanged(const std::string& program, const std::string& file, long size,
                                    int exitCode, const std::string& doneLine) {
    if (size < 0)
      std::remove(dir.File(file).c_str());
    else
      WriteBytesFile(dir.File(file), Bytes(file).substr(0, static_cast<size_t>(size)));
    auto before = harness::Snapshot(dir.path());
    auto r = RunProgram(program);
    EXPECT_EQ(r.exitCode, exitCode) << harness::Printable(r.transcript);
    EXPECT_NE(r.transcript.find(file), std::string::npos) << harness::Printable(r.transcript);
    EXPECT_EQ(r.transcript.find(doneLine), std::string::npos);
    EXPECT_TRUE(harness::ChangedFiles(before, harness::Snapshot(dir.path())).empty());
  }

  harness::ScratchDir dir;
};
