// Record layouts: every field at its offset, strings clamped and zero-padded,
// whole files round-trip byte for byte, and the values derived from a
// character.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/layouts.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "harness/capture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// ---- Little-endian fields and ShortStr ----

TEST(BytesTest, Int16IsLittleEndianAndSigned) {
  struct Case {
    int16_t value;
    uint8_t low, high;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {0x1234, 0x34, 0x12}, {-1, 0xFF, 0xFF},
               {-32768, 0x00, 0x80}, {32767, 0xFF, 0x7F}, {-2, 0xFE, 0xFF}};
  for (const Case& c : cases) {
    // The bytes on both sides are guards: a write of more than two bytes, or one at the wrong
    // offset, changes them. The odd offset also shows that a number needs no alignment.
    Bytes b(4, 0xEE);
    PutI16(b, 1, c.value);
    EXPECT_EQ(b, (Bytes{0xEE, c.low, c.high, 0xEE})) << c.value;
    // Reading back checks the sign, since FF FF has to come out as -1 and not as 65535.
    EXPECT_EQ(GetI16(b, 1), c.value);
  }
}

TEST(BytesTest, ShortStrClampsOnReadAndZeroesPastTheLengthOnWrite) {
  // The field occupies bytes 1 to 6, a length and five characters, with a guard byte at either
  // end.
  Bytes b(8, 0xAA);
  PutShortStr(b, 1, 5, "AB");
  EXPECT_EQ(b, (Bytes{0xAA, 2, 'A', 'B', 0, 0, 0, 0xAA}));
  // The stored length is the cut one, 5, and not the 11 characters of the text.
  PutShortStr(b, 1, 5, "TOOLONGTEXT");  // cut to the field
  EXPECT_EQ(b, (Bytes{0xAA, 5, 'T', 'O', 'O', 'L', 'O', 0xAA}));
  // The literal is split because a hexadecimal escape takes in all the digits that follow it;
  // joined, the 4 would become part of the second escape.
  PutShortStr(b, 1, 5, "\xDA\x03" "4");  // bytes kept as they are
  EXPECT_EQ(GetShortStr(b, 1, 5), "\xDA\x03" "4");

  // The length 200 is limited to the field's capacity of 4, so reading stops after D and leaves E
  // and F, which lie behind the field, alone.
  Bytes stored{200, 'A', 'B', 'C', 'D', 'E', 'F'};  // length byte past the field
  EXPECT_EQ(GetShortStr(stored, 0, 4), "ABCD");
  stored[0] = 0;
  EXPECT_EQ(GetShortStr(stored, 0, 4), "");
}

TEST(BytesTest, FieldsOutsideTheRecordThrow) {
  // With four bytes the last valid index is 3. The number at 3 needs byte 4 as well, and a text of
  // capacity 4 needs five bytes because of its length byte.
  Bytes b(4);
  EXPECT_THROW(GetI16(b, 3), std::out_of_range);
  EXPECT_THROW(PutI16(b, 4, 1), std::out_of_range);
  EXPECT_THROW(GetShortStr(b, 0, 4), std::out_of_range);
  // The whole field has to fit, not merely the text: one character would end at byte 2, but the
  // field reaches byte 4.
  EXPECT_THROW(PutShortStr(b, 1, 3, "x"), std::out_of_range);
}

TEST(BytesTest, Sat16Saturates) {
  // The input is wider than what is stored, so sums can be worked out in full and limited once at
  // the end. The cases sit on both limits and one step beyond each.
  struct Case {
    long long wide;
    int16_t stored;
  } cases[] = {{0, 0}, {32767, 32767}, {32768, 32767}, {100000, 32767}, {-32768, -32768},
               {-32769, -32768}, {-1000000, -32768}, {-5, -5}};
  for (const Case& c : cases) EXPECT_EQ(Sat16(c.wide), c.stored) << c.wide;
}

// ---- The layout tables, one per record type ----

// A record type's table and its codec.
template <typename R>
struct Layout {
  // A reference, so the table must outlive this object; the functions below bind it to the named
  // layout tables.
  const RecordLayout<R>& table;
  void (*encode)(const R&, std::span<uint8_t>);
  void (*decode)(std::span<const uint8_t>, R&);
  // Initialised from the table and therefore declared after it. The functions below give three
  // values and leave this one to its default.
  size_t size = table.size;
};

