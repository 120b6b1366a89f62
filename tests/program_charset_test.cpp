// Callers on UTF-8 terminals: with [caller] charset = "utf-8" or
// DOOR_CHARSET=utf-8 every byte the game shows goes out as its code page 437
// character in UTF-8, the pictures of control bytes the town map draws
// included, while the files stay code page 437.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/settings.h"
#include "tests/world_fixture.h"

using namespace world_test;

namespace {

std::string C(char digit) { return harness::Colour(digit); }

// The map's pieces as a UTF-8 terminal gets them.
const std::string kTopLeft = "\xE2\x94\x8C", kLine = "\xE2\x94\x80", kTopRight = "\xE2\x94\x90",
                  kSide = "\xE2\x94\x82", kBottomLeft = "\xE2\x94\x94", kBottomRight = "\xE2\x94\x98",
                  kOmega = "\xCE\xA9", kUpDown = "\xE2\x86\x95", kDown = "\xE2\x86\x93";

// A screen of box characters and control-byte pictures, and how each
// charset shows it.
const std::string kBoxScreen = "\xC9\xCD\xBB\r\n\xBA\x01\x0E\xBA\r\n\xC8\xCD\xBC\r\n";
const std::string kBoxInUtf8 =
    "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n"
    "\xE2\x95\x91\xE2\x98\xBA\xE2\x99\xAB\xE2\x95\x91\r\n"
    "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\r\n";

}  // namespace

TEST(ProgramCharset, TownMapReachesAUtf8TerminalByteForByte) {
  const MapFrame frame(kTopLeft, kLine, kTopRight, kSide, kBottomLeft, kBottomRight);
  const std::string &pad = frame.pad, &wall3 = frame.wall3, &top = frame.top, &topEnd = frame.topEnd,
                    &bottom = frame.bottom, &bottomEnd = frame.bottomEnd, &sideEnd = frame.sideEnd;
  struct Case {
    int room;
    std::vector<int> open;
    bool creatureAndArmor;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {2638, {3, 4, 5, 6}, true,
       top + wall3 + topEnd +
           pad + kSide + C('4') + kOmega + "    " + sideEnd +
           C('F') + "  ARM" + C('F') + kUpDown + "    " + C('F') + "EQP" + "\r\n" +
           pad + kSide + " " + "   " + C('3') + "^" + sideEnd +
           bottom + wall3 + bottomEnd},
      {1000, {6}, false,
       top + wall3 + topEnd +
           pad + kSide + "     " + sideEnd +
           pad + kSide + C('F') + kDown + "    " + C('1') + kSide + "\r\n" +
           pad + kSide + "     " + sideEnd +
           bottom + wall3 + bottomEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Fixture f;
    f.NoRat();
    f.StandIn(c.room);
    for (int d : c.open) f.Link(c.room, d, c.room);
    if (c.creatureAndArmor) {
      f.Monster(96, "IMP", c.room);
      f.Armor(1, "CHAIN", c.room);
    }
    Session s;
    Play(s, f, "X", /*ansi=*/true, "1", "Q", {{"DOOR_CHARSET", "utf-8"}});
    const std::string map = After(s.out(), top);
    ASSERT_FALSE(map.empty()) << harness::Printable(s.out());
    EXPECT_EQ(harness::Printable(map.substr(0, map.find(C('1') + "You have "))),
              harness::Printable(c.expected));
    // The files stay code page 437: the save wrote the same bytes either way.
    EXPECT_EQ(harness::ReadUsers(s.dir.path())[0].bbsAlias, kAlias);
  }
}

TEST(ProgramCharset, SettingAndEnvironmentChooseTheCharset) {
  struct Case {
    const char* what;
    const char* charset;   // [caller] charset, nullptr for none
    const char* env;       // DOOR_CHARSET, nullptr for none
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"neither: code page 437", nullptr, nullptr, false},
      {"the setting", "utf-8", nullptr, true},
      {"the environment", nullptr, "utf-8", true},
      {"the environment overrides the setting", "utf-8", "cp437", false},
      {"either spelling and case", "cp437", "UTF8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.NoRat();
    f.world.texts["openv20.ans"] = kBoxScreen;
    if (c.charset != nullptr)
      f.world.texts[kSettingsFile] = std::string("[caller]\ncharset = \"") + c.charset + "\"\n";
    std::map<std::string, std::string> env;
    if (c.env != nullptr) env["DOOR_CHARSET"] = c.env;
    Session s;
    Play(s, f, "X", /*ansi=*/true, "1", "Q", env);
    const std::string& out = s.out();
    const std::string& shown = c.utf8 ? kBoxInUtf8 : kBoxScreen;
    EXPECT_EQ(out.substr(0, shown.size()), shown) << harness::Printable(out);
    // Plain text and the line ends are the same in both.
    EXPECT_NE(out.find("Exiting Program, Returning to BBS\r\n"), std::string::npos);
  }
}
