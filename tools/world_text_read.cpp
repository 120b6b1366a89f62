// A world read from its text files: every fault found is reported with its
// file and line, and the world is usable only when there was none.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <toml++/toml.h>

#include "data/toml_guard.h"
#include "tools/world_kinds.h"

using world_text::Fields;
using world_text::FindKind;
using world_text::KindInfo;
using world_text::kDirectionKeys;
using world_text::RecordsOf;
using world_text::ResizeKind;
using world_text::SingleFields;

namespace {

// Reads values out of parsed TOML nodes for one text file and turns a bad one into a "file:line:
// ..." entry. Int, Text and Texts share one contract: true means `out` holds a checked value,
// false means a fault has been added. Int and Text leave `out` untouched on failure, so a caller
// can keep the default it had. `errors` is borrowed from the caller and must outlive the Reader
// and its copies.
struct Reader {
  std::string file;
  std::vector<std::string>* errors;

  void Fail(const toml::source_region& where, const std::string& what) const {
    errors->push_back(file + ":" + std::to_string(where.begin.line) + ": " + what);
  }
  void Fail(const toml::node& n, const std::string& what) const { Fail(n.source(), what); }

  // The bounds are inclusive. A fraction such as 3.0 is not an integer node, so it is refused
  // rather than rounded.
  bool Int(const toml::node& n, long long lo, long long hi, const std::string& what, long long& out) const {
    // true and false are taken as 1 and 0, but only where the range admits both numbers; with a
    // range of 1..5 a boolean falls through to the "whole number" fault.
    if (const auto* b = n.as_boolean(); b && lo <= 0 && hi >= 1) {
      out = b->get() ? 1 : 0;
      return true;
    }
    const auto* v = n.as_integer();
    if (!v) {
      Fail(n, what + " must be a whole number");
      return false;
    }
    if (v->get() < lo || v->get() > hi) {
      Fail(n, what + " is " + std::to_string(v->get()) + ", outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
      return false;
    }
    out = v->get();
    return true;
  }

  // `cap` is measured after the conversion to code page 437, where one character is one byte: "é"
  // takes two bytes in UTF-8 but counts as one here. Checking the UTF-8 length instead would
  // refuse texts that fit their field.
  bool Text(const toml::node& n, size_t cap, const std::string& what, std::string& out) const {
    const auto* v = n.as_string();
    if (!v) {
      Fail(n, what + " must be a text in quotes");
      return false;
    }
    std::string bytes, bad;
    if (!Utf8ToCp437(v->get(), bytes, bad)) {
      Fail(n, what + ": " + bad);
      return false;
    }
    if (bytes.size() > cap) {
      Fail(n, what + " is " + std::to_string(bytes.size()) + " characters long, at most " + std::to_string(cap) +
                  " fit");
      return false;
    }
    out = std::move(bytes);
    return true;
  }

  // A list may be shorter than N; the places it does not fill become empty texts. This is the
  // counterpart of the writer leaving out trailing empty texts.
  template <size_t N>
  bool Texts(const toml::node& n, size_t cap, const std::string& what, std::array<std::string, N>& out) const {
    const auto* a = n.as_array();
    if (!a) {
      Fail(n, what + " must be a list of texts, like [\"one\", \"two\"]");
      return false;
    }
    if (a->size() > N) {
      Fail(n, what + " holds " + std::to_string(a->size()) + " texts, at most " + std::to_string(N) + " fit");
      return false;
    }
    bool ok = true;
    for (size_t i = 0; i < N; ++i) {
      out[i].clear();
      // Text stands before `&& ok` so that it still runs after an earlier element failed, and one
      // pass reports the faults of the whole list. A failed element stays empty.
      if (i < a->size()) ok = Text((*a)[i], cap, what + " " + std::to_string(i + 1), out[i]) && ok;
    }
    return ok;
  }
};

// The result points into `fields`, which must therefore outlive it; null means that no field has
// this name.
template <class R>
const Field<R>* FindField(const Fields<R>& fields, std::string_view key) {
  for (const Field<R>& f : fields)
    if (key == f.name) return &f;
  return nullptr;
}

// The field's kind picks the check: kInt16 takes -32768..32767, other numbers take 0..255, and the
// rest is text of at most f.capacity bytes. The record is changed only after the check passes, so
// a faulty value leaves the field as it was.
template <class R>
void GetField(const Field<R>& f, const toml::node& v, R& rec, const Reader& rd, const std::string& what) {
  long long n = 0;
  std::string name = what + std::string(f.name);
  if (f.kind == FieldKind::kInt16) {
    if (rd.Int(v, -32768, 32767, name, n)) SetFieldNumber(f, rec, n);
  } else if (f.IsNumber()) {
    if (rd.Int(v, 0, 255, name, n)) SetFieldNumber(f, rec, n);
  } else {
    std::string text;
    if (rd.Text(v, f.capacity, name, text)) SetFieldText(f, rec, text);
  }
}

// Builds the "known: ..." part of a fault from the layout itself, so the list follows the fields
// when a layout changes. The names in `extra` are keys handled outside the layout and come last.
std::string KnownKeys(std::initializer_list<std::string_view> extra, auto const& fields) {
  std::string s;
  for (const auto& f : fields) s += std::string(s.empty() ? "" : ", ") + std::string(f.name);
  for (std::string_view e : extra) s += std::string(s.empty() ? "" : ", ") + std::string(e);
  return s;
}

template <class R>
void GetPlainRecord(const toml::table& t, const Fields<R>& fields, R& rec, const Reader& rd,
                    const std::string& what, std::array<std::string, 4>* lines = nullptr) {
  // The loop goes by the keys present in the text, so a field that is not mentioned keeps what
  // `rec` already held. That is what lets the writer leave out default values.
  for (auto&& [key, value] : t) {
    // Only callers whose record has four text lines pass `lines`; for the others the key is looked
    // up like an ordinary field name and refused if the layout lacks it.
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
  std::string_view s = key.str();
  // At most five digits are accepted, which keeps the atoi result well within an int. Leading
  // zeros are fine, so "021" is record 21, as the writer pads its keys; "0" passes as digits but
  // is refused below because records count from 1.
  bool digits = !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  int n = digits ? std::atoi(std::string(s).c_str()) : 0;
  if (!digits || n < 1) {
    rd.Fail(key.source(), kindName + ": '" + std::string(s) + "' is not a record number");
    return std::nullopt;
  }
  if (n > count) {
    // GetSlots passes a name ending in "slot", the record sections do not; the ending only chooses
    // the wording of the fault.
    bool slot = kindName.ends_with("slot");
    rd.Fail(key.source(), kindName + " " + std::to_string(n) + " lies past the " + std::to_string(count) +
                              (slot ? " slots there are" : " records of its file"));
    return std::nullopt;
  }
  return n;
}

// An exit comes in two forms. A bare number N means open, not secret, leading to N; a table spells
// out the parts. `{ to = 5, secret = 1 }` gives exits 5, exitOpen 1 and secretExit 1, because an
// unnamed part keeps the value set at the start of the table branch.
void GetExit(const toml::node& v, RoomRecord& room, size_t d, const Reader& rd, const std::string& what) {
  long long n = 0;
  if (const auto* t = v.as_table()) {
    // These starting values must agree with what RoomTable leaves out when it writes an exit: open
    // 1, secret 0, to 0. Changing one side alone would alter exits on a round trip.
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
  // Tested before calling Int because Int would take `north = true` as room 1, and because this
  // message can name both accepted forms.
  if (!v.is_integer()) {
    rd.Fail(v, what + "must be a room number or { to = N, open = 0/1, secret = 0/1 }");
    return;
  }
  if (rd.Int(v, -32768, 32767, what, n)) {
    room.exitOpen[d] = 1;
    room.secretExit[d] = 0;
    room.exits[d] = static_cast<int16_t>(n);
  }
}

// A key is first looked up among the layout's own fields and then among the six directions.
// Directions that are not mentioned keep the exit the room already had.
void GetRoom(const toml::table& t, RoomRecord& room, const Reader& rd, const std::string& what) {
  for (auto&& [key, value] : t) {
    if (const Field<RoomRecord>* f = FindField(SingleFields(kRoomLayout), key.str())) {
      GetField(*f, value, room, rd, what);
      continue;
    }
    auto dir = std::find(std::begin(kDirectionKeys), std::end(kDirectionKeys), key.str());
    if (dir != std::end(kDirectionKeys)) {
      // The position in kDirectionKeys is also the index into exits, exitOpen and secretExit, so
      // the order of the names must match those arrays. RoomTable relies on the same order.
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
    // Slots count from 1 and are indexed by that number directly, unlike the world's tables, where
    // record n is element n-1.
    auto k = RecordNumber(key, N, what + slotName + " slot", rd);
    if (!k) continue;
    std::string here = what + slotName + " slot " + std::to_string(*k);
    const auto* st = value.as_table();
    if (!st) {
      rd.Fail(value, here + " must be a table");
      continue;
    }
    // A listed slot starts from a default-constructed record, not from what the blank character
    // holds there. CharacterTable compares slots with the same default, so a field it left out
    // comes back with the right value.
    slots[*k] = R{};
    GetPlainRecord(*st, fields, slots[*k], rd, here + ": ");
  }
}

// Slots that are not listed keep the contents of the record passed in, which TextToWorld has
// prepared as part of a fresh world.
void GetCharacter(const toml::table& t, CharacterRecord& c, const Reader& rd, const std::string& what) {
  for (auto&& [key, value] : t) {
    if (const Field<CharacterRecord>* f = FindField(SingleFields(kCharacterLayout), key.str())) {
      GetField(*f, value, c, rd, what);
    } else if (key == "weapon") {
      GetSlots(value, c.weapons, SingleFields(kWeaponLayout), rd, what, "weapon");
    } else if (key == "spell") {
      GetSlots(value, c.spells, SingleFields(kSpellLayout), rd, what, "spell");
    } else if (key == "armor") {
      GetSlots(value, c.armors, SingleFields(kArmorLayout), rd, what, "armor");
    } else {
      rd.Fail(key.source(), what + "unknown field '" + std::string(key.str()) + "' (known: " +
                                KnownKeys({"weapon", "spell", "armor"}, SingleFields(kCharacterLayout)) + ")");
    }
  }
}


// The news has two exclusive forms: `text` holds the bytes as they are, `lines` holds lines
// without their ends. A second key ends the reading at once, since the forms could contradict each
// other.
void GetNews(const toml::table& t, std::string& news, const Reader& rd) {
  bool seen = false;
  for (auto&& [key, value] : t) {
    if (seen) {
      rd.Fail(key.source(), "news: give either lines or text, not both");
      return;
    }
    seen = true;
    if (key == "text") {
      // The bound is 16777216 bytes; line ends inside the text are kept exactly as given.
      rd.Text(value, 1u << 24, "news text", news);
    } else if (key == "lines") {
      const auto* a = value.as_array();
      if (!a) {
        rd.Fail(value, "news lines must be a list of texts");
        continue;
      }
      // Drops the default news before lines are added. An empty list therefore gives empty news,
      // and ["A", "B"] gives "A\r\nB\r\n".
      news.clear();
      for (size_t i = 0; i < a->size(); ++i) {
        std::string line;
        if (rd.Text((*a)[i], 1u << 16, "news line " + std::to_string(i + 1), line)) {
          // A break inside an element would make two lines of one, and the list would no longer
          // correspond to the lines of the news.
          if (line.find_first_of("\r\n") != std::string::npos)
            rd.Fail((*a)[i], "news line " + std::to_string(i + 1) + " holds a line break");
          news += line + "\r\n";
        }
      }
    } else {
      rd.Fail(key.source(), "news: unknown field '" + std::string(key.str()) + "' (known: lines, text)");
    }
  }
}


// A parsed file kept with its Reader, so that faults found long after parsing still name the right
// file.
struct Doc {
  Reader rd;
  toml::table root;
};

// Each record, and the counts and news tables, may be given only once in all
// the files: `seen` maps "room 21" to the "file:line" that gave it.
struct Once {
  // Refers to the caller's `where` map when one was given, so the check for duplicates also
  // produces the record positions that WorldWarnings takes.
  std::map<std::string, std::string>& seen;

  // emplace leaves an existing entry alone, so the fault names the place that came first. Files
  // are taken in order of their names, which makes \"first\" the same on every run.
  bool First(const Reader& rd, const toml::source_region& region, const std::string& what) {
    std::string here = rd.file + ":" + std::to_string(region.begin.line);
    auto [it, fresh] = seen.emplace(what, here);
    if (!fresh) rd.Fail(region, what + " is given twice (also at " + it->second + ")");
    return fresh;
  }
};

// The parser's words for a text whose closing quote is missing speak of
// control characters (the line end it ran into) or of the end of the file;
// say plainly what is wrong instead.
std::string ParseFault(const toml::parse_error& e, std::string_view text) {
  std::string said(e.description());
  if (said.find("parsing string") == std::string::npos && said.find("parsing literal string") == std::string::npos &&
      said.find("parsing multi-line") == std::string::npos)
    return said;
  if (said.find("end-of-file") != std::string::npos) return "a text in quotes is not closed before the end of the file";
  // The byte the parser stopped at: a line end means the quote is missing.
  size_t at = 0;
  for (auto line = e.source().begin.line; line > 1 && at < text.size(); --line) {
    size_t lf = text.find('\n', at);
    at = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  // Columns count from 1 as well, so one is taken off; a column of 0 adds nothing and avoids
  // wrapping below zero.
  at += e.source().begin.column > 0 ? e.source().begin.column - 1 : 0;
  if (at >= text.size() || text[at] == '\n' || text[at] == '\r')
    return "a text in quotes is not closed on its line (the closing quote is missing)";
  return said;
}

// A file that fails is left out of the result and the next one is still parsed, so one run reports
// the syntax faults of several files.
std::vector<Doc> ParseDocs(const WorldText& files, std::vector<std::string>& errors) {
  std::vector<Doc> docs;
  for (const auto& [name, text] : files) {
    Reader rd{name, &errors};
    int badLine = 0;
    // A badLine other than 0 means that the text cannot go to the parser, and is the line to
    // report. ParseFault is later given the original text, not this converted form.
    std::string ascii = TomlAsAscii(text, badLine);
    if (badLine != 0) {
      errors.push_back(name + ":" + std::to_string(badLine) + ": " + kByteOutsideStringsText);
      continue;
    }
    try {
      docs.push_back({rd, toml::parse(ascii, name)});
    } catch (const toml::parse_error& e) {
      rd.Fail(e.source(), ParseFault(e, text));
    }
  }
  return docs;
}

// Counts come first: they size the tables the records go into.
void ReadCounts(const std::vector<Doc>& docs, GameWorld& w, Once& once) {
  // The counts table may stand in any of the files, so all are searched before a record is read.
  for (const Doc& d : docs) {
    const toml::node* c = d.root.get("counts");
    if (!c) continue;
    // A second counts table is reported and not applied.
    if (!once.First(d.rd, c->source(), "counts")) continue;
    const auto* t = c->as_table();
    if (!t) {
      d.rd.Fail(*c, "counts must be a table of record counts");
      continue;
    }
    // A kind that is not listed keeps its size from the fresh world. The options table can be
    // sized here although it has no section of its own.
    for (auto&& [key, value] : *t) {
      const KindInfo* k = FindKind(key.str());
      long long n = 0;
      if (!k)
        d.rd.Fail(key.source(), "counts: unknown record kind '" + std::string(key.str()) + "'");
      else if (d.rd.Int(value, 0, 32767, std::string("count of ") + k->key, n))
        ResizeKind(w, k->kind, static_cast<size_t>(n));
    }
  }
}

// A monster's block: its fields and its option from OPTIONS.DAT.
void GetMonster(const toml::table& t, size_t i, GameWorld& w, const Reader& rd, const std::string& prefix) {
  const Fields<MonsterRecord>& fields = SingleFields(kMonsterLayout);
  for (auto&& [fk, fv] : t) {
    long long v = 0;
    if (fk == "option") {
      // The two tables may differ in length, so each branch checks its own. With 100 monsters and
      // 120 options, monster 110 may carry an option but no other field.
      if (i >= w.options.size())
        rd.Fail(fk.source(), prefix + "lies past the records of OPTIONS.DAT");
      else if (rd.Int(fv, -32768, 32767, prefix + "option", v))
        w.options[i] = static_cast<int16_t>(v);
    } else if (const auto* f = FindField(fields, fk.str())) {
      if (i >= w.monsters.size())
        rd.Fail(fk.source(), prefix + "lies past the records of monsters.dat");
      else
        GetField(*f, fv, w.monsters[i], rd, prefix);
    } else {
      rd.Fail(fk.source(), prefix + "unknown field '" + std::string(fk.str()) + "' (known: " +
                               KnownKeys({"option"}, fields) + ")");
    }
  }
}

// Both keys are lists of texts, at most 25 characters for a keyword and 12 for an entry of
// keywordFiles.
void GetNpc(const toml::table& t, NpcRecord& npc, const Reader& rd, const std::string& prefix) {
  for (auto&& [fk, fv] : t) {
    if (fk == "keywords")
      rd.Texts(fv, 25, prefix + "keywords", npc.keywords);
    else if (fk == "keywordFiles")
      rd.Texts(fv, 12, prefix + "keywordFiles", npc.keywordFiles);
    else
      rd.Fail(fk.source(), prefix + "unknown field '" + std::string(fk.str()) + "' (known: keywords, keywordFiles)");
  }
}

// Record i (from 0) of kind k.
void GetRecord(RecordKind k, const toml::table& t, size_t i, GameWorld& w, const Reader& rd,
               const std::string& prefix) {
  // Except for monsters, which check for themselves, `i` must already lie inside the kind's table;
  // GetSection sees to that through RecordNumber.
  switch (k) {
    case RecordKind::kRoom: GetRoom(t, w.rooms[i], rd, prefix); break;
    case RecordKind::kExtended:
      GetPlainRecord(t, SingleFields(kExtendedLayout), w.extended[i], rd, prefix, &w.extended[i].lines);
      break;
    case RecordKind::kMonster: GetMonster(t, i, w, rd, prefix); break;
    case RecordKind::kNpc: GetNpc(t, w.npcs[i], rd, prefix); break;
    case RecordKind::kWeapon: GetPlainRecord(t, SingleFields(kWeaponLayout), w.weapons[i], rd, prefix); break;
    case RecordKind::kWeaponBackup:
      GetPlainRecord(t, SingleFields(kWeaponLayout), w.weaponBackup[i], rd, prefix);
      break;
    case RecordKind::kArmor: GetPlainRecord(t, SingleFields(kArmorLayout), w.armors[i], rd, prefix); break;
    case RecordKind::kArmorBackup:
      GetPlainRecord(t, SingleFields(kArmorLayout), w.armorBackup[i], rd, prefix);
      break;
    case RecordKind::kTrap: GetPlainRecord(t, SingleFields(kTrapLayout), w.traps[i], rd, prefix); break;
    case RecordKind::kMessage:
      GetPlainRecord(t, SingleFields(kMessageLayout), w.messages[i], rd, prefix, &w.messages[i].lines);
      break;
    case RecordKind::kUser: GetCharacter(t, w.users[i], rd, prefix); break;
    // Options are set through the monster blocks, and GetDoc refuses a section for them, so
    // nothing is left to do here.
    case RecordKind::kOption: break;
  }
}

// The numbered records of one section, such as [room.21].
void GetSection(const Reader& rd, const KindInfo& k, const std::string& top, const toml::node& value, GameWorld& w,
                Once& once) {
  const auto* records = value.as_table();
  if (!records) {
    rd.Fail(value, top + " must be a set of numbered records, like [" + top + ".1]");
    return;
  }
  int count = static_cast<int>(RecordsOf(w, k.kind));
  // A monster block may exist for the sake of its option alone, so the longer of the two tables
  // sets the limit.
  if (k.kind == RecordKind::kMonster) count = std::max(count, static_cast<int>(w.options.size()));
  for (auto&& [key, record] : *records) {
    auto n = RecordNumber(key, count, top, rd);
    if (!n) continue;
    // Built from the number, not from the key as typed: [room.21] and [room.021] are different
    // keys to TOML but give the same name here, so the second is caught as a duplicate.
    std::string what = top + " " + std::to_string(*n);
    if (!once.First(rd, key.source(), what)) continue;
    const auto* t = record.as_table();
    if (!t) {
      rd.Fail(record, what + " must be a table");
      continue;
    }
    GetRecord(k.kind, *t, static_cast<size_t>(*n - 1), w, rd, what + ": ");
  }
}

void GetDoc(const Doc& d, GameWorld& w, Once& once) {
  const Reader& rd = d.rd;
  for (auto&& [topKey, topValue] : d.root) {
    std::string top(topKey.str());
    // ReadCounts has already dealt with this table; resizing now could cut off records that were
    // just read.
    if (top == "counts") continue;
    if (top == "news") {
      if (!once.First(rd, topKey.source(), "news")) continue;
      if (const auto* t = topValue.as_table())
        GetNews(*t, w.news, rd);
      else
        rd.Fail(topValue, "news must be a table with lines = [...]");
      continue;
    }
    const KindInfo* k = FindKind(top);
    if (!k || k->kind == RecordKind::kOption) {
      rd.Fail(topKey.source(), "unknown section '" + top +
                                   "' (known: room, extended, monster, npc, weapon, armor, weaponBackup, "
                                   "armorBackup, trap, message, user, news, counts)");
      continue;
    }
    GetSection(rd, *k, top, topValue, w, once);
  }
}

}  // namespace

void TextToWorld(const WorldText& files, GameWorld& w, std::vector<std::string>& errors,
                 std::map<std::string, std::string>* where) {
  w = EmptyWorld();
  std::vector<Doc> docs = ParseDocs(files, errors);
  // Stops when the list holds anything, including entries the caller put there before, so it
  // should come in empty. Going on without an unparsed file would report faults that stem only
  // from its absence, such as records past a count it was to raise.
  if (!errors.empty()) return;
  std::map<std::string, std::string> local;
  Once once{where ? *where : local};
  // Names left over from an earlier call would otherwise make each of those records look as if it
  // were given twice.
  once.seen.clear();
  // Must run over all documents before the first GetDoc: the tables need their final sizes, since
  // record numbers are checked against them.
  ReadCounts(docs, w, once);
  for (const Doc& d : docs) GetDoc(d, w, once);
}
