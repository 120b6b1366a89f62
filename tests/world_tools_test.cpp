// world_build and world_dump: the text form of a world and the byte-exact way
// back, run as the sysop runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>

#include "game/settings.h"
#include "harness/harness.h"
#include "tools/world_text.h"

namespace fs = std::filesystem;
using harness::ReadFile;
using harness::Run;
using harness::RunOptions;
using harness::RunResult;
using harness::ScratchDir;
using harness::Snapshot;

namespace {

// Runs a tool as a process of its own and waits for its result. It starts in the system's
// temporary directory, so the tests pass full paths, and standard input is closed so that a tool
// that reads it cannot hang the test.
RunResult Tool(const std::string& name, std::vector<std::string> args) {
  RunOptions o;
  o.program = harness::ProgramPath(name);
  o.args = std::move(args);
  o.workDir = fs::temp_directory_path().string();
  o.closeStdin = true;
  return Run(o);
}

// Creates missing parent directories and replaces an existing file. Binary mode keeps CR and LF as
// given, and the unnamed stream closes at the end of the statement, so the bytes are written
// before a tool starts.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Writes the encoded form of a world as a game directory, under the file names that GameFiles
// gives.
void WriteGameDir(const fs::path& dir, const GameWorld& w) {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : GameFiles(w)) WriteText(dir / name, bytes);
}

// A world with something in every field of every kind: random bytes pushed
// through the decoders, so that texts hold every byte value and numbers run
// over the whole 16-bit range.
GameWorld BusyWorld(unsigned seed) {
  // A fixed seed gives the same world on each run, so a failure can be repeated. All the fills
  // below draw from this one generator, so adding, removing or reordering one changes the data of
  // those after it.
  std::mt19937 rng(seed);
  auto bytes = [&](size_t n) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    // Keep text lengths within their fields most of the time, so they carry
    // text; the decoder clamps the rest.
    return b;
  };
  GameWorld w = EmptyWorld();
  // Decodes random bytes into each `every`-th record, starting with the first. With 37, rooms 0,
  // 37, 74 and so on are filled and the rest stay as EmptyWorld made them, so filled and blank
  // records stand side by side. `size` must be the record size the decoder expects.
  auto fill = [&](auto& recs, size_t size, auto decode, size_t every) {
    for (size_t i = 0; i < recs.size(); i += every) {
      auto b = bytes(size);
      decode(std::span<const uint8_t>(b), recs[i]);
    }
  };
  fill(w.rooms, kRoomRecordSize, DecodeRoom, 37);
  fill(w.extended, kExtendedRecordSize, DecodeExtended, 3);
  fill(w.monsters, kMonsterRecordSize, DecodeMonster, 2);
  fill(w.npcs, kNpcRecordSize, DecodeNpc, 2);
  fill(w.weapons, kWeaponRecordSize, DecodeWeapon, 3);
  fill(w.armors, kArmorRecordSize, DecodeArmor, 3);
  fill(w.weaponBackup, kWeaponRecordSize, DecodeWeapon, 5);
  fill(w.armorBackup, kArmorRecordSize, DecodeArmor, 5);
  fill(w.traps, kTrapRecordSize, DecodeTrap, 2);
  fill(w.messages, kMessageRecordSize, DecodeMessage, 4);
  fill(w.users, kCharacterRecordSize, DecodeCharacter, 6);
  // Options are plain numbers with no decoder; the cast keeps the low 16 bits of each draw, which
  // covers negative values too.
  for (auto& o : w.options) o = static_cast<int16_t>(rng());
  return w;
}

// Every byte value in texts that the record layouts carry.
GameWorld AllBytesWorld() {
  GameWorld w = EmptyWorld();
  // Splits the 256 byte values into four runs of 64, one for each of the first four records: i = 0
  // holds 0 to 63 and i = 3 holds 192 to 255. Together they put each value into a description, an
  // extended line and a message line.
  for (int i = 0; i < 4; ++i) {
    std::string s;
    for (int b = i * 64; b < i * 64 + 64; ++b) s += static_cast<char>(b);
    w.rooms[static_cast<size_t>(i)].description = s.substr(0, 64);
    w.extended[static_cast<size_t>(i)].lines[3] = s;
    w.messages[static_cast<size_t>(i)].lines[0] = s;
  }
  w.monsters[0].name = std::string("\x00\x03" "4\x1b[1m\x7f\xff", 8);
  // The literal is split because E is a hex digit and would join \x03. The text mixes CRLF with a
  // bare LF, so a conversion that evens out line ends would fail the round trip.
  w.news = std::string("ONE \x03" "E\xb0\xb1\xb2\r\nTWO\nTHREE\r\n", 22);
  return w;
}

}  // namespace

