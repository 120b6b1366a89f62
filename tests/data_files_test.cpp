// The file routines of the data layer: resets, restores, news, rooms with
// their extended descriptions, and how they stop on damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "door/base/file_error.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "harness/capture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// These tests share one working directory, a set of helpers that write and read raw bytes without
// going through the data layer, and builders for recognisable records. A typical test plants a
// file, calls one routine, then compares the file on disk with bytes it worked out itself, so an
// encoder and a decoder that agree on the same mistake cannot hide it.
class DataFilesTest : public ::testing::Test {
 protected:
  // In the fast style a googletest death test forks at the statement itself, so the child sees the
  // files and objects the test has prepared so far. The threadsafe style would run the test again
  // from its start in a new process.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

  // Replaces the whole file, since an output stream opened without the append flag truncates. The
  // stream is a temporary, so it is flushed and closed at the end of the statement and the routine
  // under test finds all the bytes on disk.
  static void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  // Binary mode keeps line ends as given, which the news tests need to tell CR LF from a bare LF.
  static void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // Returns the raw bytes, zeroes and white space included, because a stream buffer iterator does
  // no formatting. A file that cannot be opened gives an empty vector.
  static Bytes Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static std::string ReadText(const std::string& name) {
    Bytes b = Read(name);
    return std::string(b.begin(), b.end());
  }
  // A repeatable pattern in which neighbouring bytes differ: seed 3 gives 3, 10, 17, and at index
  // 37 the sum 262 wraps to 6. Two different seeds differ at every index, so a comparison tells
  // which buffer a byte came from, and a block copied to the wrong place usually shows too.
  static Bytes Filled(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
  }

  // The number goes into both the name and a numeric field, so a record stored in the wrong place
  // compares unequal. The name is never empty, which matters because the catalogue tests treat an
  // empty name as a free record.
  static WeaponRecord Weapon(int i) {
    return {"WEAPON " + std::to_string(i), "FT", 0, static_cast<int16_t>(i), 5, 1, 3};
  }
  static ArmorRecord Armor(int i) { return {"ARMOR " + std::to_string(i), "FC", static_cast<int16_t>(i), 10, 2}; }

  // Builds the file image a table should produce. Tables count from 1 and files from byte 0, so
  // record i starts at recordSize * (i - 1); with 41-byte weapons, record 3 covers bytes 82 to
  // 122.
  template <typename Table, typename Encode>
  static Bytes Encoded(const Table& table, size_t recordSize, Encode encode) {
    Bytes b(recordSize * static_cast<size_t>(Table::size()));
    for (int i = 1; i <= Table::size(); ++i)
      encode(table[i], std::span<uint8_t>(b).subspan(recordSize * static_cast<size_t>(i - 1), recordSize));
    return b;
  }

  // A member of the fixture, so it exists before SetUp and outlives the test body. The tests use
  // bare file names and several expect a file to be absent at first, so they need a directory of
  // their own.
  harness::InScratchDir scratch_;
};

// ---- users.dat ----

TEST_F(DataFilesTest, EraseAllUsersLeavesTwentyFiveBlankSlots) {
  // Five bytes past the last slot; they survive only if the file is updated in place rather than
  // truncated and written anew.
  Bytes tail{1, 2, 3, 4, 5};
  // No slot is blank beforehand, so a slot the erase skipped would fail the comparison below.
  Bytes users = Filled(kCharacterRecordSize * kPlayerSlots, 3);
  users.insert(users.end(), tail.begin(), tail.end());
  Write("users.dat", users);

  EraseAllUsers();

  Bytes after = Read("users.dat");
  // An assertion rather than an expectation, because the iterator arithmetic on the tail below
  // needs a file of this length.
  ASSERT_EQ(after.size(), users.size());
  for (int slot = 1; slot <= kPlayerSlots; ++slot) {
    CharacterRecord c;
    ReadCharacterSlot(slot, c);
    EXPECT_TRUE(c == BlankCharacter()) << "slot " << slot;
    // Checked apart from the comparison with BlankCharacter, which would also pass if both sides
    // had the same wrong level.
    EXPECT_EQ(c.level, 1);
    EXPECT_TRUE(c.bbsAlias.empty());
  }
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), after.end() - 5));  // opened for update

  // A short file grows to the 25 records.
  Write("users.dat", Filled(kCharacterRecordSize * 3, 9));
  EraseAllUsers();
  // Three records were there and 25 are expected, so the missing 22 are added instead of being
  // reported as a read past the end.
  EXPECT_EQ(Read("users.dat").size(), kCharacterRecordSize * kPlayerSlots);

  fs::remove("users.dat");
  // The last argument is a regular expression, so the dot in the file name is escaped. Erasing
  // needs an existing file and must not leave a new one behind when it stops.
  EXPECT_LOCAL_EXIT(EraseAllUsers(), kFileNotFound, "users\\.dat");
  EXPECT_FALSE(fs::exists("users.dat"));
}

