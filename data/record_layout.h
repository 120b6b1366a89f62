// The machinery behind the record layouts of data/layouts.h: a record type's
// fields in file order (name, offset, size, kind, capacity, a short note),
// the codec that walks them with explicit byte access, and get/set of one
// field by its table entry, in memory or in the bytes of a stored record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

enum class FieldKind : uint8_t {
  kInt16,    // 16-bit signed, little-endian
  kByte,     // one byte, 0..255
  kFlag,     // one byte the game sets to 0 or 1 (any byte read is kept)
  kText,     // ShortStr: a length byte, then `capacity` bytes of code page 437
  kRecords,  // records of another layout, embedded one after the other
};

// Where one value of a record lives in memory: exactly one pointer is set.
struct FieldRef {
  int16_t* number = nullptr;
  uint8_t* byte = nullptr;
  std::string* text = nullptr;
};

// What a field says of itself, whatever record type holds it. A field of
// `count` elements is that many values of `size` bytes, one after the other.
struct FieldShape {
  std::string_view name{};   // the record member's name, and its key in the world text files
  size_t offset = 0;         // of the first element
  size_t size = 0;           // bytes of one element
  FieldKind kind = FieldKind::kInt16;
  size_t capacity = 0;       // texts: the characters that fit
  size_t count = 1;          // elements
  std::string_view about{};

  constexpr size_t OffsetOf(size_t k) const { return offset + size * k; }
  constexpr size_t End() const { return offset + size * count; }
  constexpr bool IsNumber() const {
    return kind == FieldKind::kInt16 || kind == FieldKind::kByte || kind == FieldKind::kFlag;
  }
};

// Called once for every single value of a record (embedded records walked
// through), with the value's offset from the start of the outer record.
struct LeafVisitor {
  void* context;
  void (*visit)(void* context, const FieldShape& field, size_t offset, FieldRef value);
};

template <typename R>
struct Field : FieldShape {
  FieldRef (*ref)(R&, size_t k) = nullptr;                         // every kind but kRecords
  void (*walk)(R&, size_t k, size_t base, LeafVisitor) = nullptr;  // kRecords
};

template <typename R>
struct RecordLayout {
  std::string_view name;
  size_t size;
  std::span<const Field<R>> fields;

  constexpr const Field<R>* Find(std::string_view fieldName) const {
    for (const Field<R>& f : fields)
      if (f.name == fieldName) return &f;
    return nullptr;
  }
  // An unknown name throws; in a constant expression it stops the compile.
  // (Found by position, not by Find: with the undefined-behaviour sanitizer
  // the compiler cannot fold a test of an element's address against null.)
  constexpr const Field<R>& operator[](std::string_view fieldName) const {
    for (const Field<R>& f : fields)
      if (f.name == fieldName) return f;
    throw std::out_of_range("no such field");
  }
};

// The fields follow one another without gap or overlap and end exactly at
// the record's size: every byte belongs to one field.
template <typename R>
constexpr bool CoversEveryByteOnce(const RecordLayout<R>& layout) {
  size_t at = 0;
  for (const Field<R>& f : layout.fields) {
    if (f.offset != at || f.size == 0 || f.count == 0) return false;
    if (f.kind == FieldKind::kText && f.size != f.capacity + 1) return false;
    if (f.kind == FieldKind::kInt16 && f.size != 2) return false;
    if ((f.kind == FieldKind::kByte || f.kind == FieldKind::kFlag) && f.size != 1) return false;
    at = f.End();
  }
  return at == layout.size;
}

// Field `inner` of element k of the embedded records `outer`, as a field of
// the outer record: its offset counts from the outer record's start.
constexpr FieldShape Inside(const FieldShape& outer, size_t k, const FieldShape& inner) {
  FieldShape f = inner;
  f.offset = outer.OffsetOf(k) + inner.offset;
  return f;
}

// ---------------------------------------------------------------- building the tables

