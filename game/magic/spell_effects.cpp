/*
 * Carries out the effects that spells and potions have in common, working directly on the
 * session's character, effect slots and flags. A spell is paid for through SpendSpellPoints first;
 * its case then looks for a slot, swaps the weapon or heals. The travel functions only choose a
 * room number, and loading it is left to the caller. The strength bonus is tallied in the session
 * by the spell itself, and the last two functions use that tally to get back the strength without
 * it.
 */
#include "game/magic/spell_effects.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "data/bytes.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

constexpr int kWorldTop = 4995;  // Teleport climbs only from rooms below it
constexpr int kWorldFloor = 5;   // and descends only from rooms above it

// One row of the Fly menu: the key that picks it, the line that offers it, the room it leads to
// and the line shown on arrival.
struct Town {
  char key;
  ColorText menuLine;
  int room;
  ColorText arrival;
};

// The keys must agree with the prompt and the list of accepted keys in FlyToTown; a new row needs
// its letter in both.
const std::array<Town, 11> kTowns = {{
    {'A', "^C9 (A)^CE Kestrelby"_c, 21, "^CFYou fly to Kestrelby!"_c},
    {'B', "^C9 (B)^CE SeaSpray"_c, 1118, "^CFYou fly to SeaSpray!"_c},
    {'C', "^C9 (C)^CE RedWood"_c, 438, "^CFYou fly to RedWood!"_c},
    {'D', "^C9 (D)^CE New-Moon"_c, 1266, "^CFYou fly to NewMoon!"_c},
    {'E', "^C9 (E)^CE Dusk"_c, 1525, "^CFYou fly to Dusk!"_c},
    {'F', "^C9 (F)^CE TreeSpire"_c, 479, "^CFYou fly to TreeSpire"_c},
    {'G', "^C9 (G)^CE Diamond City"_c, 2543, "^CFYou fly to Diamond City"_c},
    {'H', "^C9 (H)^CE Monsk"_c, 2604, "^CFYou fly to Monsk"_c},
    {'I', "^C9 (I)^CE Star City"_c, 2395, "^CFYou fly to Star City"_c},
    {'J', "^C9 (J)^CE RockSlide"_c, 2497, "^CFYou fly to RockSlide"_c},
    {'K', "^C9 (K)^CE Delknabe"_c, 2624, "^CFYou fly to Delknabe"_c},
}};

}  // namespace

// An empty text marks a free slot. Nothing is reserved, so the caller must write its effect before
// searching again.
int FreeEffectSlot() {
  for (size_t i = 0; i < gs.activeEffects.size(); ++i) {
    if (gs.activeEffects[i].empty()) return static_cast<int>(i);
  }
  return -1;
}

bool SpendSpellPoints(int cost) {
  CharacterRecord& c = gs.character;
  if (c.spellPoints < cost) return false;
  c.spellPoints = Sat16(static_cast<long long>(c.spellPoints) - cost);
  return true;
}

void StandInWeapon(std::string_view weapon, int damage, int bonus) {
  CharacterRecord& c = gs.character;
  gs.stashedWeapon.name = c.equippedWeapon;
  gs.stashedWeapon.damage = c.weaponDamage;
  gs.stashedWeapon.bonus = c.weaponBonus;
  c.equippedWeapon = std::string(weapon);
  c.weaponDamage = Sat16(damage);
  c.weaponBonus = Sat16(bonus);
}

void IdentifyWeapons() {
  for (int k = 1; k <= kWeaponSlots; ++k) {
    WeaponRecord& w = gs.character.weapons[k];
    // The leading + shows that a name is already marked, so a second cast does not put another
    // bonus in front.
    if (w.name.empty() || w.bonus <= 0 || w.name.front() == '+') continue;
    // The cut keeps the longer name within the item length; a long name loses its end.
    w.name = ("+" + std::to_string(w.bonus) + " " + w.name).substr(0, kItemNameLength);
  }
}

void CastLight() {
  gs.lightOn = true;
  NewLine();
  SendLine("^CFThere is a Great Flash of Light!"_c);
  gs.inDarkness = false;
  PauseKey();
}

void CastWaterWalking() {
  SendLine("^C1You cast Water Walking..."_c);
  gs.activeEffects[rules::kWaterSlot - 1] = rules::kEffectWater;
}

void Heal(int points) {
  CharacterRecord& c = gs.character;
  // Besides saving work, this keeps hit points that are above the maximum from being pulled down
  // to it by the min below.
  if (c.hitPoints >= c.maxHitPoints) return;
  c.hitPoints = Sat16(std::min<long long>(static_cast<long long>(c.hitPoints) + points, c.maxHitPoints));
}

bool RoomInWorld(int room) { return room >= 1 && room <= RoomCount(); }

// An even draw chooses up or down, and the distance is the level plus 0 to 4. From room 100 at
// level 3 that is 103 to 107 or 93 to 97. A climb from 4995 or higher, or a descent from 5 or
// lower, stays put.
int TeleportFrom(int room) {
  const int level = gs.character.level;
  int to = room;
  if (RandomBelow(2) + 1 == 1) {
    if (room < kWorldTop) to = room + RandomBelow(5) + level;
  } else {
    if (room > kWorldFloor) to = room - (RandomBelow(5) + level);
  }
  // Past either end of ROOMS.DAT there is nothing to stand in.
  return RoomInWorld(to) ? to : room;
}

int FlyToTown() {
  SendLine("^CFYou cast Fly"_c);
  SendLine("^C9Where do you want to go?"_c);
  for (const Town& t : kTowns) SendLine(t.menuLine);
  SendLine("^C9 (Q)^CEuit"_c);
  const char key = AnswerKey("^C9Command [^CEA-K, Q^C9]:  ^CE"_c, "ABCDEFGHIJKQ");
  for (const Town& t : kTowns) {
    if (t.key != key) continue;
    // A world built without that town keeps the character where it is.
    if (!RoomInWorld(t.room)) return 0;
    SendLine(t.arrival);
    return t.room;
  }
  return 0;
}

// Works on a copy, so the running game keeps the bonus: with 16 strength, 4 of it from the spell,
// the result holds 12 and the session still 16.
CharacterRecord CharacterAsSaved() {
  CharacterRecord c = gs.character;
  c.strength = Sat16(static_cast<long long>(c.strength) - gs.strengthSpellBonus);
  return c;
}

void TakeBackStrengthSpell() {
  gs.character.strength = CharacterAsSaved().strength;
  // Cleared only after the subtraction that needs it; a second call then takes nothing more away.
  gs.strengthSpellBonus = 0;
}
