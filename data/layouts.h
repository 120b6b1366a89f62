// The layout of every record the data files hold: one table per record
// type, in file order, and the single statement of the file formats. The
// codecs, the world text tools, the maintenance programs' in-place changes,
// the editor and the tests all read these tables. Integers are 16-bit
// signed little-endian; ShortStr[N] is a length byte and N bytes of code
// page 437 text; a table below each sums to its record's size, which a
// compile-time check holds it to.
#pragma once

#include <array>

#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "data/record_layout.h"
#include "data/rooms.h"
#include "data/small_files.h"

// WeaponRecord, 41 bytes: weapons.dat, weapback.dat, a character's weapon
// slots.
//   OFFSET SIZE FIELD       KIND
//        0   26 name        ShortStr[25]
//       26    5 classUsage  ShortStr[4]
//       31    2 special     int16
//       33    2 location    int16
//       35    2 damage      int16
//       37    2 bonus       int16
//       39    2 weight      int16
inline constexpr std::array kWeaponFields = {
    TextField<&WeaponRecord::name>("name", 0, 25, "empty = empty slot"),
    TextField<&WeaponRecord::classUsage>("classUsage", 26, 4, "letters F T M C of the classes that may use it"),
    Int16Field<&WeaponRecord::special>("special", 31, "words-of-power phrase 1..30, 0 = a normal weapon"),
    Int16Field<&WeaponRecord::location>("location", 33, "catalogue: the room it lies in, 0 = nowhere"),
    Int16Field<&WeaponRecord::damage>("damage", 35, "damage value"),
    Int16Field<&WeaponRecord::bonus>("bonus", 37, "bonus"),
    Int16Field<&WeaponRecord::weight>("weight", 39, "weight"),
};
inline constexpr RecordLayout<WeaponRecord> kWeaponLayout{"WeaponRecord", kWeaponRecordSize, kWeaponFields};

// ArmorRecord, 37 bytes: allarmor.dat, armrback.dat, a character's armor
// slots. Here location comes before the other numbers.
//   OFFSET SIZE FIELD       KIND
//        0   26 name        ShortStr[25]
//       26    5 classUsage  ShortStr[4]
//       31    2 location    int16
//       33    2 weight      int16
//       35    2 modifier    int16
inline constexpr std::array kArmorFields = {
    TextField<&ArmorRecord::name>("name", 0, 25, "empty = empty slot"),
    TextField<&ArmorRecord::classUsage>("classUsage", 26, 4, "letters F T M C of the classes that may use it"),
    Int16Field<&ArmorRecord::location>("location", 31, "catalogue: the room it lies in, 0 = nowhere"),
    Int16Field<&ArmorRecord::weight>("weight", 33, "weight"),
    Int16Field<&ArmorRecord::modifier>("modifier", 35, "armor modifier"),
};
inline constexpr RecordLayout<ArmorRecord> kArmorLayout{"ArmorRecord", kArmorRecordSize, kArmorFields};

// SpellSlot, 31 bytes: a character's known spells.
//   OFFSET SIZE FIELD        KIND
//        0   26 name         ShortStr[25]
//       26    3 code         ShortStr[2]
//       29    2 spellNumber  int16
inline constexpr std::array kSpellFields = {
    TextField<&SpellSlot::name>("name", 0, 25, "spell name, empty = no spell"),
    TextField<&SpellSlot::code>("code", 26, 2, "what the player types to cast it"),
    Int16Field<&SpellSlot::spellNumber>("spellNumber", 29, "the spell's number"),
};
inline constexpr RecordLayout<SpellSlot> kSpellLayout{"SpellSlot", kSpellSlotSize, kSpellFields};

