/*
 * Runs a melee fight between the current character and an opponent, round by round, until one
 * falls, flees or is gone. MeleeCombat prepares the fight and repeats Round, which takes the
 * choice, rolls both sides' numbers, applies spell effects and then lets the character strike
 * before the opponent. The steps of a round steer one another through the flags in gs.round, and
 * FightEnd takes back the spells that last one fight. In shared play the opponent is a working
 * copy of a monster record, written back before a wait and read again after a key.
 */
#include "game/combat/melee_combat.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "data/bytes.h"
#include "data/catalogues.h"
#include "data/small_files.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/magic/spells.h"
#include "game/world/options_menu.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

// The name that marks the stash as empty; RoundEnd compares against it to see whether a weapon has
// to be given back.
constexpr std::string_view kNothingStashed = "B";

// Claws and teeth are part of the beast and never lie on the ground.
constexpr std::array<std::string_view, 5> kNaturalWeapons = {"BITE", "TUSK", "CLAW", "BREATH",
                                                             "TOUCH"};
// Armor of this name stays with the opponent when spoils are taken.
constexpr std::string_view kNaturalArmor = "NATURAL";

std::string Number(int value) { return FormatNumber(value); }

// Subtracts in a wider type and lets Sat16 bring the result back into 16 bits, so a large loss
// cannot wrap round to a positive value.
int16_t Less(int16_t value, long long by) { return Sat16(static_cast<long long>(value) - by); }

void ClearStash() {
  gs.stashedWeapon = WeaponRecord{};
  // The fresh record has an empty name, which is not the marker. Without this line RoundEnd would
  // take it for a stashed weapon and equip it.
  gs.stashedWeapon.name = kNothingStashed;
}

bool IsUndead(const std::string& name) {
  return name == "SKELETON" || name == "ZOMBIE" || name == "GHOUL";
}

// An S, an I right after it and an R five places after the S, as in SILVER.
bool NamesSilver(const std::string& name) {
  // The bound is written as i + 5 rather than size() - 5, which would wrap for names shorter than
  // five characters. SILVER has six letters, so i = 0 still passes.
  for (size_t i = 0; i + 5 < name.size(); ++i) {
    if (name[i] == 'S' && name[i + 1] == 'I' && name[i + 5] == 'R') return true;
  }
  return false;
}

// The opponent's fighting state for one fight: the fields by reference and
// the message variant drawn last, which code 2 looks at.
struct Fight {
  // Refers to the caller's opponent, so wounds and lost items are seen outside the fight.
  CombatOpponent& o;
  int lastVariant = 0;
  int special = 0;
  // Rounds since either side's hit points last fell to a new low.
  int stalledRounds = 0;
  int16_t lowestOpponent = 0;
  int16_t lowestCharacter = 0;

  // Draws 1-3 and remembers it. SpecialWeapon runs before the opponent's own draw, so it sees the
  // character's draw of this round, or an older one if the character did not strike.
  int Variant() { return lastVariant = RandomBelow(3) + 1; }
};

bool InToHitTable(int armorClass) { return armorClass >= -5 && armorClass <= 10; }

// A forced fight against an opponent that no blow of the table can reach
// and that never strikes back could never end: the caller gets the choice.
bool EndlessWhenForced(const CombatOpponent& o) {
  // Round lets an opponent with more than 999 hit points take no turn, and outside the table
  // AttackHits is false for any roll.
  return !InToHitTable(o.armorClass) && o.hitPoints > 999;
}

// Blows that never land or never hurt would keep a forced fight going
// without a key ever read: after this many rounds in which neither side
// falls to a new low, in a fight neither side can ever win, the caller is
// asked again.
constexpr int kStalledRoundsBeforeChoice = 20;

