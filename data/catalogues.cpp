// weapons.dat, allarmor.dat and the restore from their backups.
#include "data/catalogues.h"

#include <vector>

#include "data/record_files.h"

namespace {

template <typename Table>
int FindFree(const Table& table) {
  for (int i = 1; i <= Table::size(); ++i)
    if (table[i].name.empty()) return i;
  return 0;
}

}  // namespace

void LoadWeapons(WeaponCatalogue& table) {
  LoadRecordTable(kWeaponsFile, kWeaponRecordSize, table, DecodeWeapon);
}

void LoadArmors(ArmorCatalogue& table) {
  LoadRecordTable(kArmorsFile, kArmorRecordSize, table, DecodeArmor);
}

void SaveWeapons(const WeaponCatalogue& table) {
  SaveRecordTable(kWeaponsFile, kWeaponRecordSize, table, EncodeWeapon);
}

void SaveArmors(const ArmorCatalogue& table) {
  SaveRecordTable(kArmorsFile, kArmorRecordSize, table, EncodeArmor);
}

void SaveChangedWeapons(const WeaponCatalogue& table, WeaponCatalogue& saved) {
  SaveChangedRecords(kWeaponsFile, kWeaponRecordSize, table, saved, EncodeWeapon);
}

void SaveChangedArmors(const ArmorCatalogue& table, ArmorCatalogue& saved) {
  SaveChangedRecords(kArmorsFile, kArmorRecordSize, table, saved, EncodeArmor);
}

int FindFreeWeaponRecord(const WeaponCatalogue& table) { return FindFree(table); }

int FindFreeArmorRecord(const ArmorCatalogue& table) { return FindFree(table); }

void RestoreCatalogues(WeaponCatalogue& weapons, ArmorCatalogue& armors) {
  // Both backups are read in full first: a missing or short one stops the
  // program while the catalogues and their files are still as they were.
  WeaponCatalogue newWeapons;
  ArmorCatalogue newArmors;
  LoadRecordTable(kWeaponBackupFile, kWeaponRecordSize, newWeapons, DecodeWeapon);
  LoadRecordTable(kArmorBackupFile, kArmorRecordSize, newArmors, DecodeArmor);
  weapons = newWeapons;
  armors = newArmors;
  SaveArmors(armors);
  SaveWeapons(weapons);
}
