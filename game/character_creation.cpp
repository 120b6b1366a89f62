// New characters: the creation dialogue, the rolls and the first spell.
#include "game/character_creation.h"

#include <array>
#include <string>

#include "data/bytes.h"
#include "data/character.h"
#include "data/layouts.h"
#include "door/door_state.h"
#include "door/files.h"
#include "door/input.h"
#include "door/output.h"
#include "door/random.h"
#include "door/runtime.h"
#include "game/session.h"

namespace {

// Classes are numbered from 1 to 4 and races from 1 to 6, so a table index is the number less one.
constexpr int kClasses = 4;
constexpr int kRaces = 6;

// The five attribute fields are added to the rolled values and can be negative. startRoom becomes
// the location of a new character of that race.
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

// The order is the spell number: ChooseFirstSpell stores an entry's position plus one as the slot,
// the code and the number, so moving an entry changes what a choice means.
constexpr std::array<const char*, 6> kMagicUserSpells = {
    "MAGIC MISSLE", "IDENTIFY", "LIGHT", "SLEEP", "SHIELD", "ALCHEMY"};
constexpr std::array<const char*, 6> kClericSpells = {
    "CURE LIGHT WOUNDS", "LIGHT", "CURSE", "PROTECTION FROM EVIL", "DETECT MAGIC", "TURN UNDEAD"};

// A race outside 1-6 falls back to the first row, which changes no attribute and starts in room
// 21. Race 3 reads index 2: +1 dexterity, -1 constitution, room 513.
const RaceRow& RaceFor(int race) {
  return kRaceTable[static_cast<size_t>(race >= 1 && race <= kRaces ? race - 1 : 0)];
}

// Gives the highest hit point roll of a class. An unknown class number is treated as class 1 and
// gets 8.
int HitDieFor(int characterClass) {
  if (characterClass < 1 || characterClass > kClasses) return kHitDie[0];
  return kHitDie[static_cast<size_t>(characterClass - 1)];
}

bool CastsSpells(int characterClass) { return characterClass == 2 || characterClass == 4; }

// The key a character is stored under. FindOrCreateCharacter cuts the user alias to the same 25
// characters before it compares, so both lengths must change together.
std::string CallerKey() { return gDoor.drop.userAlias.substr(0, 25); }

char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Compares ASCII letters without regard to case. Other characters must match exactly, and names of
// different length are never equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

char AskKey(std::string_view allowed) {
  char key = GetKeyFrom(allowed);
  NewLine();
  return key;
}

// Returns a name that no stored character bears. An empty entry also passes, as AliasTakenByOther
// answers false for it; RollNewCharacter then fills the alias from the BBS name. The character
// after \x03 is a colour code, kept in a literal of its own because a digit or a letter A-F would
// otherwise be read as part of the hex escape.
std::string AskName() {
  SendText("\x03" "EWould you like to use your (\x03" "9B\x03" "E)bs name or an (\x03" "9A\x03" "E)lias?");
  std::string name = gDoor.drop.userAlias;
  if (AskKey("BA") != 'A') {
    // The BBS name is held to the same rule as a typed alias: a name another
    // character bears sends the caller on to choose an alias.
    if (!AliasTakenByOther(name.substr(0, 25), 0)) return name;
    SendAliasTakenLine();
  }
  for (;;) {
    SendText("\x03" "9Enter an Alias, from 1-25 chars:  \x03" "F");
    InputUpper(name, 25);
    // Slot numbers start at 1, so an own slot of 0 leaves no slot out of the comparison.
    if (!AliasTakenByOther(name, 0)) return name;
    SendAliasTakenLine();
  }
}

void OfferInstructions() {
  SendLine("\x03" "9The Following Instructions contain information about the classes");
  SendLine("\x03" "9You are about to Choose from, and the General Game Itself");
  SendText("\x03" "EWould You like To see the Instructions? [Y/N]: ");
  if (AskKey("YN") == 'Y') {
    SendLine("\x03" "9About to Write User Instructions:\x03" "7");
    PauseKey();
    ShowFile("userinfo.v20");
    PauseKey();
  }
}

// The number returned follows the order of kHitDie, not that of the menu: C is shown third but
// gives 4, and T gives 3. The F after \x03 is a colour code, so "(M)" followed by "Fagic User"
// appears as "(M)agic User".
int AskClass() {
  SendLine("Please Enter a Class");
  SendLine("\x03" "9(\x03" "FF\x03" "9)\x03" "Fighter:  Specializes in Battle, No Magic. 2ndlv. 1000xp");
  SendLine("\x03" "9(\x03" "FM\x03" "9)\x03" "Fagic User:  Uses Spells + Stalves. MAGIC! 2ndlv. 1250xp");
  SendLine("\x03" "9(\x03" "FC\x03" "9)\x03" "Fleric: NonBladed Weapons/Healing Spells.  2ndlv.  750xp");
  SendLine("\x03" "9(\x03" "FT\x03" "9)\x03" "Fhief: PickPockets, PickLocks, Backstab.   2ndlv.  625xp");
  switch (AskKey("FMCT")) {
    case 'M': return 2;
    case 'T': return 3;
    case 'C': return 4;
    default: return 1;
  }
}

int AskRace() {
  SendLine("\x03" "FWould you like Information About the Races?! [Y/N]:");
  if (AskKey("YN") == 'Y') {
    SendLine("\x03" "9About to Write RACE Instructions");
    PauseKey();
    ShowFile("races.ans");
    PauseKey();
  }
  SendLine("Enter a Race");
  SendLine("\x03" "9(\x03" "FH\x03" "9)\x03" "Fuman:             No Mondifiers");
  SendLine("\x03" "9(\x03" "FD\x03" "9)\x03" "Fwarven:           +1 Strength     /  -1 Constitution");
  SendLine("\x03" "9(\x03" "FE\x03" "9)\x03" "Flven:             +1 Dexterity    /  -1 Constitution");
  SendLine("\x03" "9(\x03" "FG\x03" "9)\x03" "Fnomish\\Halfling:  +1 Wisdom       /  -1 Intelligence");
  SendLine("\x03" "9(\x03" "FO\x03" "9)\x03" "Frk-Half:          +1 Str & Dex    /  -1 Con & Int");
  SendLine("\x03" "9(\x03" "FL\x03" "9)\x03" "Fand Crab:         +1 Intelligence /  -1 Strength");
  char key = AskKey("HDEGOL");
  NewLine();
  PauseKey();
  constexpr std::string_view kKeys = "HDEGOL";
  // The position of the key is the race number less one, so kKeys must keep the order of
  // kRaceTable. G stands at position 3 and gives race 4, the row with +1 wisdom.
  return static_cast<int>(kKeys.find(key)) + 1;
}

std::string AskAlignment() {
  SendLine("\x03" "9Please Choose an Alignment:");
  SendLine("\x03" "9(\x03" "FG\x03" "9)\x03" "Food");
  SendLine("\x03" "9(\x03" "FN\x03" "9)\x03" "Feutral");
  SendLine("\x03" "9(\x03" "FE\x03" "9)\x03" "Fvil");
  switch (AskKey("GNE")) {
    case 'G': return "GOOD";
    case 'N': return "NEUTRAL";
    default: return "EVIL";
  }
}

}  // namespace

