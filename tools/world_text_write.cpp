// A world written as its text files: only what differs from a fresh world,
// the same world always as the same text.
#include <algorithm>
#include <sstream>
#include <toml++/toml.h>

#include "tools/world_kinds.h"

using world_text::Fields;
using world_text::Info;
using world_text::KindInfo;
using world_text::kDirectionKeys;
using world_text::kKinds;
using world_text::RecordsOf;
using world_text::SingleFields;

namespace {

// Pairs of file name and opening comment, which also decide what WorldToText returns. A kind's
// textFile must be one of these names: a section put under another name would get a table in
// TextRoots but never reach the result.
const char* const kTextHeaders[][2] = {
    {"rooms.toml", "# Rooms (ROOMS.DAT) and extended descriptions (EXTENDED.DAT).\n"
                   "# [room.N]: description, terrain and exits north/south/east/west/up/down.\n"
                   "# An exit is a room number, or { to = N, open = 0/1, secret = 0/1 }.\n"},
    {"creatures.toml", "# Monsters (monsters.dat, their special option from OPTIONS.DAT) and NPC speech (NPCS.DAT).\n"},
    {"items.toml", "# Weapon and armor catalogues and their backups (weapons.dat, allarmor.dat,\n"
                   "# weapback.dat, armrback.dat). location = the room where the item lies.\n"},
    {"traps.toml", "# Traps (TRAPS.DAT).\n"},
    {"board.toml", "# Message base (MSGS.DAT) and the day's news (DAILYNWZ.V20).\n"},
    {"players.toml", "# Player characters (users.dat). A slot not listed is a blank character.\n"},
};


// Pads with zeros to the width of the highest number, so Key(7, 120) is "007". toml++ keeps a
// table sorted by key text, and without the padding record 10 would be written before record 2.
std::string Key(int n, int count) {
  int width = static_cast<int>(std::to_string(std::max(count, 1)).size());
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// A field equal to the one in `def` is left out, so `def` must be the record the reader starts
// from; with a different default, an omitted field would read back changed.
template <class R>
void PutFields(const R& rec, const R& def, const Fields<R>& fields, toml::table& t) {
  for (const Field<R>& f : fields) {
    if (f.IsNumber()) {
      long long v = FieldNumber(f, rec);
      if (v != FieldNumber(f, def)) t.insert(f.name, static_cast<int64_t>(v));
    } else {
      std::string text = FieldText(f, rec);
      if (text != FieldText(f, def)) t.insert(f.name, Cp437ToUtf8(text));
    }
  }
}

// A fixed array of texts as a TOML array without its trailing empty texts.
template <size_t N>
void PutTexts(const std::array<std::string, N>& texts, const char* key, toml::table& t) {
  // Only the empty texts at the end are dropped, since those in the middle hold the position of
  // later ones: "a", "", "b", "" is written as three texts. When all are empty there is no key at
  // all.
  size_t used = N;
  while (used > 0 && texts[used - 1].empty()) --used;
  if (used == 0) return;
  toml::array a;
  for (size_t i = 0; i < used; ++i) a.push_back(Cp437ToUtf8(texts[i]));
  t.insert(key, std::move(a));
}

toml::table RoomTable(const RoomRecord& room) {
  toml::table t;
  PutFields(room, RoomRecord{}, SingleFields(kRoomLayout), t);
  for (size_t d = 0; d < 6; ++d) {
    uint8_t open = room.exitOpen[d];
    uint8_t secret = room.secretExit[d];
    int16_t to = room.exits[d];
    // An open exit that is not secret is written as a bare number even when it leads to 0, because
    // the number alone tells the reader that the exit is open.
    if (open == 1 && secret == 0) {
      t.insert(kDirectionKeys[d], static_cast<int64_t>(to));
    } else if (open != 0 || secret != 0 || to != 0) {
      // Holds only what differs from the reader's assumptions for a table: to 0, open 1, secret 0.
      // A shut exit to room 12 becomes { to = 12, open = 0 }. An exit with all three at 0 is not
      // written.
      toml::table e;
      if (to != 0) e.insert("to", static_cast<int64_t>(to));
      if (open != 1) e.insert("open", static_cast<int64_t>(open));
      if (secret != 0) e.insert("secret", static_cast<int64_t>(secret));
      e.is_inline(true);
      t.insert(kDirectionKeys[d], std::move(e));
    }
  }
  return t;
}

// The character's own fields are compared with BlankCharacter, but the slots with
// default-constructed records, since GetSlots resets a slot to that before reading it. The loops
// count from 1, as the slot numbers in the text do.
toml::table CharacterTable(const CharacterRecord& c) {
  const CharacterRecord blank = BlankCharacter();
  toml::table t;
  PutFields(c, blank, SingleFields(kCharacterLayout), t);
  toml::table weapons, spells, armors;
  for (int k = 1; k <= 8; ++k) {
    toml::table s;
    PutFields(c.weapons[k], WeaponRecord{}, SingleFields(kWeaponLayout), s);
    if (!s.empty()) weapons.insert(Key(k, 8), std::move(s));
  }
  for (int k = 1; k <= 22; ++k) {
    toml::table s;
    PutFields(c.spells[k], SpellSlot{}, SingleFields(kSpellLayout), s);
    if (!s.empty()) spells.insert(Key(k, 22), std::move(s));
  }
  for (int k = 1; k <= 3; ++k) {
    toml::table s;
    PutFields(c.armors[k], ArmorRecord{}, SingleFields(kArmorLayout), s);
    if (!s.empty()) armors.insert(Key(k, 3), std::move(s));
  }
  // Empty groups are left out so that a blank character yields an empty table, which PutRecords
  // then skips.
  if (!weapons.empty()) t.insert("weapon", std::move(weapons));
  if (!spells.empty()) t.insert("spell", std::move(spells));
  if (!armors.empty()) t.insert("armor", std::move(armors));
  return t;
}

std::string Format(const toml::table& root) {
  std::ostringstream out;
  // No literal strings: the writer would put control bytes into them
  // unescaped, which no TOML reader accepts.
  out << toml::toml_formatter{root, toml::format_flags::allow_unicode_strings};
  std::string s = out.str();
  if (!s.empty() && s.back() != '\n') s += '\n';
  return s;
}


// Chooses the form that reads back to the same bytes. "A\r\nB\r\n" becomes two lines; "BLANK" has
// no line end, and "A\nB\r\n" has a lone LF, so both go out as text. Empty news counts as
// canonical and becomes an empty list.
void NewsToLinesOrText(const std::string& news, toml::table& t) {
  // Lines ended by CR LF with no other CR or LF: a list of lines.
  std::vector<std::string> lines;
  size_t pos = 0;
  bool canonical = true;
  while (pos < news.size()) {
    size_t end = news.find("\r\n", pos);
    if (end == std::string::npos) {
      canonical = false;
      break;
    }
    std::string line = news.substr(pos, end - pos);
    if (line.find_first_of("\r\n") != std::string::npos) canonical = false;
    lines.push_back(line);
    pos = end + 2;
  }
  if (canonical) {
    toml::array a;
    for (const auto& l : lines) a.push_back(Cp437ToUtf8(l));
    t.insert("lines", std::move(a));
  } else {
    t.insert("text", Cp437ToUtf8(news));
  }
}


// The TOML documents being written, one per text file, and the record
// tables in them.
struct TextRoots {
  std::map<std::string, toml::table> roots;

  TextRoots() {
    // Naming the key is enough: the map's operator[] creates the empty table.
    for (const char* const* h : kTextHeaders) roots[h[0]];
  }
  // Creates the section on first use and returns a reference into the tree. Finish may erase that
  // section, so the reference must not be used after it.
  toml::table& Section(RecordKind k) {
    const KindInfo& info = Info(k);
    toml::table& root = roots[info.textFile];
    if (!root.contains(info.key)) root.insert(info.key, toml::table{});
    return *root[info.key].as_table();
  }
  // Drops a section that took no record.
  void Finish(RecordKind k) {
    const KindInfo& info = Info(k);
    toml::table& root = roots[info.textFile];
    if (auto* t = root[info.key].as_table(); t && t->empty()) root.erase(info.key);
  }
  // One numbered record table per record that is not the default one.
  template <class R, class ToTable>
  void PutRecords(RecordKind k, const std::vector<R>& records, ToTable toTable) {
    toml::table& s = Section(k);
    for (size_t i = 0; i < records.size(); ++i) {
      toml::table t = toTable(records[i]);
      // The index is turned into a record number counted from 1, and the width of the keys follows
      // the actual table size rather than the default count.
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(records.size())), std::move(t));
    }
    Finish(k);
  }
};

