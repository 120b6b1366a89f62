/*
 * Turns typed initials into a numbered phrase and carries out its effect, provided a carried
 * weapon can speak it and it has not been used up this visit. SpeakWordsOfPower finds the phrase
 * by its code, WordEffect checks weapon and use, and CarryOut acts and reports whether the phrase
 * is spent. Inscriptions come from the same table, so table order, weapon specials and
 * gs.wordSpoken must keep the same numbering. Effects that move the character change the caller's
 * room and reload the session's current room to match.
 */
#include "game/world/words_of_power.h"

#include <array>
#include <string>
#include <string_view>

#include "data/bytes.h"
#include "data/rooms.h"
#include "data/small_files.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/magic/spell_effects.h"
#include "game/session.h"

namespace {

constexpr int kPhrases = 30;
constexpr int kMasterPhrase = 20;  // its weapon speaks every phrase
// Longer than the longest codes in the table, which have six letters, so input cut off here cannot
// match one.
constexpr size_t kMaxCode = 10;
constexpr int kLastStrikeRoom = 2332;

// What follows each letter typed, A to Z, to make it a word.
constexpr std::array<std::string_view, 26> kCompletions = {
    "batha ", "an ", "ortex ", "emo ", "san ", "lam ", "ran ", "ara ", "n ",
    "al ",    "abal ", "or ", "on ",  "om ",  "pt ",  "or ",  "uar ", "is ",
    "um ",    "al ",  "l ",   "or ",  "al ",  "or ",  "ado ", "ar "};

struct Phrase {
  std::string_view inscription;
  std::string_view code;  // the initials that speak it
};

// Phrase n is entry n-1. Two codes are not the initials of their words
// (14 and 26) and one inscription spells Res for Ris (4): the codes count.
constexpr std::array<Phrase, kPhrases> kPhraseTable = {{
    {"Yado Xor Lor", "YXL"},
    {"Abatha Lor Wal", "ALW"},
    {"Nom Quar", "NQ"},
    {"Res Opt", "RO"},
    {"In Quar", "IQ"},
    {"Ris Jal", "RJ"},
    {"Yado Gran Flam", "YGF"},
    {"Sum Gran Demo Kabal", "SGDK"},
    {"Sum Gran Hara", "SGH"},
    {"In Ul Mon Wal", "IUMW"},
    {"In Ul Cortex", "IUC"},
    {"Yado Gran Xor Flam Wal", "YGXFW"},
    {"Ris Xor Wal", "RXW"},
    {"Tal Ul Gran Flam Demo", "TUGFDK"},
    {"Quar Xor Wal", "QXW"},
    {"Ris Mon Esan", "RME"},
    {"Yado Ul Gran Xor Flam Wal", "YUGXFW"},
    {"In Vor", "IV"},
    {"Ban Esan", "BE"},
    {"Sum Gran Demo Flam Kabal", "SGDFK"},
    {"Yado Xor Por", "YXP"},
    {"Ris Ul Esan", "RUE"},
    {"Sum Zar Mon Kabal", "SZMK"},
    {"In Mon Wal", "IMW"},
    {"Tal Ul Gran Flam Wal", "TUGFW"},
    {"Ris In Ul Cortex", "RIUM"},
    {"Yado Ris Ul Xor Lor", "YRUXL"},
    {"Ris In Mon Vor", "RIMV"},
    {"Yado Ul Esan Kabal", "YUEK"},
    {"Tal Ul Kabal", "TUK"},
}};

bool WeaponSpeaks(int phrase) {
  for (int k = 1; k <= kWeaponSlots; ++k) {
    const WeaponRecord& w = gs.character.weapons[k];
    if (w.name.empty()) continue;  // an emptied slot holds no weapon to speak through
    // A weapon with special 3 speaks only phrase 3; one with special 20 speaks phrase 3 and the
    // rest as well.
    if (w.special == phrase || w.special == kMasterPhrase) return true;
  }
  return false;
}

// A wall of fire across one exit, laid as a trap in the room beyond it.
void GreatWallOfFire() {
  SendLine("^CFYou cast Great Wall of Fire!"_c);
  SendText("^C9Which Direction to Cast?:  ["_c);
  static constexpr std::array<ColorText, 6> kLetters = {"^CFN"_c, "^CFS"_c, "^CFE"_c,
                                                        "^CFW"_c, "^CFU"_c, "^CFD"_c};
  for (size_t d = 0; d < kLetters.size(); ++d) {
    if (gs.currentRoom.exitOpen[d] != 0) SendText(kLetters[d]);
  }
  SendLine("^C9]"_c);
  static constexpr std::string_view kDirections = "NSEWUD";
  const char key = AnswerKey(kDirections);
  // The letters stand in the order of the exit arrays, so the position found is the exit index: E
  // gives 2, and exits[2] is the way east.
  const size_t d = kDirections.find(key);
  for (int i = 1; i <= kTrapRecords; ++i) {
    // Room 0 marks a free trap record. The first one is taken, and with none free nothing is laid.
    if (gs.trapRoom[i] != 0) continue;
    // The visit's trap table stays as it was read: the wall burns from the
    // next visit on.
    TrapRecord trap;
    ReadTrap(i, trap);
    trap.name = "GREAT WALL OF FIRE";
    // CheckRoomTrap rolls 1 to 100 and skips the trap only above its chance, so 100 goes off at
    // every roll.
    trap.chance = 100;
    // This is the ceiling for the later roll, not the harm itself: a stored 30 hurts for 1 to 30.
    trap.damage = Sat16(RandomBelow(50) + 1);
    trap.room = gs.currentRoom.exits[d];
    WriteTrap(i, trap);
    return;
  }
}

void LightningBolt() {
  SendLine("^C8Clouds Thicken in the Distance.. Pick a location to Strike."_c);
  SendText("^C7Enter a Number 1 - 2,332:  ^CF"_c);
  const int target = InputNumber("");
  if (target < 1 || target > kLastStrikeRoom) {
    SendLine("^C4Number out of Range!"_c);
    PauseKey();
    return;
  }
  for (int n = 1; n <= kMonsterSlots; ++n) {
    MonsterRecord& m = gs.monsters[n];
    if (m.name.empty() || m.location != target) continue;
    // A roll of 0 to 24 is set against a flat 5: a roll of 20 takes 15 hit points, a roll of 3
    // adds 2.
    m.hitPoints = Sat16(static_cast<long long>(m.hitPoints) + 5 - RandomBelow(25));
    SendLine("^CFA Lightning Bolt strikes a "_c + m.name + "!");
  }
  // Only this visit's picture of the other players is hurt.
  for (int n = 1; n <= kPlayerSlots; ++n) {
    RosterEntry& p = gs.playerRoster[n];
    if (p.bbsAlias.empty() || p.location != target) continue;
    // Level multiplies only the roll: at level 3 a roll of 10 gives 30, and after the flat 5 the
    // player loses 25.
    const long long hurt = static_cast<long long>(RandomBelow(25)) * gs.character.level;
    p.hitPoints = Sat16(static_cast<long long>(p.hitPoints) + 5 - hurt);
    SendLine("^CFA Lightning Bolt strikes "_c + p.bbsAlias + "!");
  }
}

// Carries out phrase n; false when nothing was done that uses it up.
bool CarryOut(int& room, int phrase) {
  CharacterRecord& c = gs.character;
  switch (phrase) {
    case 1:
      gs.lightOn = true;
      gs.inDarkness = false;
      SendLine("^CFYou cast Create Light!"_c);
      return true;
    case 2:
      SendLine("^CFYou cast Cure Light Wounds"_c);
      Heal(RandomBelow(6) + 1);
      return true;
    case 3: {
      const int to = FlyToTown();
      // Zero means no flight: the room stays as it is, and returning false leaves the phrase free
      // to be spoken again.
      if (to == 0) return false;
      room = to;
      LoadRoom(room, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
      return true;
    }
    case 4:
      SendLine("^CFYou cast Invisibility!"_c);
      c.condition = "INVISIBLE";
      return true;
    case 5:
      SendLine("^CFYou cast Teleport!"_c);
      room = TeleportFrom(room);
      LoadRoom(room, gs.currentRoom, gs.currentExtended, gs.extendedIndex);
      return true;
    case 6: SendLine("^CFYou cast Knock!"_c); return true;
    case 7: SendLine("^CFYou cast Fireball!, but the weapon fizzles..."_c); return true;
    case 8: SendLine("^CFYou are suprised to see a LARGE DAEMON appear over you!"_c); return true;
    case 9:
      // Also hides lying items in ShowRoom and holds back the monsters' wandering in about half of
      // WorldLoop's passes.
      gs.snowing = true;
      SendLine("^CFA blizzard soon arrives!"_c);
      return true;
    case 10: SendLine("^CFThe monster takes serious pain! ^C4WHAT MONSTER!?"_c); return true;
    case 11:
      SendLine("^CFYour Spell Points FULLY Regenerate"_c);
      c.spellPoints = c.maxSpellPoints;
      return true;
    case 12: GreatWallOfFire(); return true;
    case 16: LightningBolt(); return true;
    default: SendLine("^C4Those are not programmed in yet!"_c); return false;
  }
}

}  // namespace

void ReadInscription(int slot) {
  if (slot < 1 || slot > kWeaponSlots) return;
  const WeaponRecord& w = gs.character.weapons[slot];
  if (w.special == 0) {
    SendLine("^C9It is just a normal ^CE"_c + w.name);
  } else if (w.special >= 1 && w.special <= kPhrases) {
    // Specials count from 1, the table from 0: special 9 shows entry 8. A special outside 0 to 30
    // brings only the pause.
    const Phrase& p = kPhraseTable[static_cast<size_t>(w.special - 1)];
    SendLine("^C9The words ^CE"_c + p.inscription + " ^C9are inscribed on the ^CE"_c + w.name);
  }
  PauseKey();
}

void SpeakWordsOfPower(int& room) {
  SendLine("^C9Enter Words of Power:  ^CE"_c);
  std::string code;
  for (;;) {
    const char key = GetKeyFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r");
    if (key == '\r') {
      NewLine();
      CheckCarrier();
      break;
    }
    // Return has left the loop by now, so the key is A to Z and the index 0 to 25: Y is 24 and
    // prints "ado ".
    SendText(kCompletions[static_cast<size_t>(key - 'A')]);
    if (code.size() < kMaxCode) code.push_back(key);
    CheckCarrier();
  }
  for (int n = 1; n <= kPhrases; ++n) {
    // The whole code must match: IU is not taken for IUC. An empty or unknown code falls through
    // without a message.
    if (kPhraseTable[static_cast<size_t>(n - 1)].code == code) {
      WordEffect(room, n);
      return;
    }
  }
}

void WordEffect(int& room, int phrase) {
  if (phrase < 1 || phrase > kPhrases) return;
  bool& spoken = gs.wordSpoken[static_cast<size_t>(phrase - 1)];
  if (!WeaponSpeaks(phrase) || spoken) {
    PauseKey();
    return;
  }
  if (CarryOut(room, phrase)) spoken = true;
  PauseKey();
}