// One small function per record type pairs a table with its two codecs; the tests then treat all
// the types through the same templates.
Layout<WeaponRecord> WeaponLayout() { return {kWeaponLayout, EncodeWeapon, DecodeWeapon}; }
Layout<ArmorRecord> ArmorLayout() { return {kArmorLayout, EncodeArmor, DecodeArmor}; }
Layout<SpellSlot> SpellLayout() { return {kSpellLayout, EncodeSpell, DecodeSpell}; }
Layout<CharacterRecord> CharacterLayout() { return {kCharacterLayout, EncodeCharacter, DecodeCharacter}; }
Layout<RoomRecord> RoomLayout() { return {kRoomLayout, EncodeRoom, DecodeRoom}; }
Layout<ExtendedRecord> ExtendedLayout() { return {kExtendedLayout, EncodeExtended, DecodeExtended}; }
Layout<MonsterRecord> MonsterLayout() { return {kMonsterLayout, EncodeMonster, DecodeMonster}; }
Layout<NpcRecord> NpcLayout() { return {kNpcLayout, EncodeNpc, DecodeNpc}; }
Layout<TrapRecord> TrapLayout() { return {kTrapLayout, EncodeTrap, DecodeTrap}; }
Layout<MessageRecord> MessageLayout() { return {kMessageLayout, EncodeMessage, DecodeMessage}; }
Layout<int16_t> OptionLayout() { return {kOptionLayout, EncodeOption, DecodeOption}; }

// One single value of a record: where it lies and what holds it.
struct Leaf {
  FieldShape field;
  size_t offset;
  // Refers into the record the leaf was collected from, so it is valid just as long as that record
  // exists. One of its number, byte and text pointers tells what kind of value it is.
  FieldRef value;
};

template <typename R>
std::vector<Leaf> LeavesOf(const Layout<R>& l, R& r) {
  std::vector<Leaf> leaves;
  // Records within a record are walked down to their single fields, and the offset passed is that
  // from the start of the outermost record. A character's third spell name, for instance, comes as
  // one leaf at 590 + 2 * 31 = 652.
  ForEachLeaf(l.table, r, [&](const FieldShape& f, size_t offset, FieldRef v) { leaves.push_back({f, offset, v}); });
  return leaves;
}

// The text fields of a record type, with their offsets.
template <typename R>
std::vector<Leaf> TextsOf(const Layout<R>& l) {
  // A throwaway record that exists to be walked. The leaves returned carry an empty value, because
  // references into this local would dangle after the return.
  R r{};
  std::vector<Leaf> texts;
  for (const Leaf& leaf : LeavesOf(l, r))
    if (leaf.field.kind == FieldKind::kText) texts.push_back({leaf.field, leaf.offset, {}});
  return texts;
}

int16_t I16At(const Bytes& b, size_t offset) {
  // Puts the number together by hand, low byte first, so the layout checks do not depend on
  // GetI16, which could share a mistake with the encoder.
  return static_cast<int16_t>(static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8)));
}

// A record whose every field holds a value no other field holds.
template <typename R>
R DistinctRecord(const Layout<R>& l) {
  R r{};
  int i = 0;
  for (const Leaf& leaf : LeavesOf(l, r)) {
    // Counts leaves from 1, so the first value is never zero and cannot be mistaken for an
    // untouched field. Odd leaves get positive numbers and even ones negative: leaf 1 holds 1037
    // and leaf 2 holds -582.
    ++i;
    if (leaf.value.number) {
      *leaf.value.number = static_cast<int16_t>(i % 2 ? 1000 + 37 * i : -(500 + 41 * i));
    } else if (leaf.value.byte) {
      *leaf.value.byte = static_cast<uint8_t>(i);
    } else {
      // The leading number makes the texts differ, and the byte DB lies outside ASCII, so a codec
      // that altered such characters would be noticed. The literal is broken after it because the
      // A that follows is also a hexadecimal digit.
      std::string text = std::to_string(i) + "\xDB" "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz"
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      // Full fields and shorter ones, so both the cut and the padding show.
      size_t capacity = leaf.field.capacity;
      // Two of three leaves fill their field; every third is cut to between 1 and 5 characters.
      // Leaf 3 gets 4 characters and leaf 6 gets 2, less where the capacity is smaller.
      text.resize(std::min(capacity, i % 3 ? capacity : static_cast<size_t>(i % 5 + 1)));
      *leaf.value.text = text;
    }
  }
  return r;
}

