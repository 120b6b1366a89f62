// The kinds of record of a world and the fresh world.
#include "tools/world_kinds.h"

namespace world_text {

// One row per kind ties the table's key to its files, record size and usual count. Kinds with the
// same textFile become sections of one TOML file, and the order of rows is the order in which the
// game files are read and reported.
const std::array<KindInfo, 12> kKinds = {{
    {RecordKind::kRoom, "room", "rooms.toml", kRoomsFile, kRoomRecordSize, 5000},
    {RecordKind::kExtended, "extended", "rooms.toml", kExtendedFile, kExtendedRecordSize, kExtendedRecords},
    {RecordKind::kMonster, "monster", "creatures.toml", kMonstersFile, kMonsterRecordSize, kMonsterSlots},
    {RecordKind::kNpc, "npc", "creatures.toml", kNpcsFile, kNpcRecordSize, kNpcSlots},
    {RecordKind::kOption, "option", "creatures.toml", kOptionsFile, kOptionRecordSize, kOptionRecords},
    {RecordKind::kWeapon, "weapon", "items.toml", kWeaponsFile, kWeaponRecordSize, kCatalogueRecords},
    {RecordKind::kArmor, "armor", "items.toml", kArmorsFile, kArmorRecordSize, kCatalogueRecords},
    {RecordKind::kWeaponBackup, "weaponBackup", "items.toml", kWeaponBackupFile, kWeaponRecordSize,
     kCatalogueRecords},
    {RecordKind::kArmorBackup, "armorBackup", "items.toml", kArmorBackupFile, kArmorRecordSize,
     kCatalogueRecords},
    {RecordKind::kTrap, "trap", "traps.toml", kTrapsFile, kTrapRecordSize, kTrapRecords},
    {RecordKind::kMessage, "message", "board.toml", kMessagesFile, kMessageRecordSize, kMessageRecords},
    {RecordKind::kUser, "user", "players.toml", kUsersFile, kCharacterRecordSize, kPlayerSlots},
}};

// A kind without a row falls back to the first one, so the reference is valid in any case.
const KindInfo& Info(RecordKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

// The key is compared exactly, so "weaponBackup" is found and "weaponbackup" is not.
const KindInfo* FindKind(std::string_view key) {
  for (const KindInfo& k : kKinds)
    if (key == k.key) return &k;
  return nullptr;
}

size_t RecordsOf(const GameWorld& w, RecordKind k) {
  // WithRecords returns nothing, so the lambda hands the size out through n, which stays 0 if no
  // table matches.
  size_t n = 0;
  WithRecords(w, k, [&](const auto& records, const auto&) { n = records.size(); });
  return n;
}

void ResizeKind(GameWorld& w, RecordKind k, size_t n) {
  WithRecords(w, k, [&](auto& records, const auto&) {
    using R = typename std::decay_t<decltype(records)>::value_type;
    // The test is made at compile time because a blank character only fits the users table.
    // Growing fills just the new places; shrinking drops records from the end.
    if constexpr (std::is_same_v<R, CharacterRecord>)
      records.resize(n, BlankCharacter());
    else
      records.resize(n);
  });
}

}  // namespace world_text

using world_text::Info;
using world_text::KindInfo;
using world_text::kKinds;
using world_text::ResizeKind;

int DefaultRecordCount(RecordKind kind) { return Info(kind).count; }

GameWorld EmptyWorld() {
  GameWorld w;
  // Each table gets its usual count of default records, the state that missing files leave.
  for (const KindInfo& k : kKinds) ResizeKind(w, k.kind, static_cast<size_t>(k.count));
  w.news = "BLANK\r\n";
  return w;
}
