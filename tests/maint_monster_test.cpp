// monster_maint run on a game directory: killed monsters come back where
// they fell, nothing else changes, and a bad file is refused untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "callers_records.h"
#include "data/creatures.h"
#include "harness/harness.h"
#include "maint_fixture.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;

// Records lie back to back in the monster file, so the one at index i starts at byte i * kRecord.
constexpr size_t kRecord = kMonsterLayout.size;
constexpr size_t kHitPoints = kMonsterLayout["hitPoints"].offset;

// Takes the file's bytes, a record number counted from 1 and a field name; record 1 is
// monsters[0].
constexpr auto I16At = records::I16At<kMonsterLayout>;

// The fixed fields are filled in so that a run that disturbs them shows up in a comparison of the
// whole file.
MonsterRecord Monster(const std::string& name, int hitPoints, int maxHitPoints) {
  MonsterRecord m;
  m.name = name;
  m.hitPoints = static_cast<int16_t>(hitPoints);
  m.maxHitPoints = static_cast<int16_t>(maxHitPoints);
  m.location = 15;
  m.gold = 33;
  m.weaponName = "CLUB";
  m.alignment = "EVIL";
  return m;
}

class MonsterMaint : public MaintDir {
 protected:
  harness::RunResult RunMaint() { return RunProgram("monster_maint"); }
  std::string Monsters() { return Bytes(kMonstersFile); }
};

TEST_F(MonsterMaint, RevivesTheDeadOnly) {
  std::vector<MonsterRecord> monsters(100);
  monsters[0] = Monster("GOBLIN", 0, 12);
  // Hurt but above 0: must keep its 3 points and not be raised to 12.
  monsters[1] = Monster("WOUNDED ORC", 3, 12);
  monsters[2] = Monster("", -5, 12);  // an empty slot is not a monster
  monsters[4] = Monster("TROLL", -7, 30);
  WriteMonstersFile(dir.File(kMonstersFile), monsters);
  std::string before = Monsters();

  auto r = RunMaint();
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript) << r.errors;
  // Compared whole, so the names must come in record order and neither the orc nor the empty slot
  // may get a line.
  EXPECT_EQ(r.transcript,
            "Excecuting Monster Maintenance....\r\n"
            "\r\nReviving GOBLIN\r\n"
            "\r\nReviving TROLL\r\n"
            "\r\nUpdating Monster Info....\r\nMaintenance Complete!\r\n")
      << Printable(r.transcript);

  std::string after = Monsters();
  ASSERT_EQ(after.size(), 100 * kRecord);
  EXPECT_EQ(I16At(after, 1, "hitPoints"), 12);
  EXPECT_EQ(I16At(after, 2, "hitPoints"), 3);
  EXPECT_EQ(I16At(after, 3, "hitPoints"), -5);
  EXPECT_EQ(I16At(after, 5, "hitPoints"), 30);
  // Only those two hit-point fields differ, byte for byte.
  std::string expected = before;
  // The two bytes are copied from the result, since their values, 12 and 30, were checked above;
  // everything else still comes from the file before the run.
  expected.replace(kHitPoints, 2, after.substr(kHitPoints, 2));
  expected.replace(4 * kRecord + kHitPoints, 2, after.substr(4 * kRecord + kHitPoints, 2));
  EXPECT_EQ(after, expected);
}

TEST_F(MonsterMaint, WithNobodyDeadTheFileIsRewrittenUnchanged) {
  std::vector<MonsterRecord> monsters(100);
  // Alive at full strength, so the run has nothing to revive but must still report the update and
  // exit with 0.
  monsters[9] = Monster("RAT", 2, 2);
  WriteMonstersFile(dir.File(kMonstersFile), monsters);
  std::string before = Monsters();
  auto r = RunMaint();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.transcript,
            "Excecuting Monster Maintenance....\r\n\r\nUpdating Monster Info....\r\nMaintenance Complete!\r\n")
      << Printable(r.transcript);
  EXPECT_EQ(Monsters(), before);
}

TEST_F(MonsterMaint, AMissingOrShortMonsterFileStopsWithNothingChanged) {
  for (const FileCut& cut : MissingOrShort(kRecord, 100)) {
    // Written afresh for each cut, because the round before left the file short or gone. The dead
    // ghoul matters: a run that went on regardless would print "Reviving" and be caught.
    std::vector<MonsterRecord> monsters(100);
    monsters[0] = Monster("GHOUL", 0, 9);
    WriteMonstersFile(dir.File(kMonstersFile), monsters);
    ExpectStopWithNothingChanged("monster_maint", kMonstersFile, cut, "Reviving");
  }
}

}  // namespace