// Saving one player must leave the other slots byte for byte as they were, including slots whose
// bytes are not a sensible character.
TEST_F(DataFilesTest, SaveCharacterWritesOnlyItsSlot) {
  Bytes users = Filled(kCharacterRecordSize * kPlayerSlots, 1);
  Write("USERS.DAT", users);  // the program's lower-case name finds it
  CharacterRecord hero = BlankCharacter();
  hero.bbsAlias = "SYSOP";
  hero.alias = "THE HERO";
  hero.gold = 1234;
  // An entry inside one of the nested arrays, so the comparison covers more than the top-level
  // fields.
  hero.weapons[2] = Weapon(2);
  SaveCharacter(hero, 7);

  CharacterRecord back;
  ReadCharacterSlot(7, back);
  EXPECT_TRUE(back == hero);
  Bytes after = Read("USERS.DAT");
  ASSERT_EQ(after.size(), users.size());
  // Slots count from 1, so slot 7 starts after six records: with 1383-byte records it covers
  // offsets 8298 to 9680, and the two comparisons check what lies before and after it.
  size_t from = kCharacterRecordSize * 6, to = kCharacterRecordSize * 7;
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + static_cast<long>(from), users.begin()));
  EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(to), after.end(), users.begin() + static_cast<long>(to)));
  // On a file system that tells case apart, a write under the program's own spelling would have
  // made a second file next to the existing one.
  EXPECT_FALSE(fs::exists("users.dat"));
}

TEST_F(DataFilesTest, ShortOrMissingUsersFileStops) {
  // Twenty-four whole records and the first 100 bytes of the next: slot 24 can still be read,
  // while slot 25 begins inside the file but ends beyond it.
  Write("users.dat", Filled(kCharacterRecordSize * 24 + 100, 5));
  Bytes before = Read("users.dat");
  CharacterRecord c;
  ReadCharacterSlot(24, c);
  EXPECT_LOCAL_EXIT(ReadCharacterSlot(25, c), kReadPastEnd, "Runtime error 100 .*users\\.dat");
  // The failed read must not extend the file to make the slot complete.
  EXPECT_EQ(Read("users.dat"), before);

  fs::remove("users.dat");
  EXPECT_LOCAL_EXIT(ReadCharacterSlot(1, c), kFileNotFound, "users\\.dat");
  EXPECT_LOCAL_EXIT(SaveCharacter(c, 1), kFileNotFound, "users\\.dat");
  EXPECT_FALSE(fs::exists("users.dat"));  // an in-place write never creates the file
}

// ---- Catalogues ----

TEST_F(DataFilesTest, FreeCatalogueRecords) {
  WeaponCatalogue weapons;
  ArmorCatalogue armors;
  // With a fresh table the search gives 1, the lowest free number, and not 0, which is kept for a
  // full catalogue.
  EXPECT_EQ(FindFreeWeaponRecord(weapons), 1);
  EXPECT_EQ(FindFreeArmorRecord(armors), 1);
  for (int i = 1; i <= 149; ++i) weapons[i] = Weapon(i), armors[i] = Armor(i);
  EXPECT_EQ(FindFreeWeaponRecord(weapons), 150);
  EXPECT_EQ(FindFreeArmorRecord(armors), 150);
  weapons[150] = Weapon(150);
  armors[150] = Armor(150);
  EXPECT_EQ(FindFreeWeaponRecord(weapons), 0);  // none free
  EXPECT_EQ(FindFreeArmorRecord(armors), 0);
  // Clearing the name alone frees the record; the class usage and the numbers stay behind and do
  // not count.
  weapons[42].name.clear();
  armors[99].name.clear();
  EXPECT_EQ(FindFreeWeaponRecord(weapons), 42);
  EXPECT_EQ(FindFreeArmorRecord(armors), 99);
}