// CharacterRecord, 1383 bytes: users.dat, 25 player slots.
//   OFFSET SIZE FIELD                 KIND
//        0   26 bbsAlias              ShortStr[25]
//       26   26 alias                 ShortStr[25]
//       52   26 equippedWeapon        ShortStr[25]
//       78   26 equippedArmor         ShortStr[25]
//      104   26 equippedMissile       ShortStr[25]
//      130   26 condition             ShortStr[25]
//      156   26 specialItem           ShortStr[25]
//      182    2 experience            int16
//      184    2 gold                  int16
//      186    2 strength              int16
//      188    2 intelligence          int16
//      190    2 wisdom                int16
//      192    2 dexterity             int16
//      194    2 constitution          int16
//      196    2 armorClass            int16
//      198    2 hitPoints             int16
//      200    2 maxHitPoints          int16
//      202    2 jailDays              int16
//      204    2 equippedArmorWeight   int16
//      206    2 equippedWeaponWeight  int16
//      208    2 weaponDamage          int16
//      210    2 missileDamage         int16
//      212    2 missileBonus          int16
//      214    2 armorModifier         int16
//      216    2 weaponBonus           int16
//      218    2 turnsLeft             int16
//      220    2 location              int16
//      222    2 questState            int16
//      224    2 spellPoints           int16
//      226    2 arrows                int16
//      228    2 bolts                 int16
//      230    2 stones                int16
//      232    2 maxSpellPoints        int16
//      234    2 characterClass        int16
//      236    2 race                  int16
//      238    2 level                 int16
//      240    2 weightLeft            int16
//      242    2 questCounter          int16
//      244    2 weightCapacity        int16
//      246   16 alignment             ShortStr[15]
//      262  328 weapons               8 x WeaponRecord
//      590  682 spells                22 x SpellSlot
//     1272  111 armors                3 x ArmorRecord
inline constexpr std::array kCharacterFields = {
    TextField<&CharacterRecord::bbsAlias>("bbsAlias", 0, 25, "the BBS alias, key of the slot; empty = free slot"),
    TextField<&CharacterRecord::alias>("alias", 26, 25, "the name in the game"),
    TextField<&CharacterRecord::equippedWeapon>("equippedWeapon", 52, 25, "equipped melee weapon, empty = none"),
    TextField<&CharacterRecord::equippedArmor>("equippedArmor", 78, 25, "equipped armor, empty = none"),
    TextField<&CharacterRecord::equippedMissile>("equippedMissile", 104, 25, "equipped projectile weapon"),
    TextField<&CharacterRecord::condition>("condition", 130, 25, "\"INVISIBLE\", \"DISEASED\" or empty"),
    TextField<&CharacterRecord::specialItem>("specialItem", 156, 25, "a special item's name"),
    Int16Field<&CharacterRecord::experience>("experience", 182, "experience points"),
    Int16Field<&CharacterRecord::gold>("gold", 184, "gold pieces"),
    Int16Field<&CharacterRecord::strength>("strength", 186, "attribute"),
    Int16Field<&CharacterRecord::intelligence>("intelligence", 188, "attribute"),
    Int16Field<&CharacterRecord::wisdom>("wisdom", 190, "attribute"),
    Int16Field<&CharacterRecord::dexterity>("dexterity", 192, "attribute"),
    Int16Field<&CharacterRecord::constitution>("constitution", 194, "attribute"),
    Int16Field<&CharacterRecord::armorClass>("armorClass", 196, "derived; lower is better"),
    Int16Field<&CharacterRecord::hitPoints>("hitPoints", 198, "current hit points; 0 or less = dead"),
    Int16Field<&CharacterRecord::maxHitPoints>("maxHitPoints", 200, "maximum hit points"),
    Int16Field<&CharacterRecord::jailDays>("jailDays", 202, "days left in jail"),
    Int16Field<&CharacterRecord::equippedArmorWeight>("equippedArmorWeight", 204, "for fights between players"),
    Int16Field<&CharacterRecord::equippedWeaponWeight>("equippedWeaponWeight", 206, "for fights between players"),
    Int16Field<&CharacterRecord::weaponDamage>("weaponDamage", 208, "of the equipped melee weapon"),
    Int16Field<&CharacterRecord::missileDamage>("missileDamage", 210, "of the equipped projectile weapon"),
    Int16Field<&CharacterRecord::missileBonus>("missileBonus", 212, "of the equipped projectile weapon"),
    Int16Field<&CharacterRecord::armorModifier>("armorModifier", 214, "of the equipped armor"),
    Int16Field<&CharacterRecord::weaponBonus>("weaponBonus", 216, "of the equipped melee weapon"),
    Int16Field<&CharacterRecord::turnsLeft>("turnsLeft", 218, "moves left for today"),
    Int16Field<&CharacterRecord::location>("location", 220, "the room the character is in"),
    Int16Field<&CharacterRecord::questState>("questState", 222, "guild quest: 0 none, 1 under way, 2 done"),
    Int16Field<&CharacterRecord::spellPoints>("spellPoints", 224, "current spell points"),
    Int16Field<&CharacterRecord::arrows>("arrows", 226, "arrows carried"),
    Int16Field<&CharacterRecord::bolts>("bolts", 228, "crossbow bolts carried"),
    Int16Field<&CharacterRecord::stones>("stones", 230, "sling stones carried"),
    Int16Field<&CharacterRecord::maxSpellPoints>("maxSpellPoints", 232, "maximum spell points"),
    Int16Field<&CharacterRecord::characterClass>("characterClass", 234, "1 Fighter, 2 Magic User, 3 Thief, 4 Cleric"),
    Int16Field<&CharacterRecord::race>("race", 236, "1 Human .. 6 Land Crab"),
    Int16Field<&CharacterRecord::level>("level", 238, "experience level, 1 and up"),
    Int16Field<&CharacterRecord::weightLeft>("weightLeft", 240, "carrying capacity not yet used"),
    Int16Field<&CharacterRecord::questCounter>("questCounter", 242, "guild quest counter"),
    Int16Field<&CharacterRecord::weightCapacity>("weightCapacity", 244, "total carrying capacity"),
    TextField<&CharacterRecord::alignment>("alignment", 246, 15, "\"GOOD\", \"NEUTRAL\" or \"EVIL\""),
    RecordsField<&CharacterRecord::weapons, kWeaponLayout>("weapons", 262, 8, "carried weapon slots 1..8"),
    RecordsField<&CharacterRecord::spells, kSpellLayout>("spells", 590, 22, "known spells 1..22"),
    RecordsField<&CharacterRecord::armors, kArmorLayout>("armors", 1272, 3, "carried armor slots 1..3"),
};
inline constexpr RecordLayout<CharacterRecord> kCharacterLayout{"CharacterRecord", kCharacterRecordSize,
                                                                kCharacterFields};

