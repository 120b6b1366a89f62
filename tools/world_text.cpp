// The text form of a world: TOML through toml++, records through the data
// layer's encoders, code page 437 text through a fixed character table.
#include "tools/world_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <toml++/toml.h>

#include "data/layouts.h"
#include "door/files.h"
#include "door/saving_moment.h"

namespace fs = std::filesystem;

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes from 0x80 up have where char is signed.
std::string LowerFileName(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Binary mode keeps CR LF pairs and control bytes unchanged. If the file cannot be opened, out
// keeps its old content; otherwise that is replaced.
bool ReadWholeFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// For callers that collect errors for the user: the message is added here, so they only have to
// stop on false.
bool ReadFileInto(const fs::path& p, std::string& bytes, std::vector<std::string>& errors) {
  if (ReadWholeFile(p, bytes)) return true;
  errors.push_back(p.string() + ": cannot be read");
  return false;
}

namespace {

// ---------------------------------------------------------------- code page 437

constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Three bytes are enough because the code page table holds nothing above 0xFFFF. 0x00C7 takes the
// middle branch: 0xC0 | 3 and 0x80 | 7 give C3 87. 0x2588 takes the last one and gives E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Short values are padded to four digits, longer ones keep their length: 0x41 gives U+0041,
// 0x1F600 gives U+1F600. The longest result, with eight digits, still fits the buffer.
std::string Hex4(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// ---------------------------------------------------------------- record kinds

struct KindInfo {
  // The kind picks the table of GameWorld in RecordsOf, ResizeKind and ReadGameDir; those switches
  // and this row must agree.
  RecordKind kind;
  const char* key;        // TOML table name
  const char* textFile;   // where world_dump writes it
  const char* dataFile;   // name the programs use
  // Bytes of one record in dataFile. ReadGameDir divides the file size by it, and GameFiles must
  // encode with the same size for the bytes to come back alike.
  size_t recordSize;
  // Records in an empty world. A table of another size is noted on reading and written under
  // counts in the text form.
  int count;
};

// The table that drives both directions. Rows with the same textFile become sections of one TOML
// document, and a kind added here also needs its case in the switches below and, for a new text
// file, a row in kTextHeaders.
const std::array<KindInfo, 12> kKinds = {{
    {RecordKind::kRoom, "room", "rooms.toml", kRoomsFile, kRoomRecordSize, 5000},
    {RecordKind::kExtended, "extended", "rooms.toml", kExtendedFile, kExtendedRecordSize, kExtendedRecords},
    {RecordKind::kMonster, "monster", "creatures.toml", kMonstersFile, kMonsterRecordSize, kMonsterSlots},
    {RecordKind::kNpc, "npc", "creatures.toml", kNpcsFile, kNpcRecordSize, kNpcSlots},
    {RecordKind::kOption, "option", "creatures.toml", kOptionsFile, 2, kOptionRecords},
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

// Falls back to the first row, so callers get a valid reference without testing for one.
const KindInfo& Info(RecordKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

// WorldToText walks these rows to produce its output, so the names must match textFile in kKinds:
// a text file named there but not here would be filled and then left out of the result.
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

// The position is the index into a room's exits, exitOpen and secretExit, for writing and reading
// alike, so the order must not change.
const char* const kDirectionKeys[6] = {"north", "south", "east", "west", "up", "down"};

// ---------------------------------------------------------------- fields

// The single values of a record, as the text files name them: every field
// of its layout but the arrays and embedded records, which each record kind
// writes in its own form.
template <class R>
using Fields = std::vector<Field<R>>;

// Builds a new list on each call; the functions below keep one per record type. A field left out
// here has to be written and read by hand, as exits, lines and carried slots are.
template <class R>
Fields<R> SingleFields(const RecordLayout<R>& layout) {
  Fields<R> out;
  for (const Field<R>& f : layout.fields)
    if (f.count == 1 && f.kind != FieldKind::kRecords) out.push_back(f);
  return out;
}

// The list is made on first use and then kept. FindField returns pointers into it, so it must
// outlive the call that asks for it.
const Fields<WeaponRecord>& WeaponFields() {
  static const Fields<WeaponRecord> f = SingleFields(kWeaponLayout);
  return f;
}
const Fields<ArmorRecord>& ArmorFields() {
  static const Fields<ArmorRecord> f = SingleFields(kArmorLayout);
  return f;
}
const Fields<SpellSlot>& SpellFields() {
  static const Fields<SpellSlot> f = SingleFields(kSpellLayout);
  return f;
}
const Fields<RoomRecord>& RoomFields() {
  static const Fields<RoomRecord> f = SingleFields(kRoomLayout);
  return f;
}
const Fields<ExtendedRecord>& ExtendedFields() {
  static const Fields<ExtendedRecord> f = SingleFields(kExtendedLayout);
  return f;
}
const Fields<MonsterRecord>& MonsterFields() {
  static const Fields<MonsterRecord> f = SingleFields(kMonsterLayout);
  return f;
}
const Fields<TrapRecord>& TrapFields() {
  static const Fields<TrapRecord> f = SingleFields(kTrapLayout);
  return f;
}
const Fields<MessageRecord>& MessageFields() {
  static const Fields<MessageRecord> f = SingleFields(kMessageLayout);
  return f;
}
const Fields<CharacterRecord>& CharacterFields() {
  static const Fields<CharacterRecord> f = SingleFields(kCharacterLayout);
  return f;
}

// ---------------------------------------------------------------- writing

std::string Key(int n, int count) {
  // The number is padded to the width of the count, since toml++ sorts keys as text: with 5000
  // records 21 becomes "0021" and stands before "0100". A count of 0 is treated as 1, which gives
  // a width of one.
  int width = static_cast<int>(std::to_string(std::max(count, 1)).size());
  std::string s = std::to_string(n);
  // The test also guards the subtraction, which is unsigned and would wrap for a number wider than
  // the count.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

template <class R>
void PutFields(const R& rec, const R& def, const Fields<R>& fields, toml::table& t) {
  // Only what differs from def is written. Reading starts from the same default, so def must equal
  // what the table is filled with there, or a left-out field would come back changed.
  for (const Field<R>& f : fields) {
    if (f.IsNumber()) {
      long long v = FieldNumber(f, rec);
      if (v != FieldNumber(f, def)) t.insert(f.name, static_cast<int64_t>(v));
    } else {
      // The comparison is made on the raw code page bytes; the conversion is for the output alone.
      std::string text = FieldText(f, rec);
      if (text != FieldText(f, def)) t.insert(f.name, Cp437ToUtf8(text));
    }
  }
}

// A fixed array of texts as a TOML array without its trailing empty texts.
template <size_t N>
void PutTexts(const std::array<std::string, N>& texts, const char* key, toml::table& t) {
  // Empty texts inside the list are kept because the position counts: "a", "", "b", "" is written
  // as three texts, and Reader::Texts fills the fourth with an empty one.
  size_t used = N;
  while (used > 0 && texts[used - 1].empty()) --used;
  // With all texts empty there is no key at all, so a default record can end as an empty table and
  // be skipped.
  if (used == 0) return;
  toml::array a;
  for (size_t i = 0; i < used; ++i) a.push_back(Cp437ToUtf8(texts[i]));
  t.insert(key, std::move(a));
}

toml::table RoomTable(const RoomRecord& room) {
  toml::table t;
  PutFields(room, RoomRecord{}, RoomFields(), t);
  for (size_t d = 0; d < 6; ++d) {
    uint8_t open = room.exitOpen[d];
    uint8_t secret = room.secretExit[d];
    int16_t to = room.exits[d];
    // The common case, open and not secret, is written as a bare room number, even when that
    // number is 0.
    if (open == 1 && secret == 0) {
      t.insert(kDirectionKeys[d], static_cast<int64_t>(to));
    } else if (open != 0 || secret != 0 || to != 0) {
      toml::table e;
      // Each part is left out when it has the value GetExit assumes: to 0, open 1, secret 0. An
      // exit to room 12 with open 0 becomes { to = 12, open = 0 }; one to room 7 with open 1 and
      // secret 1 becomes { to = 7, secret = 1 }. An exit with all three at 0 gets no key, as a
      // default room has it.
      if (to != 0) e.insert("to", static_cast<int64_t>(to));
      if (open != 1) e.insert("open", static_cast<int64_t>(open));
      if (secret != 0) e.insert("secret", static_cast<int64_t>(secret));
      // Keeps the exit on the line of its key instead of giving it a heading of its own.
      e.is_inline(true);
      t.insert(kDirectionKeys[d], std::move(e));
    }
  }
  return t;
}

toml::table CharacterTable(const CharacterRecord& c) {
  // Users are compared with BlankCharacter and not with a default record, because that is what
  // ResizeKind fills their table with.
  const CharacterRecord blank = BlankCharacter();
  toml::table t;
  PutFields(c, blank, CharacterFields(), t);
  toml::table weapons, spells, armors;
  // Carried slots are numbered from 1 in the record itself, so k is both the index and the key.
  // Each slot is compared with a default record, which is also what GetSlots sets it to before
  // reading.
  for (int k = 1; k <= 8; ++k) {
    toml::table s;
    PutFields(c.weapons[k], WeaponRecord{}, WeaponFields(), s);
    if (!s.empty()) weapons.insert(Key(k, 8), std::move(s));
  }
  for (int k = 1; k <= 22; ++k) {
    toml::table s;
    PutFields(c.spells[k], SpellSlot{}, SpellFields(), s);
    if (!s.empty()) spells.insert(Key(k, 22), std::move(s));
  }
  for (int k = 1; k <= 3; ++k) {
    toml::table s;
    PutFields(c.armors[k], ArmorRecord{}, ArmorFields(), s);
    if (!s.empty()) armors.insert(Key(k, 3), std::move(s));
  }
  // Empty groups are not added, so a blank character gives an empty table and WorldToText leaves
  // its slot out.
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
  // Makes sure the last line is ended, which keeps the files well-behaved in editors and diffs.
  if (!s.empty() && s.back() != '\n') s += '\n';
  return s;
}

// ---------------------------------------------------------------- reading

struct Reader {
  // Comes before the line number in each message, as in "rooms.toml:12: ...".
  std::string file;
  // Not owned: it points at the caller's list, which must outlive the reader. The methods are
  // const and still add to it, so copies of a reader report to the same place.
  std::vector<std::string>* errors;

  // Adds a message and nothing more; the caller decides whether to go on, which lets one run
  // report many mistakes.
  void Fail(const toml::source_region& where, const std::string& what) const {
    errors->push_back(file + ":" + std::to_string(where.begin.line) + ": " + what);
  }
  void Fail(const toml::node& n, const std::string& what) const { Fail(n.source(), what); }

  bool Int(const toml::node& n, long long lo, long long hi, const std::string& what, long long& out) const {
    // true and false are taken as 1 and 0 wherever the range holds both, so secret = true works
    // like secret = 1.
    if (const auto* b = n.as_boolean(); b && lo <= 0 && hi >= 1) {
      out = b->get() ? 1 : 0;
      return true;
    }
    // Only TOML integers pass: 3.0 is a float and is refused.
    const auto* v = n.as_integer();
    if (!v) {
      Fail(n, what + " must be a whole number");
      return false;
    }
    // The range is checked on the 64-bit value, before callers narrow it to 16 or 8 bits. On
    // failure out is not touched.
    if (v->get() < lo || v->get() > hi) {
      Fail(n, what + " is " + std::to_string(v->get()) + ", outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
      return false;
    }
    out = v->get();
    return true;
  }

  bool Text(const toml::node& n, size_t cap, const std::string& what, std::string& out) const {
    const auto* v = n.as_string();
    if (!v) {
      Fail(n, what + " must be a text in quotes");
      return false;
    }
    std::string bytes, bad;
    // The converted text goes into a local string first, so a failure leaves the caller's value as
    // it was.
    if (!Utf8ToCp437(v->get(), bytes, bad)) {
      Fail(n, what + ": " + bad);
      return false;
    }
    // The limit counts code page bytes, one per character: an é takes two bytes in the TOML file
    // but one in the record.
    if (bytes.size() > cap) {
      Fail(n, what + " is " + std::to_string(bytes.size()) + " characters long, at most " + std::to_string(cap) +
                  " fit");
      return false;
    }
    out = std::move(bytes);
    return true;
  }

  template <size_t N>
  bool Texts(const toml::node& n, size_t cap, const std::string& what, std::array<std::string, N>& out) const {
    const auto* a = n.as_array();
    if (!a) {
      Fail(n, what + " must be a list of texts, like [\"one\", \"two\"]");
      return false;
    }
    // A list that is too long is refused as a whole, before out is changed.
    if (a->size() > N) {
      Fail(n, what + " holds " + std::to_string(a->size()) + " texts, at most " + std::to_string(N) + " fit");
      return false;
    }
    bool ok = true;
    // The loop covers all N places and not just those given, so a short list clears the rest: with
    // N = 4, ["a"] leaves one text and three empty ones.
    for (size_t i = 0; i < N; ++i) {
      out[i].clear();
      // The call stands before ok in the condition, so later texts are still checked after one has
      // failed and each bad one gets its message.
      if (i < a->size()) ok = Text((*a)[i], cap, what + " " + std::to_string(i + 1), out[i]) && ok;
    }
    return ok;
  }
};

template <class R>
const Field<R>* FindField(const Fields<R>& fields, std::string_view key) {
  // Names are compared exactly, with case. The pointer leads into the list passed in, and nullptr
  // means the key is not a single field of the record.
  for (const Field<R>& f : fields)
    if (key == f.name) return &f;
  return nullptr;
}

template <class R>
void GetField(const Field<R>& f, const toml::node& v, R& rec, const Reader& rd, const std::string& what) {
  long long n = 0;
  std::string name = what + std::string(f.name);
  // The kind of the field sets the range: 16-bit fields take signed values, other numbers one byte
  // from 0 to 255. When a check fails the field keeps the value it had and the reader has noted
  // the error.
  if (f.kind == FieldKind::kInt16) {
    if (rd.Int(v, -32768, 32767, name, n)) SetFieldNumber(f, rec, n);
  } else if (f.IsNumber()) {
    if (rd.Int(v, 0, 255, name, n)) SetFieldNumber(f, rec, n);
  } else {
    std::string text;
    if (rd.Text(v, f.capacity, name, text)) SetFieldText(f, rec, text);
  }
}

std::string KnownKeys(std::initializer_list<std::string_view> extra, auto const& fields) {
  std::string s;
  // The separator goes before each name but the first, counting both groups together, so an empty
  // field list gives no leading comma.
  for (const auto& f : fields) s += std::string(s.empty() ? "" : ", ") + std::string(f.name);
  for (std::string_view e : extra) s += std::string(s.empty() ? "" : ", ") + std::string(e);
  return s;
}

template <class R>
void GetPlainRecord(const toml::table& t, const Fields<R>& fields, R& rec, const Reader& rd,
                    const std::string& what, std::array<std::string, 4>* lines = nullptr) {
  // A bad or unknown key does not end the loop, so the remaining fields of the record are still
  // read and checked.
  for (auto&& [key, value] : t) {
    // lines is set only for record types that have such texts; without it the key falls through
    // and is reported as unknown.
    if (lines && key == "lines") {
      rd.Texts(value, 78, what + "lines", *lines);
    } else if (const Field<R>* f = FindField(fields, key.str())) {
      GetField(*f, value, rec, rd, what);
    } else {
      rd.Fail(key.source(), what + "unknown field '" + std::string(key.str()) + "' (known: " +
                                (lines ? KnownKeys({"lines"}, fields) : KnownKeys({}, fields)) + ")");
    }
  }
}

// A record number key: digits, 1..count.
std::optional<int> RecordNumber(const toml::key& key, int count, const std::string& kindName, const Reader& rd) {
  // The key is a piece of text in TOML, so it is checked by hand: leading zeros are allowed, as
  // Key writes them, but signs, spaces and names are not.
  std::string_view s = key.str();
  // Five digits at most keep atoi within an int; the empty key is refused as well, since all_of
  // would accept it.
  bool digits = !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  int n = digits ? std::atoi(std::string(s).c_str()) : 0;
  // Numbers start at 1, so 0 and 00 are refused here.
  if (!digits || n < 1) {
    rd.Fail(key.source(), kindName + ": '" + std::string(s) + "' is not a record number");
    return std::nullopt;
  }
  if (n > count) {
    // The wording follows the end of kindName: GetSlots passes a name ending in "slot",
    // TextToWorld the plain section name.
    bool slot = kindName.ends_with("slot");
    rd.Fail(key.source(), kindName + " " + std::to_string(n) + " lies past the " + std::to_string(count) +
                              (slot ? " slots there are" : " records of its file"));
    return std::nullopt;
  }
  return n;
}

void GetExit(const toml::node& v, RoomRecord& room, size_t d, const Reader& rd, const std::string& what) {
  long long n = 0;
  if (const auto* t = v.as_table()) {
    // The table form starts from an open, plain exit to room 0, the values RoomTable leaves out.
    // So { to = 12, open = 0 } sets room 12 and closed, and secret stays 0.
    room.exitOpen[d] = 1;
    room.secretExit[d] = 0;
    room.exits[d] = 0;
    for (auto&& [key, value] : *t) {
      if (key == "to") {
        if (rd.Int(value, -32768, 32767, what + "to", n)) room.exits[d] = static_cast<int16_t>(n);
      } else if (key == "open") {
        if (rd.Int(value, 0, 255, what + "open", n)) room.exitOpen[d] = static_cast<uint8_t>(n);
      } else if (key == "secret") {
        if (rd.Int(value, 0, 255, what + "secret", n)) room.secretExit[d] = static_cast<uint8_t>(n);
      } else {
        rd.Fail(key.source(), what + "unknown field '" + std::string(key.str()) + "' (known: to, open, secret)");
      }
    }
    return;
  }
  // Tested before Int, which would accept true as room 1.
  if (!v.is_integer()) {
    rd.Fail(v, what + "must be a room number or { to = N, open = 0/1, secret = 0/1 }");
    return;
  }
  // The bare number is the short form RoomTable writes, so it sets open to 1 and secret to 0 as
  // well as the target.
  if (rd.Int(v, -32768, 32767, what, n)) {
    room.exitOpen[d] = 1;
    room.secretExit[d] = 0;
    room.exits[d] = static_cast<int16_t>(n);
  }
}

void GetRoom(const toml::table& t, RoomRecord& room, const Reader& rd, const std::string& what) {
  for (auto&& [key, value] : t) {
    // Single fields are tried first, then the six directions, and what matches neither is an
    // error.
    if (const Field<RoomRecord>* f = FindField(RoomFields(), key.str())) {
      GetField(*f, value, room, rd, what);
      continue;
    }
    auto dir = std::find(std::begin(kDirectionKeys), std::end(kDirectionKeys), key.str());
    if (dir != std::end(kDirectionKeys)) {
      // The place in kDirectionKeys is the index of the exit in the room's three arrays: "east"
      // gives 2.
      size_t d = static_cast<size_t>(dir - std::begin(kDirectionKeys));
      GetExit(value, room, d, rd, what + kDirectionKeys[d] + " exit ");
      continue;
    }
    rd.Fail(key.source(), what + "unknown field '" + std::string(key.str()) +
                              "' (known: description, terrain, north, south, east, west, up, down)");
  }
}

// A character's carried slots: [user.NN.weapon.K] and the like.
template <class R, int N>
void GetSlots(const toml::node& v, Table1<R, N>& slots, const Fields<R>& fields, const Reader& rd,
              const std::string& what, const std::string& slotName) {
  const auto* t = v.as_table();
  if (!t) {
    rd.Fail(v, what + slotName + " must be a set of numbered slots, like " + slotName + ".1.name = \"...\"");
    return;
  }
  for (auto&& [key, value] : *t) {
    // RecordNumber returns 1..N and Table1 is used with that number directly, without the step
    // down to 0 that the world's own tables need.
    auto k = RecordNumber(key, N, what + slotName + " slot", rd);
    if (!k) continue;
    std::string here = what + slotName + " slot " + std::to_string(*k);
    const auto* st = value.as_table();
    if (!st) {
      rd.Fail(value, here + " must be a table");
      continue;
    }
    // Clearing the slot first means that fields not given have the defaults CharacterTable
    // compared with, whatever the blank character holds there.
    slots[*k] = R{};
    GetPlainRecord(*st, fields, slots[*k], rd, here + ": ");
  }
}

void GetCharacter(const toml::table& t, CharacterRecord& c, const Reader& rd, const std::string& what) {
  for (auto&& [key, value] : t) {
    // Single fields come first; the three slot groups are not in that list and are matched by
    // name.
    if (const Field<CharacterRecord>* f = FindField(CharacterFields(), key.str())) {
      GetField(*f, value, c, rd, what);
    } else if (key == "weapon") {
      GetSlots(value, c.weapons, WeaponFields(), rd, what, "weapon");
    } else if (key == "spell") {
      GetSlots(value, c.spells, SpellFields(), rd, what, "spell");
    } else if (key == "armor") {
      GetSlots(value, c.armors, ArmorFields(), rd, what, "armor");
    } else {
      rd.Fail(key.source(), what + "unknown field '" + std::string(key.str()) + "' (known: " +
                                KnownKeys({"weapon", "spell", "armor"}, CharacterFields()) + ")");
    }
  }
}

void NewsToLinesOrText(const std::string& news, toml::table& t) {
  // Lines ended by CR LF with no other CR or LF: a list of lines.
  std::vector<std::string> lines;
  size_t pos = 0;
  bool canonical = true;
  while (pos < news.size()) {
    // Each round cuts off one line up to its CR LF. "A\r\nB\r\n" gives A and B; "A\r\nB" leaves a
    // tail without an ending, which a list of lines could not show.
    size_t end = news.find("\r\n", pos);
    if (end == std::string::npos) {
      canonical = false;
      break;
    }
    std::string line = news.substr(pos, end - pos);
    // A CR or LF alone inside the piece, as in "A\nB\r\n", also rules out the list, because
    // GetNews refuses line breaks within a line.
    if (line.find_first_of("\r\n") != std::string::npos) canonical = false;
    lines.push_back(line);
    pos = end + 2;
  }
  // Empty news skips the loop and counts as canonical: it is written as lines = [], which GetNews
  // turns back into empty news.
  if (canonical) {
    toml::array a;
    for (const auto& l : lines) a.push_back(Cp437ToUtf8(l));
    t.insert("lines", std::move(a));
  } else {
    // The text form keeps the news in one string, with its line breaks exactly as they were.
    t.insert("text", Cp437ToUtf8(news));
  }
}

void GetNews(const toml::table& t, std::string& news, const Reader& rd) {
  bool seen = false;
  for (auto&& [key, value] : t) {
    // The first key, known or not, uses up the one place there is. A second key is an error and
    // ends the reading, since lines and text would overwrite each other.
    if (seen) {
      rd.Fail(key.source(), "news: give either lines or text, not both");
      return;
    }
    seen = true;
    if (key == "text") {
      rd.Text(value, 1u << 24, "news text", news);
    } else if (key == "lines") {
      const auto* a = value.as_array();
      if (!a) {
        rd.Fail(value, "news lines must be a list of texts");
        continue;
      }
      // The default news must go first, or the lines would be added behind it. With this, lines =
      // [] gives empty news.
      news.clear();
      for (size_t i = 0; i < a->size(); ++i) {
        std::string line;
        if (rd.Text((*a)[i], 1u << 16, "news line " + std::to_string(i + 1), line)) {
          // The message is noted and the loop goes on, so each line with a break is reported.
          if (line.find_first_of("\r\n") != std::string::npos)
            rd.Fail((*a)[i], "news line " + std::to_string(i + 1) + " holds a line break");
          // Each line gets the CR LF that NewsToLinesOrText took off, so the two forms match byte
          // for byte.
          news += line + "\r\n";
        }
      }
    } else {
      rd.Fail(key.source(), "news: unknown field '" + std::string(key.str()) + "' (known: lines, text)");
    }
  }
}

// The entry of `dir` whose name matches `name` ignoring case.
std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  // The exact spelling wins over another one; the search through the directory is only for a name
  // in other case. If several match there, the first in directory order is taken.
  if (fs::exists(dir / name, ec)) return dir / name;
  std::string want = LowerFileName(name);
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (LowerFileName(e.path().filename().string()) == want) return e.path();
  return std::nullopt;
}

bool WriteWhole(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing writes out what is still buffered, so the test after it also sees an error that comes
  // late, as on a full disk.
  out.close();
  return !out.fail();
}

template <class R, class Enc>
std::string EncodeAll(const std::vector<R>& recs, size_t size, Enc encode) {
  // The buffer has its full size from the start and is filled with zeros; record i is encoded into
  // its own span at i * size. With 2-byte records the third one fills bytes 4 and 5.
  std::string out(recs.size() * size, '\0');
  for (size_t i = 0; i < recs.size(); ++i)
    encode(recs[i], std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()) + i * size, size));
  return out;
}

template <class R, class Dec>
void DecodeAll(const std::string& bytes, size_t size, std::vector<R>& recs, Dec decode) {
  // The division drops a remainder, so the caller must have refused such a size before. The old
  // records are replaced by as many fresh ones as the file holds.
  recs.assign(bytes.size() / size, R{});
  for (size_t i = 0; i < recs.size(); ++i)
    decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + i * size, size), recs[i]);
}

// The table of a kind in a world, as a size to adjust.
size_t RecordsOf(const GameWorld& w, RecordKind k) {
  // There is no default case, so that compilers which warn about unhandled enum values can point
  // out a new kind.
  switch (k) {
    case RecordKind::kRoom: return w.rooms.size();
    case RecordKind::kExtended: return w.extended.size();
    case RecordKind::kMonster: return w.monsters.size();
    case RecordKind::kNpc: return w.npcs.size();
    case RecordKind::kOption: return w.options.size();
    case RecordKind::kWeapon: return w.weapons.size();
    case RecordKind::kArmor: return w.armors.size();
    case RecordKind::kWeaponBackup: return w.weaponBackup.size();
    case RecordKind::kArmorBackup: return w.armorBackup.size();
    case RecordKind::kTrap: return w.traps.size();
    case RecordKind::kMessage: return w.messages.size();
    case RecordKind::kUser: return w.users.size();
  }
  return 0;
}

void ResizeKind(GameWorld& w, RecordKind k, size_t n) {
  // Records that stay keep their content; shrinking drops them from the end and growing adds
  // default ones.
  switch (k) {
    case RecordKind::kRoom: w.rooms.resize(n); break;
    case RecordKind::kExtended: w.extended.resize(n); break;
    case RecordKind::kMonster: w.monsters.resize(n); break;
    case RecordKind::kNpc: w.npcs.resize(n); break;
    case RecordKind::kOption: w.options.resize(n); break;
    case RecordKind::kWeapon: w.weapons.resize(n); break;
    case RecordKind::kArmor: w.armors.resize(n); break;
    case RecordKind::kWeaponBackup: w.weaponBackup.resize(n); break;
    case RecordKind::kArmorBackup: w.armorBackup.resize(n); break;
    case RecordKind::kTrap: w.traps.resize(n); break;
    case RecordKind::kMessage: w.messages.resize(n); break;
    // Users need the second argument: new slots are copies of the blank character, which
    // CharacterTable takes as its default.
    case RecordKind::kUser: w.users.resize(n, BlankCharacter()); break;
  }
}

}  // namespace

// ---------------------------------------------------------------- public

int DefaultRecordCount(RecordKind kind) { return Info(kind).count; }

// The common starting point of both directions: WorldToText leaves out what equals it and
// TextToWorld begins with it. A change here changes the meaning of each text world that leaves
// something out.
GameWorld EmptyWorld() {
  GameWorld w;
  for (const KindInfo& k : kKinds) ResizeKind(w, k.kind, static_cast<size_t>(k.count));
  w.news = "BLANK\r\n";
  return w;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // Without the cast a byte from 0x80 up could be negative, pass the test below and never reach
    // the table.
    auto b = static_cast<unsigned char>(ch);
    // Bytes below 0x80 go through unchanged, control bytes included. Others index the table: 0x80
    // is entry 0 and gives U+00C7, 0xFF is entry 127 and gives U+00A0.
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      AppendUtf8(out, kCp437High[b - 0x80]);
  }
  return out;
}

bool Utf8ToCp437(std::string_view utf8, std::string& bytes, std::string& bad) {
  // The result grows as the input is read, so after a failure bytes may hold the part converted so
  // far; only a true result makes it usable.
  bytes.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    size_t len = 0;
    // The high bits of the first byte tell the length of the sequence, and the mask keeps its
    // share of the character's bits.
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      len = 4;
    } else {
      // Reached by a continuation byte without a first byte before it, and by values from 0xF8 up.
      bad = "the text is not valid UTF-8";
      return false;
    }
    // A sequence cut off by the end of the text is caught before the loop below would read past
    // it.
    if (i + len > utf8.size()) {
      bad = "the text is not valid UTF-8";
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) {
        bad = "the text is not valid UTF-8";
        return false;
      }
      // Each following byte adds six bits: C3 87 starts with 3, then (3 << 6) | 7 gives 0xC7.
      c = (c << 6) | (cb & 0x3F);
    }
    i += len;
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    // The way back through the same table: the position plus 0x80 is the byte. U+00C7 is entry 0
    // and gives 0x80; U+2588 is entry 91 and gives 0xDB. A character that is not found, such as a
    // typographic quote, fails the whole text and is named in bad.
    auto hit = std::find(kCp437High.begin(), kCp437High.end(), c);
    if (hit == kCp437High.end()) {
      bad = "character " + Hex4(c) + " has no code page 437 byte";
      return false;
    }
    bytes += static_cast<char>(0x80 + (hit - kCp437High.begin()));
  }
  return true;
}

