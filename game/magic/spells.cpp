/*
 * Lists the character's known spells, reads a code of up to two characters and hands the matching
 * slot number to the caster for the character's class. The to-hit roll and armor class pass
 * through by reference, so a spell can change them for the caller.
 */
#include "game/magic/spells.h"

#include <string>

#include "door/base/color_text.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "game/magic/cleric_spells.h"
#include "game/magic/magic_user_spells.h"
#include "game/rules.h"
#include "game/session.h"

void CastSpell(int& toHit, int& opponentArmorClass) {
  CharacterRecord& c = gs.character;
  SendLine("^CE"_c + c.bbsAlias + "'s ^C9Spell book!"_c);
  PauseKey();
  for (int k = 1; k <= kSpellSlots; ++k) {
    const SpellSlot& s = c.spells[k];
    if (!s.name.empty()) SendLine("^CE"_c + s.name + "^C9      "_c + s.code);
  }
  SendText("^CFEnter Code of Spell to Cast:  "_c);
  std::string code;
  InputUpper(code, 2);
  // Enter alone casts nothing, even from a known slot whose code is empty.
  if (code.empty()) return;
  for (int k = 1; k <= kSpellSlots; ++k) {
    const SpellSlot& s = c.spells[k];
    // The first named slot with this code wins, and its position k, not its name, decides which
    // spell is cast.
    if (s.name.empty() || s.code != code) continue;
    if (c.characterClass == rules::kMagicUser) CastMagicUserSpell(k, toHit, opponentArmorClass);
    if (c.characterClass == rules::kCleric) CastClericSpell(k, toHit, opponentArmorClass);
    return;
  }
}
