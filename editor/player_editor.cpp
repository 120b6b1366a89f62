// The player editor: one character of users.dat, found by name, read from
// its slot and written back after every key.
#include <string>
#include <string_view>

#include "door/color_text.h"
#include "door/input.h"
#include "door/output.h"
#include "editor/editor.h"
#include "game/rules.h"

namespace {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Typed text is upper-cased, while a BBS alias keeps the board's spelling,
// so names are compared without regard to case. 0 when nobody has it.
int FindPlayerSlot(const std::string& typed) {
  if (typed.empty()) return 0;
  CharacterRecord c;
  for (int slot = 1; slot <= kPlayerSlots; ++slot) {
    ReadCharacterSlot(slot, c);
    if (UpperCase(c.alias) == typed || UpperCase(c.bbsAlias) == typed) return slot;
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
  SendLine("^CE "_c + FormatNumber(c.strength) + "    " + FormatNumber(c.intelligence) + "    " +
           FormatNumber(c.wisdom) + "    " + FormatNumber(c.dexterity) + "    " +
           FormatNumber(c.constitution));
  SendLine("^C9(Q) ^CEuit"_c);
}

void EditAlignment() {
  SendText("^C9Enter new Alignment (G), (N), (E): "_c);
  char key = GetKeyFrom("GNE");
  NewLine();
  std::string_view alignment = key == 'G' ? rules::kGood : key == 'N' ? rules::kNeutral : rules::kEvil;
  ed.player.alignment = std::string(alignment);
}

// Keys that set one number from a prompt; H and S set the maximum too.
int16_t* NumberFor(char key, ColorText& prompt) {
  CharacterRecord& c = ed.player;
  switch (key) {
    case '1': prompt = "^C9Enter new Strength [3-25]:  "_c; return &c.strength;
    case '2': prompt = "^C9Enter new Intelligence [3-25]:  "_c; return &c.intelligence;
    case '3': prompt = "^C9Enter new Wisdom [3-25]:  "_c; return &c.wisdom;
    case '4': prompt = "^C9Enter new Dexterity [3-25]:  "_c; return &c.dexterity;
    case '5': prompt = "^C9Enter new Constitution [3-25]:  "_c; return &c.constitution;
    case 'L': prompt = "^C9Enter new Location:  ^CE"_c; return &c.location;
    case 'E': prompt = "^C9Enter Experience:  [0.32000]^CE"_c; return &c.experience;
    case 'G': prompt = "^C9Enter new User's Gold:  "_c; return &c.gold;
    // The weight left keeps its value until the game recomputes it.
    case 'W': prompt = "^C9Enter new User's Maxweight:  "_c; return &c.weightCapacity;
    case 'H': prompt = "^C9Enter new Hit Points:  "_c; return &c.hitPoints;
    case 'S': prompt = "^C9Enter new Spell Points:  "_c; return &c.spellPoints;
    default: return nullptr;
  }
}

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
    SendText("^C9Which Item to Edit????^CE  "_c);
    char key = GetKeyFrom("Q][NALEGWHS12345");
    NewLine();
    CharacterRecord& c = ed.player;
    ColorText prompt{};
    if (int16_t* field = NumberFor(key, prompt); field != nullptr) {
      SendText(prompt);
      *field = TypedNumber();
      if (key == 'H') c.maxHitPoints = c.hitPoints;
      if (key == 'S') c.maxSpellPoints = c.spellPoints;
    } else if (key == 'N') {
      SendText("^C9Enter new Alias:  "_c);
      c.alias = TypedText(25);
    } else if (key == 'A') {
      EditAlignment();
    }
    // Q writes the record once more, as every key does; ] and [ change nothing.
    WriteCharacterSlot(slot, c);
    if (key == 'Q') return;
  }
}