const std::vector<std::string>& ScreenFileNames() {
  // The list is built once and returned by reference. The case of a name here need not match the
  // disk, since world_dump compares names ignoring case.
  static const std::vector<std::string> names = {"openv20.ans",  "openv20.txt",  "PICTURE.ANS", "mmenuv20.ans",
                                                 "mmenuv20.txt", "userinfo.v20", "upgrade.ans", "races.ans",
                                                 "KESTRL.ANS",   "MYSTIC.ANS",   "login.gen"};
  return names;
}

WorldText WorldToText(const GameWorld& w) {
  const GameWorld def = EmptyWorld();
  std::map<std::string, toml::table> roots;
  // Naming each root here creates it empty. In each row h[0] is the file name and h[1] the comment
  // text that opens the file.
  for (const char* const* h : kTextHeaders) roots[h[0]];

  // Finds or makes the table of a kind within the root of its text file, so kinds that share a
  // file end up side by side in one document.
  auto section = [&](RecordKind k) -> toml::table& {
    const KindInfo& info = Info(k);
    toml::table& root = roots[info.textFile];
    if (!root.contains(info.key)) root.insert(info.key, toml::table{});
    return *root[info.key].as_table();
  };
  // To be called once the kind's records are in: it takes out a section that stayed empty, so an
  // unchanged kind leaves no heading.
  auto finish = [&](RecordKind k) {
    const KindInfo& info = Info(k);
    toml::table& root = roots[info.textFile];
    if (auto* t = root[info.key].as_table(); t && t->empty()) root.erase(info.key);
  };

  // Record counts that differ from the game's.
  toml::table counts;
  // The record sections cannot show a table's length, since default records are left out. A world
  // of 5001 rooms therefore gets room = 5001 here, without which room 5001 would be refused on
  // reading.
  for (const KindInfo& k : kKinds)
    if (RecordsOf(w, k.kind) != static_cast<size_t>(k.count))
      counts.insert(k.key, static_cast<int64_t>(RecordsOf(w, k.kind)));
  // The counts of all kinds go into this one file; TextToWorld looks for them in each document but
  // accepts them once.
  if (!counts.empty()) roots["rooms.toml"].insert("counts", std::move(counts));

  {
    toml::table& s = section(RecordKind::kRoom);
    for (size_t i = 0; i < w.rooms.size(); ++i) {
      toml::table t = RoomTable(w.rooms[i]);
      // The number is the position plus one and is kept even when rooms before it are left out.
      // Its width follows the real size of the table, not the usual count.
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(w.rooms.size())), std::move(t));
    }
    finish(RecordKind::kRoom);
  }
  {
    toml::table& s = section(RecordKind::kExtended);
    for (size_t i = 0; i < w.extended.size(); ++i) {
      toml::table t;
      PutFields(w.extended[i], ExtendedRecord{}, ExtendedFields(), t);
      // The lines are an array and so not among the single fields; a record with nothing but lines
      // still gets its block.
      PutTexts(w.extended[i].lines, "lines", t);
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(w.extended.size())), std::move(t));
    }
    finish(RecordKind::kExtended);
  }
  {
    // A monster's block also carries its option from OPTIONS.DAT.
    toml::table& s = section(RecordKind::kMonster);
    // The two tables come from separate files and may differ in length. With 3 monsters and 5
    // options, blocks 4 and 5 can hold an option alone.
    size_t n = std::max(w.monsters.size(), w.options.size());
    for (size_t i = 0; i < n; ++i) {
      toml::table t;
      if (i < w.monsters.size()) PutFields(w.monsters[i], MonsterRecord{}, MonsterFields(), t);
      // 0 is the default of an option and is left out like other defaults.
      if (i < w.options.size() && w.options[i] != 0) t.insert("option", static_cast<int64_t>(w.options[i]));
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(n)), std::move(t));
    }
    finish(RecordKind::kMonster);
  }
  {
    toml::table& s = section(RecordKind::kNpc);
    for (size_t i = 0; i < w.npcs.size(); ++i) {
      toml::table t;
      // The two lists are cut at their own last text, so one may be longer than the other; the
      // inner empty places keep the positions.
      PutTexts(w.npcs[i].keywords, "keywords", t);
      PutTexts(w.npcs[i].keywordFiles, "keywordFiles", t);
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(w.npcs.size())), std::move(t));
    }
    finish(RecordKind::kNpc);
  }
  // Serves the tables whose records have single fields only. The record type is taken from the
  // vector, so that the default to compare with is of the same type.
  auto items = [&](RecordKind k, const auto& recs, const auto& fields) {
    toml::table& s = section(k);
    using R = typename std::decay_t<decltype(recs)>::value_type;
    for (size_t i = 0; i < recs.size(); ++i) {
      toml::table t;
      PutFields(recs[i], R{}, fields, t);
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(recs.size())), std::move(t));
    }
    finish(k);
  };
  items(RecordKind::kWeapon, w.weapons, WeaponFields());
  items(RecordKind::kArmor, w.armors, ArmorFields());
  items(RecordKind::kWeaponBackup, w.weaponBackup, WeaponFields());
  items(RecordKind::kArmorBackup, w.armorBackup, ArmorFields());
  items(RecordKind::kTrap, w.traps, TrapFields());
  {
    toml::table& s = section(RecordKind::kMessage);
    for (size_t i = 0; i < w.messages.size(); ++i) {
      toml::table t;
      PutFields(w.messages[i], MessageRecord{}, MessageFields(), t);
      PutTexts(w.messages[i].lines, "lines", t);
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(w.messages.size())), std::move(t));
    }
    finish(RecordKind::kMessage);
  }
  // The default news is left out like any default value, and TextToWorld puts it back.
  if (w.news != def.news) {
    toml::table t;
    NewsToLinesOrText(w.news, t);
    roots["board.toml"].insert("news", std::move(t));
  }
  {
    toml::table& s = section(RecordKind::kUser);
    for (size_t i = 0; i < w.users.size(); ++i) {
      // CharacterTable is empty for a blank character, so unused slots don't appear while the
      // others keep their numbers.
      toml::table t = CharacterTable(w.users[i]);
      if (!t.empty()) s.insert(Key(static_cast<int>(i + 1), static_cast<int>(w.users.size())), std::move(t));
    }
    finish(RecordKind::kUser);
  }

  WorldText out;
  for (const char* const* h : kTextHeaders) {
    const toml::table& root = roots[h[0]];
    // Each file is written even when nothing differs, and then holds its header comment alone;
    // otherwise a blank line parts the header from the tables.
    std::string body = root.empty() ? "" : "\n" + Format(root);
    out[h[0]] = std::string(h[1]) + body;
  }
  return out;
}

