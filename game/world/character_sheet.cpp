// The character sheet of the current character.
#include "game/world/character_sheet.h"

#include <string>

#include "door/base/color_text.h"
#include "door/io/output.h"
#include "game/rules.h"
#include "game/session.h"

// Only reads gs.character, through a const reference, so the sheet can be shown from any menu
// without changing the game. The name line falls back to bbsAlias when alias is empty.
void ShowCharacterSheet() {
  const CharacterRecord& c = gs.character;
  SendLine("^C9Name:  ^CE"_c + (c.alias.empty() ? c.bbsAlias : c.alias));
  SendText("^C9Class:  ^CE"_c);
  SendLine(rules::ClassName(c.characterClass));
  SendLine("^C9Alignment:  ^CE"_c + c.alignment);
  SendLine("^C9Experience:  ^CE"_c + FormatNumber(c.experience));
  SendLine("^C9Gold:  ^CE"_c + FormatNumber(c.gold));
  SendLine("^C9Weight Left:  ^CE"_c + FormatNumber(c.weightLeft) + "^C9/^CE"_c +
           FormatNumber(c.weightCapacity));
  SendLine("^C9Hit Points:  ^CE"_c + FormatNumber(c.hitPoints) + " ^C9/^CE "_c +
           FormatNumber(c.maxHitPoints));
  // Spell points are shown to casting classes only; the same test guards the spell list further
  // down, so the two appear or stay away together.
  if (rules::CastsSpells(c.characterClass))
    SendLine("^C9Spell Points:  ^CE"_c + FormatNumber(c.spellPoints) + " ^C9/^CE "_c +
             FormatNumber(c.maxSpellPoints));
  SendLine("^C9Armor Class:  ^CE"_c + FormatNumber(c.armorClass));
  SendLine("^C9Str - Int - Wis - Dex - Con "_c);
  SendLine("^CE "_c + FormatNumber(c.strength) + "    " + FormatNumber(c.intelligence) + "    " +
           FormatNumber(c.wisdom) + "    " + FormatNumber(c.dexterity) + "    " +
           FormatNumber(c.constitution));
  SendLine("^C9Special Item Carried:  ^CE"_c + c.specialItem);
  SendLine("^C9Weapons/Items Below..      Equipped Weapon:  ^CF"_c + c.equippedWeapon);
  SendLine("^C9                           Equipped Projectile Weapon:  ^CF"_c + c.equippedMissile);
  for (const WeaponRecord& w : c.weapons)
    if (!w.name.empty()) SendLine("^CE"_c + w.name);
  // The colour code at the end of this line matters: the armor names below are sent without a code
  // of their own and take this one.
  SendLine("^C9Armor: Below..             Equipped Armor:  ^CF"_c + c.equippedArmor + "^CE"_c);
  // An empty first armor slot repeats the equipped armor's name above the list.
  if (c.armors[1].name.empty()) SendLine(c.equippedArmor);
  for (const ArmorRecord& a : c.armors)
    if (!a.name.empty()) SendLine(a.name);
  if (rules::CastsSpells(c.characterClass)) {
    SendLine("^C9Known Spells:"_c);
    // The slot number, not the count of spells shown, decides where a line ends. With slots 1 to 4
    // filled, 1 and 2 share a line and 3 and 4 share the next.
    for (int k = 1; k <= c.spells.size(); ++k) {
      if (c.spells[k].name.empty()) continue;
      SendText("^CE"_c + c.spells[k].name + "     ");
      if (k % 2 == 0) NewLine();
    }
  }
  // Ends a spell line left open by an odd slot; after an even slot, or for a class without spells,
  // it gives a blank line.
  NewLine();
}