TEST_F(DataFilesTest, RestoreCataloguesCopiesTheFirst150BackupRecords) {
  WeaponCatalogue stockW;
  ArmorCatalogue stockA;
  // Only the odd records are filled, so the even ones are blank in the backup and must come back
  // blank. The armor number is shifted by one, so the two kinds carry different numbers in the
  // same slot.
  for (int i = 1; i <= kCatalogueRecords; i += 2) stockW[i] = Weapon(i), stockA[i] = Armor(i + 1);
  Bytes weapBack = Encoded(stockW, kWeaponRecordSize, EncodeWeapon);
  Bytes armrBack = Encoded(stockA, kArmorRecordSize, EncodeArmor);
  // Ten more records follow the catalogue in both backups, to show that the restore stops after
  // 150.
  Bytes extraW = Filled(kWeaponRecordSize * 10, 1), extraA = Filled(kArmorRecordSize * 10, 2);
  Write("weapback.dat", weapBack);
  Write("armrback.dat", armrBack);
  std::ofstream("weapback.dat", std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(extraW.data()), static_cast<std::streamsize>(extraW.size()));
  std::ofstream("armrback.dat", std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(extraA.data()), static_cast<std::streamsize>(extraA.size()));
  // The two targets cover both cases: 200 records, of which the last 50 must survive, and 100
  // bytes, which must grow to the full 150 armor records.
  Write("weapons.dat", Filled(kWeaponRecordSize * 200, 3));  // longer than a catalogue
  Write("allarmor.dat", Filled(100, 4));                     // shorter

  WeaponCatalogue weapons;
  ArmorCatalogue armors;
  // The tables in memory must be replaced as well; slot 5 ends up holding weapon 5 from the
  // backup, not weapon 500.
  weapons[5] = Weapon(500);
  RestoreCatalogues(weapons, armors);

  EXPECT_TRUE(weapons == stockW);
  EXPECT_TRUE(armors == stockA);
  // The catalogue's records come from the backup; records past them stay.
  Bytes restored = Read("weapons.dat");
  ASSERT_EQ(restored.size(), kWeaponRecordSize * 200);
  // 6150 is 150 records of 41 bytes, the part of the file the catalogue owns.
  EXPECT_EQ(Bytes(restored.begin(), restored.begin() + 6150), weapBack);
  Bytes old = Filled(kWeaponRecordSize * 200, 3);
  EXPECT_EQ(Bytes(restored.begin() + 6150, restored.end()), Bytes(old.begin() + 6150, old.end()));
  // The whole file is compared, so this also shows that none of the ten extra backup records was
  // copied.
  EXPECT_EQ(Read("allarmor.dat"), armrBack);
}

TEST_F(DataFilesTest, RestoreWithAMissingOrShortBackupChangesNothing) {
  Bytes weapons = Filled(kWeaponRecordSize * kCatalogueRecords, 1);
  Bytes armors = Filled(kArmorRecordSize * kCatalogueRecords, 2);
  Write("weapons.dat", weapons);
  Write("allarmor.dat", armors);
  // This backup is complete and its seed differs from that of the live file. If the weapons were
  // written before the armor backup had been read, the comparison of weapons.dat below would fail;
  // both backups must be read in full before either live file is touched.
  Write("weapback.dat", Filled(kWeaponRecordSize * kCatalogueRecords, 3));
  WeaponCatalogue w;
  ArmorCatalogue a;

  // The weapon backup is fine; the armor backup is missing, then short.
  EXPECT_LOCAL_EXIT(RestoreCatalogues(w, a), kFileNotFound, "Runtime error 2 .*armrback\\.dat");
  EXPECT_EQ(Read("weapons.dat"), weapons);
  EXPECT_EQ(Read("allarmor.dat"), armors);

  // One record short, so the failure comes at the very end of reading, after 149 good records.
  Write("armrback.dat", Filled(kArmorRecordSize * 149, 4));
  EXPECT_LOCAL_EXIT(RestoreCatalogues(w, a), kReadPastEnd, "armrback\\.dat");
  EXPECT_EQ(Read("weapons.dat"), weapons);
  EXPECT_EQ(Read("allarmor.dat"), armors);
}