namespace record_layout {

template <typename T>
struct MemberOf;
template <typename R, typename V>
struct MemberOf<V R::*> {
  using Record = R;
  using Value = V;
};
template <auto M>
using RecordOf = typename MemberOf<decltype(M)>::Record;

inline FieldRef RefTo(int16_t& v) { return {&v, nullptr, nullptr}; }
inline FieldRef RefTo(uint8_t& v) { return {nullptr, &v, nullptr}; }
inline FieldRef RefTo(std::string& v) { return {nullptr, nullptr, &v}; }

template <auto M>
FieldRef MemberRef(RecordOf<M>& r, size_t k) {
  auto& member = r.*M;
  using V = std::remove_cvref_t<decltype(member)>;
  if constexpr (std::is_same_v<V, int16_t> || std::is_same_v<V, uint8_t> || std::is_same_v<V, std::string>)
    return RefTo(member);
  else
    return RefTo(member.at(k));
}

template <typename R>
void WalkLeaves(const RecordLayout<R>& layout, R& r, size_t base, LeafVisitor v);

// Element k of a table numbered from 1 (Table1).
template <auto M, const auto& Sub>
void WalkMember(RecordOf<M>& r, size_t k, size_t base, LeafVisitor v) {
  WalkLeaves(Sub, (r.*M)[static_cast<int>(k) + 1], base, v);
}

template <auto M>
constexpr Field<RecordOf<M>> Leaf(std::string_view name, size_t offset, size_t size, FieldKind kind,
                                  size_t capacity, size_t count, std::string_view about) {
  Field<RecordOf<M>> f{};
  f.name = name;
  f.offset = offset;
  f.size = size;
  f.kind = kind;
  f.capacity = capacity;
  f.count = count;
  f.about = about;
  f.ref = &MemberRef<M>;
  return f;
}

template <typename R>
void WalkLeaves(const RecordLayout<R>& layout, R& r, size_t base, LeafVisitor v) {
  for (const Field<R>& f : layout.fields)
    for (size_t k = 0; k < f.count; ++k) {
      if (f.kind == FieldKind::kRecords)
        f.walk(r, k, base + f.OffsetOf(k), v);
      else
        v.visit(v.context, f, base + f.OffsetOf(k), f.ref(r, k));
    }
}

}  // namespace record_layout

// One table entry each; `count` above 1 makes an array of that many
// elements, one after the other.
template <auto M>
constexpr auto Int16Field(std::string_view name, size_t offset, std::string_view about, size_t count = 1) {
  return record_layout::Leaf<M>(name, offset, 2, FieldKind::kInt16, 0, count, about);
}
template <auto M>
constexpr auto ByteField(std::string_view name, size_t offset, std::string_view about, size_t count = 1) {
  return record_layout::Leaf<M>(name, offset, 1, FieldKind::kByte, 0, count, about);
}
template <auto M>
constexpr auto FlagField(std::string_view name, size_t offset, std::string_view about, size_t count = 1) {
  return record_layout::Leaf<M>(name, offset, 1, FieldKind::kFlag, 0, count, about);
}
template <auto M>
constexpr auto TextField(std::string_view name, size_t offset, size_t capacity, std::string_view about,
                         size_t count = 1) {
  return record_layout::Leaf<M>(name, offset, capacity + 1, FieldKind::kText, capacity, count, about);
}
// `count` records of the layout `Sub` held in a table numbered from 1.
template <auto M, const auto& Sub>
constexpr auto RecordsField(std::string_view name, size_t offset, size_t count, std::string_view about) {
  Field<record_layout::RecordOf<M>> f{};
  f.name = name;
  f.offset = offset;
  f.size = Sub.size;
  f.kind = FieldKind::kRecords;
  f.count = count;
  f.about = about;
  f.walk = &record_layout::WalkMember<M, Sub>;
  return f;
}

// ---------------------------------------------------------------- using them

// Every single value of `r` with its offset in the record.
template <typename R, typename Fn>
void ForEachLeaf(const RecordLayout<R>& layout, R& r, Fn&& fn) {
  using F = std::remove_reference_t<Fn>;
  LeafVisitor v{const_cast<void*>(static_cast<const void*>(&fn)),
                [](void* c, const FieldShape& f, size_t offset, FieldRef value) {
                  (*static_cast<F*>(c))(f, offset, value);
                }};
  record_layout::WalkLeaves(layout, r, 0, v);
}