void TextToWorld(const WorldText& files, GameWorld& w, std::vector<std::string>& errors,
                 std::map<std::string, std::string>* where) {
  // Starting from the empty world gives each value the text leaves out its default. Whatever w
  // held before is gone, even when an error follows.
  w = EmptyWorld();
  // Keeps each parsed document together with its reader, so that messages from the later passes
  // can still name the right file.
  struct Doc {
    Reader rd;
    toml::table root;
  };
  std::vector<Doc> docs;
  for (const auto& [name, text] : files) {
    Reader rd{name, &errors};
    try {
      docs.push_back({rd, toml::parse(text, name)});
    } catch (const toml::parse_error& e) {
      // A syntax error is noted and the next file is still parsed, so one run shows the broken
      // files together.
      rd.Fail(e.source(), std::string(e.description()));
    }
  }
  // No record is read unless all files parsed. The test looks at the whole list, so errors from
  // before the call stop here too.
  if (!errors.empty()) return;

  // Used when the caller gives no map: finding duplicates needs one in any case. The caller's map
  // is what WorldWarnings later takes its places from.
  std::map<std::string, std::string> local;
  std::map<std::string, std::string>& seen = where ? *where : local;  // "room 21" -> "file:line"
  seen.clear();
  // Notes the first place of a record across all files and refuses a second one. The text is built
  // from the number, so [room.7] in one file and [room.0007] in another meet as "room 7".
  auto once = [&](const Reader& rd, const toml::source_region& region, const std::string& what) {
    std::string here = rd.file + ":" + std::to_string(region.begin.line);
    // emplace leaves an existing entry alone, so the map keeps the first place, which the message
    // then names.
    auto [it, fresh] = seen.emplace(what, here);
    if (!fresh) rd.Fail(region, what + " is given twice (also at " + it->second + ")");
    return fresh;
  };

  // Counts first: they size the tables the records go into.
  for (const Doc& d : docs) {
    // Any of the documents may hold the counts. They need a pass of their own because a later file
    // can size a table that an earlier one writes to.
    const toml::node* c = d.root.get("counts");
    if (!c) continue;
    if (!once(d.rd, c->source(), "counts")) continue;
    const auto* t = c->as_table();
    if (!t) {
      d.rd.Fail(*c, "counts must be a table of record counts");
      continue;
    }
    for (auto&& [key, value] : *t) {
      // Keys are those of kKinds, "option" among them: it has no section of its own but does have
      // a count.
      auto k = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindInfo& i) { return key == i.key; });
      long long n = 0;
      if (k == kKinds.end())
        d.rd.Fail(key.source(), "counts: unknown record kind '" + std::string(key.str()) + "'");
      else if (d.rd.Int(value, 0, 32767, std::string("count of ") + k->key, n))
        ResizeKind(w, k->kind, static_cast<size_t>(n));
    }
  }

  // The tables have their final size from here on, so record numbers can be checked against it.
  for (const Doc& d : docs) {
    const Reader& rd = d.rd;
    for (auto&& [topKey, topValue] : d.root) {
      std::string top(topKey.str());
      if (top == "counts") continue;
      if (top == "news") {
        // Checked across files, so news in two of them is an error and the first one stays.
        if (!once(rd, topKey.source(), "news")) continue;
        if (const auto* t = topValue.as_table())
          GetNews(*t, w.news, rd);
        else
          rd.Fail(topValue, "news must be a table with lines = [...]");
        continue;
      }
      auto k = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindInfo& i) { return top == i.key; });
      // Options are refused as a section although kKinds has a key for them, because they are
      // written inside the monster blocks.
      if (k == kKinds.end() || k->kind == RecordKind::kOption) {
        rd.Fail(topKey.source(), "unknown section '" + top +
                                     "' (known: room, extended, monster, npc, weapon, armor, weaponBackup, "
                                     "armorBackup, trap, message, user, news, counts)");
        continue;
      }
      const auto* records = topValue.as_table();
      if (!records) {
        rd.Fail(topValue, top + " must be a set of numbered records, like [" + top + ".1]");
        continue;
      }
      // The limit comes from the table as resized above and not from the usual count.
      int count = static_cast<int>(RecordsOf(w, k->kind));
      // A monster block may stand for an option alone, so the longer of the two tables sets the
      // limit; the single fields are checked against their own table below.
      if (k->kind == RecordKind::kMonster) count = std::max(count, static_cast<int>(w.options.size()));
      for (auto&& [key, value] : *records) {
        auto n = RecordNumber(key, count, top, rd);
        // A bad number, a duplicate or a wrong type skips this one record and the rest are still
        // read.
        if (!n) continue;
        std::string what = top + " " + std::to_string(*n);
        if (!once(rd, key.source(), what)) continue;
        const auto* t = value.as_table();
        if (!t) {
          rd.Fail(value, what + " must be a table");
          continue;
        }
        // Numbers in the text start at 1, places in the tables at 0: room 21 is w.rooms[20].
        size_t i = static_cast<size_t>(*n - 1);
        std::string prefix = what + ": ";
        switch (k->kind) {
          case RecordKind::kRoom:
            GetRoom(*t, w.rooms[i], rd, prefix);
            break;
          case RecordKind::kExtended:
            GetPlainRecord(*t, ExtendedFields(), w.extended[i], rd, prefix, &w.extended[i].lines);
            break;
          case RecordKind::kMonster:
            // One block feeds two tables: option goes to w.options and the other keys to
            // w.monsters. Each is tested against its own size, since i may lie within just one of
            // them.
            for (auto&& [fk, fv] : *t) {
              long long v = 0;
              if (fk == "option") {
                if (i >= w.options.size())
                  rd.Fail(fk.source(), prefix + "lies past the records of OPTIONS.DAT");
                else if (rd.Int(fv, -32768, 32767, prefix + "option", v))
                  w.options[i] = static_cast<int16_t>(v);
              } else if (const auto* f = FindField(MonsterFields(), fk.str())) {
                if (i >= w.monsters.size())
                  rd.Fail(fk.source(), prefix + "lies past the records of monsters.dat");
                else
                  GetField(*f, fv, w.monsters[i], rd, prefix);
              } else {
                rd.Fail(fk.source(), prefix + "unknown field '" + std::string(fk.str()) + "' (known: " +
                                         KnownKeys({"option"}, MonsterFields()) + ")");
              }
            }
            break;
          case RecordKind::kNpc:
            for (auto&& [fk, fv] : *t) {
              // Keywords may have 25 characters and file names 12; longer ones are refused rather
              // than cut.
              if (fk == "keywords")
                rd.Texts(fv, 25, prefix + "keywords", w.npcs[i].keywords);
              else if (fk == "keywordFiles")
                rd.Texts(fv, 12, prefix + "keywordFiles", w.npcs[i].keywordFiles);
              else
                rd.Fail(fk.source(),
                        prefix + "unknown field '" + std::string(fk.str()) + "' (known: keywords, keywordFiles)");
            }
            break;
          case RecordKind::kWeapon:
          case RecordKind::kWeaponBackup:
            // Both tables hold the same record type, so the condition only picks which one the
            // reference leads to.
            GetPlainRecord(*t, WeaponFields(), (k->kind == RecordKind::kWeapon ? w.weapons : w.weaponBackup)[i], rd,
                           prefix);
            break;
          case RecordKind::kArmor:
          case RecordKind::kArmorBackup:
            GetPlainRecord(*t, ArmorFields(), (k->kind == RecordKind::kArmor ? w.armors : w.armorBackup)[i], rd,
                           prefix);
            break;
          case RecordKind::kTrap:
            GetPlainRecord(*t, TrapFields(), w.traps[i], rd, prefix);
            break;
          case RecordKind::kMessage:
            GetPlainRecord(*t, MessageFields(), w.messages[i], rd, prefix, &w.messages[i].lines);
            break;
          case RecordKind::kUser:
            GetCharacter(*t, w.users[i], rd, prefix);
            break;
          // Not reached, as the section was refused above; the case keeps the switch complete.
          case RecordKind::kOption:
            break;
        }
      }
    }
  }
}