// Whether the character's best blow of a round could land and hurt.
bool CharacterCanWound(const Fight& f) {
  // Mirrors the rolls in Round and PlayerDamage with their highest results: 19 for the d20 draw
  // and 2 for bare hands. A change to those formulas has to be made here too, or a fight that can
  // still be won may count as stalled.
  const CombatOpponent& o = f.o;
  const CharacterRecord& c = gs.character;
  for (const std::string& effect : gs.activeEffects) {
    // The cloud takes 2 hit points a round without any to-hit roll.
    if (effect == rules::kEffectCloud) return true;
  }
  if (gs.fightingMonster) {
    if (f.special == 9 && c.weaponBonus < 1) return false;
    if (f.special == 10 && NamesSilver(c.equippedWeapon)) return false;
  }
  const int fighterBonus = c.characterClass == rules::kFighter ? 21 - c.level : 0;
  const int bestToHit = 19 + c.weaponBonus + fighterBonus + gs.strengthBonus / 2;
  const int bestDamage = c.equippedWeapon.empty()
                             ? gs.strengthBonus + 2
                             : gs.strengthBonus + c.weaponBonus + std::max<int>(c.weaponDamage, 1);
  return AttackHits(bestToHit, o.armorClass) && bestDamage >= 1;
}

// Whether the opponent strikes at all and its best blow could land and hurt
// (a special attack counts as hurting).
bool OpponentCanWound(const Fight& f) {
  const CombatOpponent& o = f.o;
  // Same limit as in Round, which gives such an opponent no attack.
  if (o.hitPoints > 999) return false;
  const int bestDamage = o.weaponName.empty() ? 2 : o.weaponBonus + std::max<int>(o.weaponDamage, 1);
  return AttackHits(19 + o.weaponBonus, gs.character.armorClass) && (bestDamage >= 1 || f.special != 0);
}

// The low marks only fall, so healing does not count as progress. A character at 12 who drops to
// 10 resets the counter; healed to 14 and hit down to 11, he adds a stalled round.
void NoteProgress(Fight& f) {
  const int16_t character = gs.character.hitPoints;
  const bool wounded = f.o.hitPoints < f.lowestOpponent || character < f.lowestCharacter;
  f.stalledRounds = wounded ? 0 : f.stalledRounds + 1;
  f.lowestOpponent = std::min(f.lowestOpponent, f.o.hitPoints);
  f.lowestCharacter = std::min(f.lowestCharacter, character);
}

// Answers F without reading a key in a forced fight, unless that fight could go on for ever. The
// question is then put as in a free fight, so running becomes possible.
char Choice(const Fight& f) {
  const CombatOpponent& o = f.o;
  const bool stalledForGood = f.stalledRounds >= kStalledRoundsBeforeChoice && !CharacterCanWound(f) &&
                              !OpponentCanWound(f);
  if (gs.forcedFight && !EndlessWhenForced(o) && !stalledForGood) return 'F';
  SendText("^C9Do you wish to (^CFF^C9)ight "_c);
  if (rules::CastsSpells(gs.character.characterClass)) SendText("(^CFC^C9)ast "_c);
  SendText("or (^CFR^C9)run?"_c);
  return AnswerKey("FCR");
}

// A draw of 86-100 succeeds, 15 chances in 100. fightOver then keeps the opponent from striking
// back. A failed attempt costs nothing more: the round goes on as if the caller had chosen to
// fight.
void Run() {
  if (RandomBelow(100) + 1 > 85) {
    SendLine("^CFYou swiftly turn and run!"_c);
    PauseKey();
    gs.round.attackThisRound = true;
    gs.round.fightOver = true;
  } else {
    SendLine("^CFYou type to run, but realize that you're cornered!"_c);
    PauseKey();
    gs.round.attackThisRound = true;
  }
}

// The flags are set before the spell, so a change CastSpell makes to them is not overwritten. A
// class without spells that answers C simply fights.
void Cast(int& toHit, CombatOpponent& o) {
  gs.round.attackThisRound = true;
  gs.round.skipPlayerAttack = false;
  if (!rules::CastsSpells(gs.character.characterClass)) return;
  // The armor class passes through a local int because the field has 16 bits; the result is
  // limited when it is stored.
  int armorClass = o.armorClass;
  CastSpell(toHit, armorClass);
  o.armorClass = Sat16(armorClass);
}