void CheckRecordSize(std::string_view layoutName, size_t recordSize, size_t bytes);
void ReadLeaf(std::span<const uint8_t> record, const FieldShape& f, size_t offset, FieldRef to);
void WriteLeaf(std::span<uint8_t> record, const FieldShape& f, size_t offset, FieldRef from);

template <typename R>
void DecodeRecord(const RecordLayout<R>& layout, std::span<const uint8_t> bytes, R& out) {
  CheckRecordSize(layout.name, layout.size, bytes.size());
  ForEachLeaf(layout, out,
              [&](const FieldShape& f, size_t offset, FieldRef to) { ReadLeaf(bytes, f, offset, to); });
}

template <typename R>
void EncodeRecord(const RecordLayout<R>& layout, const R& in, std::span<uint8_t> bytes) {
  CheckRecordSize(layout.name, layout.size, bytes.size());
  // The walk hands out references that could write; encoding only reads them.
  ForEachLeaf(layout, const_cast<R&>(in),
              [&](const FieldShape& f, size_t offset, FieldRef from) { WriteLeaf(bytes, f, offset, from); });
}

// A whole file of records and back; bytes past the last whole record are
// not read.
template <typename R>
std::string EncodeRecords(const RecordLayout<R>& layout, const std::vector<R>& records) {
  std::string out(records.size() * layout.size, '\0');
  for (size_t i = 0; i < records.size(); ++i)
    EncodeRecord(layout, records[i],
                 std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()) + i * layout.size, layout.size));
  return out;
}

template <typename R>
std::vector<R> DecodeRecords(const RecordLayout<R>& layout, std::string_view bytes, const R& blank = R{}) {
  std::vector<R> records(bytes.size() / layout.size, blank);
  for (size_t i = 0; i < records.size(); ++i)
    DecodeRecord(layout,
                 std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + i * layout.size,
                                          layout.size),
                 records[i]);
  return records;
}

// Element k of a number or text field of a record in memory, by its table
// entry. Setting a number saturates it to what the field holds (-32768..32767,
// 0..255); setting a text cuts it to the field's capacity.
template <typename R>
long long FieldNumber(const Field<R>& f, const R& r, size_t k = 0);
template <typename R>
void SetFieldNumber(const Field<R>& f, R& r, long long value, size_t k = 0);
template <typename R>
std::string FieldText(const Field<R>& f, const R& r, size_t k = 0);
template <typename R>
void SetFieldText(const Field<R>& f, R& r, std::string_view text, size_t k = 0);

// The same on the bytes of one stored record, changed in place so that every
// other byte stays as it was.
long long StoredNumber(std::span<const uint8_t> record, const FieldShape& f, size_t k = 0);
void StoreNumber(std::span<uint8_t> record, const FieldShape& f, long long value, size_t k = 0);
std::string StoredText(std::span<const uint8_t> record, const FieldShape& f, size_t k = 0);
void StoreText(std::span<uint8_t> record, const FieldShape& f, std::string_view text, size_t k = 0);

namespace record_layout {
// Throws unless element k exists and the field is a number (or a text).
void CheckAccess(const FieldShape& f, size_t k, bool wantText);
long long NumberIn(FieldRef ref);
void SetNumberIn(const FieldShape& f, FieldRef ref, long long value);

template <typename R>
FieldRef Access(const Field<R>& f, const R& r, size_t k, bool wantText) {
  CheckAccess(f, k, wantText);
  return f.ref(const_cast<R&>(r), k);
}
}  // namespace record_layout

template <typename R>
long long FieldNumber(const Field<R>& f, const R& r, size_t k) {
  return record_layout::NumberIn(record_layout::Access(f, r, k, false));
}

template <typename R>
void SetFieldNumber(const Field<R>& f, R& r, long long value, size_t k) {
  record_layout::SetNumberIn(f, record_layout::Access(f, r, k, false), value);
}

template <typename R>
std::string FieldText(const Field<R>& f, const R& r, size_t k) {
  return *record_layout::Access(f, r, k, true).text;
}

template <typename R>
void SetFieldText(const Field<R>& f, R& r, std::string_view text, size_t k) {
  *record_layout::Access(f, r, k, true).text = std::string(text.substr(0, f.capacity));
}