template <typename R>
void CheckLayout(const Layout<R>& l, const char* what) {
  SCOPED_TRACE(what);
  R record = DistinctRecord(l);
  // These leaves point into the record, so they supply both the place of each field and the value
  // expected there.
  std::vector<Leaf> leaves = LeavesOf(l, record);

  // The table covers every byte of the record exactly once.
  std::vector<int> cover(l.size, 0);
  for (const Leaf& leaf : leaves)
    for (size_t i = 0; i < leaf.field.size; ++i) cover.at(leaf.offset + i)++;
  // A count of 0 is a gap and 2 an overlap. Either stops the check here, since comparing fields
  // makes little sense on a broken table.
  for (size_t i = 0; i < l.size; ++i) ASSERT_EQ(cover[i], 1) << "byte " << i;

  Bytes bytes(l.size, 0xAA);  // stale bytes that the write must clear
  l.encode(record, bytes);
  for (const Leaf& leaf : leaves) {
    size_t at = leaf.offset;
    if (leaf.value.number) {
      // The bytes are compared with the record itself, not with a decoded copy, so encoding is
      // judged on its own before the round trip below.
      EXPECT_EQ(I16At(bytes, at), *leaf.value.number) << "number at " << at;
    } else if (leaf.value.byte) {
      EXPECT_EQ(bytes[at], *leaf.value.byte) << "byte at " << at;
    } else {
      const std::string& text = *leaf.value.text;
      // Stops on a wrong length, because the next lines use it to decide where the text ends and
      // the padding begins.
      ASSERT_EQ(bytes[at], text.size()) << "length byte at " << at;
      EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at) + 1,
                            bytes.begin() + static_cast<long>(at + 1 + text.size())),
                text)
          << "text at " << at;
      // Counting the length byte as 0, the characters take 1 to the text's size, so the padding
      // runs from there up to and including the capacity.
      for (size_t i = text.size() + 1; i <= leaf.field.capacity; ++i)
        EXPECT_EQ(bytes[at + i], 0) << "past the length at " << at + i;
    }
  }

  R back{};
  l.decode(bytes, back);
  EXPECT_TRUE(back == record);

  // A length byte larger than its field reads as the full field.
  for (const Leaf& t : TextsOf(l)) {
    // One field is damaged at a time, in a copy of the good bytes.
    Bytes damaged = bytes;
    damaged[t.offset] = 0xFF;
    // The field is filled with one letter, so any character taken from the field behind it would
    // make the result longer than the expected run.
    for (size_t i = 1; i <= t.field.capacity; ++i) damaged[t.offset + i] = 'Z';
    R r{};
    l.decode(damaged, r);
    // The leaves are collected again from the newly decoded record, since the earlier ones carry
    // no value; the offset picks out the damaged field.
    for (const Leaf& leaf : LeavesOf(l, r)) {
      if (leaf.offset != t.offset) continue;
      EXPECT_EQ(*leaf.value.text, std::string(t.field.capacity, 'Z')) << "text at " << t.offset;
    }
  }
}

// Covers the tables one by one; the label passed along appears in a failure message, as the
// template's lines are the same for all types.
TEST(RecordLayoutTest, EveryFieldAtItsOffset) {
  CheckLayout(WeaponLayout(), "WeaponRecord");
  CheckLayout(ArmorLayout(), "ArmorRecord");
  CheckLayout(SpellLayout(), "SpellSlot");
  CheckLayout(CharacterLayout(), "CharacterRecord");
  CheckLayout(RoomLayout(), "RoomRecord");
  CheckLayout(ExtendedLayout(), "ExtendedRecord");
  CheckLayout(MonsterLayout(), "MonsterRecord");
  CheckLayout(NpcLayout(), "NpcRecord");
  CheckLayout(TrapLayout(), "TrapRecord");
  CheckLayout(MessageLayout(), "MessageRecord");
  CheckLayout(OptionLayout(), "MonsterOption");
}