// Round calls this after the choice is carried out, so it works with the weapon values in force
// after a spell.
int PlayerDamage() {
  const CharacterRecord& c = gs.character;
  if (c.equippedWeapon.empty()) return gs.strengthBonus + RandomBelow(2) + 1;
  return gs.strengthBonus + c.weaponBonus + RandomBelow(c.weaponDamage) + 1;
}

void Scare() {
  std::string& slot = gs.activeEffects[rules::kScareSlot - 1];
  if (slot != rules::kEffectScare) return;
  // At level 3 the spell roll must exceed 75 - 15 = 60. On success neither side strikes; on
  // failure just the character's blow is lost and the opponent still gets its turn.
  if (gs.spellRoll > 75 - 5 * gs.character.level) {
    SendLine("^C4The monster turns and runs!"_c);
    gs.round.attackThisRound = false;
    gs.round.fightOver = true;
  } else {
    SendLine("^CFThe Monster Stays to Fight!"_c);
    gs.round.skipPlayerAttack = true;
  }
  // Cleared whichever way it went, so one casting gives one attempt.
  slot.clear();
}

void SleepAndCloud(CombatOpponent& o) {
  for (const std::string& effect : gs.activeEffects) {
    if (effect == rules::kEffectSleep && gs.roundSpell == rules::kEffectSleep) {
      // The roll needed falls with the level: above 15 at level 1, above 13 at level 3.
      if (gs.spellRoll > 16 - gs.character.level) {
        o.hitPoints = 0;
        gs.round.fightOver = true;
        // Keeps the round's attack part open so that Round reaches its check for a dead opponent
        // and calls Victory, while skipPlayerAttack holds back the ordinary blow.
        gs.round.attackThisRound = true;
        gs.round.skipPlayerAttack = true;
        SendLine("^CEYou Cast speep...and as your opponent drifts away, you strike"_c);
        SendLine("^CEhim on the back of the neck, instantly killing him!"_c);
        PauseKey();
      } else {
        gs.round.skipPlayerAttack = true;
        SendLine("^CFYour spell has NO EFFECT!"_c);
      }
    } else if (effect == rules::kEffectCloud) {
      SendLine("^C3The Monster is Nauseous"_c);
      o.hitPoints = Less(o.hitPoints, 2);
      if (o.hitPoints < 1) gs.round.fightOver = true;
    }
  }
  for (const std::string& effect : gs.activeEffects) {
    // The effect stays for later rounds, but roundSpell is emptied by RoundEnd, so the blow is
    // given up just in the round of casting.
    if (effect == rules::kEffectShield && gs.roundSpell == rules::kEffectShield)
      gs.round.skipPlayerAttack = true;
  }
}

void PlayerAttack(Fight& f, int toHit, int damage) {
  CombatOpponent& o = f.o;
  const CharacterRecord& c = gs.character;
  // hitLanded forces a hit whatever the roll and armor class. Otherwise armor class 4 needs 18 - 4
  // = 14 or more.
  if (gs.round.hitLanded || AttackHits(toHit, o.armorClass)) {
    gs.round.opponentWounded = true;
    switch (f.Variant()) {
      case 1: SendText("^CFWith a Crushing blow, your "_c); break;
      case 2: SendText("^CFBones crack as your "_c); break;
      default: SendText("^CFBlood gushed from the "_c + o.name + " as your "); break;
    }
    SendLine("^C9"_c + c.equippedWeapon + "^CF hits the monster for"_c);
    SendLine("^CF"_c + Number(damage) + " points damage");
    o.hitPoints = Less(o.hitPoints, damage);
  } else {
    switch (f.Variant()) {
      case 1: SendLine("^CEEven with all your force, you fail to hit the monster"_c); break;
      case 2: SendLine("^CEThe "_c + o.name + " quickly dodges your blow"); break;
      default: SendLine("^CEYou just graze the "_c + o.name + "'s skin, but no damage"); break;
    }
  }
}