bool ReadWorldTextDir(const fs::path& dir, WorldText& files, std::vector<std::string>& errors) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(dir.string() + ": not a directory");
    return false;
  }
  std::vector<fs::path> paths;
  // Only files directly in the directory count, so screens and talk are passed by, and the
  // extension must be in lower case.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".toml") paths.push_back(e.path());
  // The order a directory gives is unspecified; sorted paths make the first unreadable file the
  // same on each run.
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) {
    errors.push_back(dir.string() + ": no .toml files to build a world from");
    return false;
  }
  for (const auto& p : paths) {
    std::string text;
    if (!ReadWholeFile(p, text)) {
      errors.push_back(p.string() + ": cannot be read");
      return false;
    }
    // Keyed by the path with its directory, which becomes the reader's file name and so the start
    // of each message. Entries already in files are kept.
    files[p.string()] = std::move(text);
  }
  return true;
}

bool ReadGameDir(const fs::path& dir, GameWorld& w, std::vector<std::string>& errors,
                 std::vector<std::string>& notes) {
  // The defaults come first, so a file that is missing simply leaves its table as it is.
  w = EmptyWorld();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(dir.string() + ": not a directory");
    return false;
  }
  // True only when bytes holds the file. False covers both a missing file, which is just a note,
  // and an unreadable one, which is an error; either way the caller skips it.
  auto load = [&](const char* name, std::string& bytes) {
    auto p = FindIgnoringCase(dir, name);
    if (!p) {
      notes.push_back((dir / name).string() + ": missing, the default one is written out");
      return false;
    }
    if (!ReadWholeFile(*p, bytes)) {
      errors.push_back(p->string() + ": cannot be read");
      return false;
    }
    return true;
  };
  for (const KindInfo& k : kKinds) {
    std::string bytes;
    if (!load(k.dataFile, bytes)) continue;
    std::string path = (dir / k.dataFile).string();
    // A piece of a record cannot be decoded. With 2-byte options a file of 7 bytes leaves a
    // remainder of 1 and is refused; an empty file passes and gives an empty table.
    if (bytes.size() % k.recordSize != 0) {
      errors.push_back(path + ": " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
                       std::to_string(k.recordSize) + "-byte records");
      continue;
    }
    // The same upper limit that TextToWorld has for a count, so a world that was dumped can also
    // be built.
    if (bytes.size() / k.recordSize > 32767) {
      errors.push_back(path + ": more than 32767 records");
      continue;
    }
    // An unusual number of records is kept and only noted; WorldToText writes it under counts.
    if (bytes.size() / k.recordSize != static_cast<size_t>(k.count))
      notes.push_back(path + ": " + std::to_string(bytes.size() / k.recordSize) + " records where the game expects " +
                      std::to_string(k.count));
    // Each table must get the decoder that belongs to its record type; the backup tables share
    // theirs with the main ones.
    switch (k.kind) {
      case RecordKind::kRoom: DecodeAll(bytes, k.recordSize, w.rooms, DecodeRoom); break;
      case RecordKind::kExtended: DecodeAll(bytes, k.recordSize, w.extended, DecodeExtended); break;
      case RecordKind::kMonster: DecodeAll(bytes, k.recordSize, w.monsters, DecodeMonster); break;
      case RecordKind::kNpc: DecodeAll(bytes, k.recordSize, w.npcs, DecodeNpc); break;
      case RecordKind::kOption: DecodeAll(bytes, k.recordSize, w.options, DecodeOption); break;
      case RecordKind::kWeapon: DecodeAll(bytes, k.recordSize, w.weapons, DecodeWeapon); break;
      case RecordKind::kArmor: DecodeAll(bytes, k.recordSize, w.armors, DecodeArmor); break;
      case RecordKind::kWeaponBackup: DecodeAll(bytes, k.recordSize, w.weaponBackup, DecodeWeapon); break;
      case RecordKind::kArmorBackup: DecodeAll(bytes, k.recordSize, w.armorBackup, DecodeArmor); break;
      case RecordKind::kTrap: DecodeAll(bytes, k.recordSize, w.traps, DecodeTrap); break;
      case RecordKind::kMessage: DecodeAll(bytes, k.recordSize, w.messages, DecodeMessage); break;
      case RecordKind::kUser: DecodeAll(bytes, k.recordSize, w.users, DecodeCharacter); break;
    }
  }
  std::string news;
  // Going through a local string keeps the default news when the file is missing or unreadable; a
  // file that is there replaces it, even when empty.
  if (load(kNewsFile, news)) w.news = news;
  // Any error makes the result false, also one the list already held before the call. Notes have
  // no part in it.
  return errors.empty();
}