// Record counts that differ from the game's.
void PutCounts(const GameWorld& w, TextRoots& out) {
  toml::table counts;
  for (const KindInfo& k : kKinds)
    if (RecordsOf(w, k.kind) != static_cast<size_t>(k.count))
      counts.insert(k.key, static_cast<int64_t>(RecordsOf(w, k.kind)));
  // Kept in one file because the reader accepts a single counts table across all of them.
  if (!counts.empty()) out.roots["rooms.toml"].insert("counts", std::move(counts));
}

// A monster's block also carries its option from OPTIONS.DAT.
void PutMonsters(const GameWorld& w, TextRoots& out) {
  toml::table& s = out.Section(RecordKind::kMonster);
  // Goes to the end of the longer table, so an option without a monster record still gets a block,
  // and GetSection allows for that.
  size_t n = std::max(w.monsters.size(), w.options.size());
  for (size_t i = 0; i < n; ++i) {
    toml::table t;
    if (i < w.monsters.size()) PutFields(w.monsters[i], MonsterRecord{}, SingleFields(kMonsterLayout), t);
    // An option of 0 counts as the default and is not written.
    if (i < w.options.size() && w.options[i] != 0) t.insert("option", static_cast<int64_t>(w.options[i]));
    if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(n)), std::move(t));
  }
  out.Finish(RecordKind::kMonster);
}

