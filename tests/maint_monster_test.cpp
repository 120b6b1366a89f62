// monster_maint run on a game directory: killed monsters come back where
// they fell, nothing else changes, and a bad file is refused untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/creatures.h"
#include "harness/harness.h"
#include "tools/minimal_world.h"

namespace {

using harness::Printable;

constexpr size_t kRecord = 183;
constexpr size_t kHitPoints = 118;

int16_t I16At(const std::string& file, int slot, size_t offset) {
  size_t at = kRecord * static_cast<size_t>(slot - 1) + offset;
  return static_cast<int16_t>(static_cast<uint8_t>(file.at(at)) | (static_cast<uint8_t>(file.at(at + 1)) << 8));
}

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

class MonsterMaint : public ::testing::Test {
 protected:
  void SetUp() override { WriteMinimalWorld(dir.path()); }

  harness::RunResult RunMaint() {
    harness::RunOptions options;
    options.program = harness::ProgramPath("monster_maint");
    options.workDir = dir.path();
    options.closeStdin = true;
    harness::RunResult r = harness::Run(options);
    EXPECT_FALSE(r.timedOut);
    return r;
  }

  std::string Monsters() { return harness::ReadFile(dir.path(), kMonstersFile); }

  harness::ScratchDir dir;
};

TEST_F(MonsterMaint, RevivesTheDeadOnly) {
  std::vector<MonsterRecord> monsters(100);
  monsters[0] = Monster("GOBLIN", 0, 12);
  monsters[1] = Monster("WOUNDED ORC", 3, 12);
  monsters[2] = Monster("", -5, 12);  // an empty slot is not a monster
  monsters[4] = Monster("TROLL", -7, 30);
  WriteMonstersFile(dir.File(kMonstersFile), monsters);
  std::string before = Monsters();

  auto r = RunMaint();
  ASSERT_EQ(r.exitCode, 0) << Printable(r.transcript) << r.errors;
  EXPECT_EQ(r.transcript,
            "Excecuting Monster Maintenance....\r\n"
            "\r\nReviving GOBLIN\r\n"
            "\r\nReviving TROLL\r\n"
            "\r\nUpdating Monster Info....\r\nMaintenance Complete!\r\n")
      << Printable(r.transcript);

  std::string after = Monsters();
  ASSERT_EQ(after.size(), 100 * kRecord);
  EXPECT_EQ(I16At(after, 1, kHitPoints), 12);
  EXPECT_EQ(I16At(after, 2, kHitPoints), 3);
  EXPECT_EQ(I16At(after, 3, kHitPoints), -5);
  EXPECT_EQ(I16At(after, 5, kHitPoints), 30);
  // Only those two hit-point fields differ, byte for byte.
  std::string expected = before;
  expected.replace(kHitPoints, 2, after.substr(kHitPoints, 2));
  expected.replace(4 * kRecord + kHitPoints, 2, after.substr(4 * kRecord + kHitPoints, 2));
  EXPECT_EQ(after, expected);
}

TEST_F(MonsterMaint, WithNobodyDeadTheFileIsRewrittenUnchanged) {
  std::vector<MonsterRecord> monsters(100);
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
  struct Case {
    const char* what;
    long size;  // bytes left of monsters.dat, -1 = no file
    int exitCode;
  };
  const long full = static_cast<long>(100 * kRecord);
  const Case cases[] = {{"missing", -1, 2},
                        {"99 records", full - static_cast<long>(kRecord), 100},
                        {"short by a byte", full - 1, 100},
                        {"empty", 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MonsterRecord> monsters(100);
    monsters[0] = Monster("GHOUL", 0, 9);
    WriteMonstersFile(dir.File(kMonstersFile), monsters);
    if (c.size < 0)
      std::remove(dir.File(kMonstersFile).c_str());
    else
      WriteBytesFile(dir.File(kMonstersFile), Monsters().substr(0, static_cast<size_t>(c.size)));
    auto before = harness::Snapshot(dir.path());
    auto r = RunMaint();
    EXPECT_EQ(r.exitCode, c.exitCode) << Printable(r.transcript);
    EXPECT_NE(r.transcript.find("monsters.dat"), std::string::npos) << Printable(r.transcript);
    EXPECT_EQ(r.transcript.find("Reviving"), std::string::npos);
    EXPECT_TRUE(harness::ChangedFiles(before, harness::Snapshot(dir.path())).empty());
  }
}

}  // namespace
