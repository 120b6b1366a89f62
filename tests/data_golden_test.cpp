// Golden records: one record of every type, its bytes written here offset by
// offset from the file formats as the game documents them (not from the
// layout tables the codecs read), decoded and encoded through the codecs.
// A field moved, resized or swapped in a layout table shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record's bytes, set field by field at their documented offsets; every
// byte not set is 0, as the codecs write past a text's length.
class Golden {
 public:
  // Starts from zeroes, so a test sets just the bytes that carry data, and the size has to be
  // given as a plain number from the format.
  explicit Golden(size_t size) : bytes_(size, 0) {}
  // A 16-bit signed little-endian integer.
  Golden& Int(size_t at, int16_t value) {
    // Converting to unsigned first gives the two's complement bits and makes the shift plain: -259
    // becomes 0xFEFD, stored as FD and then FE. The checked access throws if an offset lies
    // outside the record.
    const auto u = static_cast<uint16_t>(value);
    bytes_.at(at) = static_cast<uint8_t>(u & 0xFF);
    bytes_.at(at + 1) = static_cast<uint8_t>(u >> 8);
    return *this;
  }
  // ShortStr[capacity]: the length byte, then the characters.
  Golden& Text(size_t at, size_t capacity, const std::string& text) {
    // Guards the test data itself: a text longer than its field would run into the next one and
    // make the golden bytes wrong.
    EXPECT_LE(text.size(), capacity) << "golden text at " << at;
    bytes_.at(at) = static_cast<uint8_t>(text.size());
    // The characters start one byte after the offset, which belongs to the length, so a field of
    // capacity 25 takes 26 bytes.
    for (size_t i = 0; i < text.size(); ++i) bytes_.at(at + 1 + i) = static_cast<uint8_t>(text[i]);
    return *this;
  }
  Golden& Byte(size_t at, uint8_t value) {
    bytes_.at(at) = value;
    return *this;
  }
  // A reference into this object, so it must not be kept longer than the Golden it came from.
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The first offset where two records differ, for a message that names it.
std::string FirstDifference(const Bytes& got, const Bytes& want) {
  // Different sizes are reported first, which also keeps the loop below within both vectors.
  if (got.size() != want.size()) return "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i])
      return "byte " + std::to_string(i) + " is " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
  }
  // The empty text means equal, which is what CheckGolden compares with.
  return "";
}

// Decoding the golden bytes gives `expected`; encoding `expected` over stale
// bytes gives the golden bytes back.
template <typename R>
void CheckGolden(const Golden& golden, const R& expected, void (*decode)(std::span<const uint8_t>, R&),
                 void (*encode)(const R&, std::span<uint8_t>)) {
  // The two directions are tested apart: decoding starts from the hand-written bytes and encoding
  // from the hand-written record. A round trip alone would not notice two fields swapped in both
  // directions.
  R decoded{};
  decode(golden.bytes(), decoded);
  EXPECT_TRUE(decoded == expected);
  // Filled with 0xAA so that a byte the encoder fails to write, such as the padding after a short
  // text, differs from the golden zero.
  Bytes encoded(golden.bytes().size(), 0xAA);
  encode(expected, encoded);
  EXPECT_EQ(FirstDifference(encoded, golden.bytes()), "");
}

// Each number of a record holds its own offset, each text its field's name,
// so a field read from another field's place shows by its value.
void GoldenWeapon(Golden& g, size_t at, const std::string& tag) {
  // The name takes bytes 0 to 25, the class usage 26 to 30, and five numbers follow from 31 to 40,
  // which makes 41 bytes. The tag's first two characters fill up the four-character class usage:
  // BROADSWORD gives FTBR.
  g.Text(at + 0, 25, "W" + tag).Text(at + 26, 4, "FT" + tag.substr(0, 2))
      .Int(at + 31, static_cast<int16_t>(at + 31))
      .Int(at + 33, static_cast<int16_t>(at + 33))
      .Int(at + 35, static_cast<int16_t>(at + 35))
      .Int(at + 37, static_cast<int16_t>(at + 37))
      .Int(at + 39, static_cast<int16_t>(at + 39));
}
// The counterpart of GoldenWeapon, written field by name. Both must be given the same offset and
// tag, since the numbers depend on where the record starts: the bonus of a weapon at 262 is 299.
WeaponRecord ExpectedWeapon(size_t at, const std::string& tag) {
  WeaponRecord w;
  w.name = "W" + tag;
  w.classUsage = "FT" + tag.substr(0, 2);
  w.special = static_cast<int16_t>(at + 31);
  w.location = static_cast<int16_t>(at + 33);
  w.damage = static_cast<int16_t>(at + 35);
  w.bonus = static_cast<int16_t>(at + 37);
  w.weight = static_cast<int16_t>(at + 39);
  return w;
}

