// monsters.dat and NPCS.DAT.
#include "data/creatures.h"

#include <stdexcept>
#include <vector>

#include "data/bytes.h"
#include "data/record_files.h"
#include "door/files.h"

namespace {

template <typename M>
auto MonsterNumbers(M& m) {
  // Offsets 104 .. 128, two bytes each.
  return std::array{&m.weaponSpecial, &m.experience,   &m.npcNumber,    &m.armorWeight,
                    &m.weaponWeight,  &m.armorClass,   &m.gold,         &m.hitPoints,
                    &m.maxHitPoints,  &m.weaponDamage, &m.weaponBonus,  &m.armorModifier,
                    &m.location};
}

}  // namespace

void DecodeMonster(std::span<const uint8_t> bytes, MonsterRecord& out) {
  if (bytes.size() < kMonsterRecordSize) throw std::out_of_range("monster record too small");
  out.reserved = GetShortStr(bytes, 0, 25);
  out.name = GetShortStr(bytes, 26, 25);
  out.weaponName = GetShortStr(bytes, 52, 25);
  out.armorName = GetShortStr(bytes, 78, 25);
  auto numbers = MonsterNumbers(out);
  for (size_t i = 0; i < numbers.size(); ++i) *numbers[i] = GetI16(bytes, 104 + 2 * i);
  out.restriction = GetShortStr(bytes, 130, 25);
  out.alignment = GetShortStr(bytes, 156, 15);
  out.weaponClassUsage = GetShortStr(bytes, 172, 4);
  out.armorClassUsage = GetShortStr(bytes, 177, 4);
  out.reservedByte = bytes[182];
}

void EncodeMonster(const MonsterRecord& in, std::span<uint8_t> bytes) {
  if (bytes.size() < kMonsterRecordSize) throw std::out_of_range("monster record too small");
  PutShortStr(bytes, 0, 25, in.reserved);
  PutShortStr(bytes, 26, 25, in.name);
  PutShortStr(bytes, 52, 25, in.weaponName);
  PutShortStr(bytes, 78, 25, in.armorName);
  auto numbers = MonsterNumbers(in);
  for (size_t i = 0; i < numbers.size(); ++i) PutI16(bytes, 104 + 2 * i, *numbers[i]);
  PutShortStr(bytes, 130, 25, in.restriction);
  PutShortStr(bytes, 156, 15, in.alignment);
  PutShortStr(bytes, 172, 4, in.weaponClassUsage);
  PutShortStr(bytes, 177, 4, in.armorClassUsage);
  bytes[182] = in.reservedByte;
}

void DecodeNpc(std::span<const uint8_t> bytes, NpcRecord& out) {
  for (size_t k = 0; k < 15; ++k) {
    out.keywords[k] = GetShortStr(bytes, 26 * k, 25);
    out.keywordFiles[k] = GetShortStr(bytes, 390 + 13 * k, 12);
  }
}

void EncodeNpc(const NpcRecord& in, std::span<uint8_t> bytes) {
  for (size_t k = 0; k < 15; ++k) {
    PutShortStr(bytes, 26 * k, 25, in.keywords[k]);
    PutShortStr(bytes, 390 + 13 * k, 12, in.keywordFiles[k]);
  }
}

void LoadMonsters(MonsterTable& table) {
  LoadRecordTable(kMonstersFile, kMonsterRecordSize, table, DecodeMonster);
}

void SaveMonsters(const MonsterTable& table) {
  SaveRecordTable(kMonstersFile, kMonsterRecordSize, table, EncodeMonster);
}

void LoadNpcs(NpcTable& table) {
  // A missing file is created empty, so the read below then reports it as
  // too short; an existing file is never touched here.
  if (FileSizeOf(kNpcsFile) < 0) ReplaceFile(kNpcsFile, {});
  LoadRecordTable(kNpcsFile, kNpcRecordSize, table, DecodeNpc);
}

void SaveNpcs(const NpcTable& table) {
  SaveRecordTable(kNpcsFile, kNpcRecordSize, table, EncodeNpc);
}