TEST(WorldText, CodePage437RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // All 256 values go through, control characters included, so no two bytes may share a Unicode
  // form; one of them would come back changed.
  std::string utf8 = Cp437ToUtf8(all), back, bad;
  ASSERT_TRUE(Utf8ToCp437(utf8, back, bad)) << bad;
  EXPECT_EQ(back, all);
  // The box characters of the town map come out as their Unicode forms.
  EXPECT_EQ(Cp437ToUtf8("\xda\xc4\xbf\xb3"), "\u250c\u2500\u2510\u2502");
  // The euro sign is not in code page 437, so the conversion must refuse it and name the character
  // instead of putting a substitute in its place.
  EXPECT_FALSE(Utf8ToCp437("\u20ac", back, bad));
  EXPECT_NE(bad.find("U+20AC"), std::string::npos) << bad;
  // A lead byte with nothing after it is broken UTF-8 and must be refused as well.
  EXPECT_FALSE(Utf8ToCp437("\xc3", back, bad));
}

TEST(WorldText, TextRoundTripKeepsEveryField) {
  for (const GameWorld& w : {AllBytesWorld(), BusyWorld(1), BusyWorld(2)}) {
    WorldText text = WorldToText(w);
    GameWorld back;
    std::vector<std::string> errors;
    TextToWorld(text, back, errors);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list. Stopping here keeps a half-read world out of the comparisons below.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(back == w);
    // Writing the world again must give the same text, so the text form is settled by the contents
    // alone and does not drift from one round to the next.
    EXPECT_EQ(WorldToText(back), text);
  }
}

TEST(WorldText, EmptyWorldWritesOnlyHeaders) {
  WorldText text = WorldToText(EmptyWorld());
  for (const auto& [name, body] : text) {
    for (std::string_view line : {std::string_view("["), std::string_view("=")})
      EXPECT_EQ(body.find(std::string("\n") + std::string(line)), std::string::npos) << name << body;
  }
}

TEST(WorldText, RoomIsOneShortBlock) {
  GameWorld w = EmptyWorld();
  // Index 20 is room 21, since records are numbered from 1 in the text. The heading pads the
  // number to four digits, as in [room.0021].
  RoomRecord& r = w.rooms[20];
  r.description = "in the Town Square";
  r.terrain = "TOWN";
  // The first four places are north, south, east and west. An open, plain exit is written as a
  // bare number, so north = 14. A table appears only where something differs: east is closed and
  // gets open = 0, south is secret and gets secret = 1. The last two exits are all zero and write
  // nothing, and the keys come out in alphabetical order.
  r.exitOpen = {1, 1, 0, 1, 0, 0};
  r.secretExit = {0, 1, 0, 0, 0, 0};
  r.exits = {14, 28, 99, 20, 0, 0};
  std::string rooms = WorldToText(w)["rooms.toml"];
  EXPECT_NE(rooms.find("[room.0021]\n"
                       "description = \"in the Town Square\"\n"
                       "east = { open = 0, to = 99 }\n"
                       "north = 14\n"
                       "south = { secret = 1, to = 28 }\n"
                       "terrain = \"TOWN\"\n"
                       "west = 20\n"),
            std::string::npos)
      << rooms;
}

