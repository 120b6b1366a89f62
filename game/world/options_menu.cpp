// The world's other-options menu: equipping, inscriptions and words of power,
// looking around, the message base, and erasing the character.
#include "game/world/options_menu.h"

#include <string>
#include <string_view>

#include "data/catalogues.h"
#include "data/character.h"
#include "data/creatures.h"
#include "data/messages.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/base/stop.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/runtime.h"
#include "door/session/saving_moment.h"
#include "game/combat/target_selection.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/visit/shared_play.h"
#include "game/town/message_base.h"
#include "game/world/room_display.h"
#include "game/world/words_of_power.h"

namespace {

// Turns charged by OptionsMenu before the action runs, whatever the look or the search turns up.
constexpr int kLookTurns = 1;
constexpr int kSearchTurns = 2;
constexpr int kWorldRooms = 2500;  // erased items land in a room 1..2500

// An erased character's item, put in a free catalogue record in a random
// room.
template <typename Record>
void LeaveInWorld(const Record& item, Table1<Record, kCatalogueRecords>& catalogue) {
  // Records count from 1, so 0 can mean that no free one is left.
  const int free = FindFreeRecord(catalogue);
  if (free == 0) return;
  catalogue[free] = item;
  // Set after the copy, which brings along the location the item had while carried. The 1 added to
  // the roll keeps room 0 out.
  catalogue[free].location = static_cast<int16_t>(RandomBelow(kWorldRooms) + 1);
}

std::string AskName(std::string_view prompt) {
  SendText(prompt);
  std::string name;
  InputUpper(name, kItemNameLength);
  return name;
}

char MyClassLetter() { return rules::ClassLetter(gs.character.characterClass); }

// classUsage is a set of class letters: "FC" admits F and C and refuses all others. An item with
// no letters is usable by nobody, and so is any item for a class whose letter is '\0'.
bool Usable(const std::string& classUsage, char classLetter) {
  return classLetter != '\0' && classUsage.find(classLetter) != std::string::npos;
}

// Bows and slings by their letters: B with W two places on, S with G four.
// A name is listed once for every place that matches.
int RangedMatches(const std::string& name) {
  // Both places are checked against the length before they are read, so a short name is no danger.
  // "BOW" counts 1 (B at 0, W at 2), "SLING" counts 1 (S at 0, G at 4), and "BOW SLING" counts 2
  // and is listed twice.
  int matches = 0;
  for (size_t p = 0; p < name.size(); ++p) {
    if (name[p] == 'B' && p + 2 < name.size() && name[p + 2] == 'W') ++matches;
    if (name[p] == 'S' && p + 4 < name.size() && name[p + 4] == 'G') ++matches;
  }
  return matches;
}

// Equipping moves nothing: the armor stays in its slot, and the character keeps its name and a
// copy of its modifier.
void EquipArmor() {
  CharacterRecord& c = gs.character;
  SendLine("^C9Armors you have to Equip:^CF"_c);
  for (const ArmorRecord& a : c.armors) {
    if (!a.name.empty()) SendLine(a.name);
  }
  const std::string name = AskName("^C9Enter Armor Name to Equip:  ^CF"_c);
  for (int k = 1; k <= kArmorSlots; ++k) {
    const ArmorRecord& a = c.armors[k];
    // The name is compared first because ArmorSlotAllowed prints a refusal; the other way round,
    // armor nobody asked for would be refused aloud. After a refusal the search goes on, as a
    // later slot may hold one of the same name that fits.
    if (a.name != name || !ArmorSlotAllowed(k, MyClassLetter())) continue;
    SendLine("^CF"_c + a.name + " ^C9Equipped!"_c);
    c.equippedArmor = a.name;
    c.armorModifier = a.modifier;
    return;
  }
  // Also reached when each slot of that name was refused, so this line then follows the refusals.
  SendLine("^C4You do not have that Armor!"_c);
}

// The first slot of that name the class may use, or 0; each refused slot
// says why.
int AllowedWeaponSlot(const std::string& name) {
  for (int k = 1; k <= kWeaponSlots; ++k) {
    // The name test must stay in front of WeaponSlotAllowed, which speaks when it refuses.
    if (gs.character.weapons[k].name == name && WeaponSlotAllowed(k, MyClassLetter())) return k;
  }
  return 0;
}

// False when there was nothing to list.
bool EquipWeapon() {
  CharacterRecord& c = gs.character;
  SendLine("^C9Items you have to Equip (For Weapon)^CF"_c);
  bool listed = false;
  for (const WeaponRecord& w : c.weapons) {
    // Items that do no damage are carried in the same slots but are left out of this list.
    if (w.name.empty() || w.damage == 0) continue;
    SendLine(w.name);
    listed = true;
  }
  if (!listed) return false;
  const int k = AllowedWeaponSlot(AskName("^C9Enter Weapon to Equip:  ^CF"_c));
  // The result tells only that a list was shown, so it is true here as well, though nothing was
  // equipped.
  if (k == 0) return true;
  const WeaponRecord& w = c.weapons[k];
  c.equippedWeapon = w.name;
  SendLine("^CF"_c + w.name + " ^C9Equipped!"_c);
  // Damage and bonus are copied out of the slot, so they belong to the name in equippedWeapon and
  // have to change with it.
  c.weaponDamage = w.damage;
  c.weaponBonus = w.bonus;
  return true;
}

void EquipRanged() {
  CharacterRecord& c = gs.character;
  SendLine("^C9Items you have to Equip (For Ranged Weapon)^CF"_c);
  bool listed = false;
  for (const WeaponRecord& w : c.weapons) {
    for (int m = RangedMatches(w.name); m > 0; --m) {
      SendLine(w.name);
      listed = true;
    }
  }
  // The question is asked only if something was listed. Slot 0 thus covers three cases with one
  // answer: nothing to list, a name not carried, and a weapon refused to the class.
  const int k = listed ? AllowedWeaponSlot(AskName("^C9Enter Weapon to Equip:  ^CF"_c)) : 0;
  if (k == 0) {
    SendLine("^C4You do not have that Weapon!"_c);
    return;
  }
  const WeaponRecord& w = c.weapons[k];
  // The projectile weapon has its own name, damage and bonus, so equipping one leaves the hand
  // weapon as it was.
  c.equippedMissile = w.name;
  SendLine("^CF"_c + w.name + " ^C9Equipped!"_c);
  c.missileDamage = w.damage;
  c.missileBonus = w.bonus;
}

// Answers the menu's "Use an Item". The typed name is turned into the number of the first slot
// that holds it, and ReadInscription gets that number.
void LookAtItem() {
  const CharacterRecord& c = gs.character;
  for (const WeaponRecord& w : c.weapons) {
    if (!w.name.empty()) SendLine("^CF"_c + w.name);
  }
  const std::string name = AskName("^C9Which Weapon do you want to look at:  "_c);
  for (int k = 1; k <= kWeaponSlots; ++k) {
    if (c.weapons[k].name == name) {
      ReadInscription(k);
      return;
    }
  }
  SendLine("^C4YOU DONT HAVE THAT ITEM!"_c);
}

// The messages are loaded on entry and saved on return, because the write-back at the end of
// RunVisit does not include them. If RunMessageBase is left by an exception, this save is not
// reached.
void VisitMessageBase() {
  LoadMessages(gs.messages);
  RunMessageBase();
  SaveMessages(gs.messages);
}

// Erasing is for good: the world files are written and the visit ends.
void ConfirmErase() {
  // Any answer but Y goes back to the menu with nothing touched.
  if (AnswerKey("^C4ARE YOU SURE YOU WANT TO ERASE YOUR CHARACTER? [Y/N]:^C7 "_c, "YN") != 'Y') return;
  SendLine("Erasing Character");
  // Must come before the saves: it changes only the tables in memory, moving the gear into
  // gs.weapons and gs.armors and emptying the character.
  EraseCharacter();
  SendLine("Updating Game Information");
  // One saving moment: the erased character's gear is in the catalogues
  // or still on the character, never both or neither.
  BeginSavingMoment();
  // The program ends below, so the write-back in RunVisit is not reached and the tables are saved
  // here. The visit's turns and room are not copied into the character first, as RunVisit does, so
  // the erased record keeps its zeros.
  SaveMonsters(gs.monsters);
  SaveArmors(gs.armors);
  SaveCharacter(gs.character, gs.currentSlot);
  SaveFoughtPlayers();
  SaveWeapons(gs.weapons);
  CommitSavingMoment();
  // In shared play the moment is part of this step, which ends here.
  FinishSharedVisit();
  EndProgram(0);
}

}  // namespace

