// monsters.dat and NPCS.DAT.
#include "data/creatures.h"

#include <vector>

#include "data/layouts.h"
#include "data/record_files.h"
#include "door/session/files.h"

void DecodeMonster(std::span<const uint8_t> bytes, MonsterRecord& out) {
  DecodeRecord(kMonsterLayout, bytes, out);
}

void EncodeMonster(const MonsterRecord& in, std::span<uint8_t> bytes) {
  EncodeRecord(kMonsterLayout, in, bytes);
}

void DecodeNpc(std::span<const uint8_t> bytes, NpcRecord& out) { DecodeRecord(kNpcLayout, bytes, out); }
void EncodeNpc(const NpcRecord& in, std::span<uint8_t> bytes) { EncodeRecord(kNpcLayout, in, bytes); }

void LoadMonsters(MonsterTable& table) {
  LoadRecordTable(kMonstersFile, kMonsterRecordSize, table, DecodeMonster);
}

void SaveMonsters(const MonsterTable& table) {
  SaveRecordTable(kMonstersFile, kMonsterRecordSize, table, EncodeMonster);
}

void SaveChangedMonsters(const MonsterTable& table, MonsterTable& saved) {
  SaveChangedRecords(kMonstersFile, kMonsterRecordSize, table, saved, EncodeMonster);
}

void LoadNpcs(NpcTable& table) {
  // A missing file is created with its records, all empty, so the visit
  // goes on (an empty file would stop this and every later visit); an
  // existing file is never touched here.
  if (FileSizeOf(kNpcsFile) < 0) SaveRecordTable(kNpcsFile, kNpcRecordSize, NpcTable{}, EncodeNpc);
  LoadRecordTable(kNpcsFile, kNpcRecordSize, table, DecodeNpc);
}

void SaveNpcs(const NpcTable& table) {
  SaveRecordTable(kNpcsFile, kNpcRecordSize, table, EncodeNpc);
}