// Values outside the listed bands, 6-12 among them, give 0. RollNewCharacter passes the
// constitution after the race has changed it.
int ConstitutionAdjustment(int constitution) {
  if (constitution >= 3 && constitution <= 5) return -1;
  if (constitution >= 13 && constitution <= 15) return 1;
  if (constitution >= 16 && constitution <= 17) return 2;
  if (constitution >= 18 && constitution <= 20) return 3;
  if (constitution >= 21 && constitution <= 24) return 4;
  if (constitution == 25) return 5;
  return 0;
}

// Adds three separate dice rather than drawing once from 3 to 18, so middling values come up more
// often than extreme ones.
int RollAttribute() { return (RandomBelow(6) + 1) + (RandomBelow(6) + 1) + (RandomBelow(6) + 1); }

// Rolls until the caller accepts a set. Class and race must be in gs.character beforehand, as they
// choose the hit die and the modifiers. Each pass draws the attributes afresh before adding the
// race's modifiers, so these do not pile up over rejected rolls.
void RollNewCharacter() {
  CharacterRecord& c = gs.character;
  for (;;) {
    // Rolled for each class, though the value is shown just to those that cast spells.
    c.spellPoints = Sat16(RandomBelow(8) + 1);
    c.maxSpellPoints = c.spellPoints;
    c.strength = Sat16(RollAttribute());
    c.intelligence = Sat16(RollAttribute());
    c.wisdom = Sat16(RollAttribute());
    c.dexterity = Sat16(RollAttribute());
    c.constitution = Sat16(RollAttribute());
    const RaceRow& r = RaceFor(c.race);
    c.strength = Sat16(c.strength + r.strength);
    c.dexterity = Sat16(c.dexterity + r.dexterity);
    c.constitution = Sat16(c.constitution + r.constitution);
    c.intelligence = Sat16(c.intelligence + r.intelligence);
    c.wisdom = Sat16(c.wisdom + r.wisdom);
    c.gold = Sat16(RollAttribute() * 10);
    // The constitution already holds the race's modifier here. A thief with constitution 5 who
    // rolls 1 comes to 1 - 1 = 0, which the next line lifts to 1.
    int hp = RandomBelow(HitDieFor(c.characterClass)) + 1 + ConstitutionAdjustment(c.constitution);
    if (hp < 1) hp = 1;  // a weak constitution never takes the last point
    c.hitPoints = Sat16(hp);
    c.maxHitPoints = c.hitPoints;
    ArmorClassFor(c);

    SendLine("\x03" "9Strength: \x03" "E " + FormatNumber(c.strength));
    SendLine("\x03" "9Intelligence:  \x03" "E" + FormatNumber(c.intelligence));
    SendLine("\x03" "9Wisdom:  \x03" "E" + FormatNumber(c.wisdom));
    SendLine("\x03" "9Dexterity:  \x03" "E" + FormatNumber(c.dexterity));
    SendLine("\x03" "9Constitution:  \x03" "E" + FormatNumber(c.constitution));
    SendLine("\x03" "9Gold:  \x03" "E" + FormatNumber(c.gold));
    SendLine("\x03" "9Hit Points:  \x03" "E" + FormatNumber(c.hitPoints));
    SendLine("\x03" "9Armor Class:  \x03" "E" + FormatNumber(c.armorClass));
    if (CastsSpells(c.characterClass)) SendLine("\x03" "9Spell Points:  \x03" "E" + FormatNumber(c.spellPoints));
    SendLine("\x03" "9CLASS:  \x03" "E" + FormatNumber(c.characterClass));
    SendText("\x03" "FDo you want to Keep these Stats? [\x03" "EY/N\x03" "F]:  \x03" "4");
    if (AskKey("YN") == 'Y') break;
  }
  // The BBS name has to be filled first, because an empty alias is copied from it.
  if (c.bbsAlias.empty()) c.bbsAlias = CallerKey();
  if (c.alias.empty()) c.alias = c.bbsAlias;
  // Replaces the room 21 that CreateNewCharacter put in as a start value.
  c.location = Sat16(RaceFor(c.race).startRoom);
  c.turnsLeft = 100;
  WeightCapacityFor(c);
}

