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
    Bytes b(4, 0xEE);
    PutI16(b, 1, c.value);
    EXPECT_EQ(b, (Bytes{0xEE, c.low, c.high, 0xEE})) << c.value;
    EXPECT_EQ(GetI16(b, 1), c.value);
  }
}

TEST(BytesTest, ShortStrClampsOnReadAndZeroesPastTheLengthOnWrite) {
  Bytes b(8, 0xAA);
  PutShortStr(b, 1, 5, "AB");
  EXPECT_EQ(b, (Bytes{0xAA, 2, 'A', 'B', 0, 0, 0, 0xAA}));
  PutShortStr(b, 1, 5, "TOOLONGTEXT");  // cut to the field
  EXPECT_EQ(b, (Bytes{0xAA, 5, 'T', 'O', 'O', 'L', 'O', 0xAA}));
  PutShortStr(b, 1, 5, "\xDA\x03" "4");  // bytes kept as they are
  EXPECT_EQ(GetShortStr(b, 1, 5), "\xDA\x03" "4");

  Bytes stored{200, 'A', 'B', 'C', 'D', 'E', 'F'};  // length byte past the field
  EXPECT_EQ(GetShortStr(stored, 0, 4), "ABCD");
  stored[0] = 0;
  EXPECT_EQ(GetShortStr(stored, 0, 4), "");
}

TEST(BytesTest, FieldsOutsideTheRecordThrow) {
  Bytes b(4);
  EXPECT_THROW(GetI16(b, 3), std::out_of_range);
  EXPECT_THROW(PutI16(b, 4, 1), std::out_of_range);
  EXPECT_THROW(GetShortStr(b, 0, 4), std::out_of_range);
  EXPECT_THROW(PutShortStr(b, 1, 3, "x"), std::out_of_range);
}

TEST(BytesTest, Sat16Saturates) {
  struct Case {
    long long wide;
    int16_t stored;
  } cases[] = {{0, 0}, {32767, 32767}, {32768, 32767}, {100000, 32767}, {-32768, -32768},
               {-32769, -32768}, {-1000000, -32768}, {-5, -5}};
  for (const Case& c : cases) EXPECT_EQ(Sat16(c.wide), c.stored) << c.wide;
}

// ---- Layout tables, one per record type ----

template <typename R>
struct Layout {
  size_t size;
  struct Number {
    size_t offset;
    std::function<int16_t&(R&)> field;
  };
  struct Text {
    size_t offset;
    size_t capacity;
    std::function<std::string&(R&)> field;
  };
  struct Byte {
    size_t offset;
    std::function<uint8_t&(R&)> field;
  };
  std::vector<Number> numbers;
  std::vector<Text> texts;
  std::vector<Byte> bytes;
  void (*encode)(const R&, std::span<uint8_t>);
  void (*decode)(std::span<const uint8_t>, R&);
};

#define NUM(off, expr) {off, [=](R& r) -> int16_t& { return r.expr; }}
#define TXT(off, cap, expr) {off, cap, [=](R& r) -> std::string& { return r.expr; }}
#define BYT(off, expr) {off, [=](R& r) -> uint8_t& { return r.expr; }}

template <typename R, typename Sub>
void AddWeapon(Layout<R>& l, size_t base, Sub sub) {
  l.texts.push_back({base + 0, 25, [=](R& r) -> std::string& { return sub(r).name; }});
  l.texts.push_back({base + 26, 4, [=](R& r) -> std::string& { return sub(r).classUsage; }});
  l.numbers.push_back({base + 31, [=](R& r) -> int16_t& { return sub(r).special; }});
  l.numbers.push_back({base + 33, [=](R& r) -> int16_t& { return sub(r).location; }});
  l.numbers.push_back({base + 35, [=](R& r) -> int16_t& { return sub(r).damage; }});
  l.numbers.push_back({base + 37, [=](R& r) -> int16_t& { return sub(r).bonus; }});
  l.numbers.push_back({base + 39, [=](R& r) -> int16_t& { return sub(r).weight; }});
}

template <typename R, typename Sub>
void AddArmor(Layout<R>& l, size_t base, Sub sub) {
  l.texts.push_back({base + 0, 25, [=](R& r) -> std::string& { return sub(r).name; }});
  l.texts.push_back({base + 26, 4, [=](R& r) -> std::string& { return sub(r).classUsage; }});
  l.numbers.push_back({base + 31, [=](R& r) -> int16_t& { return sub(r).location; }});
  l.numbers.push_back({base + 33, [=](R& r) -> int16_t& { return sub(r).weight; }});
  l.numbers.push_back({base + 35, [=](R& r) -> int16_t& { return sub(r).modifier; }});
}