// Shows the menu again after each action until Q. Of the actions, only looking and searching are
// charged here: with 10 turns, one of each leaves 7. room is passed on by reference, so a word of
// power is able to move the character.
void OptionsMenu(int& room, int& turns) {
  for (;;) {
    SendLine("^C9         Kestrelby, Beyond Varnok Options"_c);
    SendLine("^C9         (^CFE^C9)^CFquip Weapons + Armor"_c);
    SendLine("^C9         (^CFU^C9)^CFse an Item"_c);
    SendLine("^C9         (^CFY^C9)^CFell Word of Power/Invoke Item"_c);
    SendLine("^C9         (^CFL^C9)^CFook into adjacent rooms for Items/Monsters"_c);
    SendLine("^C9         (^CFM^C9)^CFessage Base Menu"_c);
    SendLine("^C9         (^CFS^C9)^CFearch for Secret Doors"_c);
    SendLine("^C9         (^CFK^C9)^CFill Yourself (Erase your Character)"_c);
    SendLine("^C9         (^CFQ^C9)^CFuit to Main Game Menu"_c);
    NewLine();
    switch (AnswerKey("^C9Command: [^CEE, K, L, U, S, M, Y, Q^C9]:  ^CE"_c, "EUMKSYLQ")) {
      case 'E': EquipMenu(); break;
      case 'U': LookAtItem(); break;
      case 'Y': SpeakWordsOfPower(room); break;
      case 'L':
        turns -= kLookTurns;
        LookAdjacent(room);
        break;
      case 'M': VisitMessageBase(); break;
      case 'S':
        turns -= kSearchTurns;
        SearchSecretDoors(room);
        break;
      case 'K': ConfirmErase(); break;
      // Q is the one key in the list without a case, so it ends the menu here.
      default: return;
    }
  }
}

