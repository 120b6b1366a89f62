// Helpers of the magic tests: casters with their spell books, and the text
// a spell leaves between the code typed and the next room display.
#pragma once

#include <string>

#include "tests/harness/transcript.h"
#include "tests/world_fixture.h"

namespace magic_test {

using harness::Between;
inline const std::string& kPause = harness::kPauseBytes;

// The room display that follows a command starts like this.
inline const std::string kNextRoom = "\r\n\r\nYou are ";

// A caster of class 2 (magic user) or 4 (cleric) with `points` spell points
// and the spell `number` in its slot under `code`.
inline void MakeCaster(world_test::Fixture& f, int characterClass, int level, int points) {
  f.NoRat();
  CharacterRecord& me = f.me();
  me.characterClass = static_cast<int16_t>(characterClass);
  me.level = static_cast<int16_t>(level);
  me.spellPoints = static_cast<int16_t>(points);
  me.maxSpellPoints = static_cast<int16_t>(points);
}

inline void Learn(world_test::Fixture& f, int number, const std::string& code,
                  const std::string& name = "A SPELL") {
  f.me().spells[number] = SpellSlot{name, code, static_cast<int16_t>(number)};
}

// C, the key for the book's pause, then the code.
inline std::string Cast(const std::string& code) { return "C " + code + "\r  "; }

// What casting `code` sent after the code was typed, up to the next room.
inline std::string AfterCode(const std::string& out, const std::string& code) {
  return Between(out, "Enter Code of Spell to Cast:  " + code + "\r\n", kNextRoom);
}

using world_test::Saved;

}  // namespace magic_test