// ---- Monsters and NPCs ----

TEST_F(DataFilesTest, LoadNpcsCreatesOnlyAMissingFile) {
  NpcTable npcs;
  // Data already in the table must be overwritten by the load, even when the record read is empty.
  npcs[3].keywords[1] = "LEFT OVER";
  LoadNpcs(npcs);  // created with its 25 empty records, then read
  EXPECT_EQ(Read("NPCS.DAT"), Bytes(kNpcRecordSize * kNpcSlots, 0));
  EXPECT_TRUE(npcs == NpcTable{});

  Bytes three = Filled(kNpcRecordSize * 3, 6);
  Write("npcs.dat", three);
  // Until this line both spellings may exist side by side. With the upper-case file gone, the load
  // has to find the lower-case one, and it reports the error under the program's own spelling.
  fs::remove("NPCS.DAT");
  EXPECT_LOCAL_EXIT(LoadNpcs(npcs), kReadPastEnd, "NPCS\\.DAT");
  EXPECT_EQ(Read("npcs.dat"), three);  // an existing file is never truncated
  // A short file counts as present, so the creation of a missing file must not be triggered by it.
  EXPECT_FALSE(fs::exists("NPCS.DAT"));
}

TEST_F(DataFilesTest, ShortOrMissingMonsterFileStops) {
  MonsterTable monsters;
  // Unlike the NPC file, a missing monster file is an error and is not replaced by empty records.
  EXPECT_LOCAL_EXIT(LoadMonsters(monsters), kFileNotFound, "monsters\\.dat");
  Write("monsters.dat", Filled(kMonsterRecordSize * 99, 1));
  EXPECT_LOCAL_EXIT(LoadMonsters(monsters), kReadPastEnd, "monsters\\.dat");
}

// ---- Traps, options, messages ----

TEST_F(DataFilesTest, TrapsAreClearedReadAndWrittenOneAtATime) {
  // Nine bytes beyond the last trap let the test see whether clearing truncates the file.
  Bytes old = Filled(kTrapRecordSize * kTrapRecords + 9, 7);
  Write("TRAPS.DAT", old);
  ClearTraps();
  // Recreated blank; the bytes past the last trap stay.
  Bytes cleared(kTrapRecordSize * kTrapRecords, 0);
  cleared.insert(cleared.end(), old.end() - 9, old.end());
  EXPECT_EQ(Read("TRAPS.DAT"), cleared);

  TrapRecord pit{"PIT OF SPIKES", 8, 321, 100};
  // Written out of order, the last trap before the third, so each write has to find its place from
  // the trap number alone.
  WriteTrap(50, pit);
  WriteTrap(3, {"NET", 1, 44, 5});
  TrapRooms rooms;
  LoadTrapRooms(rooms);
  // The table is indexed by trap number and keeps just the room of each trap, the third value of
  // the record.
  EXPECT_EQ(rooms[50], 321);
  EXPECT_EQ(rooms[3], 44);
  EXPECT_EQ(rooms[1], 0);
  TrapRecord back;
  ReadTrap(50, back);
  EXPECT_TRUE(back == pit);

  // With one record missing, both the load of all rooms and the read of the last single trap run
  // past the end.
  Write("TRAPS.DAT", Bytes(kTrapRecordSize * 49, 0));
  EXPECT_LOCAL_EXIT(LoadTrapRooms(rooms), kReadPastEnd, "TRAPS\\.DAT");
  EXPECT_LOCAL_EXIT(ReadTrap(50, back), kReadPastEnd, "TRAPS\\.DAT");
}

