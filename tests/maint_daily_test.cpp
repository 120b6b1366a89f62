// daily_maint run on a game directory: the new day for every character, the
// fresh news file, the exact local lines, and the refusal of a bad file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "callers_records.h"
#include "data/character.h"
#include "data/small_files.h"
#include "harness/harness.h"
#include "maint_fixture.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;

constexpr size_t kRecord = kCharacterLayout.size;

// These read and write fields by name in the raw bytes of the users file. Slots count from 1, so
// slot 1 is users[0].
constexpr auto I16At = records::I16At<kCharacterLayout>;
constexpr auto PutI16At = records::PutI16At<kCharacterLayout>;
constexpr auto StrAt = records::StrAt<kCharacterLayout>;
constexpr auto Record = records::Record<kCharacterLayout>;

// The starting values differ from what a new day gives: 1 of 7 spell points, 3 turns instead of
// 150, and a condition to be cleared. A field the run failed to reset would therefore show.
CharacterRecord Character(const std::string& bbsAlias, int experience, int hitPoints) {
  CharacterRecord c = harness::MakeCharacter(bbsAlias);
  c.experience = static_cast<int16_t>(experience);
  c.hitPoints = static_cast<int16_t>(hitPoints);
  c.maxHitPoints = 12;
  c.spellPoints = 1;
  c.maxSpellPoints = 7;
  c.turnsLeft = 3;
  c.level = 2;
  c.condition = "DISEASED";
  return c;
}

class DailyMaint : public MaintDir {
 protected:
  harness::RunResult RunMaint() { return RunProgram("daily_maint"); }
  // Gives the file as raw bytes, so that a copy taken before a run can be compared with one taken
  // after it, including fields no test names.
  std::string Users() { return Bytes(kUsersFile); }
  void WriteUsersBytes(const std::string& bytes) { WriteBytesFile(dir.File(kUsersFile), bytes); }
};

