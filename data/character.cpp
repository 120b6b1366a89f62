// users.dat: the 25 player slots, and the values derived from a character.
#include "data/character.h"

#include <stdexcept>

#include "data/bytes.h"
#include "data/layouts.h"
#include "data/record_files.h"
#include "door/session/files.h"

namespace {

// Moves characters between users.dat and memory, and works out the numbers that follow from a
// character's attributes and gear. Single-slot reads and writes pass the range check here, then go
// through the shared record helpers with the codecs below, which are driven by the layout tables.
// Derived values do not follow a change by themselves: after level, attributes, armor or carried
// items change, the matching function must be called again and the record saved separately.
void CheckSlot(int slot) {
  if (slot < 1 || slot > kPlayerSlots) throw std::out_of_range("player slot outside 1..25");
}

}  // namespace

void DecodeWeapon(std::span<const uint8_t> bytes, WeaponRecord& out) { DecodeRecord(kWeaponLayout, bytes, out); }
void EncodeWeapon(const WeaponRecord& in, std::span<uint8_t> bytes) { EncodeRecord(kWeaponLayout, in, bytes); }
void DecodeArmor(std::span<const uint8_t> bytes, ArmorRecord& out) { DecodeRecord(kArmorLayout, bytes, out); }
void EncodeArmor(const ArmorRecord& in, std::span<uint8_t> bytes) { EncodeRecord(kArmorLayout, in, bytes); }
void DecodeSpell(std::span<const uint8_t> bytes, SpellSlot& out) { DecodeRecord(kSpellLayout, bytes, out); }
void EncodeSpell(const SpellSlot& in, std::span<uint8_t> bytes) { EncodeRecord(kSpellLayout, in, bytes); }

void DecodeCharacter(std::span<const uint8_t> bytes, CharacterRecord& out) {
  DecodeRecord(kCharacterLayout, bytes, out);
}

void EncodeCharacter(const CharacterRecord& in, std::span<uint8_t> bytes) {
  EncodeRecord(kCharacterLayout, in, bytes);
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

void ClearEquippedWeapons(CharacterRecord& c, bool keepMissileValues) {
  c.equippedWeapon.clear();
  c.equippedMissile.clear();
  c.weaponDamage = 0;
  c.weaponBonus = 0;
  if (keepMissileValues) return;
  c.missileDamage = 0;
  c.missileBonus = 0;
}

// armorClass keeps its old value until ArmorClassFor is called, which then starts from the
// unarmored base of 10.
void ClearEquippedArmor(CharacterRecord& c) {
  c.equippedArmor.clear();
  c.armorModifier = 0;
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
  // A modifier outside 0..12 counts as no armor. Lower is better, so high dexterity subtracts:
  // modifier 4 and dexterity 16 give 10 - 4 - 2 = 4, while dexterity 6 to 12 changes nothing.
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
  // Level 3, strength 16 and constitution 13 give 6 + 23 + 2 + 1 = 32.
  long long capacity = static_cast<long long>(c.level) * 2 + 23 + CapacityBonusFor(c.strength) +
                       CapacityBonusFor(c.constitution);
  c.weightCapacity = Sat16(capacity);
  // The free weight is measured from the capacity just stored, so this must come after it.
  RecomputeWeightLeft(c);
}

// Sums the slots afresh instead of adjusting the old figure, so a repeated call gives the same
// result. Empty slots are summed too, so emptying one must also zero its weight. The result is
// negative when the load exceeds the capacity.
void RecomputeWeightLeft(CharacterRecord& c) {
  long long left = c.weightCapacity;
  for (const WeaponRecord& w : c.weapons) left -= w.weight;
  for (const ArmorRecord& a : c.armors) left -= a.weight;
  c.weightLeft = Sat16(left);
}
