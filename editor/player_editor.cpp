// The player editor: one character of users.dat, found by name, read from
// its slot and written back after every key.
#include <string>
#include <string_view>

#include "door/base/color_text.h"
#include "door/base/text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "editor/editing.h"
#include "editor/editors.h"
#include "editor/field_lines.h"
#include "game/rules.h"

namespace {

// Typed text is upper-cased, while a BBS alias keeps the board's spelling,
// so names are compared without regard to case. 0 when nobody has it.
int FindPlayerSlot(const std::string& typed) {
  if (typed.empty()) return 0;
  CharacterRecord c;
  for (int slot = 1; slot <= kPlayerSlots; ++slot) {
    ReadCharacterSlot(slot, c);
    if (SameIgnoringCase(c.alias, typed) || SameIgnoringCase(c.bbsAlias, typed)) return slot;
  }
  return 0;
}

void ShowPlayer(int slot) {
  const CharacterRecord& c = ed.player;
  SendLine("^C9User #^CE"_c + FormatNumber(slot));
  if (!c.alias.empty())
    SendLine("^C9(N) ame:  ^CE"_c + c.alias);
  else
    SendLine("^C9Name:  ^CE"_c + c.bbsAlias);
  SendText("^C9Class:  ^CE"_c);
  // A damaged class number shows no name, but still ends the line.
  SendLine(rules::ClassName(c.characterClass));
  SendLine("^C9(A) lignment:  ^CE"_c + c.alignment);
  SendLine("^C9(L) ocation:  ^CE"_c + FormatNumber(c.location));
  SendLine("^C9(E) xperience:  ^CE"_c + FormatNumber(c.experience));
  SendLine("^C9(G) old:  ^CE"_c + FormatNumber(c.gold));
  SendLine("^C9(W) eight Left:  ^CE"_c + FormatNumber(c.weightLeft) + "^C9/^CE"_c +
           FormatNumber(c.weightCapacity));
  SendLine("^C9(H) it Points:  ^CE"_c + FormatNumber(c.hitPoints) + " ^C9/^CE "_c +
           FormatNumber(c.maxHitPoints));
  SendLine("^C9(S)pell Points:  ^CE"_c + FormatNumber(c.spellPoints) + " ^C9/^CE "_c +
           FormatNumber(c.maxSpellPoints));
  SendLine("^C9Armor Class:  ^CE"_c + FormatNumber(c.armorClass));
  SendLine("^CF(1)   (2)   (3)   (4)   (5)"_c);
  SendLine("^C9Str - Int - Wis - Dex - Con "_c);
  SendLine("^CE "_c + FormatNumber(c.strength) + "    "_c + FormatNumber(c.intelligence) + "    "_c +
           FormatNumber(c.wisdom) + "    "_c + FormatNumber(c.dexterity) + "    "_c +
           FormatNumber(c.constitution));
  SendLine("^C9(Q) ^CEuit"_c);
}

void EditAlignment() {
  char key = AnswerKey("^C9Enter new Alignment (G), (N), (E): "_c, "GNE");
  std::string_view alignment = key == 'G' ? rules::kGood : key == 'N' ? rules::kNeutral : rules::kEvil;
  ed.player.alignment = std::string(alignment);
}

constexpr const Field<CharacterRecord>* Player(std::string_view field) { return &kCharacterLayout[field]; }

// The keys that set one field from a prompt; the screen is drawn apart.
constexpr FieldLine<CharacterRecord> kPlayerPrompts[] = {
    {'1', {}, "^C9Enter new Strength [3-25]:  "_c, Player("strength")},
    {'2', {}, "^C9Enter new Intelligence [3-25]:  "_c, Player("intelligence")},
    {'3', {}, "^C9Enter new Wisdom [3-25]:  "_c, Player("wisdom")},
    {'4', {}, "^C9Enter new Dexterity [3-25]:  "_c, Player("dexterity")},
    {'5', {}, "^C9Enter new Constitution [3-25]:  "_c, Player("constitution")},
    {'N', {}, "^C9Enter new Alias:  "_c, Player("alias")},
    {'L', {}, "^C9Enter new Location:  ^CE"_c, Player("location")},
    {'E', {}, "^C9Enter Experience:  [0.32000]^CE"_c, Player("experience")},
    {'G', {}, "^C9Enter new User's Gold:  "_c, Player("gold")},
    // The weight left keeps its value until the game recomputes it.
    {'W', {}, "^C9Enter new User's Maxweight:  "_c, Player("weightCapacity")},
    {'H', {}, "^C9Enter new Hit Points:  "_c, Player("hitPoints")},
    {'S', {}, "^C9Enter new Spell Points:  "_c, Player("spellPoints")},
};

}  // namespace

void PlayerEditor() {
  SendText("^C9Enter User Alias to Edit:  "_c);
  int slot = FindPlayerSlot(TypedText(25));
  if (slot == 0) {
    SendLine("^C4NO SUCH USER!"_c);
    NewLine();
    return;
  }
  for (;;) {
    ReadCharacterSlot(slot, ed.player);
    ShowPlayer(slot);
    char key = AnswerKey("^C9Which Item to Edit????^CE  "_c, "Q][NALEGWHS12345");
    CharacterRecord& c = ed.player;
    if (AskFieldLines<CharacterRecord>(kPlayerPrompts, key, c)) {
      // Both current and maximum, so a dead character comes back whole.
      if (key == 'H') c.maxHitPoints = c.hitPoints;
      if (key == 'S') c.maxSpellPoints = c.spellPoints;
    } else if (key == 'A') {
      EditAlignment();
    }
    // Q writes the record once more, as every key does; ] and [ change nothing.
    WriteCharacterSlot(slot, c);
    if (key == 'Q') return;
  }
}
