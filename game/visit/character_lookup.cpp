// Finding the caller's character in users.dat, or creating a new one.
#include "game/visit/character_lookup.h"

#include <vector>

#include "data/character.h"
#include "data/layouts.h"
#include "door/base/color_text.h"
#include "door/base/door_state.h"
#include "door/base/stop.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/dropfile.h"
#include "door/session/files.h"
#include "door/session/runtime.h"
#include "game/visit/character_creation.h"
#include "game/visit/shared_play.h"
#include "game/session.h"

namespace {

// Every slot of users.dat, with the roster taken from them.
std::vector<CharacterRecord> ReadAllSlots(PlayerRoster& roster) {
  std::vector<uint8_t> bytes(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  std::vector<CharacterRecord> slots(kPlayerSlots);
  for (int s = 1; s <= kPlayerSlots; ++s) {
    CharacterRecord& c = slots[static_cast<size_t>(s - 1)];
    DecodeCharacter(std::span<const uint8_t>(bytes).subspan(kCharacterRecordSize * static_cast<size_t>(s - 1),
                                                          kCharacterRecordSize),
                    c);
    roster[s] = RosterEntry{c.bbsAlias, c.condition, c.hitPoints, c.location};
  }
  return slots;
}

}  // namespace

void LoadPlayerRoster(PlayerRoster& roster) {
  // Only the four fields the roster keeps: in shared play this runs at every
  // key after another node's step.
  std::vector<uint8_t> bytes(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  for (int s = 1; s <= kPlayerSlots; ++s) {
    const auto record = std::span<const uint8_t>(bytes).subspan(
        kCharacterRecordSize * static_cast<size_t>(s - 1), kCharacterRecordSize);
    roster[s] = RosterEntry{StoredText(record, kCharacterLayout["bbsAlias"]),
                            StoredText(record, kCharacterLayout["condition"]),
                            static_cast<int16_t>(StoredNumber(record, kCharacterLayout["hitPoints"])),
                            static_cast<int16_t>(StoredNumber(record, kCharacterLayout["location"]))};
  }
}

void FindOrCreateCharacter() {
  std::vector<CharacterRecord> slots = ReadAllSlots(gs.playerRoster);

  std::string key = gDoor.drop.userAlias.substr(0, 25);
  if (key.empty()) {
    // An empty key would match the first free slot, and a character saved
    // under it would read as a free slot again.
    SendLine("^C4The BBS gave no name for you, so Kestrelby cannot keep a character. Returning to BBS."_c);
    SendLine("^C7"_c);
    EndProgram(0);
  }
  for (int s = 1; s <= kPlayerSlots; ++s) {
    // A character made before board text was cleaned is found under its
    // clean alias and keeps that one from now on.
    const std::string& stored = gs.playerRoster[s].bbsAlias;
    if (stored == key || (!stored.empty() && PrintableOnly(stored) == key)) {
      gs.currentSlot = s;
      ClaimCharacterForNode(s, /*existing=*/true);
      gs.character = slots[static_cast<size_t>(s - 1)];
      gs.character.bbsAlias = key;
      gs.playerRoster[s].bbsAlias = key;
      SendLine(FormatNumber(gs.character.turnsLeft));
      PauseKey();
      return;
    }
  }

  bool anyFree = false;
  for (const RosterEntry& e : gs.playerRoster) anyFree = anyFree || e.bbsAlias.empty();
  if (!anyFree) RefuseFullGame();
  CreateNewCharacter();
}