TEST(RecordLayoutTest, FieldsAreSetAndReadByTheirTableEntry) {
  MonsterRecord m;
  // Fields are set by name with a wide number and hold the nearest value they can store: 40000
  // becomes 32767 in a 16-bit field, and 300 becomes 255 in a byte, which has no negative range.
  struct Case {
    const char* field;
    long long set;
    long long stored;  // what the field holds afterwards
  } cases[] = {{"hitPoints", -12, -12}, {"gold", 40000, 32767}, {"gold", -40000, -32768},
               {"reservedByte", 300, 255}, {"reservedByte", -1, 0}};
  for (const Case& c : cases) {
    SetFieldNumber(kMonsterLayout[c.field], m, c.set);
    EXPECT_EQ(FieldNumber(kMonsterLayout[c.field], m), c.stored) << c.field << " " << c.set;
  }
  // The later cases changed gold and the single byte; the hit points from the first case must
  // still be there.
  EXPECT_EQ(m.hitPoints, -12);

  SetFieldText(kMonsterLayout["alignment"], m, "A VERY LONG ALIGNMENT TEXT");
  EXPECT_EQ(m.alignment, "A VERY LONG ALI");  // cut to its 15 characters
  RoomRecord room;
  // The last argument picks the element and counts from 0, so 3 is the fourth direction.
  SetFieldNumber(kRoomLayout["exits"], room, 77, 3);
  SetFieldNumber(kRoomLayout["exitOpen"], room, 1, 3);
  EXPECT_EQ(room.exits[3], 77);
  EXPECT_EQ(room.exitOpen[3], 1);
  EXPECT_EQ(FieldNumber(kRoomLayout["exits"], room, 3), 77);

  // The wrong kind, an element past the field, a name not in the table.
  EXPECT_THROW(FieldText(kMonsterLayout["gold"], m), std::invalid_argument);
  EXPECT_THROW(SetFieldNumber(kMonsterLayout["name"], m, 1), std::invalid_argument);
  // A field made of whole records is not a number either, so it is refused like a text.
  EXPECT_THROW(FieldNumber(kCharacterLayout["weapons"], CharacterRecord{}), std::invalid_argument);
  // There are six directions, 0 to 5, so 6 is the first index outside.
  EXPECT_THROW(FieldNumber(kRoomLayout["exits"], room, 6), std::out_of_range);
  // Names are matched exactly, including case, and an unknown one throws instead of giving an
  // empty entry.
  EXPECT_THROW(kMonsterLayout["hitpoints"], std::out_of_range);
}

TEST(RecordLayoutTest, StoredFieldsChangeInPlace) {
  CharacterRecord c = BlankCharacter();
  c.alias = "ARAGORN";
  c.spells[3].name = "SLEEP";
  Bytes b(kCharacterRecordSize);
  EncodeCharacter(c, b);
  // A full copy, to prove afterwards that changing a field in its encoded form does not disturb
  // its neighbours.
  const Bytes before = b;

  StoreNumber(b, kCharacterLayout["hitPoints"], -3);
  StoreText(b, kCharacterLayout["condition"], "DISEASED");
  EXPECT_EQ(StoredNumber(b, kCharacterLayout["hitPoints"]), -3);
  // Read at the fixed offset as well, since StoredNumber would look in the same wrong place as
  // StoreNumber if the table were off.
  EXPECT_EQ(I16At(b, 198), -3);
  EXPECT_EQ(StoredText(b, kCharacterLayout["alias"]), "ARAGORN");
  // Inside counts elements from 0, so element 2 is the spell the table calls number 3. It gives a
  // field usable on the whole character's bytes.
  EXPECT_EQ(StoredText(b, Inside(kCharacterLayout["spells"], 2, kSpellLayout["name"])), "SLEEP");
  // Nothing but the two fields moved.
  for (size_t i = 0; i < b.size(); ++i) {
    // The condition is the sixth text of 26 bytes, so it covers 5 * 26 = 130 up to 155 including
    // its length byte; the hit points take 198 and 199.
    bool changed = (i >= 130 && i <= 155) || i == 198 || i == 199;
    if (!changed) {
      ASSERT_EQ(b[i], before[i]) << "byte " << i;
    }
  }
  // The hit points end at byte 199, far outside a buffer of 100, and the access must throw rather
  // than read beyond it.
  EXPECT_THROW(StoredNumber(Bytes(100), kCharacterLayout["hitPoints"]), std::out_of_range);
}