TEST(WorldTools, DumpThenBuildGivesTheSameBytes) {
  ScratchDir s;
  fs::path game = fs::path(s.path()) / "game", text = fs::path(s.path()) / "text",
           again = fs::path(s.path()) / "again", text2 = fs::path(s.path()) / "text2";
  GameWorld w = BusyWorld(7);
  // Odd but valid files: a shorter ROOMS.DAT and a news file with bare LFs.
  w.rooms.resize(3000);
  // The last line has no line end, and both kinds of line end occur. All three oddities must
  // survive the trip to text and back.
  w.news = "ONE\nTWO\r\nBLANK";
  WriteGameDir(game, w);
  // A screen file that is not part of the world records. The dump must put it under screens, and
  // the build must bring it back to the top of the game directory.
  WriteText(game / "openv20.ans", std::string("\x1b[1;31m\xdb\xdb\r\n", 11));

  RunResult dump = Tool("world_dump", {game.string(), text.string()});
  ASSERT_EQ(dump.exitCode, 0) << dump.errors;
  // A short file with whole records is worth a message but is no error, so the exit code above is
  // still 0.
  EXPECT_NE(dump.errors.find("3000 records where the game expects 5000"), std::string::npos) << dump.errors;
  EXPECT_TRUE(fs::exists(text / "screens" / "openv20.ans"));

  RunResult build = Tool("world_build", {text.string(), again.string()});
  ASSERT_EQ(build.exitCode, 0) << build.errors;
  auto before = Snapshot(game.string()), after = Snapshot(again.string());
  // Equal counts, together with finding each old name among the new ones below, prove that both
  // directories hold the same set of files.
  EXPECT_EQ(before.size(), after.size());
  for (const auto& [name, bytes] : before) {
    // Must come before after[name], because looking up a missing name with [] would add an empty
    // entry to the map.
    ASSERT_TRUE(after.count(name)) << name;
    // ROOMS.DAT has to come back as 3000 * 129 = 387000 bytes, so the text must carry the record
    // count too. Comparing inside EXPECT_TRUE keeps binary contents out of a failure message.
    EXPECT_TRUE(after[name] == bytes) << name << " differs";
  }

  // Build then dump gives the same text.
  RunResult dump2 = Tool("world_dump", {again.string(), text2.string()});
  ASSERT_EQ(dump2.exitCode, 0) << dump2.errors;
  auto t1 = Snapshot(text.string()), t2 = Snapshot(text2.string());
  EXPECT_TRUE(t1 == t2);
}