std::map<std::string, std::string> GameFiles(const GameWorld& w) {
  std::map<std::string, std::string> f;
  // The sizes used here must be those in kKinds, which ReadGameDir divides by; otherwise a written
  // file would not read back into the same records.
  f[kRoomsFile] = EncodeAll(w.rooms, kRoomRecordSize, EncodeRoom);
  f[kExtendedFile] = EncodeAll(w.extended, kExtendedRecordSize, EncodeExtended);
  f[kMonstersFile] = EncodeAll(w.monsters, kMonsterRecordSize, EncodeMonster);
  f[kNpcsFile] = EncodeAll(w.npcs, kNpcRecordSize, EncodeNpc);
  f[kOptionsFile] = EncodeAll(w.options, 2, EncodeOption);
  f[kWeaponsFile] = EncodeAll(w.weapons, kWeaponRecordSize, EncodeWeapon);
  f[kArmorsFile] = EncodeAll(w.armors, kArmorRecordSize, EncodeArmor);
  f[kWeaponBackupFile] = EncodeAll(w.weaponBackup, kWeaponRecordSize, EncodeWeapon);
  f[kArmorBackupFile] = EncodeAll(w.armorBackup, kArmorRecordSize, EncodeArmor);
  f[kTrapsFile] = EncodeAll(w.traps, kTrapRecordSize, EncodeTrap);
  f[kMessagesFile] = EncodeAll(w.messages, kMessageRecordSize, EncodeMessage);
  f[kUsersFile] = EncodeAll(w.users, kCharacterRecordSize, EncodeCharacter);
  // The news is not a table of records and goes out byte for byte as it is held.
  f[kNewsFile] = w.news;
  return f;
}