// Asks again after each choice, so armor, weapon and projectile weapon can be set in one go. Q
// returns to whoever called, which for the options menu means its next round.
void EquipMenu() {
  for (;;) {
    SendLine("^CEDo you wish to equip..."_c);
    SendLine("^C9(^CEA^C9)^CErmor, ^C9(^CEW^C9)^CEeapon, ^C9(^CER^C9)^CEanged Weapon, or ^C9(^CEQ^C9)^CEuit"_c);
    switch (AnswerKey("AWRQ")) {
      case 'A': EquipArmor(); break;
      case 'W': EquipWeapon(); break;
      case 'R': EquipRanged(); break;
      default:
        NewLine();
        SendLine("^CFReturning to Main Game Menu"_c);
        NewLine();
        return;
    }
  }
}

// Not a silent test: a class that may not use the weapon is told so, so call it only for a slot
// the caller has chosen. A slot number out of range is refused without a word, before the table is
// read.
bool WeaponSlotAllowed(int slot, char classLetter) {
  if (slot < 1 || slot > kWeaponSlots) return false;
  const WeaponRecord& w = gs.character.weapons[slot];
  if (Usable(w.classUsage, classLetter)) return true;
  SendLine("^C4Your class cannot Equip/Support the "_c + w.name);
  return false;
}

// Works as WeaponSlotAllowed does, for the armor slots.
bool ArmorSlotAllowed(int slot, char classLetter) {
  if (slot < 1 || slot > kArmorSlots) return false;
  const ArmorRecord& a = gs.character.armors[slot];
  if (Usable(a.classUsage, classLetter)) return true;
  SendLine("^C4You class cannot Equip/Support the "_c + a.name);
  return false;
}

// Works in memory only; ConfirmErase does the saving. The named gear goes into the world first,
// then the record's fields are emptied.
void EraseCharacter() {
  CharacterRecord& c = gs.character;
  // A full catalogue has no room for the item: it is lost with the character.
  for (WeaponRecord& w : c.weapons) {
    if (w.name.empty()) continue;
    // The item is copied whole, so this must come before the slot is cleared; otherwise a record
    // without a name would go into the catalogue, and such a record counts as free.
    LeaveInWorld(w, gs.weapons);
    w.name.clear();
    w.classUsage.clear();
  }
  for (ArmorRecord& a : c.armors) {
    if (a.name.empty()) continue;
    LeaveInWorld(a, gs.armors);
    a.classUsage.clear();
    a.name.clear();
    a.modifier = 0;
    a.weight = 0;
  }

  // The list holds addresses so that the loop clears the character's own fields and not copies of
  // them.
  for (std::string* text : {&c.bbsAlias, &c.alignment, &c.alias, &c.equippedWeapon, &c.equippedArmor,
                            &c.equippedMissile, &c.condition, &c.specialItem}) {
    text->clear();
  }
  // The same way for numbers; only int16_t fields fit in this list.
  for (int16_t* number :
       {&c.experience, &c.strength, &c.intelligence, &c.wisdom, &c.dexterity, &c.constitution,
        &c.weightLeft, &c.hitPoints, &c.maxHitPoints, &c.spellPoints, &c.jailDays, &c.arrows,
        &c.bolts, &c.stones, &c.maxSpellPoints, &c.gold, &c.characterClass, &c.race,
        &c.armorClass, &c.turnsLeft, &c.armorModifier, &c.weightCapacity, &c.questCounter,
        &c.location, &c.missileDamage, &c.missileBonus, &c.questState}) {
    *number = 0;
  }
  // Set apart from the list because an erased character has level 1, not 0.
  c.level = 1;

  // The first pass skipped slots without a name and cleared only name and class letters in the
  // others. This one goes over every slot and zeroes the numbers left behind.
  for (WeaponRecord& w : c.weapons) {
    w.name.clear();
    w.special = 0;
    w.location = 0;
    w.damage = 0;
    w.bonus = 0;
    w.weight = 0;
  }
  for (ArmorRecord& a : c.armors) {
    a.name.clear();
    a.location = 0;
    a.weight = 0;
    a.modifier = 0;
  }
  for (SpellSlot& s : c.spells) s = SpellSlot{};
}