// RoomRecord, 129 bytes: ROOMS.DAT. Directions in the order North, South,
// East, West, Up, Down.
//   OFFSET SIZE FIELD        KIND
//        0    6 exitOpen     6 flags
//        6    6 secretExit   6 flags
//       12   79 description  ShortStr[78]
//       91   26 terrain      ShortStr[25]
//      117   12 exits        6 x int16
inline constexpr std::array kRoomFields = {
    FlagField<&RoomRecord::exitOpen>("exitOpen", 0, "1 = the exit may be taken", 6),
    FlagField<&RoomRecord::secretExit>("secretExit", 6, "1 = a secret door", 6),
    TextField<&RoomRecord::description>("description", 12, 78, "the room's description line"),
    TextField<&RoomRecord::terrain>("terrain", 91, 25, "terrain text"),
    Int16Field<&RoomRecord::exits>("exits", 117, "destination room per direction, 0 = none", 6),
};
inline constexpr RecordLayout<RoomRecord> kRoomLayout{"RoomRecord", kRoomRecordSize, kRoomFields};

// ExtendedRecord, 318 bytes: EXTENDED.DAT, 100 records.
//   OFFSET SIZE FIELD  KIND
//        0    2 room   int16
//        2  316 lines  4 x ShortStr[78]
inline constexpr std::array kExtendedFields = {
    Int16Field<&ExtendedRecord::room>("room", 0, "the room it describes, 0 = free record"),
    TextField<&ExtendedRecord::lines>("lines", 2, 78, "the description's lines", 4),
};
inline constexpr RecordLayout<ExtendedRecord> kExtendedLayout{"ExtendedRecord", kExtendedRecordSize,
                                                              kExtendedFields};