bool InstallFiles(const fs::path& target, const std::map<std::string, std::string>& files, std::string& error) {
  std::error_code ec;
  // Decides between two ways: an existing directory is changed file by file in place, a missing
  // one is built aside and renamed.
  bool existed = fs::exists(target, ec);
  if (existed && !fs::is_directory(target, ec)) {
    error = target.string() + ": exists and is not a directory";
    return false;
  }
  if (existed) {
    // Into a lived-in game directory: one saving moment, so a kill or a
    // full disk leaves the old world or the new one, never a mix.
    for (const auto& [rel, bytes] : files) fs::create_directories((target / rel).parent_path(), ec);
    // The replacements between this call and the commit belong together; a file replaced outside
    // the pair would not share their all-or-nothing effect.
    BeginSavingMoment(target.string());
    for (const auto& [rel, bytes] : files)
      ReplaceFile((target / rel).string(),
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    CommitSavingMoment();
    // The tool's spelling of each name wins over another one on disk.
    for (const auto& [rel, bytes] : files) {
      fs::path dest = target / rel;
      std::string want = LowerFileName(dest.filename().string());
      // The other spellings are gathered first and handled after the walk, because it is
      // unspecified whether a directory walk sees changes made during it.
      std::vector<fs::path> others;
      for (const auto& e : fs::directory_iterator(dest.parent_path(), ec))
        if (e.path().filename() != dest.filename() && LowerFileName(e.path().filename().string()) == want)
          others.push_back(e.path());
      for (const fs::path& other : others) {
        if (!fs::exists(dest, ec)) fs::rename(other, dest, ec);
        else fs::remove(other, ec);
      }
    }
    return true;
  }
  // The scratch directory is made next to the target, so the last rename stays within one file
  // system. A bare name without a parent uses the current directory.
  fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // "a/world/" ends in an empty name and its parent path is "a/world"; one more step gives "a".
  // Without it the scratch directory would lie inside the target.
  if (target.filename().empty()) parent = target.parent_path().parent_path();
  std::string pattern = ((existed ? target : parent) / ".world-tool-XXXXXX").string();
  // mkdtemp replaces the X characters in place, which needs a writable buffer with a zero byte at
  // its end.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!existed) fs::create_directories(parent, ec);
  if (!mkdtemp(buf.data())) {
    error = pattern + ": cannot make a scratch directory";
    return false;
  }
  fs::path scratch(buf.data());
  // Used for failures once the scratch directory exists: it sets the message, removes what was
  // written and returns false for the caller to pass on.
  auto fail = [&](const std::string& what) {
    error = what;
    fs::remove_all(scratch, ec);
    return false;
  };
  for (const auto& [rel, bytes] : files) {
    fs::path p = scratch / rel;
    fs::create_directories(p.parent_path(), ec);
    // The message names the file's final place, since the scratch path would mean nothing to the
    // user.
    if (!WriteWhole(p, bytes)) return fail((target / rel).string() + ": cannot be written");
  }
  // mkdtemp makes the directory private; a game directory is not.
  fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, ec);
  // Until here the target does not exist, so a run that is broken off leaves no partial directory
  // under its name.
  fs::rename(scratch, target, ec);
  // The message is put together before fail runs, so the removal inside it, which uses the same
  // ec, cannot overwrite the reason.
  if (ec) return fail(target.string() + ": cannot be put in place: " + ec.message());
  return true;
}

