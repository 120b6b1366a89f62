// New characters: the creation dialogue, the rolls and the first spell.
#include "game/visit/character_creation.h"

#include <array>
#include <string>

#include "data/bytes.h"
#include "data/character.h"
#include "data/layouts.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/base/random.h"
#include "door/base/stop.h"
#include "door/base/text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "door/session/runtime.h"
#include "door/session/screen_files.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/visit/shared_play.h"

namespace {

constexpr int kClasses = 4;
constexpr int kRaces = 6;

// Amounts added to the rolled attributes, then the room where the race begins. Rows are filled by
// position and constitution comes third, so the dwarven 1, 0, -1 means +1 strength and -1
// constitution.
struct RaceRow {
  int strength, dexterity, constitution, intelligence, wisdom;
  int startRoom;
};

// Human, Dwarven, Elven, Gnomish, Orc, Land Crab.
constexpr std::array<RaceRow, kRaces> kRaceTable = {{
    {0, 0, 0, 0, 0, 21},
    {1, 0, -1, 0, 0, 2543},
    {0, 1, -1, 0, 0, 513},
    {0, 0, 0, -1, 1, 2604},
    {1, 1, -1, -1, 0, 2497},
    {-1, 0, 0, 1, 0, 1118},
}};

// Fighter, Magic User, Thief, Cleric.
constexpr std::array<int, kClasses> kHitDie = {8, 4, 4, 6};

// The position is the spell's number: row 0 is choice 1, stored with code A1, so reordering
// changes what a number means. Both spell lists need the same length, because ChooseFirstSpell
// reaches either through one reference and counts to 6.
constexpr std::array<const char*, 6> kMagicUserSpells = {
    "MAGIC MISSLE", "IDENTIFY", "LIGHT", "SLEEP", "SHIELD", "ALCHEMY"};
constexpr std::array<const char*, 6> kClericSpells = {
    "CURE LIGHT WOUNDS", "LIGHT", "CURSE", "PROTECTION FROM EVIL", "DETECT MAGIC", "TURN UNDEAD"};

// Races count from 1, so 4 reads row 3, gnomish. A value outside 1 to 6 falls back to row 0,
// human, which has no modifiers.
const RaceRow& RaceFor(int race) {
  return kRaceTable[static_cast<size_t>(race >= 1 && race <= kRaces ? race - 1 : 0)];
}

// Same counting as RaceFor: class 3 reads row 2, and a value outside 1 to 4 gets the fighter's 8.
int HitDieFor(int characterClass) {
  if (characterClass < 1 || characterClass > kClasses) return kHitDie[0];
  return kHitDie[static_cast<size_t>(characterClass - 1)];
}

// The BBS name as the record keeps it in bbsAlias, whatever alias the caller plays under.
std::string CallerKey() { return gDoor.drop.userAlias.substr(0, 25); }

// Compares the BBS name cut to 25 characters, the length CreateNewCharacter stores, so a longer
// name cannot slip past a match. The own slot is given as 0, since the caller has none yet and
// slots count from 1.
std::string AskName() {
  SendText("^CEWould you like to use your (^C9B^CE)bs name or an (^C9A^CE)lias?"_c);
  std::string name = gDoor.drop.userAlias;
  if (AnswerKey("BA") != 'A') {
    // The BBS name is held to the same rule as a typed alias: a name another
    // character bears sends the caller on to choose an alias.
    if (!AliasTakenByOther(name.substr(0, 25), 0)) return name;
    SendAliasTakenLine();
  }
  for (;;) {
    SendText("^C9Enter an Alias, from 1-25 chars:  ^CF"_c);
    InputUpper(name, 25);
    if (!AliasTakenByOther(name, 0)) return name;
    SendAliasTakenLine();
  }
}

void OfferInstructions() {
  SendLine("^C9The Following Instructions contain information about the classes"_c);
  SendLine("^C9You are about to Choose from, and the General Game Itself"_c);
  if (AnswerKey("^CEWould You like To see the Instructions? [Y/N]: "_c, "YN") == 'Y') {
    SendLine("^C9About to Write User Instructions:^C7"_c);
    PauseKey();
    ShowFile("userinfo.v20");
    PauseKey();
  }
}

int AskClass() {
  SendLine("Please Enter a Class");
  SendLine("^C9(^CFF^C9)^CFighter:  Specializes in Battle, No Magic. 2ndlv. 1000xp"_c);
  SendLine("^C9(^CFM^C9)^CFagic User:  Uses Spells + Stalves. MAGIC! 2ndlv. 1250xp"_c);
  SendLine("^C9(^CFC^C9)^CFleric: NonBladed Weapons/Healing Spells.  2ndlv.  750xp"_c);
  SendLine("^C9(^CFT^C9)^CFhief: PickPockets, PickLocks, Backstab.   2ndlv.  625xp"_c);
  // F has no case of its own and falls to default.
  switch (AnswerKey("FMCT")) {
    case 'M': return rules::kMagicUser;
    case 'T': return rules::kThief;
    case 'C': return rules::kCleric;
    default: return rules::kFighter;
  }
}

int AskRace() {
  SendLine("^CFWould you like Information About the Races?! [Y/N]:"_c);
  if (AnswerKey("YN") == 'Y') {
    SendLine("^C9About to Write RACE Instructions"_c);
    PauseKey();
    ShowFile("races.ans");
    PauseKey();
  }
  SendLine("Enter a Race");
  SendLine("^C9(^CFH^C9)^CFuman:             No Mondifiers"_c);
  SendLine("^C9(^CFD^C9)^CFwarven:           +1 Strength     /  -1 Constitution"_c);
  SendLine("^C9(^CFE^C9)^CFlven:             +1 Dexterity    /  -1 Constitution"_c);
  SendLine("^C9(^CFG^C9)^CFnomish\\Halfling:  +1 Wisdom       /  -1 Intelligence"_c);
  SendLine("^C9(^CFO^C9)^CFrk-Half:          +1 Str & Dex    /  -1 Con & Int"_c);
  SendLine("^C9(^CFL^C9)^CFand Crab:         +1 Intelligence /  -1 Strength"_c);
  char key = AnswerKey("HDEGOL");
  NewLine();
  PauseKey();
  // The position of the key gives the race: H at 0 becomes 1 and L at 5 becomes 6. The letters
  // must therefore keep the order of kRaceTable.
  constexpr std::string_view kKeys = "HDEGOL";
  return static_cast<int>(kKeys.find(key)) + 1;
}

std::string AskAlignment() {
  SendLine("^C9Please Choose an Alignment:"_c);
  SendLine("^C9(^CFG^C9)^CFood"_c);
  SendLine("^C9(^CFN^C9)^CFeutral"_c);
  SendLine("^C9(^CFE^C9)^CFvil"_c);
  switch (AnswerKey("GNE")) {
    case 'G': return std::string(rules::kGood);
    case 'N': return std::string(rules::kNeutral);
    default: return std::string(rules::kEvil);
  }
}

}  // namespace