// Like the weapon but with three numbers, so it ends at byte 36. The prefixes A and MC keep an
// armor from comparing equal to a weapon built with the same tag.
void GoldenArmor(Golden& g, size_t at, const std::string& tag) {
  g.Text(at + 0, 25, "A" + tag).Text(at + 26, 4, "MC" + tag.substr(0, 2))
      .Int(at + 31, static_cast<int16_t>(at + 31))
      .Int(at + 33, static_cast<int16_t>(at + 33))
      .Int(at + 35, static_cast<int16_t>(at + 35));
}
ArmorRecord ExpectedArmor(size_t at, const std::string& tag) {
  ArmorRecord a;
  a.name = "A" + tag;
  a.classUsage = "MC" + tag.substr(0, 2);
  a.location = static_cast<int16_t>(at + 31);
  a.weight = static_cast<int16_t>(at + 33);
  a.modifier = static_cast<int16_t>(at + 35);
  return a;
}

// The code is the first two characters of the tag, so A1 SLEEP has the code A1, and the number
// follows at 26 + 3 = 29.
void GoldenSpell(Golden& g, size_t at, const std::string& tag) {
  g.Text(at + 0, 25, "S" + tag).Text(at + 26, 2, tag.substr(0, 2)).Int(at + 29, static_cast<int16_t>(at + 29));
}
SpellSlot ExpectedSpell(size_t at, const std::string& tag) {
  SpellSlot s;
  s.name = "S" + tag;
  s.code = tag.substr(0, 2);
  s.spellNumber = static_cast<int16_t>(at + 29);
  return s;
}

TEST(GoldenRecords, ItemsAndSpells) {
  // The sizes are plain numbers rather than the library's constants, so a wrong constant cannot
  // agree with itself.
  Golden weapon(41), armor(37), spell(31);
  GoldenWeapon(weapon, 0, "BROADSWORD");
  GoldenArmor(armor, 0, "CHAINMAIL");
  GoldenSpell(spell, 0, "A1 SLEEP");
  CheckGolden(weapon, ExpectedWeapon(0, "BROADSWORD"), DecodeWeapon, EncodeWeapon);
  CheckGolden(armor, ExpectedArmor(0, "CHAINMAIL"), DecodeArmor, EncodeArmor);
  CheckGolden(spell, ExpectedSpell(0, "A1 SLEEP"), DecodeSpell, EncodeSpell);
}