TEST(RecordLayoutTest, TextLongerThanItsFieldIsCut) {
  WeaponRecord w;
  w.name = std::string(40, 'N');
  // Five characters for a field of four, so the X is lost.
  w.classUsage = "FTMCX";
  Bytes b(kWeaponRecordSize);
  EncodeWeapon(w, b);
  WeaponRecord back;
  DecodeWeapon(b, back);
  EXPECT_EQ(back.name, std::string(25, 'N'));
  EXPECT_EQ(back.classUsage, "FTMC");
  // Byte 31 is where the first number begins, directly behind the class usage, and that number is
  // 0 in this record.
  EXPECT_EQ(b[31], 0);  // the cut text does not run into the next field
}

// ---- Whole files ----

class FileRoundTripTest : public ::testing::Test {
 protected:

  // `count` records of arbitrary bytes in every field, with valid lengths and
  // zeroes past them (the bytes past a length are not part of the format).
  template <typename R>
  Bytes RandomFile(const Layout<R>& l, size_t count) {
    // The file is built as raw bytes, not through the encoder, so the round trips start from data
    // the codecs had no part in.
    Bytes file(l.size * count);
    for (size_t r = 0; r < count; ++r) {
      uint8_t* rec = file.data() + r * l.size;
      // Random bytes everywhere first; the texts are then repaired in a second pass. Numbers and
      // single bytes need no repair, as every bit pattern is a value.
      for (size_t i = 0; i < l.size; ++i) rec[i] = static_cast<uint8_t>(random_());
      for (const Leaf& t : TextsOf(l)) {
        // The modulus is one more than the capacity, so both an empty text and a completely full
        // one can occur.
        size_t length = random_() % (t.field.capacity + 1);
        rec[t.offset] = static_cast<uint8_t>(length);
        // Decoding forgets whatever lies past the length and encoding writes zeroes there, so
        // random bytes left here would break the comparison without any fault in the codecs.
        for (size_t i = length + 1; i <= t.field.capacity; ++i) rec[t.offset + i] = 0;
      }
    }
    return file;
  }

  static void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // A file of random records, loaded into its table and saved again, is
  // the same file.
  template <typename R, typename Table>
  void ExpectTableRoundTrip(const Layout<R>& layout, const char* file, void (*load)(Table&),
                            void (*save)(const Table&)) {
    SCOPED_TRACE(file);
    // Exactly as many records as the table holds, so both the load and the save cover the whole
    // file.
    Bytes bytes = RandomFile(layout, static_cast<size_t>(Table::size()));
    Write(file, bytes);
    Table table;
    // The load fills a new table and the save writes over the same file, so the comparison proves
    // that no field was lost or changed on the way.
    load(table);
    save(table);
    EXPECT_EQ(Read(file), bytes);
  }

  // A fixed seed makes a failure repeatable. Googletest builds a new fixture for each test, so the
  // sequence starts afresh and does not depend on which tests ran before.
  std::mt19937 random_{20261222};
  // The files here carry the program's real names, so they must be written in a directory apart.
  harness::InScratchDir scratch_;
};

TEST_F(FileRoundTripTest, WholeTablesLoadAndSaveByteForByte) {
  ExpectTableRoundTrip(MonsterLayout(), "monsters.dat", LoadMonsters, SaveMonsters);
  ExpectTableRoundTrip(NpcLayout(), "NPCS.DAT", LoadNpcs, SaveNpcs);
  ExpectTableRoundTrip(WeaponLayout(), "weapons.dat", LoadWeapons, SaveWeapons);
  ExpectTableRoundTrip(ArmorLayout(), "allarmor.dat", LoadArmors, SaveArmors);
  ExpectTableRoundTrip(MessageLayout(), "MSGS.DAT", LoadMessages, SaveMessages);

  // Any two bytes are a valid option, so this file needs no repair of lengths. The odd number of
  // extra bytes cannot be taken for more options.
  Bytes options(2 * kOptionRecords + 7);
  for (uint8_t& b : options) b = static_cast<uint8_t>(random_());
  Write("OPTIONS.DAT", options);
  MonsterOptionTable o;
  LoadOptions(o);
  SaveOptions(o);
  EXPECT_EQ(Read("OPTIONS.DAT"), options);  // the bytes after the 100 values stay
}

