// The character record of users.dat, the item layouts it embeds (shared with
// the catalogues), the player roster and the values derived from a character.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/table.h"

inline constexpr const char* kUsersFile = "users.dat";
inline constexpr int kPlayerSlots = 25;
// A character's slots: weapons 1..8, spells 1..22, armor 1..3.
inline constexpr int kWeaponSlots = 8;
inline constexpr int kSpellSlots = 22;
inline constexpr int kArmorSlots = 3;
// The longest item name a record holds: a weapon, armor or spell, and what
// a character or monster has equipped.
inline constexpr int kItemNameLength = 25;

struct WeaponRecord {                 // 41 bytes
  std::string name;                   // 0  ShortStr[25], empty = empty slot
  std::string classUsage;             // 26 ShortStr[4], letters F T M C
  int16_t special = 0;                // 31 words-of-power phrase, 0 = normal
  int16_t location = 0;               // 33 catalogue: room it lies in
  int16_t damage = 0;                 // 35
  int16_t bonus = 0;                  // 37
  int16_t weight = 0;                 // 39
  bool operator==(const WeaponRecord&) const = default;
};
inline constexpr size_t kWeaponRecordSize = 41;

struct ArmorRecord {                  // 37 bytes; location comes first here
  std::string name;                   // 0  ShortStr[25]
  std::string classUsage;             // 26 ShortStr[4]
  int16_t location = 0;               // 31
  int16_t weight = 0;                 // 33
  int16_t modifier = 0;               // 35
  bool operator==(const ArmorRecord&) const = default;
};
inline constexpr size_t kArmorRecordSize = 37;

struct SpellSlot {                    // 31 bytes
  std::string name;                   // 0  ShortStr[25]
  std::string code;                   // 26 ShortStr[2], typed to cast
  int16_t spellNumber = 0;            // 29
  bool operator==(const SpellSlot&) const = default;
};
inline constexpr size_t kSpellSlotSize = 31;

struct CharacterRecord {              // 1383 bytes
  std::string bbsAlias;               // 0   key of the slot, empty = free
  std::string alias;                  // 26  name in the game
  std::string equippedWeapon;         // 52
  std::string equippedArmor;          // 78
  std::string equippedMissile;        // 104
  std::string condition;              // 130 "INVISIBLE", "DISEASED" or empty
  std::string specialItem;            // 156
  int16_t experience = 0;             // 182
  int16_t gold = 0;                   // 184
  int16_t strength = 0;               // 186
  int16_t intelligence = 0;           // 188
  int16_t wisdom = 0;                 // 190
  int16_t dexterity = 0;              // 192
  int16_t constitution = 0;           // 194
  int16_t armorClass = 0;             // 196
  int16_t hitPoints = 0;              // 198
  int16_t maxHitPoints = 0;           // 200
  int16_t jailDays = 0;               // 202
  int16_t equippedArmorWeight = 0;    // 204
  int16_t equippedWeaponWeight = 0;   // 206
  int16_t weaponDamage = 0;           // 208
  int16_t missileDamage = 0;          // 210
  int16_t missileBonus = 0;           // 212
  int16_t armorModifier = 0;          // 214
  int16_t weaponBonus = 0;            // 216
  int16_t turnsLeft = 0;              // 218
  int16_t location = 0;               // 220
  int16_t questState = 0;             // 222
  int16_t spellPoints = 0;            // 224
  int16_t arrows = 0;                 // 226
  int16_t bolts = 0;                  // 228
  int16_t stones = 0;                 // 230
  int16_t maxSpellPoints = 0;         // 232
  int16_t characterClass = 0;         // 234 1 F, 2 M, 3 T, 4 C
  int16_t race = 0;                   // 236 1..6
  int16_t level = 0;                  // 238
  int16_t weightLeft = 0;             // 240
  int16_t questCounter = 0;           // 242
  int16_t weightCapacity = 0;         // 244
  std::string alignment;              // 246 ShortStr[15]
  Table1<WeaponRecord, kWeaponSlots> weapons;  // 262 + 41*(k-1)
  Table1<SpellSlot, kSpellSlots> spells;       // 590 + 31*(k-1)
  Table1<ArmorRecord, kArmorSlots> armors;     // 1272 + 37*(k-1)
  bool operator==(const CharacterRecord&) const = default;
};
inline constexpr size_t kCharacterRecordSize = 1383;

// What the visit knows of the other players, taken once at its start.
struct RosterEntry {
  std::string bbsAlias;               // empty = free slot
  std::string condition;
  int16_t hitPoints = 0;
  int16_t location = 0;
};
using PlayerRoster = Table1<RosterEntry, kPlayerSlots>;

void DecodeWeapon(std::span<const uint8_t> bytes, WeaponRecord& out);
void EncodeWeapon(const WeaponRecord& in, std::span<uint8_t> bytes);
void DecodeArmor(std::span<const uint8_t> bytes, ArmorRecord& out);
void EncodeArmor(const ArmorRecord& in, std::span<uint8_t> bytes);
void DecodeSpell(std::span<const uint8_t> bytes, SpellSlot& out);
void EncodeSpell(const SpellSlot& in, std::span<uint8_t> bytes);
void DecodeCharacter(std::span<const uint8_t> bytes, CharacterRecord& out);
void EncodeCharacter(const CharacterRecord& in, std::span<uint8_t> bytes);

// A blank character: every text empty, every number 0 except level 1.
CharacterRecord BlankCharacter();

void ReadCharacterSlot(int slot, CharacterRecord& out);          // slot 1..25
void WriteCharacterSlot(int slot, const CharacterRecord& in);    // in place
void SaveCharacter(const CharacterRecord& character, int currentSlot);
void EraseAllUsers();                                            // 25 blank records

// Forgets the wielded weapons: the melee and the projectile weapon's names,
// the melee weapon's damage and bonus and, unless `keepMissileValues`, the
// projectile weapon's damage and bonus.
void ClearEquippedWeapons(CharacterRecord& c, bool keepMissileValues = false);
// Forgets the worn armor: its name and modifier.
void ClearEquippedArmor(CharacterRecord& c);

int StrengthBonusFor(int strength);
void ArmorClassFor(CharacterRecord& c);
// Carrying-capacity bonus of one attribute value; values below 0 count as
// the lowest row (-1), values above 25 as the highest (5).
int CapacityBonusFor(int value);
void WeightCapacityFor(CharacterRecord& c);
void RecomputeWeightLeft(CharacterRecord& c);