// MonsterRecord, 183 bytes: monsters.dat, 100 slots.
//   OFFSET SIZE FIELD             KIND
//        0   26 reserved          ShortStr[25]
//       26   26 name              ShortStr[25]
//       52   26 weaponName        ShortStr[25]
//       78   26 armorName         ShortStr[25]
//      104    2 weaponSpecial     int16
//      106    2 experience        int16
//      108    2 npcNumber         int16
//      110    2 armorWeight       int16
//      112    2 weaponWeight      int16
//      114    2 armorClass        int16
//      116    2 gold              int16
//      118    2 hitPoints         int16
//      120    2 maxHitPoints      int16
//      122    2 weaponDamage      int16
//      124    2 weaponBonus       int16
//      126    2 armorModifier     int16
//      128    2 location          int16
//      130   26 restriction       ShortStr[25]
//      156   16 alignment         ShortStr[15]
//      172    5 weaponClassUsage  ShortStr[4]
//      177    5 armorClassUsage   ShortStr[4]
//      182    1 reservedByte      byte
inline constexpr std::array kMonsterFields = {
    TextField<&MonsterRecord::reserved>("reserved", 0, 25, "emptied by the monster reset, not read"),
    TextField<&MonsterRecord::name>("name", 26, 25, "empty = free slot"),
    TextField<&MonsterRecord::weaponName>("weaponName", 52, 25, "the weapon it fights with"),
    TextField<&MonsterRecord::armorName>("armorName", 78, 25, "the armor it wears"),
    Int16Field<&MonsterRecord::weaponSpecial>("weaponSpecial", 104, "its weapon's words-of-power phrase"),
    Int16Field<&MonsterRecord::experience>("experience", 106, "awarded for killing it"),
    Int16Field<&MonsterRecord::npcNumber>("npcNumber", 108, "0 = ordinary, 1..25 = speaks with that NPC record"),
    Int16Field<&MonsterRecord::armorWeight>("armorWeight", 110, "weight of its armor"),
    Int16Field<&MonsterRecord::weaponWeight>("weaponWeight", 112, "weight of its weapon"),
    Int16Field<&MonsterRecord::armorClass>("armorClass", 114, "10 - armorModifier"),
    Int16Field<&MonsterRecord::gold>("gold", 116, "gold it carries"),
    Int16Field<&MonsterRecord::hitPoints>("hitPoints", 118, "current hit points; 0 or less = dead"),
    Int16Field<&MonsterRecord::maxHitPoints>("maxHitPoints", 120, "hit points when unhurt"),
    Int16Field<&MonsterRecord::weaponDamage>("weaponDamage", 122, "damage value of its weapon"),
    Int16Field<&MonsterRecord::weaponBonus>("weaponBonus", 124, "bonus of its weapon"),
    Int16Field<&MonsterRecord::armorModifier>("armorModifier", 126, "modifier of its armor"),
    Int16Field<&MonsterRecord::location>("location", 128, "the room it stands in, 0 = nowhere"),
    TextField<&MonsterRecord::restriction>("restriction", 130, 25, "the terrain it keeps to"),
    TextField<&MonsterRecord::alignment>("alignment", 156, 15, "\"PRIME EVIL\" .. \"LAWFUL GOOD\""),
    TextField<&MonsterRecord::weaponClassUsage>("weaponClassUsage", 172, 4, "class letters of its weapon"),
    TextField<&MonsterRecord::armorClassUsage>("armorClassUsage", 177, 4, "class letters of its armor"),
    ByteField<&MonsterRecord::reservedByte>("reservedByte", 182, "set to 0 by the monster reset, not read"),
};
inline constexpr RecordLayout<MonsterRecord> kMonsterLayout{"MonsterRecord", kMonsterRecordSize, kMonsterFields};