TEST(WorldTools, BuildWritesTheExactRecordCounts) {
  ScratchDir s;
  fs::path text = fs::path(s.path()) / "text", game = fs::path(s.path()) / "game";
  // One room is all the world gives, and its number has no leading zeros, unlike the headings a
  // dump writes. The other files and records must be filled in by the build.
  WriteText(text / "rooms.toml", "[room.21]\ndescription = \"in a room\"\n");
  RunResult r = Tool("world_build", {text.string(), game.string()});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Records in the file times bytes per record; ROOMS.DAT, for example, comes to 5000 * 129 =
  // 645000 bytes.
  const std::pair<const char*, size_t> sizes[] = {
      {"ROOMS.DAT", 5000 * 129}, {"EXTENDED.DAT", 100 * 318}, {"monsters.dat", 100 * 183},
      {"NPCS.DAT", 25 * 585},    {"OPTIONS.DAT", 100 * 2},    {"weapons.dat", 150 * 41},
      {"allarmor.dat", 150 * 37}, {"weapback.dat", 150 * 41}, {"armrback.dat", 150 * 37},
      {"TRAPS.DAT", 50 * 32},    {"MSGS.DAT", 25 * 373},      {"users.dat", 25 * 1383}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(fs::file_size(game / name), size) << name;
  EXPECT_EQ(ReadFile(game.string(), "DAILYNWZ.V20"), "BLANK\r\n");
  auto users = harness::ReadUsers(game.string());
  // Stops the test on a wrong count, since users[24] below would otherwise read past the end.
  ASSERT_EQ(users.size(), 25u);
  EXPECT_EQ(users[24].level, 1);  // blank characters, as the erase-all action makes them
}

TEST(WorldTools, BadTextIsReportedByLineAndWritesNothing) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[room.21]\nnorth = \"east\"\n", "bad.toml:2: room 21: north exit must be a room number"},
      {"\n\n[room.21]\nnorht = 5\n", "bad.toml:4: room 21: unknown field 'norht'"},
      {"[room.5001]\n", "bad.toml:1: room 5001 lies past the 5000 records"},
      {"[monster.1]\nhitPoints = 40000\n", "bad.toml:2: monster 1: hitPoints is 40000, outside -32768..32767"},
      {"[monster.1]\nname = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n", "bad.toml:2: monster 1: name is 26 characters"},
      {"[weapon.3]\nname = \"EURO \u20ac\"\n", "bad.toml:2: weapon 3: name: character U+20AC has no code page 437"},
      {"[trap.1]\nname = \"PIT\"\n[trap.1]\n", "bad.toml:3:"},
      {"[rooms.1]\n", "bad.toml:1: unknown section 'rooms'"},
      {"[room.21\n", "bad.toml:1:"},
      {"[room.21]\ndescription = \"in a room\nnorth = 22\n",
       "bad.toml:2: a text in quotes is not closed on its line (the closing quote is missing)"},
      {"[room.21]\ndescription = 'in a room\n", "bad.toml:2: a text in quotes is not closed on its line"},
      {"[room.21]\ndescription = \"\"\"in a room\n\nnorth = 22\n",
       "bad.toml:4: a text in quotes is not closed before the end of the file"},
      {"[npc.1]\nkeywords = [\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\",\"J\",\"K\",\"L\",\"M\",\"N\",\"O\",\"P\"]\n",
       "bad.toml:2: npc 1: keywords holds 16 texts, at most 15 fit"},
      {"[user.2.weapon.9]\nname = \"X\"\n", "bad.toml:1: user 2: weapon slot 9 lies past the 8 slots there are"},
  };
  for (const Case& c : cases) {
    ScratchDir s;
    fs::path text = fs::path(s.path()) / "text", game = fs::path(s.path()) / "game";
    WriteText(text / "bad.toml", c.text);
    RunResult r = Tool("world_build", {text.string(), game.string()});
    EXPECT_EQ(r.exitCode, 1) << c.text;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.text << "\n" << r.errors;
    // Not even the directory may appear, so the text has to be checked in full before anything is
    // created.
    EXPECT_FALSE(fs::exists(game)) << c.text;
  }
  // A room given in two files names both places.
  ScratchDir s;
  // 7 and 0007 are the same room. The heading in b.toml stands after a blank line, hence the ":2:"
  // in the message, which also points back to the first place.
  fs::path text = fs::path(s.path()) / "text", game = fs::path(s.path()) / "game";
  WriteText(text / "a.toml", "[room.7]\n");
  WriteText(text / "b.toml", "\n[room.0007]\n");
  fs::create_directories(game);
  // Here the game directory exists already. After the failed build it must still hold this one
  // file with its old contents, with no new files beside it.
  WriteText(game / "ROOMS.DAT", "old");
  RunResult r = Tool("world_build", {text.string(), game.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find(":2: room 7 is given twice (also at "), std::string::npos) << r.errors;
  EXPECT_EQ(ReadFile(game.string(), "ROOMS.DAT"), "old");
  EXPECT_EQ(Snapshot(game.string()).size(), 1u);
}

TEST(WorldTools, BuildReplacesFilesSpelledOtherwise) {
  ScratchDir s;
  fs::path text = fs::path(s.path()) / "text", game = fs::path(s.path()) / "game";
  WriteText(text / "rooms.toml", "[room.1]\ndescription = \"here\"\nnorth = 1\n");
  WriteText(text / "talk" / "HI.TXT", "Hello\r\n");
  // Where file names are case-sensitive, this file could stay beside the new ROOMS.DAT as a
  // second, outdated copy. The build must remove the old spelling, while door.log, which is no
  // world file, stays as it is.
  WriteText(game / "rooms.dat", "stale");
  WriteText(game / "door.log", "kept");
  RunResult r = Tool("world_build", {text.string(), game.string()});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  auto files = Snapshot(game.string());
  EXPECT_FALSE(files.count("rooms.dat"));
  EXPECT_EQ(files["ROOMS.DAT"].size(), 5000u * 129u);
  EXPECT_EQ(files["door.log"], "kept");
  // The talk subdirectory exists only in the text form; its files land at the top of the game
  // directory.
  EXPECT_EQ(files["HI.TXT"], "Hello\r\n");
}