Layout<WeaponRecord> WeaponLayout() {
  Layout<WeaponRecord> l{kWeaponRecordSize, {}, {}, {}, EncodeWeapon, DecodeWeapon};
  AddWeapon(l, 0, [](WeaponRecord& r) -> WeaponRecord& { return r; });
  return l;
}

Layout<ArmorRecord> ArmorLayout() {
  Layout<ArmorRecord> l{kArmorRecordSize, {}, {}, {}, EncodeArmor, DecodeArmor};
  AddArmor(l, 0, [](ArmorRecord& r) -> ArmorRecord& { return r; });
  return l;
}

Layout<SpellSlot> SpellLayout() {
  using R = SpellSlot;
  return {kSpellSlotSize, {NUM(29, spellNumber)}, {TXT(0, 25, name), TXT(26, 2, code)}, {},
          EncodeSpell, DecodeSpell};
}

Layout<CharacterRecord> CharacterLayout() {
  using R = CharacterRecord;
  Layout<R> l{kCharacterRecordSize,
              {NUM(182, experience),   NUM(184, gold),           NUM(186, strength),
               NUM(188, intelligence), NUM(190, wisdom),         NUM(192, dexterity),
               NUM(194, constitution), NUM(196, armorClass),     NUM(198, hitPoints),
               NUM(200, maxHitPoints), NUM(202, jailDays),       NUM(204, equippedArmorWeight),
               NUM(206, equippedWeaponWeight), NUM(208, weaponDamage), NUM(210, missileDamage),
               NUM(212, missileBonus), NUM(214, armorModifier),  NUM(216, weaponBonus),
               NUM(218, turnsLeft),    NUM(220, location),       NUM(222, questState),
               NUM(224, spellPoints),  NUM(226, arrows),         NUM(228, bolts),
               NUM(230, stones),       NUM(232, maxSpellPoints), NUM(234, characterClass),
               NUM(236, race),         NUM(238, level),          NUM(240, weightLeft),
               NUM(242, questCounter), NUM(244, weightCapacity)},
              {TXT(0, 25, bbsAlias), TXT(26, 25, alias), TXT(52, 25, equippedWeapon),
               TXT(78, 25, equippedArmor), TXT(104, 25, equippedMissile), TXT(130, 25, condition),
               TXT(156, 25, specialItem), TXT(246, 15, alignment)},
              {},
              EncodeCharacter,
              DecodeCharacter};
  for (int k = 1; k <= 8; ++k)
    AddWeapon(l, 262 + 41 * static_cast<size_t>(k - 1), [k](R& r) -> WeaponRecord& { return r.weapons[k]; });
  for (int k = 1; k <= 22; ++k) {
    size_t base = 590 + 31 * static_cast<size_t>(k - 1);
    l.texts.push_back({base, 25, [k](R& r) -> std::string& { return r.spells[k].name; }});
    l.texts.push_back({base + 26, 2, [k](R& r) -> std::string& { return r.spells[k].code; }});
    l.numbers.push_back({base + 29, [k](R& r) -> int16_t& { return r.spells[k].spellNumber; }});
  }
  for (int k = 1; k <= 3; ++k)
    AddArmor(l, 1272 + 37 * static_cast<size_t>(k - 1), [k](R& r) -> ArmorRecord& { return r.armors[k]; });
  return l;
}

Layout<RoomRecord> RoomLayout() {
  using R = RoomRecord;
  Layout<R> l{kRoomRecordSize, {}, {TXT(12, 78, description), TXT(91, 25, terrain)}, {},
              EncodeRoom, DecodeRoom};
  for (size_t k = 0; k < 6; ++k) {
    l.bytes.push_back(BYT(k, exitOpen[k]));
    l.bytes.push_back(BYT(6 + k, secretExit[k]));
    l.numbers.push_back(NUM(117 + 2 * k, exits[k]));
  }
  return l;
}

Layout<ExtendedRecord> ExtendedLayout() {
  using R = ExtendedRecord;
  return {kExtendedRecordSize,
          {NUM(0, room)},
          {TXT(2, 78, lines[0]), TXT(81, 78, lines[1]), TXT(160, 78, lines[2]), TXT(239, 78, lines[3])},
          {},
          EncodeExtended,
          DecodeExtended};
}

Layout<MonsterRecord> MonsterLayout() {
  using R = MonsterRecord;
  return {kMonsterRecordSize,
          {NUM(104, weaponSpecial), NUM(106, experience), NUM(108, npcNumber), NUM(110, armorWeight),
           NUM(112, weaponWeight), NUM(114, armorClass), NUM(116, gold), NUM(118, hitPoints),
           NUM(120, maxHitPoints), NUM(122, weaponDamage), NUM(124, weaponBonus),
           NUM(126, armorModifier), NUM(128, location)},
          {TXT(0, 25, reserved), TXT(26, 25, name), TXT(52, 25, weaponName), TXT(78, 25, armorName),
           TXT(130, 25, restriction), TXT(156, 15, alignment), TXT(172, 4, weaponClassUsage),
           TXT(177, 4, armorClassUsage)},
          {BYT(182, reservedByte)},
          EncodeMonster,
          DecodeMonster};
}

