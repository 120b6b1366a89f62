// weapons.dat and allarmor.dat, and their backups weapback.dat and armrback.dat.
#pragma once

#include "data/character.h"
#include "data/table.h"

inline constexpr const char* kWeaponsFile = "weapons.dat";
inline constexpr const char* kArmorsFile = "allarmor.dat";
inline constexpr const char* kWeaponBackupFile = "weapback.dat";
inline constexpr const char* kArmorBackupFile = "armrback.dat";
inline constexpr int kCatalogueRecords = 150;

using WeaponCatalogue = Table1<WeaponRecord, kCatalogueRecords>;
using ArmorCatalogue = Table1<ArmorRecord, kCatalogueRecords>;

void LoadWeapons(WeaponCatalogue& table);
void LoadArmors(ArmorCatalogue& table);
void SaveWeapons(const WeaponCatalogue& table);
void SaveArmors(const ArmorCatalogue& table);
// The records that differ from `saved`, written in place, and `saved`
// brought in line.
void SaveChangedWeapons(const WeaponCatalogue& table, WeaponCatalogue& saved);
void SaveChangedArmors(const ArmorCatalogue& table, ArmorCatalogue& saved);
// Lowest record with an empty name, or 0 when all 150 are used.
int FindFreeWeaponRecord(const WeaponCatalogue& table);
int FindFreeArmorRecord(const ArmorCatalogue& table);
// Either of them by the catalogue's kind, for code written once for both.
inline int FindFreeRecord(const WeaponCatalogue& table) { return FindFreeWeaponRecord(table); }
inline int FindFreeRecord(const ArmorCatalogue& table) { return FindFreeArmorRecord(table); }
// Reads both backups in full before it replaces anything.
void RestoreCatalogues(WeaponCatalogue& weapons, ArmorCatalogue& armors);