TEST(GoldenRecords, Character) {
  // The parts add up to this size: 7 texts of 26 bytes, 32 numbers, a 16-byte alignment, 8 weapons
  // of 41, 22 spells of 31 and 3 armors of 37, which is 182 + 64 + 16 + 328 + 682 + 111 = 1383.
  Golden g(1383);
  const char* texts[] = {"BBSALIAS", "ALIAS", "EQUIPPEDWEAPON", "EQUIPPEDARMOR", "EQUIPPEDMISSILE", "CONDITION",
                         "SPECIALITEM"};
  for (size_t i = 0; i < 7; ++i) g.Text(26 * i, 25, texts[i]);
  // Thirty-two numbers in a row from 182 to 244, each holding its own offset, so swapping two of
  // them in the layout changes both values.
  for (size_t at = 182; at <= 244; at += 2) g.Int(at, static_cast<int16_t>(at));
  g.Text(246, 15, "LAWFUL NEUTRAL");
  // Eight weapons from 262 end at 590, where the spells begin; the slot number leads the tag, so a
  // shifted slot shows in the name too.
  for (size_t k = 1; k <= 8; ++k) GoldenWeapon(g, 262 + 41 * (k - 1), std::to_string(k) + "WEAPON");
  // Adding 10 gives each tag two digits, 11 to 32, so the two-character codes differ between all
  // 22 slots. The last spell ends at 1272, where the armors start.
  for (size_t k = 1; k <= 22; ++k) GoldenSpell(g, 590 + 31 * (k - 1), std::to_string(k + 10) + "SPELL");
  for (size_t k = 1; k <= 3; ++k) GoldenArmor(g, 1272 + 37 * (k - 1), std::to_string(k) + "ARMOR");

  CharacterRecord c;
  c.bbsAlias = "BBSALIAS";
  c.alias = "ALIAS";
  c.equippedWeapon = "EQUIPPEDWEAPON";
  c.equippedArmor = "EQUIPPEDARMOR";
  c.equippedMissile = "EQUIPPEDMISSILE";
  c.condition = "CONDITION";
  c.specialItem = "SPECIALITEM";
  // From here the values are the offsets used above, written out so that each name is tied to one
  // place in the record.
  c.experience = 182;
  c.gold = 184;
  c.strength = 186;
  c.intelligence = 188;
  c.wisdom = 190;
  c.dexterity = 192;
  c.constitution = 194;
  c.armorClass = 196;
  c.hitPoints = 198;
  c.maxHitPoints = 200;
  c.jailDays = 202;
  c.equippedArmorWeight = 204;
  c.equippedWeaponWeight = 206;
  c.weaponDamage = 208;
  c.missileDamage = 210;
  c.missileBonus = 212;
  c.armorModifier = 214;
  c.weaponBonus = 216;
  c.turnsLeft = 218;
  c.location = 220;
  c.questState = 222;
  c.spellPoints = 224;
  c.arrows = 226;
  c.bolts = 228;
  c.stones = 230;
  c.maxSpellPoints = 232;
  c.characterClass = 234;
  c.race = 236;
  c.level = 238;
  c.weightLeft = 240;
  c.questCounter = 242;
  c.weightCapacity = 244;
  c.alignment = "LAWFUL NEUTRAL";
  // The tables count from 1, as the loops that set the bytes do, so slot k of both sides uses the
  // same offset.
  for (int k = 1; k <= 8; ++k) c.weapons[k] = ExpectedWeapon(262 + 41 * (k - 1), std::to_string(k) + "WEAPON");
  for (int k = 1; k <= 22; ++k) c.spells[k] = ExpectedSpell(590 + 31 * (k - 1), std::to_string(k + 10) + "SPELL");
  for (int k = 1; k <= 3; ++k) c.armors[k] = ExpectedArmor(1272 + 37 * (k - 1), std::to_string(k) + "ARMOR");
  CheckGolden(g, c, DecodeCharacter, EncodeCharacter);
}

TEST(GoldenRecords, RoomAndExtendedDescription) {
  // Directions North, South, East, West, Up, Down in each of the three
  // per-direction fields.
  Golden room(129);
  // The two patterns differ from each other and neither reads the same backwards, so swapped
  // fields or a reversed order of directions would show.
  const uint8_t open[6] = {1, 0, 1, 1, 0, 1}, secret[6] = {0, 0, 1, 0, 0, 1};
  for (size_t d = 0; d < 6; ++d) room.Byte(d, open[d]).Byte(6 + d, secret[d]);
  // The two texts fill bytes 12 to 90 and 91 to 116, and the six exits take the last twelve bytes,
  // 117 to 128.
  room.Text(12, 78, "A DESCRIPTION").Text(91, 25, "SHORE");
  for (size_t d = 0; d < 6; ++d) room.Int(117 + 2 * d, static_cast<int16_t>(1001 + d));
  RoomRecord r;
  r.exitOpen = {1, 0, 1, 1, 0, 1};
  r.secretExit = {0, 0, 1, 0, 0, 1};
  r.description = "A DESCRIPTION";
  r.terrain = "SHORE";
  r.exits = {1001, 1002, 1003, 1004, 1005, 1006};
  CheckGolden(room, r, DecodeRoom, EncodeRoom);

  // A two-byte room number and four texts of 79 bytes: 2 + 316 = 318.
  Golden extended(318);
  extended.Int(0, 2730).Text(2, 78, "LINE ONE").Text(81, 78, "LINE TWO").Text(160, 78, "LINE THREE").Text(239, 78, "LINE FOUR");
  ExtendedRecord e;
  e.room = 2730;
  e.lines = {"LINE ONE", "LINE TWO", "LINE THREE", "LINE FOUR"};
  CheckGolden(extended, e, DecodeExtended, EncodeExtended);
}

