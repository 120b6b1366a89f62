// users.dat: the 25 player slots, and the values derived from a character.
#include "data/character.h"

#include <array>
#include <stdexcept>

#include "data/bytes.h"
#include "data/record_files.h"
#include "door/files.h"

namespace {

void CheckSlot(int slot) {
  if (slot < 1 || slot > kPlayerSlots) throw std::out_of_range("player slot outside 1..25");
}

// Offsets of the character record's fields.
constexpr size_t kTexts[] = {0, 26, 52, 78, 104, 130, 156};
constexpr size_t kFirstNumber = 182;
constexpr size_t kNumberCount = 32;  // 182 .. 244
constexpr size_t kAlignment = 246;
constexpr size_t kWeapons = 262;
constexpr size_t kSpells = 590;
constexpr size_t kArmors = 1272;

template <typename C>
auto TextFields(C& c) {
  return std::array{&c.bbsAlias, &c.alias, &c.equippedWeapon, &c.equippedArmor,
                    &c.equippedMissile, &c.condition, &c.specialItem};
}

// The numbers from offset 182 on, two bytes each, in file order.
template <typename C>
auto NumberFields(C& c) {
  auto fields = std::array{&c.experience,   &c.gold,           &c.strength,
                           &c.intelligence, &c.wisdom,         &c.dexterity,
                           &c.constitution, &c.armorClass,     &c.hitPoints,
                           &c.maxHitPoints, &c.jailDays,       &c.equippedArmorWeight,
                           &c.equippedWeaponWeight, &c.weaponDamage, &c.missileDamage,
                           &c.missileBonus, &c.armorModifier,  &c.weaponBonus,
                           &c.turnsLeft,    &c.location,       &c.questState,
                           &c.spellPoints,  &c.arrows,         &c.bolts,
                           &c.stones,       &c.maxSpellPoints, &c.characterClass,
                           &c.race,         &c.level,          &c.weightLeft,
                           &c.questCounter, &c.weightCapacity};
  static_assert(fields.size() == kNumberCount);
  return fields;
}

}  // namespace

void DecodeWeapon(std::span<const uint8_t> bytes, WeaponRecord& out) {
  out.name = GetShortStr(bytes, 0, 25);
  out.classUsage = GetShortStr(bytes, 26, 4);
  out.special = GetI16(bytes, 31);
  out.location = GetI16(bytes, 33);
  out.damage = GetI16(bytes, 35);
  out.bonus = GetI16(bytes, 37);
  out.weight = GetI16(bytes, 39);
}

void EncodeWeapon(const WeaponRecord& in, std::span<uint8_t> bytes) {
  PutShortStr(bytes, 0, 25, in.name);
  PutShortStr(bytes, 26, 4, in.classUsage);
  PutI16(bytes, 31, in.special);
  PutI16(bytes, 33, in.location);
  PutI16(bytes, 35, in.damage);
  PutI16(bytes, 37, in.bonus);
  PutI16(bytes, 39, in.weight);
}

void DecodeArmor(std::span<const uint8_t> bytes, ArmorRecord& out) {
  out.name = GetShortStr(bytes, 0, 25);
  out.classUsage = GetShortStr(bytes, 26, 4);
  out.location = GetI16(bytes, 31);
  out.weight = GetI16(bytes, 33);
  out.modifier = GetI16(bytes, 35);
}

void EncodeArmor(const ArmorRecord& in, std::span<uint8_t> bytes) {
  PutShortStr(bytes, 0, 25, in.name);
  PutShortStr(bytes, 26, 4, in.classUsage);
  PutI16(bytes, 31, in.location);
  PutI16(bytes, 33, in.weight);
  PutI16(bytes, 35, in.modifier);
}

void DecodeSpell(std::span<const uint8_t> bytes, SpellSlot& out) {
  out.name = GetShortStr(bytes, 0, 25);
  out.code = GetShortStr(bytes, 26, 2);
  out.spellNumber = GetI16(bytes, 29);
}

void EncodeSpell(const SpellSlot& in, std::span<uint8_t> bytes) {
  PutShortStr(bytes, 0, 25, in.name);
  PutShortStr(bytes, 26, 2, in.code);
  PutI16(bytes, 29, in.spellNumber);
}

void DecodeCharacter(std::span<const uint8_t> bytes, CharacterRecord& out) {
  if (bytes.size() < kCharacterRecordSize) throw std::out_of_range("character record too small");
  auto texts = TextFields(out);
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = GetShortStr(bytes, kTexts[i], 25);
  auto numbers = NumberFields(out);
  for (size_t i = 0; i < numbers.size(); ++i) *numbers[i] = GetI16(bytes, kFirstNumber + 2 * i);
  out.alignment = GetShortStr(bytes, kAlignment, 15);
  for (int k = 1; k <= 8; ++k)
    DecodeWeapon(bytes.subspan(kWeapons + kWeaponRecordSize * static_cast<size_t>(k - 1), kWeaponRecordSize),
                 out.weapons[k]);
  for (int k = 1; k <= 22; ++k)
    DecodeSpell(bytes.subspan(kSpells + kSpellSlotSize * static_cast<size_t>(k - 1), kSpellSlotSize),
                out.spells[k]);
  for (int k = 1; k <= 3; ++k)
    DecodeArmor(bytes.subspan(kArmors + kArmorRecordSize * static_cast<size_t>(k - 1), kArmorRecordSize),
                out.armors[k]);
}

