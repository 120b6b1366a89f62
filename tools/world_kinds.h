// Shared by the world text tools: the kinds of record a world holds, the
// file and table of each, and the single fields the text files name, all
// taken from the record layouts of data/.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "data/layouts.h"
#include "tools/world_text.h"

namespace world_text {

struct KindInfo {
  RecordKind kind;
  const char* key;        // TOML table name
  const char* textFile;   // where world_dump writes it
  const char* dataFile;   // name the programs use
  size_t recordSize;
  int count;
};

extern const std::array<KindInfo, 12> kKinds;

const KindInfo& Info(RecordKind kind);
// The kind whose TOML table name is `key`, or nullptr.
const KindInfo* FindKind(std::string_view key);

// Exit keys of a room, in the records' direction order.
inline constexpr std::array<const char*, 6> kDirectionKeys = {"north", "south", "east", "west", "up", "down"};

// Calls fn(records, layout) with the table of kind k in `w`.
template <typename World, typename Fn>
void WithRecords(World& w, RecordKind k, Fn&& fn) {
  switch (k) {
    case RecordKind::kRoom: fn(w.rooms, kRoomLayout); break;
    case RecordKind::kExtended: fn(w.extended, kExtendedLayout); break;
    case RecordKind::kMonster: fn(w.monsters, kMonsterLayout); break;
    case RecordKind::kNpc: fn(w.npcs, kNpcLayout); break;
    case RecordKind::kOption: fn(w.options, kOptionLayout); break;
    case RecordKind::kWeapon: fn(w.weapons, kWeaponLayout); break;
    case RecordKind::kArmor: fn(w.armors, kArmorLayout); break;
    case RecordKind::kWeaponBackup: fn(w.weaponBackup, kWeaponLayout); break;
    case RecordKind::kArmorBackup: fn(w.armorBackup, kArmorLayout); break;
    case RecordKind::kTrap: fn(w.traps, kTrapLayout); break;
    case RecordKind::kMessage: fn(w.messages, kMessageLayout); break;
    case RecordKind::kUser: fn(w.users, kCharacterLayout); break;
  }
}

size_t RecordsOf(const GameWorld& w, RecordKind k);
// New records are blank characters for users, default records otherwise.
void ResizeKind(GameWorld& w, RecordKind k, size_t n);

// The single values of a record, as the text files name them: every field
// of its layout but the arrays and embedded records, which each record kind
// writes in its own form.
template <class R>
using Fields = std::vector<Field<R>>;

template <class R>
const Fields<R>& SingleFields(const RecordLayout<R>& layout) {
  static const Fields<R> fields = [&] {
    Fields<R> out;
    for (const Field<R>& f : layout.fields)
      if (f.count == 1 && f.kind != FieldKind::kRecords) out.push_back(f);
    return out;
  }();
  return fields;
}

}  // namespace world_text