TEST_F(DataFilesTest, OptionsAreWrittenOverTheStartOfTheExistingFile) {
  MonsterOptionTable options;
  EXPECT_LOCAL_EXIT(SaveOptions(options), kFileNotFound, "OPTIONS\\.DAT");  // must exist
  EXPECT_FALSE(fs::exists("OPTIONS.DAT"));

  // 200 bytes for the options and four more that a save must leave alone.
  Bytes file = Filled(2 * kOptionRecords + 4, 11);
  Write("OPTIONS.DAT", file);
  options[1] = 7;
  // The first and last options mark both ends of the range: option n lies at byte 2 * (n - 1), so
  // option 100 is at 198. The negative value also checks the sign.
  options[100] = -3;
  SaveOptions(options);
  Bytes after = Read("OPTIONS.DAT");
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(GetI16(after, 0), 7);
  EXPECT_EQ(GetI16(after, 198), -3);
  // Option 2 was not set, yet its pattern bytes are gone: the save writes the whole table, not
  // just changed entries.
  EXPECT_EQ(GetI16(after, 2), 0);
  EXPECT_TRUE(std::equal(after.end() - 4, after.end(), file.end() - 4));

  ClearOptions(options);
  MonsterOptionTable loaded;
  // A stale value that the load must replace with the zero ClearOptions put in the file.
  loaded[5] = 9;
  LoadOptions(loaded);
  EXPECT_TRUE(loaded == MonsterOptionTable{});
  EXPECT_TRUE(options == MonsterOptionTable{});

  // One byte less than the 100 two-byte values need, so the last option is cut in half.
  Write("OPTIONS.DAT", Bytes(199, 0));
  EXPECT_LOCAL_EXIT(LoadOptions(loaded), kReadPastEnd, "OPTIONS\\.DAT");
}

TEST_F(DataFilesTest, ClearMessagesGivesTwentyFiveEmptyRecords) {
  ClearMessages();  // creates the file
  EXPECT_EQ(Read("MSGS.DAT"), Bytes(kMessageRecordSize * kMessageRecords, 0));
  MessageTable messages;
  // Without a leftover here, a load that did nothing would pass the comparison with an empty
  // table.
  messages[6].title = "KEPT";
  LoadMessages(messages);
  EXPECT_TRUE(messages == MessageTable{});

  Write("MSGS.DAT", Bytes(kMessageRecordSize * 24, 0));
  EXPECT_LOCAL_EXIT(LoadMessages(messages), kReadPastEnd, "MSGS\\.DAT");
}

// ---- News ----

TEST_F(DataFilesTest, NewsKeepsTheFirstFortyItemsAndTheNewest) {
  StartFreshNews();
  EXPECT_EQ(ReadText("DAILYNWZ.V20"), "BLANK\r\n");
  // A new item goes in front of the marker, which remains the last line of the file.
  AddNewsLine("HERO Killed ORC On the road");
  EXPECT_EQ(ReadText("DAILYNWZ.V20"), "HERO Killed ORC On the road\r\nBLANK\r\n");

  std::string file;
  for (int i = 1; i <= 45; ++i) file += "ITEM " + std::to_string(i) + "\r\n";
  // The upper-case file has to go first, or there would be two candidates for the same news file.
  fs::remove("DAILYNWZ.V20");
  WriteText("dailynwz.v20", file + "BLANK\r\n");
  AddNewsLine("NEWEST");
  std::vector<std::string> expected;
  // Items 41 to 45 are dropped and the new item follows item 40, so the file then holds 41 items
  // and the marker.
  for (int i = 1; i <= 40; ++i) expected.push_back("ITEM " + std::to_string(i));
  expected.push_back("NEWEST");
  expected.push_back("BLANK");
  EXPECT_EQ(ReadTextLines(kNewsFile), expected);
  AddNewsLine("NEXT");  // the 41st item is replaced from now on
  // Index 40 is the 41st line. Only the first 40 items are kept on each call, so the previous
  // newest item gives way to the next.
  expected[40] = "NEXT";
  EXPECT_EQ(ReadTextLines(kNewsFile), expected);
  EXPECT_FALSE(fs::exists("DAILYNWZ.V20"));  // written under the existing spelling
}

