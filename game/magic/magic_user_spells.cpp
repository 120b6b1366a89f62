// The magic user's spells, by the number of the slot they were cast from.
#include <array>
#include <string>
#include <string_view>

#include "game/magic/magic_user_spells.h"
#include "data/bytes.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/output.h"
#include "game/magic/spell_effects.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

constexpr int kMeteorStrikes = 25;
// Strikes are drawn from rooms 1 to 3000 whatever RoomCount() says; a number where no living
// monster stands is a strike without effect.
constexpr int kMeteorRooms = 3000;
// Used both for the strength given and for the record of it, so the two stay equal.
constexpr int kStrengthSpellPoints = 4;

// Points each spell costs, by number; 16-22 cost nothing and check nothing.
constexpr std::array<int, 16> kCost = {0, 2, 2, 2, 3, 2, 4, 4, 4, 3, 5, 6, 6, 5, 6, 8};

// An attack spell that cannot miss this round.
void SureHit() {
  gs.round.attackThisRound = true;
  gs.round.skipPlayerAttack = false;
  gs.round.hitLanded = true;
}

// One cast makes one attempt, for the first empty weapon slot. Without an empty slot nothing is
// rolled or said, though the points are already spent.
void Alchemy() {
  CharacterRecord& c = gs.character;
  for (int k = 1; k <= kWeaponSlots; ++k) {
    WeaponRecord& w = c.weapons[k];
    if (!w.name.empty()) continue;
    static constexpr std::array<std::string_view, 5> kPotions = {
        "ORANGE POTION", "RED POTION", "BLUE POTION", "GREEN POTION", "YELLOW POTION"};
    const int roll = RandomBelow(15) + 1;
    // One draw decides both success and colour: 1 to 5 of 15 succeed, and a 3 gives kPotions[2],
    // BLUE POTION. The test also keeps the index inside the five names.
    if (roll <= 5) {
      SendLine("^CFPotion Mixed!"_c);
      w.name = std::string(kPotions[static_cast<size_t>(roll - 1)]);
    } else {
      SendLine("^C4The Potion was mixed improperly...No Potion Created"_c);
    }
    // Leaving here, after success or failure, keeps a cast from rolling again for the next empty
    // slot.
    return;
  }
}

// Each strike picks one room and hurts every living monster in it, each with its own damage draw.
// Rooms can be drawn more than once, so a monster may be hit repeatedly. One already dead is
// skipped, which keeps its experience from being paid twice.
void MeteorShower() {
  CharacterRecord& c = gs.character;
  for (int strike = 0; strike < kMeteorStrikes; ++strike) {
    const int room = RandomBelow(kMeteorRooms) + 1;
    for (int n = 1; n <= kMonsterSlots; ++n) {
      MonsterRecord& m = gs.monsters[n];
      if (m.name.empty() || m.location != room || m.hitPoints < 1) continue;
      // The draw of 1 to 10 is multiplied by the caster's level: a 7 at level 4 takes 28 hit
      // points.
      const long long hurt = static_cast<long long>(RandomBelow(10) + 1) * c.level;
      m.hitPoints = Sat16(m.hitPoints - hurt);
      if (m.hitPoints < 1) {
        SendLine("^C4Your Meteor Shower manages to kill a ^CF"_c + m.name);
        c.experience = Sat16(static_cast<long long>(c.experience) + m.experience);
      }
    }
  }
}

// Shared by Teleport and Fly. A room outside the world leaves everything as it was, so LoadRoom is
// only reached with a room number that RoomInWorld accepts.
void MoveBySpell(int room) {
  if (!RoomInWorld(room)) return;
  gs.spellRoom = room;
  LoadRoom(room, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
  gs.movedBySpell = true;
}

}  // namespace