// Pays out the kill. The hit points go well below zero, so the point that code 3 gives back
// afterwards cannot revive the opponent. A character at level 7 gains no experience, as there is
// no level left to reach.
void Victory(CombatOpponent& o) {
  CharacterRecord& c = gs.character;
  if (o.name == "THIEF" || o.name == "MASTER THIEF") c.questCounter = Less(c.questCounter, 1);
  AddNewsLine(c.alias + " Killed " + o.name + " " + gs.currentRoom.description);
  o.hitPoints = -50;
  gs.round.fightOver = true;
  if (c.level != 7) c.experience = Sat16(static_cast<long long>(c.experience) + o.experience);
  SendLine("^C9You have defeated the "_c + o.name + "!");
  SendLine("^CEFor defeating this Monster, you gain:  "_c + Number(o.experience) + " Experience!");
  TakeOpponentSpoils(o);
}

// Codes 2, 3, 11 and 12: what the opponent strikes with this round.
void SpecialWeapon(Fight& f, int& damage) {
  CombatOpponent& o = f.o;
  if (f.special == 3) {
    o.weaponName = "CLAW";
    if (o.name == "MOUNTAIN LION") {
      damage = 3;
    } else if (o.name == "GRIZZLY BEAR") {
      damage = 8;
    } else if (o.name == "PANTHER") {
      damage = 4;
    } else {
      damage = RandomBelow(2) + 4;
    }
  }
  if (!gs.fightingMonster) return;
  // Looks at the variant of an earlier message, so the bite comes up when that draw was 3.
  if (f.special == 2 && f.lastVariant == 3) {
    o.weaponName = "BITE";
    damage = 10;
  }
  if (f.special == 11) damage += 1;
  if (f.special == 12) damage += 2;
}

void DestroyWeapon() {
  CharacterRecord& c = gs.character;
  // An empty name would match the free slots: with nothing equipped no slot
  // is touched.
  if (!c.equippedWeapon.empty()) {
    // Frees the first slot that bears the equipped name and returns its weight to the character.
    // The loop stops there, so a second weapon of the same name is kept.
    for (WeaponRecord& slot : c.weapons) {
      if (slot.name != c.equippedWeapon) continue;
      c.weightLeft = Sat16(static_cast<long long>(c.weightLeft) + slot.weight);
      slot.name.clear();
      slot.damage = 0;
      slot.bonus = 0;
      slot.weight = 0;
      break;
    }
  }
  SendLine("^C4The Monster Destroys your Weapon!"_c);
  PauseKey();
  // The equipped values are copies apart from the slot, so they have to be cleared as well.
  c.equippedWeapon.clear();
  c.weaponDamage = 0;
  c.weaponBonus = 0;
}

// Codes 4-8, when the opponent's blow lands.
void SpecialOnHit(const Fight& f) {
  if (!gs.fightingMonster) return;
  CharacterRecord& c = gs.character;
  switch (f.special) {
    case 4:
      if (c.weaponBonus < 1) DestroyWeapon();
      break;
    case 5: c.strength = Less(c.strength, 1); break;
    case 6:
      // Round checks the character's hit points after the opponent's attack and calls Death from
      // there.
      c.hitPoints = 0;
      SendLine("^C4The monster releases a deadly venom and kills you instantly"_c);
      break;
    case 7:
      c.condition = "DISEASED";
      SendLine("^C4You become Diseased!"_c);
      break;
    case 8:
      c.hitPoints = Sat16(static_cast<long long>(c.hitPoints) + 1 - RandomBelow(3));
      SendLine("^C4You take a small amount of damage from the Venom!"_c);
      break;
    default: break;
  }
}