template <class R>
auto PlainTable(const RecordLayout<R>& layout) {
  // The lambda keeps a reference to `layout`, which must outlive it; the callers here pass the
  // named layouts, not temporaries.
  return [&layout](const R& r) {
    toml::table t;
    PutFields(r, R{}, SingleFields(layout), t);
    return t;
  };
}

// The order of these calls does not show in the text, because toml++ sorts the sections of a table
// by key.
void PutRecordKinds(const GameWorld& w, TextRoots& out) {
  out.PutRecords(RecordKind::kRoom, w.rooms, RoomTable);
  out.PutRecords(RecordKind::kExtended, w.extended, [](const ExtendedRecord& e) {
    toml::table t = PlainTable(kExtendedLayout)(e);
    PutTexts(e.lines, "lines", t);
    return t;
  });
  PutMonsters(w, out);
  out.PutRecords(RecordKind::kNpc, w.npcs, [](const NpcRecord& n) {
    toml::table t;
    PutTexts(n.keywords, "keywords", t);
    PutTexts(n.keywordFiles, "keywordFiles", t);
    return t;
  });
  out.PutRecords(RecordKind::kWeapon, w.weapons, PlainTable(kWeaponLayout));
  out.PutRecords(RecordKind::kArmor, w.armors, PlainTable(kArmorLayout));
  out.PutRecords(RecordKind::kWeaponBackup, w.weaponBackup, PlainTable(kWeaponLayout));
  out.PutRecords(RecordKind::kArmorBackup, w.armorBackup, PlainTable(kArmorLayout));
  out.PutRecords(RecordKind::kTrap, w.traps, PlainTable(kTrapLayout));
  out.PutRecords(RecordKind::kMessage, w.messages, [](const MessageRecord& m) {
    toml::table t = PlainTable(kMessageLayout)(m);
    PutTexts(m.lines, "lines", t);
    return t;
  });
}

}  // namespace

WorldText WorldToText(const GameWorld& w) {
  // Needed only for the news; the record kinds are compared with their own defaults as they are
  // written.
  const GameWorld def = EmptyWorld();
  TextRoots out;
  PutCounts(w, out);
  PutRecordKinds(w, out);
  if (w.news != def.news) {
    toml::table t;
    NewsToLinesOrText(w.news, t);
    out.roots["board.toml"].insert("news", std::move(t));
  }
  out.PutRecords(RecordKind::kUser, w.users, CharacterTable);

  WorldText text;
  // A file without any difference is still returned, holding just its opening comment, so the set
  // of files is the same for any world.
  for (const char* const* h : kTextHeaders) {
    const toml::table& root = out.roots[h[0]];
    std::string body = root.empty() ? "" : "\n" + Format(root);
    text[h[0]] = std::string(h[1]) + body;
  }
  return text;
}