TEST_F(DataFilesTest, NewsDropsMarkersAndEmptyLinesAndCutsLongLines) {
  std::string longLine(95, 'L');
  WriteText("DAILYNWZ.V20", "FIRST\nBLANK\n\n" + longLine + "\nLAST");  // LF only, no marker at the end
  AddNewsLine("NEW");
  // The marker in the middle and the empty line vanish, the 95 characters become 80, and the last
  // line counts although no line end follows it. The file is written back with CR LF throughout
  // and one marker at the end.
  EXPECT_EQ(ReadText("DAILYNWZ.V20"), "FIRST\r\n" + std::string(80, 'L') + "\r\nLAST\r\nNEW\r\nBLANK\r\n");

  fs::remove("DAILYNWZ.V20");
  EXPECT_LOCAL_EXIT(AddNewsLine("LOST"), kFileNotFound, "DAILYNWZ\\.V20");
  EXPECT_FALSE(fs::exists("DAILYNWZ.V20"));
}

// ---- Rooms and extended descriptions ----

class RoomFilesTest : public DataFilesTest {
 protected:
  // Plants 30 rooms and an extended file in which three records belong to rooms. Both files are
  // built with the encoders and written directly, so the routines that read and write them start
  // from a known state.
  void SetUp() override {
    DataFilesTest::SetUp();
    Bytes rooms(kRoomRecordSize * 30);
    for (int n = 1; n <= 30; ++n) {
      RoomRecord r;
      r.description = "ROOM " + std::to_string(n);
      r.exitOpen[0] = 1;
      // Every room leads to the next one, so room 30 points to room 31, which is not in the file.
      r.exits[0] = static_cast<int16_t>(n + 1);
      EncodeRoom(r, std::span<uint8_t>(rooms).subspan(kRoomRecordSize * static_cast<size_t>(n - 1), kRoomRecordSize));
    }
    Write("ROOMS.DAT", rooms);
    // The vector starts as zeroes, so records that are not put below carry room number 0, which
    // stands for no room.
    Bytes ext(kExtendedRecordSize * kExtendedRecords);
    // Record numbers count from 1, like the room numbers, so record i is encoded at the size times
    // (i - 1).
    auto put = [&](int i, int room, const std::string& first) {
      ExtendedRecord e{static_cast<int16_t>(room), {first, "TWO " + first, "THREE", "FOUR"}};
      EncodeExtended(e, std::span<uint8_t>(ext).subspan(kExtendedRecordSize * static_cast<size_t>(i - 1),
                                                        kExtendedRecordSize));
    };
    // Two records claim room 21, to settle which one wins, and the very last record belongs to
    // room 5, so a search that stops one short would miss it.
    put(3, 21, "RECORD 3");
    put(7, 21, "RECORD 7");
    put(100, 5, "RECORD 100");
    Write("EXTENDED.DAT", ext);
  }
};

TEST_F(RoomFilesTest, LoadRoomFindsTheLowestExtendedRecord) {
  ExtendedIndex index;
  BuildExtendedIndex(index);
  // The index maps a record number to the room it describes, not the other way round; finding a
  // room means searching it from record 1 upwards.
  EXPECT_EQ(index[3], 21);
  EXPECT_EQ(index[7], 21);
  EXPECT_EQ(index[100], 5);
  EXPECT_EQ(index[1], 0);

  RoomRecord room;
  ExtendedRecord ext;
  LoadRoom(21, room, ext, index);
  EXPECT_EQ(room.description, "ROOM 21");
  EXPECT_EQ(ext.room, 21);
  EXPECT_EQ(ext.lines[0], "RECORD 3");

  // The same buffers are used again, so anything left over from room 21 would show.
  LoadRoom(5, room, ext, index);
  EXPECT_EQ(ext.room, 5);
  EXPECT_EQ(ext.lines[0], "RECORD 100");

  // No description: the number and the first line are cleared; the rest of
  // the buffer may stay, the room number says it is not this room's.
  LoadRoom(30, room, ext, index);
  EXPECT_EQ(room.description, "ROOM 30");
  EXPECT_EQ(ext.room, 0);
  EXPECT_EQ(ext.lines[0], "");
  // This line comes from the load of room 5 just before; callers must look at ext.room before
  // using the text.
  EXPECT_EQ(ext.lines[1], "TWO RECORD 100");

  EXPECT_EQ(RoomCount(), 30);
}