std::vector<std::string> WorldWarnings(const GameWorld& w, const std::map<std::string, std::string>& where) {
  std::vector<std::string> out;
  // Starts a warning with the place where the record was given. The key must be spelled as in
  // TextToWorld, "room 21"; records without an entry, such as those read from a game directory,
  // show "(world)".
  auto at = [&](const std::string& what) {
    auto it = where.find(what);
    return (it == where.end() ? std::string("(world)") : it->second) + ": warning: " + what + ": ";
  };
  // A room counts as empty when it has no description and all its exits are closed. A number
  // outside the table counts as empty too, which keeps the lookup below within range.
  auto empty = [&](int n) {
    if (n < 1 || n > static_cast<int>(w.rooms.size())) return true;
    const RoomRecord& r = w.rooms[static_cast<size_t>(n - 1)];
    return r.description.empty() && std::all_of(r.exitOpen.begin(), r.exitOpen.end(), [](uint8_t f) { return f == 0; });
  };
  for (size_t i = 0; i < w.rooms.size(); ++i) {
    const RoomRecord& r = w.rooms[i];
    for (size_t d = 0; d < 6; ++d) {
      // Closed exits are passed over whatever room they name, so left-over numbers in them give no
      // warning.
      if (r.exitOpen[d] == 0) continue;
      int to = r.exits[d];
      // Tested before empty, which is also true for such numbers and would give the less exact
      // message.
      if (to < 1 || to > static_cast<int>(w.rooms.size()))
        out.push_back(at("room " + std::to_string(i + 1)) + kDirectionKeys[d] + " exit leads to room " +
                      std::to_string(to) + ", outside the world");
      else if (empty(to))
        out.push_back(at("room " + std::to_string(i + 1)) + kDirectionKeys[d] + " exit leads to room " +
                      std::to_string(to) + ", which is empty");
    }
  }
  auto placed = [&](const std::string& what, int room) {
    // Room 0 means the thing is not placed and is fine; any other number must lead to a room with
    // some content.
    if (room != 0 && empty(room)) out.push_back(at(what) + "lies in room " + std::to_string(room) + ", which is empty");
  };
  for (size_t i = 0; i < w.monsters.size(); ++i) {
    const MonsterRecord& m = w.monsters[i];
    // Records without a name are taken as unused, so default slots stay silent.
    if (m.name.empty()) continue;
    std::string what = "monster " + std::to_string(i + 1);
    placed(what, m.location);
    // 0 is allowed and stands for no NPC; from 1 up to the size of the table the number names a
    // record.
    if (m.npcNumber < 0 || m.npcNumber > static_cast<int>(w.npcs.size()))
      out.push_back(at(what) + "npcNumber " + std::to_string(m.npcNumber) + " names no NPC record");
  }
  // Only the main catalogues are checked; the backup tables give no warnings.
  for (size_t i = 0; i < w.weapons.size(); ++i)
    if (!w.weapons[i].name.empty()) placed("weapon " + std::to_string(i + 1), w.weapons[i].location);
  for (size_t i = 0; i < w.armors.size(); ++i)
    if (!w.armors[i].name.empty()) placed("armor " + std::to_string(i + 1), w.armors[i].location);
  // Traps are not tested for a name: an unused one has room 0, which placed lets through.
  for (size_t i = 0; i < w.traps.size(); ++i) placed("trap " + std::to_string(i + 1), w.traps[i].room);
  return out;
}