void EncodeCharacter(const CharacterRecord& in, std::span<uint8_t> bytes) {
  if (bytes.size() < kCharacterRecordSize) throw std::out_of_range("character record too small");
  auto texts = TextFields(in);
  for (size_t i = 0; i < texts.size(); ++i) PutShortStr(bytes, kTexts[i], 25, *texts[i]);
  auto numbers = NumberFields(in);
  for (size_t i = 0; i < numbers.size(); ++i) PutI16(bytes, kFirstNumber + 2 * i, *numbers[i]);
  PutShortStr(bytes, kAlignment, 15, in.alignment);
  for (int k = 1; k <= 8; ++k)
    EncodeWeapon(in.weapons[k],
                 bytes.subspan(kWeapons + kWeaponRecordSize * static_cast<size_t>(k - 1), kWeaponRecordSize));
  for (int k = 1; k <= 22; ++k)
    EncodeSpell(in.spells[k],
                bytes.subspan(kSpells + kSpellSlotSize * static_cast<size_t>(k - 1), kSpellSlotSize));
  for (int k = 1; k <= 3; ++k)
    EncodeArmor(in.armors[k],
                bytes.subspan(kArmors + kArmorRecordSize * static_cast<size_t>(k - 1), kArmorRecordSize));
}

CharacterRecord BlankCharacter() {
  CharacterRecord c;
  c.level = 1;
  return c;
}

void ReadCharacterSlot(int slot, CharacterRecord& out) {
  CheckSlot(slot);
  ReadRecordAt(kUsersFile, kCharacterRecordSize, slot, out, DecodeCharacter);
}

void WriteCharacterSlot(int slot, const CharacterRecord& in) {
  CheckSlot(slot);
  WriteRecordAt(kUsersFile, kCharacterRecordSize, slot, in, EncodeCharacter);
}

void SaveCharacter(const CharacterRecord& character, int currentSlot) {
  WriteCharacterSlot(currentSlot, character);
}

void EraseAllUsers() {
  // The file is opened for update, so it must exist; the 25 blank records go
  // over its start and whatever follows them stays.
  BlankRecordsOver(kUsersFile, kCharacterRecordSize, kPlayerSlots, BlankCharacter(), EncodeCharacter);
}

int StrengthBonusFor(int strength) {
  if (strength >= 13 && strength <= 14) return 1;
  if (strength >= 15 && strength <= 16) return 2;
  if (strength == 17) return 3;
  if (strength >= 18 && strength <= 19) return 4;
  if (strength >= 20 && strength <= 24) return 5;
  if (strength >= 25 && strength <= 50) return 6;
  return 0;
}

void ArmorClassFor(CharacterRecord& c) {
  int m = c.armorModifier;
  int base = (m >= 0 && m <= 12) ? 10 - m : 10;
  int dex = c.dexterity;
  int adjust = 0;
  if (dex >= 3 && dex <= 5) adjust = 1;
  else if (dex >= 13 && dex <= 15) adjust = -1;
  else if (dex >= 16 && dex <= 17) adjust = -2;
  else if (dex >= 18 && dex <= 20) adjust = -3;
  else if (dex >= 21 && dex <= 24) adjust = -4;
  else if (dex == 25) adjust = -5;
  c.armorClass = Sat16(base + adjust);
}

int CapacityBonusFor(int value) {
  // Values below the table count as its lowest row, values above it (strength
  // raised by a spell) as its highest.
  if (value <= 6) return -1;
  if (value <= 12) return 0;
  if (value <= 15) return 1;
  if (value <= 17) return 2;
  if (value <= 20) return 3;
  if (value <= 24) return 4;
  return 5;
}

void WeightCapacityFor(CharacterRecord& c) {
  long long capacity = static_cast<long long>(c.level) * 2 + 23 + CapacityBonusFor(c.strength) +
                       CapacityBonusFor(c.constitution);
  c.weightCapacity = Sat16(capacity);
  RecomputeWeightLeft(c);
}

void RecomputeWeightLeft(CharacterRecord& c) {
  long long left = c.weightCapacity;
  for (const WeaponRecord& w : c.weapons) left -= w.weight;
  for (const ArmorRecord& a : c.armors) left -= a.weight;
  c.weightLeft = Sat16(left);
}