// Hit points added for constitution; 6 to 12 adds none. A new character gets at most 3, since
// three dice reach 18 and no race raises constitution.
int ConstitutionAdjustment(int constitution) {
  if (constitution >= 3 && constitution <= 5) return -1;
  if (constitution >= 13 && constitution <= 15) return 1;
  if (constitution >= 16 && constitution <= 17) return 2;
  if (constitution >= 18 && constitution <= 20) return 3;
  if (constitution >= 21 && constitution <= 24) return 4;
  if (constitution == 25) return 5;
  return 0;
}

// Three six-sided dice added: 3 to 18, with middle totals such as 10 far likelier than either end.
// A single RandomBelow(16) + 3 would lose that.
int RollAttribute() { return (RandomBelow(6) + 1) + (RandomBelow(6) + 1) + (RandomBelow(6) + 1); }

// Rolls into gs.character until the caller keeps a set; each pass overwrites the one before, so a
// refused set cannot be had back. Class and race must be set before the call, since the hit die,
// the modifiers and the start room depend on them.
void RollNewCharacter() {
  CharacterRecord& c = gs.character;
  for (;;) {
    // Rolled for every class, 1 to 8, but shown only to those that cast spells.
    c.spellPoints = Sat16(RandomBelow(8) + 1);
    c.maxSpellPoints = c.spellPoints;
    c.strength = Sat16(RollAttribute());
    c.intelligence = Sat16(RollAttribute());
    c.wisdom = Sat16(RollAttribute());
    c.dexterity = Sat16(RollAttribute());
    c.constitution = Sat16(RollAttribute());
    const RaceRow& r = RaceFor(c.race);
    // The race is applied before the hit points are rolled, as they read the changed constitution:
    // a dwarven 13 becomes 12 and loses the extra point.
    c.strength = Sat16(c.strength + r.strength);
    c.dexterity = Sat16(c.dexterity + r.dexterity);
    c.constitution = Sat16(c.constitution + r.constitution);
    c.intelligence = Sat16(c.intelligence + r.intelligence);
    c.wisdom = Sat16(c.wisdom + r.wisdom);
    // Gives 30 to 180 gold in steps of ten.
    c.gold = Sat16(RollAttribute() * 10);
    // A fighter rolling 8 with constitution 16 gets 8 + 2 = 10. A magic user rolling 1 with
    // constitution 4 comes to 1 - 1 = 0, which the next line lifts to 1.
    int hp = RandomBelow(HitDieFor(c.characterClass)) + 1 + ConstitutionAdjustment(c.constitution);
    if (hp < 1) hp = 1;  // a weak constitution never takes the last point
    c.hitPoints = Sat16(hp);
    c.maxHitPoints = c.hitPoints;
    ArmorClassFor(c);

    SendLine("^C9Strength: ^CE "_c + FormatNumber(c.strength));
    SendLine("^C9Intelligence:  ^CE"_c + FormatNumber(c.intelligence));
    SendLine("^C9Wisdom:  ^CE"_c + FormatNumber(c.wisdom));
    SendLine("^C9Dexterity:  ^CE"_c + FormatNumber(c.dexterity));
    SendLine("^C9Constitution:  ^CE"_c + FormatNumber(c.constitution));
    SendLine("^C9Gold:  ^CE"_c + FormatNumber(c.gold));
    SendLine("^C9Hit Points:  ^CE"_c + FormatNumber(c.hitPoints));
    SendLine("^C9Armor Class:  ^CE"_c + FormatNumber(c.armorClass));
    if (rules::CastsSpells(c.characterClass)) SendLine("^C9Spell Points:  ^CE"_c + FormatNumber(c.spellPoints));
    SendLine("^C9CLASS:  ^CE"_c + FormatNumber(c.characterClass));
    if (AnswerKey("^CFDo you want to Keep these Stats? [^CEY/N^CF]:  ^C4"_c, "YN") == 'Y') break;
  }
  // Filled only when empty, so names set before the call stay. An empty alias, which
  // AliasTakenByOther lets through, becomes the BBS name on the next line.
  if (c.bbsAlias.empty()) c.bbsAlias = CallerKey();
  if (c.alias.empty()) c.alias = c.bbsAlias;
  // Replaces the 21 that CreateNewCharacter puts in first; race 6 starts in 1118.
  c.location = Sat16(RaceFor(c.race).startRoom);
  c.turnsLeft = 100;
  WeightCapacityFor(c);
}

