// Finding the caller's character in users.dat, or creating a new one.
#include "game/character_lookup.h"

#include <array>
#include <string>

#include "data/character.h"
#include "door/door_state.h"
#include "door/files.h"
#include "door/output.h"
#include "door/runtime.h"
#include "game/session.h"

// Decodes all slots in one pass, filling the roster as well as a local copy, so the slot picked
// later needs no second read. With neither a match nor a free slot the program ends.
void FindOrCreateCharacter() {
  std::array<uint8_t, kCharacterRecordSize * kPlayerSlots> bytes{};
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  std::array<CharacterRecord, kPlayerSlots> slots;
  for (int s = 1; s <= kPlayerSlots; ++s) {
    CharacterRecord& c = slots[static_cast<size_t>(s - 1)];
    DecodeCharacter(std::span<const uint8_t>(bytes).subspan(kCharacterRecordSize * static_cast<size_t>(s - 1),
                                                          kCharacterRecordSize),
                    c);
    gs.playerRoster[s] = RosterEntry{c.bbsAlias, c.condition, c.hitPoints, c.location};
  }
  // Cut to the length under which names are stored; a longer alias would never match its own
  // record.
  std::string key = gDoor.drop.userAlias.substr(0, 25);
  for (int s = 1; s <= kPlayerSlots; ++s) {
    if (gs.playerRoster[s].bbsAlias == key) {
      gs.currentSlot = s;
      gs.character = slots[static_cast<size_t>(s - 1)];
      SendLine(FormatNumber(gs.character.turnsLeft));
      PauseKey();
      return;
    }
  }
  // Starts after every slot has been compared, so a free slot 2 cannot win over the caller's
  // character in slot 9.
  for (int s = 1; s <= kPlayerSlots; ++s) {
    if (gs.playerRoster[s].bbsAlias.empty()) {
      gs.currentSlot = s;
      gs.character = slots[static_cast<size_t>(s - 1)];
      gs.character.bbsAlias = key;
      gs.character.alias = key;
      gs.character.turnsLeft = 100;
      gs.character.location = 21;
      return;
    }
  }
  EndProgram(0);
}