TEST_F(FileRoundTripTest, SingleRecordsReadAndWriteInPlaceByteForByte) {
  Bytes users = RandomFile(CharacterLayout(), kPlayerSlots);
  Write("users.dat", users);
  // The room file has no fixed length, and 60 is simply the number chosen here; the other three
  // files have the record counts the program defines.
  Bytes rooms = RandomFile(RoomLayout(), 60);
  Write("ROOMS.DAT", rooms);
  Bytes extended = RandomFile(ExtendedLayout(), kExtendedRecords);
  Write("EXTENDED.DAT", extended);
  Bytes traps = RandomFile(TrapLayout(), kTrapRecords);
  Write("TRAPS.DAT", traps);

  // Each record read and written back in reverse order: every write lands in
  // its own place and changes nothing else.
  for (int slot = kPlayerSlots; slot >= 1; --slot) {
    CharacterRecord c;
    ReadCharacterSlot(slot, c);
    WriteCharacterSlot(slot, c);
  }
  for (int room = 60; room >= 1; --room) {
    // A new record each time, so nothing from the previously read one can slip into the next
    // write.
    RoomRecord r;
    ReadRoom(room, r);
    WriteRoom(room, r);
  }
  for (int i = kExtendedRecords; i >= 1; --i) {
    ExtendedRecord e;
    ReadExtended(i, e);
    WriteExtended(i, e);
  }
  for (int i = kTrapRecords; i >= 1; --i) {
    TrapRecord t;
    ReadTrap(i, t);
    WriteTrap(i, t);
  }
  EXPECT_EQ(Read("users.dat"), users);
  EXPECT_EQ(Read("ROOMS.DAT"), rooms);
  EXPECT_EQ(Read("EXTENDED.DAT"), extended);
  EXPECT_EQ(Read("TRAPS.DAT"), traps);
  // Writing back the last room must count as a replacement and not add a room after it.
  EXPECT_EQ(RoomCount(), 60);
}

TEST_F(FileRoundTripTest, SavedTablesKeepTheRecordsPastTheirCount) {
  // Three records more than the table can hold.
  Bytes monsters = RandomFile(MonsterLayout(), kMonsterSlots + 3);
  Write("monsters.dat", monsters);
  MonsterTable m;
  LoadMonsters(m);
  // One change, so that the save is known to have written something; the rest of the file has to
  // stay the same.
  m[1].name = "CHANGED";
  SaveMonsters(m);
  Bytes saved = Read("monsters.dat");
  ASSERT_EQ(saved.size(), kMonsterRecordSize * (kMonsterSlots + 3));
  // Compares from the second record to the end, which covers both the unchanged monsters in the
  // table and the three records that were never loaded.
  EXPECT_TRUE(std::equal(saved.begin() + kMonsterRecordSize, saved.end(), monsters.begin() + kMonsterRecordSize));
  MonsterTable again;
  LoadMonsters(again);
  EXPECT_EQ(again[1].name, "CHANGED");
}

// ---- Values derived from a character ----

TEST(DerivedValuesTest, StrengthBonus) {
  // The bonus rises in steps: nothing up to 12, then 1 from 13, 2 from 15, 3 at 17, 4 from 18, 5
  // from 20 and 6 from 25. The rows are chosen at the edges of these steps; 50 still gives 6,
  // while 51 and above fall back to 0.
  struct Case {
    int strength, bonus;
  } cases[] = {{-5, 0}, {0, 0}, {12, 0}, {13, 1}, {14, 1}, {15, 2}, {16, 2}, {17, 3}, {18, 4},
               {19, 4}, {20, 5}, {24, 5}, {25, 6}, {29, 6}, {50, 6}, {51, 0}, {32767, 0}};
  for (const Case& c : cases) EXPECT_EQ(StrengthBonusFor(c.strength), c.bonus) << c.strength;
}