TEST(GoldenRecords, MonsterAndNpc) {
  // Four texts of 26 bytes reach 104, thirteen numbers reach 130, the texts that follow end at
  // 181, and one single byte closes the record at 182.
  Golden g(183);
  g.Text(0, 25, "RESERVED").Text(26, 25, "NAME").Text(52, 25, "WEAPONNAME").Text(78, 25, "ARMORNAME");
  for (size_t at = 104; at <= 128; at += 2) g.Int(at, static_cast<int16_t>(at));
  g.Text(130, 25, "RESTRICTION").Text(156, 15, "PRIME EVIL").Text(172, 4, "FTMC").Text(177, 4, "TC").Byte(182, 0x5A);
  MonsterRecord m;
  m.reserved = "RESERVED";
  m.name = "NAME";
  m.weaponName = "WEAPONNAME";
  m.armorName = "ARMORNAME";
  m.weaponSpecial = 104;
  m.experience = 106;
  m.npcNumber = 108;
  m.armorWeight = 110;
  m.weaponWeight = 112;
  m.armorClass = 114;
  m.gold = 116;
  m.hitPoints = 118;
  m.maxHitPoints = 120;
  m.weaponDamage = 122;
  m.weaponBonus = 124;
  m.armorModifier = 126;
  m.location = 128;
  m.restriction = "RESTRICTION";
  m.alignment = "PRIME EVIL";
  m.weaponClassUsage = "FTMC";
  m.armorClassUsage = "TC";
  // The only single-byte value of this record; reading it as a 16-bit number would run past the
  // end.
  m.reservedByte = 0x5A;
  CheckGolden(g, m, DecodeMonster, EncodeMonster);

  // All 15 keywords come first, 390 bytes, then all 15 file names of 13 bytes each; they are not
  // stored in pairs.
  Golden npc(585);
  NpcRecord n;
  for (size_t k = 1; k <= 15; ++k) {
    // From number 10 on the file name has 12 characters and fills its field completely, as
    // ANSWER15.TXT does.
    const std::string keyword = "KEYWORD" + std::to_string(k), file = "ANSWER" + std::to_string(k) + ".TXT";
    npc.Text((k - 1) * 26, 25, keyword).Text(390 + (k - 1) * 13, 12, file);
    // These arrays count from 0, unlike the slots of a character, hence the k - 1.
    n.keywords[k - 1] = keyword;
    n.keywordFiles[k - 1] = file;
  }
  CheckGolden(npc, n, DecodeNpc, EncodeNpc);
}

TEST(GoldenRecords, TrapMessageAndMonsterOption) {
  // A 26-byte name and three numbers, 32 bytes in all.
  Golden trap(32);
  trap.Text(0, 25, "PIT OF SPIKES").Int(26, 12).Int(28, 2731).Int(30, 45);
  TrapRecord t;
  t.name = "PIT OF SPIKES";
  t.damage = 12;
  t.room = 2731;
  t.chance = 45;
  CheckGolden(trap, t, DecodeTrap, EncodeTrap);

  // Four lines of 79 bytes end at 316, the title takes 31 more and the author 26, which gives 373.
  Golden message(373);
  message.Text(0, 78, "FIRST").Text(79, 78, "SECOND").Text(158, 78, "THIRD").Text(237, 78, "FOURTH");
  message.Text(316, 30, "A TITLE").Text(347, 25, "AN AUTHOR");
  MessageRecord post;
  post.lines = {"FIRST", "SECOND", "THIRD", "FOURTH"};
  post.title = "A TITLE";
  post.author = "AN AUTHOR";
  CheckGolden(message, post, DecodeMessage, EncodeMessage);

  Golden option(2);
  option.Int(0, -259);  // 0xFEFD: both bytes differ
  // This record is a bare number, so its type has to be exactly int16_t for the template to match
  // the codec.
  CheckGolden(option, int16_t{-259}, DecodeOption, EncodeOption);
}

}  // namespace