// The spell goes into the slot of its own number, not the first one: a cleric choosing 3 gets
// CURSE with code A3 in spells[3]. Classes that cast no spells return at once.
void ChooseFirstSpell() {
  CharacterRecord& c = gs.character;
  if (!rules::CastsSpells(c.characterClass)) return;
  const auto& spells = c.characterClass == rules::kMagicUser ? kMagicUserSpells : kClericSpells;
  for (int i = 1; i <= 6; ++i)
    SendLine("^CF"_c + std::to_string(i) + "^C9) ^CF"_c + spells[static_cast<size_t>(i - 1)]);
  int choice = 0;
  // Anything but 1-6 would leave the new magic user without a spell.
  while (choice < 1 || choice > 6) {
    SendText("^CEWhich 1st Level Spell would you like? [1-6]:  "_c);
    choice = InputNumber("");
  }
  SpellSlot& slot = c.spells[choice];
  slot.name = spells[static_cast<size_t>(choice - 1)];
  slot.code = "A" + std::to_string(choice);
  slot.spellNumber = Sat16(choice);
}

// Reads the player records in one go and compares the name, ignoring case, with both names of each
// used slot, so an alias cannot equal another caller's BBS name either. Passing ownSlot lets a
// character keep its own name; 0 skips none. An empty name counts as not taken.
bool AliasTakenByOther(std::string_view name, int ownSlot) {
  if (name.empty()) return false;
  std::vector<uint8_t> bytes(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  for (int s = 1; s <= kPlayerSlots; ++s) {
    if (s == ownSlot) continue;
    // Slots count from 1 and the records lie back to back, so slot 3 begins two record sizes in.
    auto record = std::span<const uint8_t>(bytes).subspan(kCharacterRecordSize * static_cast<size_t>(s - 1),
                                                         kCharacterRecordSize);
    std::string bbsAlias = StoredText(record, kCharacterLayout["bbsAlias"]);
    // An empty bbsAlias marks a free slot, and an alias left over in it must not block a new
    // caller.
    if (bbsAlias.empty()) continue;
    if (SameIgnoringCase(name, bbsAlias) || SameIgnoringCase(name, StoredText(record, kCharacterLayout["alias"])))
      return true;
  }
  return false;
}

void SendAliasTakenLine() { SendLine("^C4Another character already bears that name!"_c); }

// Relies on EndProgram not returning: CreateNewCharacter goes on right after this call and would
// claim slot 0. The 25 in the message is plain text and does not follow kPlayerSlots.
void RefuseFullGame() {
  SendLine("^C4Sorry, Kestrelby is full: all 25 characters are taken. Returning to BBS."_c);
  SendLine("^C7"_c);
  EndProgram(0);
}

// Asks its questions first and keeps the answers in locals, because the search for a slot
// overwrites gs.character. Only then does it claim the slot, fill the record, roll the attributes
// and offer a first spell.
void CreateNewCharacter() {
  SendLine("^C9Hello new user! Welcome to Kestrelby!"_c);
  std::string name = AskName();
  OfferInstructions();
  int characterClass = AskClass();
  int race = AskRace();
  std::string alignment = AskAlignment();

  int slot = 0;
  // Each try loads a record into gs.character and the loop stops at the first free one, so that
  // record is the one filled in below.
  for (int s = 1; s <= kPlayerSlots && slot == 0; ++s) {
    ReadCharacterSlot(s, gs.character);
    if (gs.character.bbsAlias.empty() && SlotFreeForNewCharacter(s)) slot = s;
  }
  if (slot == 0) RefuseFullGame();
  gs.currentSlot = slot;
  // Claimed before the rolls, which wait on the caller for as long as he keeps refusing them.
  ClaimCharacterForNode(slot, /*existing=*/false);

  CharacterRecord& c = gs.character;
  c.bbsAlias = CallerKey();
  SendLine(c.bbsAlias);
  c.alias = name.substr(0, 25);
  c.alignment = alignment;
  c.characterClass = Sat16(characterClass);
  c.race = Sat16(race);
  // The projectile weapon's values stay as the free record holds them.
  ClearEquippedWeapons(c, /*keepMissileValues=*/true);
  ClearEquippedArmor(c);
  c.experience = 0;
  // Holds only until RollNewCharacter sets the hit points; the location below is replaced there as
  // well.
  c.hitPoints = 0;
  c.turnsLeft = 100;
  c.location = 21;
  // Emptied slots hold no weight either, so the capacity left is right.
  for (WeaponRecord& w : c.weapons) w = WeaponRecord{};
  for (ArmorRecord& a : c.armors) a = ArmorRecord{};
  // Has to come before ChooseFirstSpell, which fills a single slot and would leave old spells
  // standing in the others.
  for (SpellSlot& s : c.spells) s = SpellSlot{};

  RollNewCharacter();
  ChooseFirstSpell();
}
