// Every record decoder, fed hostile records through the loads of a visit:
// the input's bytes, repeated, fill every data file at its full size; the
// tables are loaded as a visit loads them, the caller's room is found, the
// derived values computed, and each record must read the same again after
// it is written back.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "door/session/files.h"
#include "fuzz_support.h"

namespace {

// Runs one fuzz input through the load path of a visit. gInput holds the input for Fill, which
// turns it into ten data files; these must all be on disk before the first load. The loads then
// read them back and RoundTrip checks the decoded records. A load that refuses its bytes arrives
// as ProgramEnded and ends the run normally, while a record that does not survive its round trip
// calls abort, which the fuzzer reports as a crash.
std::vector<uint8_t> gInput;

void Fill(const std::string& name, size_t size, size_t offset) {
  std::vector<uint8_t> bytes(size);
  // The input is read as a ring, so it must not be empty. With three input bytes and offset 2, the
  // file starts with input bytes 2, 0, 1, 2. The differing offsets keep the files from all
  // starting on the same byte.
  for (size_t i = 0; i < size; ++i) bytes[i] = gInput[(i + offset) % gInput.size()];
  fuzz::WriteFile(name, bytes.data(), bytes.size());
}

// decode(encode(decode(bytes))) is decode(bytes).
template <typename R>
void RoundTrip(const R& once, size_t size, void (*encode)(const R&, std::span<uint8_t>),
               void (*decode)(std::span<const uint8_t>, R&)) {
  std::vector<uint8_t> bytes(size);
  encode(once, bytes);
  R twice{};
  decode(bytes, twice);
  // Decoded values are compared, not raw bytes, so a decoder may map several byte patterns to one
  // value.
  if (!(twice == once)) abort();
}

template <typename R, int N>
void RoundTripAll(const Table1<R, N>& table, size_t size, void (*encode)(const R&, std::span<uint8_t>),
                  void (*decode)(std::span<const uint8_t>, R&)) {
  for (const R& r : table) RoundTrip(r, size, encode, decode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  // Without this the read of data[0] and the modulo in Fill would both fail on an empty input.
  if (size == 0) return 0;
  gInput.assign(data, data + size);
  // Gives 1 to 40 rooms, so there is always a first room: a first byte of 85 gives 1 + 5 = 6.
  const int rooms = 1 + data[0] % 40;
  Fill(kUsersFile, kCharacterRecordSize * kPlayerSlots, 1);
  Fill(kRoomsFile, kRoomRecordSize * static_cast<size_t>(rooms), 2);
  Fill(kExtendedFile, kExtendedRecordSize * kExtendedRecords, 3);
  Fill(kMonstersFile, kMonsterRecordSize * kMonsterSlots, 4);
  Fill(kNpcsFile, kNpcRecordSize * kNpcSlots, 5);
  Fill(kWeaponsFile, kWeaponRecordSize * kCatalogueRecords, 6);
  Fill(kArmorsFile, kArmorRecordSize * kCatalogueRecords, 7);
  Fill(kTrapsFile, kTrapRecordSize * kTrapRecords, 8);
  Fill(kOptionsFile, kOptionRecordSize * kOptionRecords, 9);
  Fill(kMessagesFile, kMessageRecordSize * kMessageRecords, 10);

  try {
    ExtendedIndex index;
    BuildExtendedIndex(index);
    std::vector<uint8_t> users(kCharacterRecordSize * kPlayerSlots);
    ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, users);
    for (int s = 0; s < kPlayerSlots; ++s) {
      CharacterRecord c;
      DecodeCharacter(std::span<const uint8_t>(users).subspan(kCharacterRecordSize * static_cast<size_t>(s),
                                                             kCharacterRecordSize),
                      c);
      RoundTrip(c, kCharacterRecordSize, EncodeCharacter, DecodeCharacter);
      // The results are not checked; the calls are there to run the arithmetic on field values no
      // real game would produce.
      RecomputeWeightLeft(c);
      ArmorClassFor(c);
      WeightCapacityFor(c);
      (void)StrengthBonusFor(c.strength);
      // The location comes straight from the input, so it is held to the rooms on file, numbered
      // from 1, before LoadRoom uses it.
      if (c.location >= 1 && c.location <= RoomCount()) {
        RoomRecord room;
        ExtendedRecord ext;
        LoadRoom(c.location, room, ext, index);
        RoundTrip(room, kRoomRecordSize, EncodeRoom, DecodeRoom);
        RoundTrip(ext, kExtendedRecordSize, EncodeExtended, DecodeExtended);
      }
    }
    // On the heap: the tables are large (and a static one trips clang 14).
    auto weapons = std::make_unique<WeaponCatalogue>();
    auto armors = std::make_unique<ArmorCatalogue>();
    auto monsters = std::make_unique<MonsterTable>();
    auto npcs = std::make_unique<NpcTable>();
    auto messages = std::make_unique<MessageTable>();
    MonsterOptionTable options;
    TrapRooms traps;
    LoadWeapons(*weapons);
    LoadArmors(*armors);
    LoadMonsters(*monsters);
    LoadNpcs(*npcs);
    LoadMessages(*messages);
    LoadOptions(options);
    LoadTrapRooms(traps);
    RoundTripAll(*weapons, kWeaponRecordSize, EncodeWeapon, DecodeWeapon);
    RoundTripAll(*armors, kArmorRecordSize, EncodeArmor, DecodeArmor);
    RoundTripAll(*monsters, kMonsterRecordSize, EncodeMonster, DecodeMonster);
    RoundTripAll(*npcs, kNpcRecordSize, EncodeNpc, DecodeNpc);
    RoundTripAll(*messages, kMessageRecordSize, EncodeMessage, DecodeMessage);
    // Trap records are numbered from 1, so the last number is kTrapRecords itself.
    for (int i = 1; i <= kTrapRecords; ++i) {
      TrapRecord t;
      ReadTrap(i, t);
      RoundTrip(t, kTrapRecordSize, EncodeTrap, DecodeTrap);
    }
    (void)FindFreeWeaponRecord(*weapons);
    (void)FindFreeArmorRecord(*armors);
  } catch (const fuzz::ProgramEnded&) {
  }
  return 0;
}
