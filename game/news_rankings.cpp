// The day's news, the character rankings and the day's special.
#include "game/news_rankings.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/layouts.h"
#include "data/small_files.h"
#include "door/files.h"
#include "door/output.h"
#include "door/random.h"
#include "game/session.h"

namespace {

// Counts the news text alone, as the colour code is put in front after the cut.
constexpr size_t kNewsLineLength = 80;

// Class numbers start at 1, hence the step down for the index: 1 is Fighter and 4 is Cleric. Any
// other number, such as the 0 of an unset entry, gives an empty text instead of reading outside
// the table.
std::string ClassName(int characterClass) {
  static constexpr std::array<const char*, 4> kNames = {"Fighter", "Magic User", "Thief", "Cleric"};
  if (characterClass < 1 || characterClass > 4) return "";
  return kNames[static_cast<size_t>(characterClass - 1)];
}

// Numbered from 1 like the classes, with an empty text for anything outside 1 to 6.
std::string RaceName(int race) {
  static constexpr std::array<const char*, 6> kNames = {"Human", "Dwarven", "Evlen",
                                                        "Gnomish", "Orc", "LandCrab"};
  if (race < 1 || race > 6) return "";
  return kNames[static_cast<size_t>(race - 1)];
}

// Just the fields that a ranking line prints, so sorting does not move whole character records.
struct RankingEntry {
  std::string alias;
  int16_t experience = 0;
  int16_t characterClass = 0;
  int16_t race = 0;
  int16_t level = 0;
};

}  // namespace

void ShowNews() {
  std::vector<std::string> lines = ReadTextLines(kNewsFile);
  SendLine("\x03" "FToday's News in Kestrelby...");
  for (std::string& line : lines) {
    NewLine();
    if (line.size() > kNewsLineLength) line.resize(kNewsLineLength);
    // The line break has already been sent, so a skipped line still leaves a blank row on the
    // screen.
    if (line.starts_with(' ') || line.starts_with("BLAN")) continue;
    SendLine("\x03" "E" + line);
  }
  PauseKey();
}

// Reads all player slots in one go, picks the printed fields out of each record, puts in the
// caller's current values, sorts by experience and prints the named entries.
void ShowRankings() {
  std::vector<uint8_t> bytes(kCharacterRecordSize * kPlayerSlots);
  ReadRecords(kUsersFile, kCharacterRecordSize, 0, kPlayerSlots, bytes);
  std::array<RankingEntry, kPlayerSlots> table;
  const CharacterRecord& me = gs.character;
  for (size_t i = 0; i < table.size(); ++i) {
    // Records lie back to back, so slot i starts at i times the record size; the view copies
    // nothing.
    auto record = std::span<const uint8_t>(bytes).subspan(kCharacterRecordSize * i, kCharacterRecordSize);
    RankingEntry& e = table[i];
    e.alias = StoredText(record, kCharacterLayout["alias"]);
    e.experience = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["experience"]));
    e.characterClass = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["characterClass"]));
    e.race = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["race"]));
    e.level = static_cast<int16_t>(StoredNumber(record, kCharacterLayout["level"]));
    // The caller's own line shows this visit's values before they are saved.
    if (e.alias == me.alias) {
      // Done before the sort, so the caller's place in the list also follows this visit's
      // experience.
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

  SendLine("\x03" "1Character Rankings (Your Updated Stats NOT here untill you save");
  SendText("\x03" "3");
  for (size_t i = 0; i < table.size(); ++i) {
    const RankingEntry& e = table[i];
    // A slot without a name prints nothing but keeps its place in the table, so i counts places
    // and not printed lines.
    if (e.alias.empty()) continue;
    // Stops before the 22nd place, where i is 21, so that the first part of the list can be read.
    if (i + 1 == 22) PauseKey();
    SendText("\x03" "9Name:\x03" "E  " + e.alias);
    SendLine("\x03" "9 -  \x03" "E" + RaceName(e.race) + "-" + ClassName(e.characterClass) + "\x03" "9  -  \x03" "E" +
             FormatNumber(e.experience) + "\x03" "9 xp - Lv:  \x03" "E" + FormatNumber(e.level));
  }
  NewLine();
  PauseKey();
}

// Shows the news, then draws the special and sets at most one of the session flags for it. The
// first line marks the special as shown, which is what EnterWorld checks.
void ShowTodaysSpecial() {
  gs.specialShown = true;
  NewLine();
  ShowNews();
  NewLine();
  SendLine("\x03" "9Todays SPECIAL in The Land of Kestrelby:");
  // The roll is 1 to 25 and the limits are tested in rising order, so each event owns two numbers:
  // a 3 or 4 closes the weapon shop. The 17 numbers from 9 up bring no special.
  int roll = RandomBelow(25) + 1;
  if (roll <= 2) {
    SendLine("\x03" "FDue to an Unexpected Overnight snow, all weapons lying on the ground");
    SendLine("will not be visible until the snow thaws tommorow");
    // The same flag that the cleric's blizzard and the W potion set.
    gs.snowing = true;
  } else if (roll <= 4) {
    SendLine("\x03" "FWe are informed that Ed has an illness, so the Weapon Shop will be");
    SendLine("\x03" "Fclosed until tommorow.");
    gs.weaponShopClosed = true;
  } else if (roll <= 6) {
    SendLine("\x03" "FThe Armor Shop will be closed today because Laynor has to Restock the");
    SendLine("\x03" "FSuits of Chain Mail.");
    gs.armoryClosed = true;
  } else if (roll <= 8) {
    SendLine("\x03" "FAll Taverns will be closed today due to the recent Orc Ambushes on our");
    SendLine("\x03" "FAle Caravans.");
    gs.tavernsClosed = true;
  } else {
    SendLine("\x03" "EThere is no Special news today in Kestrelby.");
  }
  PauseKey();
  NewLine();
  NewLine();
}