TEST_F(RoomFilesTest, RoomNumbersOutsideTheFileStop) {
  // Not built from the file: it has no entry for a room, so the load of room 31 further down
  // succeeds without an extended description.
  ExtendedIndex index;
  RoomRecord room;
  ExtendedRecord ext;
  EXPECT_LOCAL_EXIT(LoadRoom(31, room, ext, index), kReadPastEnd, "ROOMS\\.DAT");
  EXPECT_LOCAL_EXIT(LoadRoom(0, room, ext, index), kReadPastEnd, "ROOMS\\.DAT");
  EXPECT_LOCAL_EXIT(ReadRoom(-4, room), kReadPastEnd, "ROOMS\\.DAT");
  // Room 40 would leave a gap after room 30. Writing is allowed for existing rooms and for the one
  // directly after the last, and the count below shows that the refused write added nothing.
  EXPECT_LOCAL_EXIT(WriteRoom(40, room), kReadPastEnd, "ROOMS\\.DAT");
  EXPECT_EQ(RoomCount(), 30);
  // The room after the last one is added, and counts at once.
  room.description = "ROOM 31";
  WriteRoom(31, room);
  EXPECT_EQ(RoomCount(), 31);
  LoadRoom(31, room, ext, index);
  EXPECT_EQ(room.description, "ROOM 31");

  // One record short of the hundred the index is built from.
  Write("EXTENDED.DAT", Bytes(kExtendedRecordSize * 99, 0));
  EXPECT_LOCAL_EXIT(BuildExtendedIndex(index), kReadPastEnd, "EXTENDED\\.DAT");
  // A run that starts without the room file (this one keeps it open).
  fs::remove("ROOMS.DAT");
  // On POSIX systems a removed file stays readable through a descriptor that is still open, so
  // without this call the count could still come from the old file.
  ForgetFileNames();
  // A missing file gives -1, which a caller can tell from an empty file, while reading a room from
  // it stops the program.
  EXPECT_EQ(RoomCount(), -1);
  EXPECT_LOCAL_EXIT(ReadRoom(1, room), kFileNotFound, "ROOMS\\.DAT");
}

TEST_F(RoomFilesTest, ClearExtendedDescriptionsEmptiesAllHundredRecords) {
  Bytes tail{9, 8, 7};
  // The same three bytes as the tail above, appended after the last record so that a truncating
  // rewrite would lose them.
  std::ofstream("EXTENDED.DAT", std::ios::binary | std::ios::app).write("\x09\x08\x07", 3);
  ::testing::internal::CaptureStdout();
  ClearExtendedDescriptions();
  // The program's output may still sit in its own buffer; it has to reach standard output before
  // the capture is ended.
  FlushOutput();
  std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(shown.find("Start"), std::string::npos);
  EXPECT_LT(shown.find("Start"), shown.find("Finished"));

  Bytes after = Read("EXTENDED.DAT");
  Bytes expected(kExtendedRecordSize * kExtendedRecords, 0);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(after, expected);

  ExtendedIndex index;
  BuildExtendedIndex(index);
  EXPECT_TRUE(index == ExtendedIndex{});
  RoomRecord room;
  ExtendedRecord ext;
  // Room 21 had two records before the clearing, so this shows that a rebuilt index no longer
  // leads to either.
  LoadRoom(21, room, ext, index);
  EXPECT_EQ(ext.room, 0);

  fs::remove("EXTENDED.DAT");
  EXPECT_LOCAL_EXIT(ClearExtendedDescriptions(), kFileNotFound, "EXTENDED\\.DAT");
}

}  // namespace