// Covers the dead, the living, the jailed and a level of 0 in one run, then checks each used slot
// field by field and the free slots byte by byte.
TEST_F(DailyMaint, StartsANewDayForEveryCharacter) {
  std::vector<CharacterRecord> users(25, BlankCharacter());
  users[0] = Character("Dead Hundred", 100, 0);
  users[1] = Character("Dead Five", 5, -3);
  users[2] = Character("Dead One", 1, 0);
  users[3] = Character("Alive", 100, 4);
  users[4] = Character("Jail Two", 0, 5);
  users[4].jailDays = 2;
  users[5] = Character("Jail Neg", 0, 5);
  users[5].jailDays = -1;
  users[6] = Character("Level Zero", 0, 5);
  users[6].level = 0;
  // A large value near the top of the 16-bit range, which ends at 32767; it must come down to
  // exactly 25000.
  users[7] = Character("Dead Big", 30000, -20);
  users[8] = Character("Dead Two", 2, 0);
  WriteUsersFile(dir.File(kUsersFile), users);
  // A free slot holding leftovers is left exactly as it is.
  std::string bytes = Users();
  // Slot 12 is blank but now looks like a dead character of level 0. The edits change only the
  // string in memory, so they must be written back before the copy for comparison is taken.
  PutI16At(bytes, 12, "hitPoints", -5);
  PutI16At(bytes, 12, "turnsLeft", 9);
  PutI16At(bytes, 12, "level", 0);
  WriteUsersBytes(bytes);
  WriteNewsFile(dir.File(kNewsFile), {"SOMEBODY Killed A RAT The market.", "BLANK"});
  const std::string before = Users();

  auto r = RunMaint();
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript) << r.errors;
  // Dead One has no line although its hit points are 0, while Dead Two and Dead Five are announced
  // even though their experience stays the same.
  EXPECT_EQ(r.transcript,
            "Kestrelby, Beyond Varnok\r\nThe Land of Varnok v2.0\r\n\r\nDaily Maintenance Now Running!\r\n"
            "Changing Experience for Dead Hundred\r\n"
            "Changing Experience for Dead Five\r\n"
            "Changing Experience for Dead Big\r\n"
            "Changing Experience for Dead Two\r\n"
            "MAINTENANCE COMPLETE!\r\n")
      << Printable(r.transcript);

  const std::string u = Users();
  // Checked first, since the slot reads below rely on 25 full records being there.
  ASSERT_EQ(u.size(), 25 * kRecord);
  struct Expect {
    int slot, experience, jailDays, level;
  };
  // The losses fit a sixth, rounded down: 100 loses 16 and leaves 84, 30000 loses 5000, and 5 or 2
  // lose nothing. Jail days go from 2 to 1 but -1 stays, and level 0 becomes 1.
  const Expect expects[] = {{1, 84, 0, 2},  {2, 5, 0, 2}, {3, 1, 0, 2},     {4, 100, 0, 2}, {5, 0, 1, 2},
                            {6, 0, -1, 2},  {7, 0, 0, 1}, {8, 25000, 0, 2}, {9, 2, 0, 2}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.slot);
    EXPECT_EQ(I16At(u, e.slot, "experience"), e.experience);
    EXPECT_EQ(I16At(u, e.slot, "jailDays"), e.jailDays);
    EXPECT_EQ(I16At(u, e.slot, "level"), e.level);
    EXPECT_EQ(I16At(u, e.slot, "turnsLeft"), 150);
    EXPECT_EQ(I16At(u, e.slot, "hitPoints"), 12);
    EXPECT_EQ(I16At(u, e.slot, "spellPoints"), 7);
    EXPECT_EQ(StrAt(u, e.slot, "condition"), "");
    // Nothing else of the record moves.
    std::string was = Record(before, e.slot), now = Record(u, e.slot);
    // The seven fields a new day may change are overwritten with zero bytes in both copies, so
    // whatever still differs is a change that should not have happened. Each replacement keeps the
    // length, which leaves the later offsets valid.
    for (std::string_view name :
         {"condition", "experience", "hitPoints", "jailDays", "turnsLeft", "spellPoints", "level"}) {
      const FieldShape& f = kCharacterLayout[name];
      was.replace(f.offset, f.size, f.size, '\0');
      now.replace(f.offset, f.size, f.size, '\0');
    }
    EXPECT_EQ(now, was);
  }
  // Slot 12 lies in this range, so its leftover values must come through the run as they were.
  for (int slot = 10; slot <= 25; ++slot) EXPECT_EQ(Record(u, slot), Record(before, slot)) << "slot " << slot;
  EXPECT_EQ(harness::ReadFile(dir.path(), kNewsFile), "BLANK\r\n");
}

// The first run takes the dead character from 600 to 500 experience, uses up the one jail day and
// restores the hit points. The second run then finds it alive and has nothing left to change.
TEST_F(DailyMaint, RunningTwiceOnOneDayGivesTheSameDay) {
  std::vector<CharacterRecord> users(25, BlankCharacter());
  users[0] = Character("Twice", 600, 0);
  users[0].jailDays = 1;
  WriteUsersFile(dir.File(kUsersFile), users);
  ASSERT_EQ(RunMaint().exitCode, 0);
  const std::string first = Users();
  EXPECT_EQ(I16At(first, 1, "experience"), 500);
  EXPECT_EQ(I16At(first, 1, "turnsLeft"), 150);

  // Without a news file the day starts one.
  std::remove(dir.File(kNewsFile).c_str());
  auto r = RunMaint();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(harness::ReadFile(dir.path(), kNewsFile), "BLANK\r\n");
  // Alive now: no experience line, turns do not add up, jail stays at 0.
  EXPECT_EQ(r.transcript.find("Changing Experience"), std::string::npos);
  // Comparing the whole file covers every field at once: experience stays 500, turns stay 150 and
  // jail days do not drop below 0.
  EXPECT_EQ(Users(), first);
}

TEST_F(DailyMaint, AMissingOrShortUsersFileStopsWithNothingChanged) {
  // The world and the old news are written anew for each cut, so damage done to the users file in
  // one round cannot carry over into the next.
  for (const FileCut& cut : MissingOrShort(kRecord, 25)) {
    WriteMinimalWorld(dir.path());
    WriteNewsFile(dir.File(kNewsFile), {"OLD NEWS", "BLANK"});
    ExpectStopWithNothingChanged("daily_maint", kUsersFile, cut, "MAINTENANCE COMPLETE!");
  }
}

}  // namespace
