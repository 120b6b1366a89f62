// weapons.dat, allarmor.dat and the restore from their backups.
#include "data/catalogues.h"

#include <vector>

#include "door/files.h"

namespace {

template <typename Record, void (*Decode)(std::span<const uint8_t>, Record&)>
void ReadCatalogue(const char* file, size_t recordSize, Table1<Record, kCatalogueRecords>& table) {
  std::vector<uint8_t> bytes(recordSize * kCatalogueRecords);
  ReadRecords(file, recordSize, 0, kCatalogueRecords, bytes);
  for (int i = 1; i <= kCatalogueRecords; ++i)
    Decode(std::span<const uint8_t>(bytes).subspan(recordSize * static_cast<size_t>(i - 1), recordSize),
           table[i]);
}

template <typename Record, void (*Encode)(const Record&, std::span<uint8_t>)>
void WriteCatalogue(const char* file, size_t recordSize, const Table1<Record, kCatalogueRecords>& table) {
  std::vector<uint8_t> bytes(recordSize * kCatalogueRecords);
  for (int i = 1; i <= kCatalogueRecords; ++i)
    Encode(table[i], std::span<uint8_t>(bytes).subspan(recordSize * static_cast<size_t>(i - 1), recordSize));
  ReplaceFile(file, bytes);
}

template <typename Table>
int FindFree(const Table& table) {
  for (int i = 1; i <= Table::size(); ++i)
    if (table[i].name.empty()) return i;
  return 0;
}

}  // namespace

void LoadWeapons(WeaponCatalogue& table) {
  ReadCatalogue<WeaponRecord, DecodeWeapon>(kWeaponsFile, kWeaponRecordSize, table);
}

void LoadArmors(ArmorCatalogue& table) {
  ReadCatalogue<ArmorRecord, DecodeArmor>(kArmorsFile, kArmorRecordSize, table);
}

void SaveWeapons(const WeaponCatalogue& table) {
  WriteCatalogue<WeaponRecord, EncodeWeapon>(kWeaponsFile, kWeaponRecordSize, table);
}

void SaveArmors(const ArmorCatalogue& table) {
  WriteCatalogue<ArmorRecord, EncodeArmor>(kArmorsFile, kArmorRecordSize, table);
}

int FindFreeWeaponRecord(const WeaponCatalogue& table) { return FindFree(table); }

int FindFreeArmorRecord(const ArmorCatalogue& table) { return FindFree(table); }

void RestoreCatalogues(WeaponCatalogue& weapons, ArmorCatalogue& armors) {
  // Both backups are read in full first: a missing or short one stops the
  // program while the catalogues and their files are still as they were.
  WeaponCatalogue newWeapons;
  ArmorCatalogue newArmors;
  ReadCatalogue<WeaponRecord, DecodeWeapon>(kWeaponBackupFile, kWeaponRecordSize, newWeapons);
  ReadCatalogue<ArmorRecord, DecodeArmor>(kArmorBackupFile, kArmorRecordSize, newArmors);
  weapons = newWeapons;
  armors = newArmors;
  SaveArmors(armors);
  SaveWeapons(weapons);
}
