// Whole-program sessions of world_editor: the minimal world in a scratch
// directory, the sysop's drop file and a script of keys, with the screens
// written in the colour notation the editor's texts use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/harness/harness.h"
#include "tests/harness/transcript.h"

namespace editor_test {

// "^C" and a hex digit become the colour sequence the editor sends (colour
// is always on in the editor); "|" stands for CR LF.
inline std::string Screen(std::string_view text) {
  std::string out;
  for (char c : harness::Coloured(text)) {
    if (c == '|') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// What a "(-*-)" pause leaves in the transcript.
inline const std::string& kPause = harness::kPauseBytes;

inline const std::string kMainMenu = Screen(
    "^C1Welcome to The Varnok Land Generator!||"
    "^C1(^CFV^C1)^CFarnok Map Generator|"
    "^C1(^CFA^C1)^CFrmor Generator|"
    "^C1(^CFW^C1)^CFeapon Generator|"
    "^C1(^CFM^C1)^CFonster Creator|"
    "^C1(^CFS^C1)^CFpeach Maker|"
    "^C1(^CFP^C1)^CFlayer Editor|"
    "^C1(^CFT^C1)^CFrap Editor|"
    "^C1(^CFQ^C1)^CFuit^C7|");

// Q in the main menu, and the end of the run.
inline const std::string kClosing = "Q\r\nThank you for using VARNOK map generator!\r\n" + kPause;

// The sysop's editing run on the minimal world. Change `world`, then Run.
struct Editor : harness::GameDir {
  harness::DropFileFields drop;

  Editor() : GameDir("SYSOP") {
    drop.alias = "SYSOP";
    drop.sysop = true;
  }

  // Types `code` at the new-map prompt, answers the login pause, then
  // `menuKeys` in the main menu; `quit` ends the menu with Q and answers the
  // closing pause, otherwise the sysop hangs up after the keys.
  harness::RunResult Run(const std::string& menuKeys, const std::string& code = "",
                         bool quit = true) const {
    std::string dropPath = Write(drop);
    return Again(dropPath, menuKeys, code, quit);
  }

  // Run, expecting it to end normally (or by the hang-up) with `seen`
  // somewhere in the transcript.
  harness::RunResult RunSeeing(const std::string& menuKeys, const std::string& seen, bool quit = true) const {
    harness::RunResult r = Run(menuKeys, "", quit);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_NE(r.transcript.find(seen), std::string::npos) << harness::Printable(r.transcript);
    return r;
  }

  // Another run on the files the last one left.
  harness::RunResult Again(const std::string& dropPath, const std::string& menuKeys,
                           const std::string& code = "", bool quit = true) const {
    harness::RunOptions o;
    o.program = harness::ProgramPath("world_editor");
    o.workDir = dir.path();
    o.args = {dropPath};
    o.keys = code + "\r " + menuKeys + (quit ? "Q " : "");
    o.closeStdin = true;
    harness::RunResult r = harness::Run(o);
    EXPECT_FALSE(r.timedOut) << harness::Printable(r.transcript);
    return r;
  }
};

using harness::After;
using harness::Count;

}  // namespace editor_test