// Cases act through the session, through the shared helpers, or by overwriting the caller's to-hit
// roll. As with the cleric, payment comes first, and a spell that then finds no effect slot gives
// no points back.
void CastMagicUserSpell(int spell, int& toHit, int& opponentArmorClass) {
  (void)opponentArmorClass;
  if (spell < 1 || spell > 22) return;
  // The test on 15 also guards the lookup, since kCost ends at index 15. Higher numbers reach the
  // switch unpaid, where 16 prints its line and the rest do nothing.
  if (spell <= 15 && !SpendSpellPoints(kCost[static_cast<size_t>(spell)])) return;
  CharacterRecord& c = gs.character;
  const int level = c.level;
  switch (spell) {
    case 1:
      SendLine("^C4You cast Magic Missle"_c);
      SureHit();
      StandInWeapon("MAGIC MISSLE", 6, 0);
      // Replaces the roll the caller passed in.
      toHit = 20;
      break;
    case 2: IdentifyWeapons(); break;
    case 3: CastLight(); break;
    case 4: {
      gs.spellRoll = RandomBelow(20) + 1;
      // The round's spell is set even when no effect slot is free; only the lasting entry needs a
      // slot.
      gs.roundSpell = rules::kEffectSleep;
      const int slot = FreeEffectSlot();
      if (slot >= 0) gs.activeEffects[static_cast<size_t>(slot)] = rules::kEffectSleep;
      break;
    }
    case 5: {
      gs.roundSpell = rules::kEffectShield;
      const int slot = FreeEffectSlot();
      if (slot >= 0) {
        gs.activeEffects[static_cast<size_t>(slot)] = rules::kEffectShield;
        // Tied to the slot: an armor class of 10 becomes 6 when the shield is recorded, and stays
        // 10 when it is not.
        c.armorClass = Sat16(static_cast<long long>(c.armorClass) - 4);
      }
      break;
    }
    case 6: Alchemy(); break;
    case 7: {
      SendLine("^C4You cast ^CEShocking Grasp"_c);
      // The draw of 1 to 8 is multiplied by one less than the level: a 5 at level 4 gives 15, and
      // level 1 always gives 0.
      const int damage = (RandomBelow(8) + 1) * (level - 1);
      StandInWeapon("SHOCKING GRASP", damage, level);
      break;
    }
    case 8:
      gs.round.skipPlayerAttack = true;
      SendLine("^C8You quickly become invisible"_c);
      c.condition = "INVISIBLE";
      break;
    case 9: {
      const int slot = FreeEffectSlot();
      if (slot < 0) break;
      gs.activeEffects[static_cast<size_t>(slot)] = rules::kEffectStrength;
      SendLine("^CFYou cast Strength"_c);
      c.strength = Sat16(static_cast<long long>(c.strength) + kStrengthSpellPoints);
      // Must grow together with the strength above, because CharacterAsSaved subtracts this total.
      // Two castings make it 8.
      gs.strengthSpellBonus += kStrengthSpellPoints;
      gs.round.skipPlayerAttack = true;
      break;
    }
    case 10: {
      const int slot = FreeEffectSlot();
      if (slot < 0) break;
      SendLine("^C9You cast Stinking Cloud!"_c);
      gs.activeEffects[static_cast<size_t>(slot)] = rules::kEffectCloud;
      break;
    }
    case 11: CastWaterWalking(); break;
    case 12: {
      SureHit();
      SendLine("^CFYou cast Lightning Bolt!"_c);
      const int r = RandomBelow(8) + 1;
      toHit = 18;
      // A draw of 6 at level 5 gives 30 damage and a bonus of 3.
      StandInWeapon("LIGHTNING BOLT", r * level, level - 2);
      break;
    }
    case 13: MeteorShower(); break;
    case 14:
      SendLine("^CFYou cast Teleport!"_c);
      // The start is gs.spellRoom, so that has to hold the character's room before the cast. When
      // TeleportFrom returns the same room, it is loaded again and still counts as a move.
      MoveBySpell(TeleportFrom(gs.spellRoom));
      break;
    case 15: {
      const int room = FlyToTown();
      // Zero means that no town was reached, so the character stays and movedBySpell is left
      // alone.
      if (room != 0) MoveBySpell(room);
      break;
    }
    case 16: SendLine("^C4Dud"_c); break;
    default: break;
  }
}
