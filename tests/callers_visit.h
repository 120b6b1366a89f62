// One door_game visit of a local caller, as the caller tests run it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"

// The caller of BBS alias `alias` (with ANSI colour or without) visits the
// game in `dir`, typing `keys`.
inline harness::RunResult VisitAs(const std::string& dir, const std::string& alias, const std::string& keys,
                                  bool ansi = false) {
  harness::DropFileFields drop;
  drop.alias = alias;
  drop.ansi = ansi;
  std::string path = harness::WriteDropFile(dir, drop);
  harness::RunResult r = harness::RunDoorGame(dir, path, keys);
  EXPECT_FALSE(r.timedOut) << harness::Printable(r.transcript);
  return r;
}