Layout<NpcRecord> NpcLayout() {
  using R = NpcRecord;
  Layout<R> l{kNpcRecordSize, {}, {}, {}, EncodeNpc, DecodeNpc};
  for (size_t k = 0; k < 15; ++k) {
    l.texts.push_back(TXT(26 * k, 25, keywords[k]));
    l.texts.push_back(TXT(390 + 13 * k, 12, keywordFiles[k]));
  }
  return l;
}

Layout<TrapRecord> TrapLayout() {
  using R = TrapRecord;
  return {kTrapRecordSize, {NUM(26, damage), NUM(28, room), NUM(30, chance)}, {TXT(0, 25, name)}, {},
          EncodeTrap, DecodeTrap};
}

Layout<MessageRecord> MessageLayout() {
  using R = MessageRecord;
  return {kMessageRecordSize,
          {},
          {TXT(0, 78, lines[0]), TXT(79, 78, lines[1]), TXT(158, 78, lines[2]), TXT(237, 78, lines[3]),
           TXT(316, 30, title), TXT(347, 25, author)},
          {},
          EncodeMessage,
          DecodeMessage};
}

int16_t I16At(const Bytes& b, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8)));
}

// A record whose every field holds a value no other field holds.
template <typename R>
R DistinctRecord(const Layout<R>& l) {
  R r{};
  int i = 0;
  for (const auto& n : l.numbers) {
    ++i;
    n.field(r) = static_cast<int16_t>(i % 2 ? 1000 + 37 * i : -(500 + 41 * i));
  }
  for (const auto& t : l.texts) {
    ++i;
    std::string text = std::to_string(i) + "\xDB" "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz"
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Full fields and shorter ones, so both the cut and the padding show.
    text.resize(std::min(t.capacity, i % 3 ? t.capacity : static_cast<size_t>(i % 5 + 1)));
    t.field(r) = text;
  }
  for (const auto& b : l.bytes) b.field(r) = static_cast<uint8_t>(++i);
  return r;
}

template <typename R>
void CheckLayout(const Layout<R>& l, const char* what) {
  SCOPED_TRACE(what);
  // The tables cover every byte of the record exactly once.
  std::vector<int> cover(l.size, 0);
  for (const auto& n : l.numbers) cover.at(n.offset)++, cover.at(n.offset + 1)++;
  for (const auto& t : l.texts)
    for (size_t i = 0; i <= t.capacity; ++i) cover.at(t.offset + i)++;
  for (const auto& b : l.bytes) cover.at(b.offset)++;
  for (size_t i = 0; i < l.size; ++i) ASSERT_EQ(cover[i], 1) << "byte " << i;

  R record = DistinctRecord(l);
  Bytes bytes(l.size, 0xAA);  // stale bytes that the write must clear
  l.encode(record, bytes);
  for (const auto& n : l.numbers) EXPECT_EQ(I16At(bytes, n.offset), n.field(record)) << "number at " << n.offset;
  for (const auto& t : l.texts) {
    const std::string& text = t.field(record);
    ASSERT_EQ(bytes[t.offset], text.size()) << "length byte at " << t.offset;
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(t.offset) + 1,
                          bytes.begin() + static_cast<long>(t.offset + 1 + text.size())),
              text)
        << "text at " << t.offset;
    for (size_t i = text.size() + 1; i <= t.capacity; ++i)
      EXPECT_EQ(bytes[t.offset + i], 0) << "past the length at " << t.offset + i;
  }
  for (const auto& b : l.bytes) EXPECT_EQ(bytes[b.offset], b.field(record)) << "byte at " << b.offset;

  R back{};
  l.decode(bytes, back);
  EXPECT_TRUE(back == record);

  // A length byte larger than its field reads as the full field.
  for (const auto& t : l.texts) {
    Bytes damaged = bytes;
    damaged[t.offset] = 0xFF;
    for (size_t i = 1; i <= t.capacity; ++i) damaged[t.offset + i] = 'Z';
    R r{};
    l.decode(damaged, r);
    EXPECT_EQ(t.field(r), std::string(t.capacity, 'Z')) << "text at " << t.offset;
  }
}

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
}

TEST(RecordLayoutTest, TextLongerThanItsFieldIsCut) {
  WeaponRecord w;
  w.name = std::string(40, 'N');
  w.classUsage = "FTMCX";
  Bytes b(kWeaponRecordSize);
  EncodeWeapon(w, b);
  WeaponRecord back;
  DecodeWeapon(b, back);
  EXPECT_EQ(back.name, std::string(25, 'N'));
  EXPECT_EQ(back.classUsage, "FTMC");
  EXPECT_EQ(b[31], 0);  // the cut text does not run into the next field
}