// The special effect of a hit comes before the ordinary damage, so both count in the same blow.
// The to-hit roll is 0-19 plus the weapon bonus, measured against the character's armor class.
void OpponentAttack(Fight& f, int damage) {
  CombatOpponent& o = f.o;
  CharacterRecord& c = gs.character;
  const int toHit = RandomBelow(20) + o.weaponBonus;
  SpecialWeapon(f, damage);
  const bool hit = AttackHits(toHit, c.armorClass);
  if (hit) SpecialOnHit(f);
  if (gs.round.fightOver) return;
  if (!hit) {
    SendLine("^C4The "_c + o.name + " misses!");
    return;
  }
  if (o.hitPoints < 1) return;
  switch (f.Variant()) {
    case 1: SendLine("^C2Your body shrieks in pain as the "_c + o.name + "'s^C9 "_c); break;
    case 2: SendLine("^C2You are dazed as the^C9 "_c); break;
    default: SendLine("^C2With great force the monster's ^C9"_c); break;
  }
  c.hitPoints = Less(c.hitPoints, damage);
  SendLine(o.weaponName + " ^CEHits you for^C9 "_c + Number(damage) + " ^CEpoints damage!"_c);
}

// The stash is emptied before the belongings are dropped. Otherwise RoundEnd, which still follows,
// would put a stashed weapon back into a dead character's hand.
void Death(const CombatOpponent& o) {
  CharacterRecord& c = gs.character;
  c.hitPoints = -50;
  gs.round.fightOver = true;
  SendLine("^C1YOU HAVE DIED!"_c);
  AddNewsLine(c.alias + " Was Killed By " + o.name + " " + gs.currentRoom.description);
  ClearStash();
  DropEverythingCarried(o.room);
}

// Ends what lasts a single round: sleep, a weapon exchanged for the round and the note of the
// spell cast. Round calls it on its early exit too, so nothing leaks into the next round.
void RoundEnd() {
  CharacterRecord& c = gs.character;
  for (std::string& effect : gs.activeEffects) {
    if (effect == rules::kEffectSleep) effect.clear();
  }
  if (gs.stashedWeapon.name != kNothingStashed) {
    c.equippedWeapon = gs.stashedWeapon.name;
    c.weaponDamage = gs.stashedWeapon.damage;
    c.weaponBonus = gs.stashedWeapon.bonus;
    ClearStash();
  }
  gs.round.skipPlayerAttack = false;
  gs.roundSpell.clear();
}

// Spells whose effect lasts one fight are taken back.
void FightEnd(CombatOpponent& o) {
  // Lower armor class is harder to hit, so adding 4 removes the character's shield. Each effect is
  // emptied as it is undone, which keeps a later fight from undoing it again.
  for (std::string& effect : gs.activeEffects) {
    if (effect == rules::kEffectShield) {
      effect.clear();
      gs.character.armorClass = Sat16(static_cast<long long>(gs.character.armorClass) + 4);
    } else if (effect == rules::kEffectCurse) {
      effect.clear();
      o.armorClass = Less(o.armorClass, 1);
    } else if (effect == rules::kEffectProtection) {
      effect.clear();
    }
  }
  o.armorClass = Sat16(static_cast<long long>(o.armorClass) + gs.protectionTaken);
  gs.protectionTaken = 0;
}

// Shared play: the monster record a running melee fight is against, and
// whether another node's caller killed it or it walked off meanwhile.
CombatOpponent* gLiveOpponent = nullptr;
// The index into gs.monsters, with 0 while no shared fight is running.
int gLiveMonster = 0;
// Set by FightAfterKey and read by OpponentGoneElsewhere; once true, it also stops further
// exchange with the record.
bool gGoneElsewhere = false;

