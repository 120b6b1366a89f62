#include "game/world/guards.h"

#include <cstdint>

#include "data/bytes.h"
#include "data/character.h"
#include "data/rooms.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/combat/melee_combat.h"
#include "game/magic/spell_effects.h"
#include "game/rules.h"
#include "game/session.h"

namespace {

// An attack costs two days of jail, a theft one.
int JailDaysFor(char crime) { return crime == 'N' ? 2 : 1; }

// A fresh town guard, as every guard of the watch is armed.
CombatOpponent Guard(int room) {
  CombatOpponent g;
  g.name = "GUARD";
  g.weaponName = "BASTARD SWORD";
  g.armorName = "BANDED MAIL";
  g.experience = 20;
  g.hitPoints = 10;
  g.gold = 5;
  g.armorWeight = 16;
  g.weaponWeight = 7;
  g.armorModifier = 6;
  g.weaponDamage = 9;
  g.weaponBonus = 0;
  g.armorClass = 4;
  g.room = Sat16(room);
  g.weaponSpecial = 0;
  g.armorClassUsage = "FC";
  g.weaponClassUsage = "F";
  return g;
}

void RunFromGuards(int& room, char crime) {
  int roll = RandomBelow(100) + 1;
  if (gs.character.characterClass == rules::kThief) roll += 10;
  if (roll >= 80) {
    SendLine("^C4With Lightning speed, you manage to Escape!"_c);
    PauseKey();
    return;
  }
  SendLine("^C3The Guards quickly grab your wrists and throw you in the"_c);
  SendLine("^C3Town Jail for a day."_c);
  PauseKey();
  PutInJail(room, true, JailDaysFor(crime));
}

void FightGuards(int& room) {
  const int guards = RandomBelow(5) + 2;
  SendLine("^C4You Quickly Brace for Battle as the Guards Approach"_c);
  bool jailedNow = false;
  for (int i = 0; i < guards; ++i) {
    if (gs.character.hitPoints > 0) {
      // A guard has no special attack of a monster's.
      gs.foughtMonster = 0;
      CombatOpponent g = Guard(room);
      MeleeCombat(g);
    } else if (!jailedNow) {
      PutInJail(room, true, 2);
      jailedNow = true;
    }
  }
}

void Bribe(int& room, char crime) {
  CharacterRecord& c = gs.character;
  SendLine("^CEHow Much do you bribe the Guard? [^C91-"_c + FormatNumber(c.gold) + "]");
  const int32_t amount = InputNumber("");
  // Gold is never given by a bribe: a negative amount is no bribe at all.
  if (amount < 0 || amount > c.gold) return;
  c.gold = Sat16(static_cast<long long>(c.gold) - amount);
  if (amount >= 150) {
    SendLine("^CFThe Guards Take the money and Leave"_c);
    return;
  }
  SendLine("^C4The Guards take your money.  Then Throw you in jail!"_c);
  SendLine("^C7(Guess it wasn't enough."_c);
  PutInJail(room, true, JailDaysFor(crime));
}

}  // namespace

void GuardEncounter(int& room, char crime) {
  NewLine();
  SendLine("^CFYou turn to see Guards Quickly Surround you!"_c);
  NewLine();
  SendLine("^C9Do you choose to:"_c);
  SendLine("^C9(^CFA^C9)^CF Run like Hell!"_c);
  SendLine("^C9(^CFB^C9)^CF Attack the Guards!"_c);
  SendLine("^C9(^CFC^C9)^CF Go Quietly with the Guards"_c);
  SendLine("^C9(^CFD^C9)^CF Try to Bribe the Guards"_c);
  const char choice = AnswerKey("ABCD");
  switch (choice) {
    case 'A': RunFromGuards(room, crime); break;
    case 'B': FightGuards(room); break;
    case 'C': PutInJail(room, false, 0); break;
    default: Bribe(room, crime); break;
  }
}

void PutInJail(int& room, bool setRecord, int days) {
  Table1<int16_t, kPlayerSlots> locations;
  for (int n = 1; n <= kPlayerSlots; ++n) {
    CharacterRecord r;
    ReadCharacterSlot(n, r);
    locations[n] = r.location;
  }
  // The first cell that not every record stands in.
  int cell = rules::kJailCells.front();
  for (int candidate : rules::kJailCells) {
    bool everyone = true;
    for (int16_t at : locations) everyone = everyone && at == candidate;
    if (!everyone) {
      cell = candidate;
      break;
    }
  }
  // A world built without the jail has nowhere to hold anyone: the
  // character stays where it stands, as with any other room it lacks.
  if (!RoomInWorld(cell)) return;
  room = cell;
  ReadRoom(cell, gs.currentRoom);
  gs.jailed = true;
  if (setRecord) {
    gs.character.location = Sat16(cell);
    gs.character.jailDays = Sat16(days);
  }
}