// ---- Whole files ----

class FileRoundTripTest : public ::testing::Test {
 protected:

  // `count` records of arbitrary bytes in every field, with valid lengths and
  // zeroes past them (the bytes past a length are not part of the format).
  template <typename R>
  Bytes RandomFile(const Layout<R>& l, size_t count) {
    Bytes file(l.size * count);
    for (size_t r = 0; r < count; ++r) {
      uint8_t* rec = file.data() + r * l.size;
      for (size_t i = 0; i < l.size; ++i) rec[i] = static_cast<uint8_t>(random_());
      for (const auto& t : l.texts) {
        size_t length = random_() % (t.capacity + 1);
        rec[t.offset] = static_cast<uint8_t>(length);
        for (size_t i = length + 1; i <= t.capacity; ++i) rec[t.offset + i] = 0;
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
    Bytes bytes = RandomFile(layout, static_cast<size_t>(Table::size()));
    Write(file, bytes);
    Table table;
    load(table);
    save(table);
    EXPECT_EQ(Read(file), bytes);
  }

  std::mt19937 random_{20261222};
  harness::InScratchDir scratch_;
};

TEST_F(FileRoundTripTest, WholeTablesLoadAndSaveByteForByte) {
  ExpectTableRoundTrip(MonsterLayout(), "monsters.dat", LoadMonsters, SaveMonsters);
  ExpectTableRoundTrip(NpcLayout(), "NPCS.DAT", LoadNpcs, SaveNpcs);
  ExpectTableRoundTrip(WeaponLayout(), "weapons.dat", LoadWeapons, SaveWeapons);
  ExpectTableRoundTrip(ArmorLayout(), "allarmor.dat", LoadArmors, SaveArmors);
  ExpectTableRoundTrip(MessageLayout(), "MSGS.DAT", LoadMessages, SaveMessages);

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
  EXPECT_EQ(RoomCount(), 60);
}

TEST_F(FileRoundTripTest, SavedTablesHoldExactlyTheirRecordsEvenIfTheFileHadMore) {
  Bytes monsters = RandomFile(MonsterLayout(), kMonsterSlots + 3);
  Write("monsters.dat", monsters);
  MonsterTable m;
  LoadMonsters(m);
  SaveMonsters(m);
  Bytes saved = Read("monsters.dat");
  ASSERT_EQ(saved.size(), kMonsterRecordSize * kMonsterSlots);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), monsters.begin()));
}

// ---- Values derived from a character ----

TEST(DerivedValuesTest, StrengthBonus) {
  struct Case {
    int strength, bonus;
  } cases[] = {{-5, 0}, {0, 0}, {12, 0}, {13, 1}, {14, 1}, {15, 2}, {16, 2}, {17, 3}, {18, 4},
               {19, 4}, {20, 5}, {24, 5}, {25, 6}, {29, 6}, {50, 6}, {51, 0}, {32767, 0}};
  for (const Case& c : cases) EXPECT_EQ(StrengthBonusFor(c.strength), c.bonus) << c.strength;
}

TEST(DerivedValuesTest, ArmorClassFromModifierAndDexterity) {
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
    ArmorClassFor(ch);
    EXPECT_EQ(ch.armorClass, c.armorClass) << c.modifier << " / " << c.dexterity;
  }
}

TEST(DerivedValuesTest, WeightCapacityAndWeightLeft) {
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
    WeightCapacityFor(ch);
    EXPECT_EQ(ch.weightCapacity, c.capacity) << c.level << " " << c.strength << " " << c.constitution;
    EXPECT_EQ(ch.weightLeft, c.capacity);  // nothing carried
  }

  CharacterRecord ch;
  ch.level = 1;
  ch.strength = 14;
  ch.constitution = 9;
  ch.weapons[1] = {"LONG SWORD", "F", 0, 0, 8, 1, 5};
  ch.weapons[8] = {"DAGGER", "FTMC", 0, 0, 4, 0, 2};
  ch.armors[3] = {"CHAIN MAIL", "F", 0, 12, 4};
  WeightCapacityFor(ch);
  EXPECT_EQ(ch.weightLeft, 26 - 5 - 2 - 12);

  ch.weightCapacity = -32000;
  ch.armors[1].weight = 30000;
  RecomputeWeightLeft(ch);
  EXPECT_EQ(ch.weightLeft, -32768);  // stored saturated, never wrapped
}

TEST(DerivedValuesTest, BlankCharacterHasLevelOneAndNothingElse) {
  CharacterRecord blank = BlankCharacter();
  Bytes b(kCharacterRecordSize, 0xAA);
  EncodeCharacter(blank, b);
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], i == 238 ? 1 : 0) << "byte " << i;
}

}  // namespace