// NpcRecord, 585 bytes: NPCS.DAT, 25 records.
//   OFFSET SIZE FIELD         KIND
//        0  390 keywords      15 x ShortStr[25]
//      390  195 keywordFiles  15 x ShortStr[12]
inline constexpr std::array kNpcFields = {
    TextField<&NpcRecord::keywords>("keywords", 0, 25, "what the caller may ask about", 15),
    TextField<&NpcRecord::keywordFiles>("keywordFiles", 390, 12, "the text file answering each keyword", 15),
};
inline constexpr RecordLayout<NpcRecord> kNpcLayout{"NpcRecord", kNpcRecordSize, kNpcFields};

// TrapRecord, 32 bytes: TRAPS.DAT, 50 records.
//   OFFSET SIZE FIELD   KIND
//        0   26 name    ShortStr[25]
//       26    2 damage  int16
//       28    2 room    int16
//       30    2 chance  int16
inline constexpr std::array kTrapFields = {
    TextField<&TrapRecord::name>("name", 0, 25, "shown when it goes off"),
    Int16Field<&TrapRecord::damage>("damage", 26, "the most hit points it takes"),
    Int16Field<&TrapRecord::room>("room", 28, "the room it lies in, 0 = no trap"),
    Int16Field<&TrapRecord::chance>("chance", 30, "percent chance that it goes off"),
};
inline constexpr RecordLayout<TrapRecord> kTrapLayout{"TrapRecord", kTrapRecordSize, kTrapFields};

// MessageRecord, 373 bytes: MSGS.DAT, 25 records.
//   OFFSET SIZE FIELD   KIND
//        0  316 lines   4 x ShortStr[78]
//      316   31 title   ShortStr[30]
//      347   26 author  ShortStr[25]
inline constexpr std::array kMessageFields = {
    TextField<&MessageRecord::lines>("lines", 0, 78, "the post's text", 4),
    TextField<&MessageRecord::title>("title", 316, 30, "the post's title"),
    TextField<&MessageRecord::author>("author", 347, 25, "the poster's alias, empty = free record"),
};
inline constexpr RecordLayout<MessageRecord> kMessageLayout{"MessageRecord", kMessageRecordSize, kMessageFields};

// A monster's option, 2 bytes: OPTIONS.DAT, one per monster slot.
//   OFFSET SIZE FIELD   KIND
//        0    2 option  int16
inline constexpr std::array kOptionFields = {[] {
  Field<int16_t> f{};
  f.name = "option";
  f.size = 2;
  f.kind = FieldKind::kInt16;
  f.about = "the monster's special attack, 0 = none";
  f.ref = [](int16_t& v, size_t) { return FieldRef{&v, nullptr, nullptr}; };
  return f;
}()};
inline constexpr RecordLayout<int16_t> kOptionLayout{"MonsterOption", kOptionRecordSize, kOptionFields};

static_assert(CoversEveryByteOnce(kWeaponLayout));
static_assert(CoversEveryByteOnce(kArmorLayout));
static_assert(CoversEveryByteOnce(kSpellLayout));
static_assert(CoversEveryByteOnce(kCharacterLayout));
static_assert(CoversEveryByteOnce(kRoomLayout));
static_assert(CoversEveryByteOnce(kExtendedLayout));
static_assert(CoversEveryByteOnce(kMonsterLayout));
static_assert(CoversEveryByteOnce(kNpcLayout));
static_assert(CoversEveryByteOnce(kTrapLayout));
static_assert(CoversEveryByteOnce(kMessageLayout));
static_assert(CoversEveryByteOnce(kOptionLayout));
