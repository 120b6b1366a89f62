// A game directory with the minimal world for the maintenance programs, one
// program run in it unattended, and the refusal of a missing or short file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "tools/minimal_world.h"

// A data file cut short or removed, and the exit code of its file-error stop.
struct FileCut {
  const char* what;
  long size;  // bytes left of the file, -1 = no file
  int exitCode;
};

// Missing, a record short, a byte short, and empty.
inline std::vector<FileCut> MissingOrShort(size_t recordSize, size_t records) {
  const long full = static_cast<long>(recordSize * records);
  return {{"missing", -1, 2},
          {"a record short", full - static_cast<long>(recordSize), 100},
          {"a byte short", full - 1, 100},
          {"empty", 0, 100}};
}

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

  // Cuts `file` as `cut` says, runs the program and expects the file-error
  // stop naming the file, without the line `doneLine`, and every file of the
  // directory as it was.
  void ExpectStopWithNothingChanged(const std::string& program, const std::string& file, const FileCut& cut,
                                    const std::string& doneLine) {
    SCOPED_TRACE(cut.what);
    if (cut.size < 0)
      std::remove(dir.File(file).c_str());
    else
      WriteBytesFile(dir.File(file), Bytes(file).substr(0, static_cast<size_t>(cut.size)));
    auto before = harness::Snapshot(dir.path());
    auto r = RunProgram(program);
    EXPECT_EQ(r.exitCode, cut.exitCode) << harness::Printable(r.transcript);
    EXPECT_NE(r.transcript.find(file), std::string::npos) << harness::Printable(r.transcript);
    EXPECT_EQ(r.transcript.find(doneLine), std::string::npos);
    EXPECT_TRUE(harness::ChangedFiles(before, harness::Snapshot(dir.path())).empty());
  }

  harness::ScratchDir dir;
};