// The round ends at once when the opponent is no longer there to fight.
bool OpponentGoneElsewhere(const CombatOpponent& o) {
  if (!gGoneElsewhere) return false;
  // The message is left out when the round has already ended for another reason.
  if (!gs.round.fightOver) {
    SendLine(o.hitPoints < 1 ? "^C4The "_c + o.name + " has been slain by another!"
                             : "^C4The "_c + o.name + " is gone!");
  }
  gs.round.fightOver = true;
  return true;
}

// The order matters: the numbers are rolled after the choice, since the opponent may have been
// refreshed during the wait, and spell effects come before the blows because they set the flags
// that decide who strikes.
void Round(Fight& f) {
  CombatOpponent& o = f.o;
  CharacterRecord& c = gs.character;
  gs.round.attackThisRound = false;
  gs.round.skipPlayerAttack = false;
  gs.round.hitLanded = false;
  gs.round.fightOver = false;
  ClearStash();

  const char choice = Choice(f);
  if (OpponentGoneElsewhere(o)) {
    RoundEnd();
    return;
  }

  const int opponentDamage = o.weaponName.empty()
                                 ? RandomBelow(2) + 1
                                 : o.weaponBonus + RandomBelow(o.weaponDamage) + 1;
  const int fighterBonus = c.characterClass == rules::kFighter ? 21 - c.level : 0;
  // The roll is 0-19 and half the strength bonus counts, cut to a whole number: a bonus of 3 adds
  // 1.
  int toHit = RandomBelow(20) + c.weaponBonus + fighterBonus + gs.strengthBonus / 2;
  // Without armor the class is 10, the end of the table that is easiest to hit; a total of 8 is
  // enough.
  if (c.equippedArmor.empty()) c.armorClass = 10;
  if (o.armorName.empty()) o.armorClass = 10;
  gs.round.hitLanded = false;

  switch (choice) {
    case 'C': Cast(toHit, o); break;
    case 'R': Run(); break;
    default: gs.round.attackThisRound = true; break;
  }

  const int damage = PlayerDamage();
  Scare();
  // Armor classes from 10 down to -5 need totals of 8 to 23, so 25 hits anywhere in the table and
  // 0 nowhere.
  if (c.equippedWeapon == "TURN UNDEAD") toHit = IsUndead(o.name) ? 25 : 0;
  SleepAndCloud(o);
  if (gs.fightingMonster) {
    // Code 9 shrugs off a weapon with no bonus. CharacterCanWound applies the same test.
    if (f.special == 9 && c.weaponBonus < 1) gs.round.skipPlayerAttack = true;
    if (f.special == 10 && NamesSilver(c.equippedWeapon)) gs.round.skipPlayerAttack = true;
  }

  if (gs.round.attackThisRound) {
    if (!gs.round.skipPlayerAttack) PlayerAttack(f, toHit, damage);
    gs.round.hitLanded = false;
    // Must come before the extra point below: an opponent at exactly 0 would otherwise be back at
    // 1 and escape the check.
    if (o.hitPoints < 1 && !OpponentGoneElsewhere(o)) Victory(o);
    if (f.special == 3 && gs.fightingMonster && gs.round.opponentWounded)
      o.hitPoints = Sat16(static_cast<long long>(o.hitPoints) + 1);
    if (!gs.round.fightOver && o.hitPoints >= 1 && o.hitPoints <= 999)
      OpponentAttack(f, opponentDamage);
    if (c.hitPoints < 1) Death(o);
  }
  RoundEnd();
}

}  // namespace

// Both sides use this rule. An armor class outside -5 to 10 cannot be hit by a roll at all.
bool AttackHits(int toHit, int armorClass) {
  return InToHitTable(armorClass) && toHit >= 18 - armorClass;
}

// Looks up the option of the monster being fought. An index the table does not hold, or a code
// outside 1-12, counts as no special attack.
int MonsterSpecialCode() {
  if (!gs.monsterOptions.Holds(gs.foughtMonster)) return 0;
  const int code = gs.monsterOptions[gs.foughtMonster];
  return code >= 1 && code <= 12 ? code : 0;
}