TEST(WorldTools, DumpRefusesDamagedFilesAndWritesNothing) {
  ScratchDir s;
  fs::path game = fs::path(s.path()) / "game", text = fs::path(s.path()) / "text";
  WriteGameDir(game, EmptyWorld());
  // Overwrites the good file with one five bytes too long: 100 * 183 + 5 = 18305. Unlike a file
  // with fewer whole records, which dumps with a message, a broken record stops the dump before it
  // creates the text directory.
  WriteText(game / "monsters.dat", std::string(183 * 100 + 5, '\0'));
  RunResult r = Tool("world_dump", {game.string(), text.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("monsters.dat: 18305 bytes is not a whole number of 183-byte records"), std::string::npos)
      << r.errors;
  EXPECT_FALSE(fs::exists(text));
}

TEST(WorldTools, BothToolsExplainThemselves) {
  for (const char* tool : {"world_build", "world_dump"}) {
    RunResult r = Tool(tool, {"--help"});
    EXPECT_EQ(r.exitCode, 0) << tool;
    EXPECT_NE(r.transcript.find("Usage: "), std::string::npos) << tool << r.transcript;
    // Without arguments the tools must fail and not fall back on some default directory.
    RunResult bad = Tool(tool, {});
    EXPECT_NE(bad.exitCode, 0) << tool;
  }
}

TEST(WorldTools, BuildWarnsOfWhatTheGameWouldTripOver) {
  ScratchDir s;
  fs::path text = fs::path(s.path()) / "text", game = fs::path(s.path()) / "game";
  // Four slips that are valid as text: room 22 is never described, 6000 is past the 5000 rooms,
  // room 30 is empty, and 26 is past the 25 NPC records.
  WriteText(text / "w.toml",
            "[room.21]\ndescription = \"in a room\"\nnorth = 22\nup = 6000\n\n"
            "[monster.2]\nname = \"RAT\"\nlocation = 30\nnpcNumber = 26\n");
  RunResult r = Tool("world_build", {text.string(), game.string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  for (const char* w : {"w.toml:1: warning: room 21: north exit leads to room 22, which is empty",
                        "w.toml:1: warning: room 21: up exit leads to room 6000, outside the world",
                        "w.toml:6: warning: monster 2: lies in room 30, which is empty",
                        "w.toml:6: warning: monster 2: npcNumber 26 names no NPC record"})
    EXPECT_NE(r.errors.find(w), std::string::npos) << w << "\n" << r.errors;
  EXPECT_TRUE(fs::exists(game / "ROOMS.DAT"));
}

TEST(WorldTools, BuildAndCheckSayWhatTheyDidAndUsageErrorsAreExitTwo) {
  ScratchDir s;
  fs::path text = fs::path(s.path()) / "text", game = fs::path(s.path()) / "game";
  // The expected totals come from here: two rooms, one monster, and two items, as the weapon and
  // the armor are counted together.
  WriteText(text / "w.toml",
            "[room.21]\ndescription = \"in a room\"\nnorth = 22\n[room.22]\ndescription = \"north\"\n"
            "[monster.2]\nname = \"RAT\"\nlocation = 21\n[weapon.1]\nname = \"CLUB\"\n[armor.4]\nname = \"HIDE\"\n");
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int exitCode;
    std::string says;  // on standard output, or on standard error for a failure
  };
  // --check takes the world directory alone and prints totals without a file count. The 13 files
  // of a build are the twelve record files and the news file. Exit code 2 marks a wrong command
  // line, as opposed to 1 for a world that cannot be built.
  const std::vector<Case> cases = {
      {"world_build", {"--check", text.string()}, 0,
       "world_build: " + text.string() + " is ok: 2 rooms, 1 monsters, 2 items, 0 traps\n"},
      {"world_build", {text.string(), game.string()}, 0,
       "world_build: built " + game.string() + ": 2 rooms, 1 monsters, 2 items, 0 traps, 13 files\n"},
      {"world_build", {}, 2, "WORLD_DIR is required"},
      {"world_build", {text.string()}, 2, "GAME_DIR is required"},
      {"world_build", {"--bogus", text.string()}, 2, "--bogus"},
      {"world_dump", {}, 2, "GAME_DIR is required"},
  };
  for (const Case& c : cases) {
    RunResult r = Tool(c.tool, c.args);
    SCOPED_TRACE(std::string(c.tool) + " " + (c.args.empty() ? "" : c.args[0]));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
    // On success the whole of standard output must match, so an extra line would fail the test.
    // For a failure it is enough that standard error names the missing or unknown argument.
    if (c.exitCode == 0) {
      EXPECT_EQ(r.transcript, c.says) << r.errors;
    } else {
      EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    }
  }
}

TEST(WorldTools, SettingsOfANewInstallationHaveCodesOfTheirOwn) {
  ScratchDir s;
  fs::path text = fs::path(s.path()) / "text";
  WriteText(text / "w.toml", "[room.1]\ndescription = \"here\"\n");
  // The built-in values, kept for comparison: none of their codes may turn up in a new
  // installation.
  const GameSettings defaults;
  std::vector<GameSettings> installs;
  // Two new directories, and one that is there already (without settings).
  for (const char* name : {"one", "two", "there"}) {
    fs::path game = fs::path(s.path()) / name;
    // Writing the log creates the directory, so this build finds a game directory without a
    // settings file and must still add one.
    if (std::string(name) == "there") WriteText(game / "door.log", "");
    RunResult r = Tool("world_build", {"--settings", text.string(), game.string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // The file holds the reset codes, so exactly read and write for the owner are expected.
    // Masking with perms::all leaves out bits that are not permissions.
    EXPECT_EQ(fs::status(game / kSettingsFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    GameSettings parsed;
    // ParseSettings returns its error text, so an empty string means the file was read without
    // complaint.
    ASSERT_EQ(ParseSettings(ReadFile(game.string(), kSettingsFile), parsed), "");
    EXPECT_EQ(parsed.resetAlias, "");  // only the sysop is offered the prompt
    // Each new code is looked for among all the defaults, not just the one at the same index, so a
    // mere reordering of the defaults would fail too.
    for (size_t a = 0; a < parsed.resetCodes.size(); ++a) {
      EXPECT_EQ(std::count(defaults.resetCodes.begin(), defaults.resetCodes.end(), parsed.resetCodes[a]), 0);
      // Shown once, as in the file.
      EXPECT_NE(r.transcript.find(std::string(kResetCodeKeys[a]) + " " + std::to_string(parsed.resetCodes[a])),
                std::string::npos) << r.transcript;
    }
    // The same two checks for the map codes, which are texts and so need no to_string to be found
    // in the output.
    for (size_t a = 0; a < parsed.newMapCodes.size(); ++a) {
      EXPECT_EQ(std::count(defaults.newMapCodes.begin(), defaults.newMapCodes.end(), parsed.newMapCodes[a]), 0);
      EXPECT_NE(r.transcript.find(std::string(kNewMapCodeKeys[a]) + " " + parsed.newMapCodes[a]), std::string::npos)
          << r.transcript;
    }
    installs.push_back(parsed);

    // Building again keeps the file and shows no codes.
    std::string before = ReadFile(game.string(), kSettingsFile);
    // The second run has the same arguments, but the settings file now exists. New codes here
    // would replace those the sysop was already shown.
    RunResult again = Tool("world_build", {"--settings", text.string(), game.string()});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(ReadFile(game.string(), kSettingsFile), before);
    EXPECT_EQ(again.transcript.find("new codes"), std::string::npos) << again.transcript;
  }
  // Compares the two installations that began without a directory. Codes that differ from the
  // defaults but are the same everywhere would pass the checks in the loop and fail here.
  EXPECT_NE(installs[0].resetCodes, installs[1].resetCodes);
  EXPECT_NE(installs[0].newMapCodes, installs[1].newMapCodes);
}

TEST(WorldTools, SettingsFileTextHoldsTheValuesGiven) {
  GameSettings parsed;
  ASSERT_EQ(ParseSettings(SettingsFileText(GameSettings{}), parsed), "");
  // Ties the generated text to the constant byte for byte, so a setting added to one and not the
  // other shows up here.
  EXPECT_EQ(SettingsFileText(GameSettings{}), kDefaultSettingsText);
  GameSettings chosen = FreshInstallSettings();
  chosen.sysopLevel = 90;
  chosen.callerUtf8 = true;
  // Holds quotes, blanks and a backslash, which the writer must escape and the parser must undo
  // for the path to come back unchanged.
  chosen.boardLogFile = "/var/log/bbs/\"door\" \\ node.log";
  ASSERT_EQ(ParseSettings(SettingsFileText(chosen), parsed), "");
  EXPECT_EQ(parsed.resetAlias, chosen.resetAlias);
  EXPECT_EQ(parsed.resetCodes, chosen.resetCodes);
  EXPECT_EQ(parsed.newMapCodes, chosen.newMapCodes);
  EXPECT_EQ(parsed.sysopLevel, 90);
  EXPECT_TRUE(parsed.callerUtf8);
  EXPECT_EQ(parsed.boardLogFile, chosen.boardLogFile);
}
