// The day's news, the character rankings and the day's special.
#include "game/visit/news_rankings.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/layouts.h"
#include "data/small_files.h"
#include "door/base/color_text.h"
#include "door/base/random.h"
#include "door/io/input.h"
#include "door/io/output.h"
#include "door/session/files.h"
#include "game/rules.h"
#include "game/session.h"
#include "game/visit/shared_play.h"

namespace {

constexpr size_t kNewsLineLength = 80;

// Makes a std::string of the name so that ShowRankings can join it with +.
std::string ClassName(int characterClass) { return std::string(rules::ClassName(characterClass)); }

// The rankings spell some races their own way.

std::string RaceName(int race) {
  static constexpr std::array<const char*, 6> kNames = {"Human", "Dwarven", "Evlen",
                                                        "Gnomish", "Orc", "LandCrab"};
  // Races count from 1, so race 2 is kNames[1], "Dwarven". A stored number outside 1 to 6 gives an
  // empty name instead of an index past the array.
  if (race < 1 || race > 6) return "";
  return kNames[static_cast<size_t>(race - 1)];
}

// Just the fields a ranking line needs, so the sort swaps small entries rather than whole
// character records.
struct RankingEntry {
  std::string alias;
  int16_t experience = 0;
  int16_t characterClass = 0;
  int16_t race = 0;
  int16_t level = 0;
  bool playingElsewhere = false;  // shared play: another node plays it now
};

}  // namespace

// Sends a blank line before every news line, including the ones it then skips, and waits for a key
// at the end.
void ShowNews() {
  std::vector<std::string> lines = ReadTextLines(kNewsFile);
  SendLine("^CFToday's News in Kestrelby..."_c);
  for (std::string& line : lines) {
    NewLine();
    // A line of 95 characters keeps its first 80.
    if (line.size() > kNewsLineLength) line.resize(kNewsLineLength);
    // Such a line leaves only the blank line already sent, so it serves as spacing.
    if (line.starts_with(' ') || line.starts_with("BLAN")) continue;
    SendLine("^CE"_c + line);
  }
  PauseKey();
}

// Reads all slots from users.dat in one go, lays the caller's current values over their own entry,
// then sorts by experience, highest first. The table is a copy: neither the file nor the roster
// changes.
void ShowRankings() {
  std::vector<uint8_t> bytes(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  std::array<RankingEntry, kPlayerSlots> table;
  const CharacterRecord& me = gs.character;
  for (size_t i = 0; i < table.size(); ++i) {
    auto record = std::span<const uint8_t>(bytes).subspan(kCharacterRecordSize * i, kCharacterRecordSize);
    RankingEntry& e = table[i];
    e.alias = StoredText(record, kCharacterLayout["alias"]);
    e.experience = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["experience"]));
    e.characterClass = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["characterClass"]));
    e.race = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["race"]));
    e.level = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["level"]));
    // Entry i is slot i + 1. This must be asked before the sort, after which the position no
    // longer tells the slot.
    e.playingElsewhere = PlayedElsewhere(static_cast<int>(i) + 1);
    // The caller's own line shows this visit's values before they are saved.
    if (e.alias == me.alias) {
      e.experience = me.experience;
      e.race = me.race;
      e.characterClass = me.characterClass;
      e.level = me.level;
    }
  }
  // Neighbours swap only when the later one is strictly greater, so equal
  // experience keeps slot order.
  for (size_t pass = 0; pass + 1 < table.size(); ++pass)
    for (size_t i = 0; i + 1 < table.size() - pass; ++i)
      if (table[i + 1].experience > table[i].experience) std::swap(table[i], table[i + 1]);

  SendLine("^C1Character Rankings (Your Updated Stats NOT here untill you save"_c);
  SendText("^C3"_c);
  for (size_t i = 0; i < table.size(); ++i) {
    const RankingEntry& e = table[i];
    // Unused slots go through the sort like the others and are left out only here.
    if (e.alias.empty()) continue;
    // Waits before position 22 (i = 21), counting table positions and not printed lines. An unused
    // entry there has already been skipped and brings no pause.
    if (i + 1 == 22) PauseKey();
    SendText("^C9Name:^CE  "_c + e.alias);
    SendLine("^C9 -  ^CE"_c + RaceName(e.race) + "-" + ClassName(e.characterClass) + "^C9  -  ^CE"_c +
             FormatNumber(e.experience) + "^C9 xp - Lv:  ^CE"_c + FormatNumber(e.level) +
             (e.playingElsewhere ? std::string() + "^CF  (playing now)"_c : std::string()));
  }
  NewLine();
  PauseKey();
}

// Shows the news, then makes one draw. The tests form a single chain, so at most one of the four
// flags is set, and none is cleared here.
void ShowTodaysSpecial() {
  gs.specialShown = true;
  NewLine();
  ShowNews();
  NewLine();
  SendLine("^C9Todays SPECIAL in The Land of Kestrelby:"_c);
  // The roll runs from 1 to 25 and each event takes two values: a 5 fails the first two tests and
  // closes the Armor Shop. Rolls 1 to 8 bring an event, 8 in 25 or 32 percent; 9 and above bring
  // none.
  int roll = RandomBelow(25) + 1;
  if (roll <= 2) {
    SendLine("^CFDue to an Unexpected Overnight snow, all weapons lying on the ground"_c);
    SendLine("will not be visible until the snow thaws tommorow");
    gs.snowing = true;
  } else if (roll <= 4) {
    SendLine("^CFWe are informed that Ed has an illness, so the Weapon Shop will be"_c);
    SendLine("^CFclosed until tommorow."_c);
    gs.weaponShopClosed = true;
  } else if (roll <= 6) {
    SendLine("^CFThe Armor Shop will be closed today because Laynor has to Restock the"_c);
    SendLine("^CFSuits of Chain Mail."_c);
    gs.armoryClosed = true;
  } else if (roll <= 8) {
    SendLine("^CFAll Taverns will be closed today due to the recent Orc Ambushes on our"_c);
    SendLine("^CFAle Caravans."_c);
    gs.tavernsClosed = true;
  } else {
    SendLine("^CEThere is no Special news today in Kestrelby."_c);
  }
  // Holds the announcement on screen until a key, since EnterWorld goes on to WorldLoop right
  // after this returns.
  PauseKey();
  NewLine();
  NewLine();
}
