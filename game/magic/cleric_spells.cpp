// The cleric's spells, by the number of the slot they were cast from. Some
// are sold under another spell's name: the number decides what happens.
#include <array>
#include <string>

#include "game/magic/cleric_spells.h"
#include "data/bytes.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/magic/spell_effects.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

// Points each spell costs, by number; 12-22 cost nothing and do nothing.
constexpr std::array<int, 12> kCost = {0, 2, 2, 2, 3, 1, 2, 6, 4, 4, 4, 3};

// Weapon slots count from 1, so weapons[0] is never looked at. The names stay as they are, unlike
// in IdentifyWeapons, which writes the bonus into them.
void DetectMagic() {
  for (int k = 1; k <= kWeaponSlots; ++k) {
    const WeaponRecord& w = gs.character.weapons[k];
    if (!w.name.empty() && w.bonus > 0) SendLine("^CF"_c + w.name + "^C9 is a Magic Weapon!"_c);
  }
  PauseKey();
}

}  // namespace

// The points are spent before the switch, so a spell that then finds no free effect slot has still
// been paid for. With too few points nothing is changed and nothing is said here.
void CastClericSpell(int spell, int& toHit, int& opponentArmorClass) {
  (void)toHit;
  // This must come before the cost lookup: kCost has 12 entries, so 11 is the last valid index.
  if (spell < 1 || spell > 11) return;
  if (!SpendSpellPoints(kCost[static_cast<size_t>(spell)])) return;
  CharacterRecord& c = gs.character;
  switch (spell) {
    case 1:
      gs.round.skipPlayerAttack = true;
      Heal(RandomBelow(6) + 1);
      SendLine("^CEYou cast cure light wounds.."_c);
      PauseKey();
      break;
    case 2: CastLight(); break;
    case 3: {
      gs.round.skipPlayerAttack = true;
      const int slot = FreeEffectSlot();
      // With all effect slots taken the curse is not recorded, but the opponent's armor class
      // still changes.
      if (slot >= 0) gs.activeEffects[static_cast<size_t>(slot)] = rules::kEffectCurse;
      opponentArmorClass = Sat16(static_cast<long long>(opponentArmorClass) + 1);
      SendLine("^CFYou cast Curse..."_c);
      PauseKey();
      break;
    }
    case 4: {
      const int slot = FreeEffectSlot();
      // Only a protection that found a slot costs the player's attack; the roll and the armor
      // class change below happen either way.
      if (slot >= 0) {
        gs.round.skipPlayerAttack = true;
        gs.activeEffects[static_cast<size_t>(slot)] = rules::kEffectProtection;
      }
      gs.spellRoll = RandomBelow(2) + 1;
      opponentArmorClass = Sat16(static_cast<long long>(opponentArmorClass) - gs.spellRoll);
      // The total of all castings is kept, not just the last roll: rolls of 2 and 1 add 3 to it.
      gs.protectionTaken += gs.spellRoll;
      SendLine("^CFYou cast Protection from Evil"_c);
      break;
    }
    case 5: DetectMagic(); break;
    case 6: {
      // At level 5 the damage is 6 to 15, with a bonus of 1.
      StandInWeapon("TURN UNDEAD", c.level + RandomBelow(10) + 1, 1);
      SendLine("^C3You cast Turn Undead..."_c);
      PauseKey();
      break;
    }
    case 7: CastWaterWalking(); break;
    case 8:
      SendLine("^C1You cast Find All Secret Doors..."_c);
      gs.seeSecretDoors = true;
      break;
    case 9:
      gs.snowing = true;
      SendLine("^C8A Great Blizzard soon Arrives!"_c);
      break;
    case 10:
      SendLine("^C4You cast scare, hoping the monster to run!"_c);
      // Scare has a fixed place, so no free slot is searched and whatever stood there is replaced.
      // The slot number counts from 1, the array from 0.
      gs.activeEffects[rules::kScareSlot - 1] = rules::kEffectScare;
      gs.spellRoll = RandomBelow(100) + 1;
      break;
    case 11: IdentifyWeapons(); break;
    default: break;
  }
}