// Moves gold to the character and the opponent's armor and weapon to free ground records in its
// room. What has been handed over is cleared on the opponent, so it cannot be taken twice. With no
// free record the item stays where it is, and no message is sent.
void TakeOpponentSpoils(CombatOpponent& o) {
  CharacterRecord& c = gs.character;
  if (o.gold > 0) {
    SendLine("^CFYou Find "_c + Number(o.gold) + " Gold Pieces!");
    c.gold = Sat16(static_cast<long long>(c.gold) + o.gold);
    o.gold = 0;
  }
  if (!o.armorName.empty() && o.armorName != kNaturalArmor) {
    if (const int free = FindFreeArmorRecord(gs.armors); free != 0) {
      SendLine("^C4The Monster drops a "_c + o.armorName);
      gs.armors[free] = ArmorRecord{o.armorName, o.armorClassUsage, o.room, o.armorWeight,
                                    o.armorModifier};
      o.armorName.clear();
      o.armorModifier = 0;
      o.armorWeight = 0;
    }
  }
  const bool natural = std::find(kNaturalWeapons.begin(), kNaturalWeapons.end(), o.weaponName) !=
                       kNaturalWeapons.end();
  if (!o.weaponName.empty() && !natural) {
    if (const int free = FindFreeWeaponRecord(gs.weapons); free != 0) {
      SendLine("^C4The Monster drops a "_c + o.weaponName);
      gs.weapons[free] = WeaponRecord{o.weaponName,   o.weaponClassUsage, o.weaponSpecial, o.room,
                                      o.weaponDamage, o.weaponBonus,      o.weaponWeight};
      o.weaponName.clear();
      o.weaponWeight = 0;
      o.weaponDamage = 0;
      o.weaponBonus = 0;
    }
  }
}

namespace {

// Every carried item of one kind to a free ground record in the room; with
// every record in use an item stays carried.
template <typename Record, int Slots>
void DropAllCarried(Table1<Record, Slots>& slots, Table1<Record, kCatalogueRecords>& ground, int room) {
  // The record is copied first and then given the room as its location, and the carried slot is
  // emptied last, so an item is not lost on the way.
  for (Record& slot : slots) {
    if (slot.name.empty()) continue;
    const int free = FindFreeRecord(ground);
    if (free == 0) continue;
    ground[free] = slot;
    ground[free].location = Sat16(room);
    slot = Record{};
  }
}

}  // namespace

// Moves the current character's weapons and armor into the shared ground tables under the given
// room.
void DropEverythingCarried(int room) {
  CharacterRecord& c = gs.character;
  c.equippedWeapon.clear();
  c.equippedArmor.clear();
  DropAllCarried(c.weapons, gs.weapons, room);
  DropAllCarried(c.armors, gs.armors, room);
}

void MeleeCombat(CombatOpponent& opponent) {
  CharacterRecord& c = gs.character;
  if (c.condition == "INVISIBLE") c.condition.clear();
  gs.round.opponentWounded = false;
  // Values left from an earlier fight would otherwise count here: an old spell roll could decide a
  // scare, and an old protection amount would be added to this opponent's armor class.
  gs.spellRoll = 0;
  gs.protectionTaken = 0;
  gs.roundSpell.clear();
  ClearStash();
  if (c.equippedWeapon.empty() && c.equippedArmor.empty()) {
    SendLine("^C4you have no weapons Equipped, OR have no weapons.."_c);
    EquipMenu();
  }

  Fight f{opponent};
  f.special = MonsterSpecialCode();
  // Starting from the present hit points makes the first wound on either side count as progress.
  f.lowestOpponent = opponent.hitPoints;
  f.lowestCharacter = c.hitPoints;
  // One round is played before the hit points are looked at; callers that may hold a dead opponent
  // check first, as MeleeCombatWithMonster does.
  do {
    Round(f);
    NoteProgress(f);
  } while (!gs.round.fightOver && c.hitPoints >= 1 && opponent.hitPoints >= 1);
  FightEnd(opponent);
}