TEST(DerivedValuesTest, ArmorClassFromModifierAndDexterity) {
  // The base of 10 is lowered by an armor modifier from 0 to 12, so 12 gives -2, and 13 or a
  // negative modifier counts as none. Dexterity then shifts the result, from one worse at 3 to
  // five better at 25, and has no effect at 2 or 26. The last row combines both: 10 - 12 - 5 = -7.
  struct Case {
    int16_t modifier, dexterity, armorClass;
  } cases[] = {
      {0, 10, 10}, {12, 10, -2}, {5, 10, 5},  {13, 10, 10}, {-1, 10, 10}, {-32768, 9, 10},
      {0, 2, 10},  {0, 3, 11},   {0, 5, 11},  {0, 6, 10},   {0, 12, 10},  {0, 13, 9},
      {0, 15, 9},  {0, 16, 8},   {0, 17, 8},  {0, 18, 7},   {0, 20, 7},   {0, 21, 6},
      {0, 24, 6},  {0, 25, 5},   {0, 26, 10}, {12, 25, -7},
  };
  for (const Case& c : cases) {
    CharacterRecord ch;
    ch.armorModifier = c.modifier;
    ch.dexterity = c.dexterity;
    // Works on the record itself: it reads the modifier and the dexterity and leaves its result in
    // armorClass, so both must be set before the call.
    ArmorClassFor(ch);
    EXPECT_EQ(ch.armorClass, c.armorClass) << c.modifier << " / " << c.dexterity;
  }
}

TEST(DerivedValuesTest, WeightCapacityAndWeightLeft) {
  // The capacity is twice the level plus 23 plus an amount each for strength and constitution.
  // With 25 in both, these amounts add up to 10, so level 1 gives 35 and level 7 gives 14 + 23 +
  // 10 = 47. Level 32767 would go far beyond 16 bits and stops at 32767.
  struct Case {
    int16_t level, strength, constitution, capacity;
  } cases[] = {
      {1, 14, 9, 26},   // 2 + 23 + 1 + 0
      {1, 12, 3, 24},   // 2 + 23 + 0 - 1
      {1, 0, 6, 23},    {1, 7, 12, 25},  {1, 13, 15, 27}, {1, 16, 17, 29}, {1, 18, 20, 31},
      {1, 21, 24, 33},  {1, 25, 25, 35}, {7, 25, 25, 47},
      {1, 29, 10, 30},  // strength raised past the table counts as 25
      {1, -3, 10, 24},  // below it as the lowest row
      {32767, 10, 10, 32767},
  };
  for (const Case& c : cases) {
    CharacterRecord ch;
    ch.level = c.level;
    ch.strength = c.strength;
    ch.constitution = c.constitution;
    // Sets the weight left as well as the capacity, so a caller does not need a second call after
    // a change of level or strength.
    WeightCapacityFor(ch);
    EXPECT_EQ(ch.weightCapacity, c.capacity) << c.level << " " << c.strength << " " << c.constitution;
    EXPECT_EQ(ch.weightLeft, c.capacity);  // nothing carried
  }

  CharacterRecord ch;
  ch.level = 1;
  ch.strength = 14;
  ch.constitution = 9;
  // The items sit in the first and last weapon slots and in the last armor slot, so a sum that
  // skipped either end of a table would be wrong. The last number of a weapon is its weight; for
  // an armor it is the 12.
  ch.weapons[1] = {"LONG SWORD", "F", 0, 0, 8, 1, 5};
  ch.weapons[8] = {"DAGGER", "FTMC", 0, 0, 4, 0, 2};
  ch.armors[3] = {"CHAIN MAIL", "F", 0, 12, 4};
  WeightCapacityFor(ch);
  EXPECT_EQ(ch.weightLeft, 26 - 5 - 2 - 12);

  // Set by hand, since RecomputeWeightLeft starts from the stored capacity and does not work it
  // out again.
  ch.weightCapacity = -32000;
  ch.armors[1].weight = 30000;
  // The exact result is -32000 - 5 - 2 - 12 - 30000 = -62019. Cut to 16 bits it would wrap to 3517
  // and let an overloaded character carry more, so it is held at the lowest value instead.
  RecomputeWeightLeft(ch);
  EXPECT_EQ(ch.weightLeft, -32768);  // stored saturated, never wrapped
}

TEST(DerivedValuesTest, BlankCharacterHasLevelOneAndNothingElse) {
  CharacterRecord blank = BlankCharacter();
  Bytes b(kCharacterRecordSize, 0xAA);
  EncodeCharacter(blank, b);
  // Byte 238 is the low byte of the level, the first of two, so it alone is 1. The buffer started
  // as 0xAA, so this also shows that encoding writes all the bytes, the unused slots included.
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], i == 238 ? 1 : 0) << "byte " << i;
}

}  // namespace
