// The character sheet of the current character.
#include "game/character_sheet.h"

#include <string>

#include "door/output.h"
#include "game/rules.h"
#include "game/session.h"

// Prints straight from gs.character and changes nothing. Slots without a name count as empty and
// are left out of the lists, so gaps between items do not show.
void ShowCharacterSheet() {
  const CharacterRecord& c = gs.character;
  SendLine("\x03" "9Name:  \x03" "E" + (c.alias.empty() ? c.bbsAlias : c.alias));
  SendText("\x03" "9Class:  \x03" "E");
  SendLine(rules::ClassName(c.characterClass));
  SendLine("\x03" "9Alignment:  \x03" "E" + c.alignment);
  SendLine("\x03" "9Experience:  \x03" "E" + FormatNumber(c.experience));
  SendLine("\x03" "9Gold:  \x03" "E" + FormatNumber(c.gold));
  SendLine("\x03" "9Weight Left:  \x03" "E" + FormatNumber(c.weightLeft) + "\x03" "9/\x03" "E" +
           FormatNumber(c.weightCapacity));
  SendLine("\x03" "9Hit Points:  \x03" "E" + FormatNumber(c.hitPoints) + " \x03" "9/\x03" "E " +
           FormatNumber(c.maxHitPoints));
  // The same test guards the spell list further down, so other classes see neither points nor
  // spells.
  if (rules::CastsSpells(c.characterClass))
    SendLine("\x03" "9Spell Points:  \x03" "E" + FormatNumber(c.spellPoints) + " \x03" "9/\x03" "E " +
             FormatNumber(c.maxSpellPoints));
  SendLine("\x03" "9Armor Class:  \x03" "E" + FormatNumber(c.armorClass));
  SendLine("\x03" "9Str - Int - Wis - Dex - Con ");
  SendLine("\x03" "E " + FormatNumber(c.strength) + "    " + FormatNumber(c.intelligence) + "    " +
           FormatNumber(c.wisdom) + "    " + FormatNumber(c.dexterity) + "    " +
           FormatNumber(c.constitution));
  SendLine("\x03" "9Special Item Carried:  \x03" "E" + c.specialItem);
  SendLine("\x03" "9Weapons/Items Below..      Equipped Weapon:  \x03" "F" + c.equippedWeapon);
  SendLine("\x03" "9                           Equipped Projectile Weapon:  \x03" "F" + c.equippedMissile);
  for (const WeaponRecord& w : c.weapons)
    if (!w.name.empty()) SendLine("\x03" "E" + w.name);
  SendLine("\x03" "9Armor: Below..             Equipped Armor:  \x03" "F" + c.equippedArmor + "\x03" "E");
  // An empty first armor slot repeats the equipped armor's name above the list.
  if (c.armors[1].name.empty()) SendLine(c.equippedArmor);
  for (const ArmorRecord& a : c.armors)
    if (!a.name.empty()) SendLine(a.name);
  if (rules::CastsSpells(c.characterClass)) {
    SendLine("\x03" "9Known Spells:");
    // Spell slots are numbered from 1, and k is the slot, not a count of the spells printed.
    for (int k = 1; k <= c.spells.size(); ++k) {
      if (c.spells[k].name.empty()) continue;
      SendText("\x03" "E" + c.spells[k].name + "     ");
      // The row breaks after a known spell in an even slot. With spells in slots 1, 3 and 4 and
      // slot 2 empty, all three share one row, since the empty slot is skipped before this test.
      if (k % 2 == 0) NewLine();
    }
  }
  // Ends a row that stopped at an odd slot.
  NewLine();
}