// Links the fight to its monster record for the time of the call, so FightBeforeWait and
// FightAfterKey can exchange the two. Without shared play, or with an index the table does not
// hold, it is a plain fight.
void MeleeCombatWithMonster(CombatOpponent& opponent, int monster) {
  if (!gDoor.sharedPlay || !gs.monsters.Holds(monster)) {
    MeleeCombat(opponent);
    return;
  }
  // Another caller may have killed it during the last wait.
  if (opponent.hitPoints < 1) return;
  gLiveOpponent = &opponent;
  gLiveMonster = monster;
  gGoneElsewhere = false;
  MeleeCombat(opponent);
  // The pointer refers to the caller's object and must not outlive this call.
  gLiveOpponent = nullptr;
  gLiveMonster = 0;
  gGoneElsewhere = false;
}

void FightBeforeWait() {
  // Puts this fight's wounds into the record before the wait. Once the opponent is gone, nothing
  // more is written, so a stale copy cannot overwrite the record.
  if (gLiveOpponent != nullptr && !gGoneElsewhere) ReturnToMonster(*gLiveOpponent, gs.monsters[gLiveMonster]);
}

void FightAfterKey() {
  if (gLiveOpponent == nullptr || gGoneElsewhere) return;
  CombatOpponent& o = *gLiveOpponent;
  const MonsterRecord& m = gs.monsters[gLiveMonster];
  // The record as the files hold it now: other callers' blows count.
  const int16_t armorClass = o.armorClass;  // this fight's spells stay
  const int16_t room = o.room;
  // Gone means an emptied record, no hit points left or a different room from the one the fight
  // began in.
  const bool gone = m.name.empty() || m.hitPoints < 1 || m.location != room;
  // Rebuilds the whole copy, which is why the armor class is saved before and put back after. The
  // fight's own room is passed in, even if the monster has moved.
  o = OpponentFromMonster(m, room);
  o.armorClass = armorClass;
  gGoneElsewhere = gone;
}

// Copies the fields a fight uses. The room comes from the caller, not from the monster's location.
CombatOpponent OpponentFromMonster(const MonsterRecord& m, int room) {
  CombatOpponent o;
  o.name = m.name;
  o.weaponName = m.weaponName;
  o.armorName = m.armorName;
  o.experience = m.experience;
  o.hitPoints = m.hitPoints;
  o.gold = m.gold;
  o.armorWeight = m.armorWeight;
  o.weaponWeight = m.weaponWeight;
  o.armorModifier = m.armorModifier;
  o.weaponDamage = m.weaponDamage;
  o.weaponBonus = m.weaponBonus;
  o.armorClass = m.armorClass;
  o.room = Sat16(room);
  o.weaponSpecial = m.weaponSpecial;
  o.armorClassUsage = m.armorClassUsage;
  o.weaponClassUsage = m.weaponClassUsage;
  return o;
}

// The name and the room stay the monster's own: the room was only a copy.
void ReturnToMonster(const CombatOpponent& o, MonsterRecord& m) {
  // Names are cut to the item name length before they go back into the record.
  m.weaponName = o.weaponName.substr(0, kItemNameLength);
  m.armorName = o.armorName.substr(0, kItemNameLength);
  m.experience = o.experience;
  m.hitPoints = o.hitPoints;
  m.gold = o.gold;
  m.armorWeight = o.armorWeight;
  m.weaponWeight = o.weaponWeight;
  m.armorModifier = o.armorModifier;
  m.weaponDamage = o.weaponDamage;
  m.weaponBonus = o.weaponBonus;
  m.armorClass = o.armorClass;
  m.weaponSpecial = o.weaponSpecial;
  m.armorClassUsage = o.armorClassUsage;
  m.weaponClassUsage = o.weaponClassUsage;
}