// Needs the class to be set, and leaves without asking when it casts no spells.
void ChooseFirstSpell() {
  CharacterRecord& c = gs.character;
  if (!CastsSpells(c.characterClass)) return;
  const auto& spells = c.characterClass == 2 ? kMagicUserSpells : kClericSpells;
  for (int i = 1; i <= 6; ++i)
    SendLine("\x03" "F" + std::to_string(i) + "\x03" "9) \x03" "F" + spells[static_cast<size_t>(i - 1)]);
  // Zero lies outside 1-6, so the question is put at least once.
  int choice = 0;
  // Anything but 1-6 would leave the new magic user without a spell.
  while (choice < 1 || choice > 6) {
    SendText("\x03" "EWhich 1st Level Spell would you like? [1-6]:  ");
    choice = InputNumber("");
  }
  // The choice also picks the slot. A cleric who enters 3 gets CURSE in slot 3, with code A3 and
  // spell number 3.
  SpellSlot& slot = c.spells[choice];
  slot.name = spells[static_cast<size_t>(choice - 1)];
  slot.code = "A" + std::to_string(choice);
  slot.spellNumber = Sat16(choice);
}

// Reads the records from the file, not the current character, and compares the name with both
// names of each used slot. A slot without a BBS name is free, so an alias left in it blocks
// nobody. ownSlot lets a character keep its own name.
bool AliasTakenByOther(std::string_view name, int ownSlot) {
  if (name.empty()) return false;
  std::vector<uint8_t> bytes(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  for (int s = 1; s <= kPlayerSlots; ++s) {
    if (s == ownSlot) continue;
    auto record = std::span<const uint8_t>(bytes).subspan(kCharacterRecordSize * static_cast<size_t>(s - 1),
                                                         kCharacterRecordSize);
    std::string bbsAlias = StoredText(record, kCharacterLayout["bbsAlias"]);
    if (bbsAlias.empty()) continue;
    if (SameIgnoringCase(name, bbsAlias) || SameIgnoringCase(name, StoredText(record, kCharacterLayout["alias"])))
      return true;
  }
  return false;
}

void SendAliasTakenLine() { SendLine("\x03" "4Another character already bears that name!"); }

// CreateNewCharacter counts on EndProgram not coming back, since it would otherwise carry on with
// slot 0.
void RefuseFullGame() {
  SendLine("\x03" "4Sorry, Kestrelby is full: all 25 characters are taken. Returning to BBS.");
  SendLine("\x03" "7");
  EndProgram(0);
}

// The questions are answered into local variables first, because the slot search below overwrites
// gs.character with each record it reads. After that the fields are filled, the attributes rolled
// and the spell chosen, in that order.
void CreateNewCharacter() {
  SendLine("\x03" "9Hello new user! Welcome to Kestrelby!");
  std::string name = AskName();
  OfferInstructions();
  int characterClass = AskClass();
  int race = AskRace();
  std::string alignment = AskAlignment();

  int slot = 0;
  // Stops at the first slot without a BBS name, which leaves that slot's record in gs.character.
  // Whatever it still holds from earlier use has to be reset below.
  for (int s = 1; s <= kPlayerSlots && slot == 0; ++s) {
    ReadCharacterSlot(s, gs.character);
    if (gs.character.bbsAlias.empty()) slot = s;
  }
  if (slot == 0) RefuseFullGame();
  gs.currentSlot = slot;

  CharacterRecord& c = gs.character;
  c.bbsAlias = CallerKey();
  SendLine(c.bbsAlias);
  c.alias = name.substr(0, 25);
  c.alignment = alignment;
  c.characterClass = Sat16(characterClass);
  c.race = Sat16(race);
  c.equippedWeapon.clear();
  c.equippedArmor.clear();
  c.equippedMissile.clear();
  c.experience = 0;
  // The hit points and the location are start values that RollNewCharacter replaces.
  c.hitPoints = 0;
  c.armorModifier = 0;
  c.weaponDamage = 0;
  c.weaponBonus = 0;
  c.turnsLeft = 100;
  c.location = 21;
  // Emptied slots hold no weight either, so the capacity left is right.
  for (WeaponRecord& w : c.weapons) w = WeaponRecord{};
  for (ArmorRecord& a : c.armors) a = ArmorRecord{};
  for (SpellSlot& s : c.spells) s = SpellSlot{};

  RollNewCharacter();
  ChooseFirstSpell();
}
