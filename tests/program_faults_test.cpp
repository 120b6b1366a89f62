// Every saving moment of every program, killed or failed by a full disk or
// an I/O error at each of its writes, flushes and renames: once the next
// program has started (and finished what was cut short), the game
// directory holds the old set of files or the new one, never a mix, and a
// failed disk is reported with the file's name and exit code 101.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/catalogues.h"
#include "data/creatures.h"
#include "data/layouts.h"
#include "door/session/saving_moment.h"
#include "harness/harness.h"

using namespace harness;
namespace fs = std::filesystem;

namespace {

using FileSet = std::map<std::string, std::string>;

std::string FaultProgram(const std::string& name) { return std::string(FAULT_PROGRAM_DIR) + "/" + name + "_faults"; }

// Puts a byte past the end of the first text of record 1, where a saved
// record has a 0: the file then changes on every save.
template <typename R>
void Roughen(const std::string& path, const RecordLayout<R>& layout) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  for (const auto& field : layout.fields) {
    if (field.kind != FieldKind::kText || field.capacity < 2) continue;
    f.seekp(static_cast<std::streamoff>(field.offset + field.capacity));
    f.put('Z');
    return;
  }
}

struct Scenario {
  const char* name;
  std::string program;
  std::function<void(GameDir&)> prepare;   // the world, before it is written
  std::function<void(GameDir&)> after;     // files changed once written
  std::function<RunOptions(const GameDir&)> options;
  // A file the run writes at once, as a save of its own, outside the set.
  std::string ownSave = {};
};

FileSet Files(const std::string& dir, const std::string& ownSave = "") {
  FileSet files = Snapshot(dir);
  files.erase("door.log");
  files.erase("CHAIN.TXT");  // written for the run, not by it
  if (!ownSave.empty()) files.erase(ownSave);
  return files;
}

struct Outcome {
  bool fired = false;
  RunResult run;
  FileSet files;  // after the next start
};

Outcome RunWithFault(const Scenario& s, int at, const char* kind, FileSet* old = nullptr) {
  GameDir g("SYSOP");
  if (s.prepare) s.prepare(g);
  g.Write();
  if (s.after) s.after(g);
  if (old != nullptr) *old = Files(g.dir.path(), s.ownSave);
  RunOptions o = s.options(g);
  o.program = FaultProgram(s.program);
  o.env["KESTRELBY_FAULT_AT"] = std::to_string(at);
  o.env["KESTRELBY_FAULT_KIND"] = kind;
  Outcome out;
  out.run = Run(o);
  out.fired = out.run.errors.find("fault: step") != std::string::npos;
  FinishInterruptedSave(g.dir.path());  // what the next program does first
  out.files = Files(g.dir.path(), s.ownSave);
  return out;
}

RunOptions DoorVisit(const GameDir& g, const std::string& keys) {
  RunOptions o;
  o.workDir = g.dir.path();
  DropFileFields drop;
  drop.alias = "SYSOP";
  drop.sysop = true;
  o.args = {WriteDropFile(g.dir.path(), drop)};
  o.keys = keys;
  o.closeStdin = true;
  return o;
}

// The caller (slot 1) with a ruby blade and ruby mail, equipped, and a
// rival (slot 2) standing beside him with an oak dagger and ring mail and
// 40 gold; no monster in the way.
void RubyAndRival(GameDir& g) {
  g.world.monsters[0] = MonsterRecord{};
  CharacterRecord& me = g.world.users[0];
  me.weapons[1] = WeaponRecord{"RUBY BLADE", "FT", 0, 0, 8, 0, 4};
  me.armors[1] = ArmorRecord{"RUBY MAIL", "FT", 0, 1, 0};
  me.equippedWeapon = "RUBY BLADE";
  me.weaponDamage = 8;
  me.equippedArmor = "RUBY MAIL";
  CharacterRecord& rival = g.world.users[1];
  rival = MakeCharacter("RIVAL");
  rival.hitPoints = 3;
  rival.gold = 40;
  rival.weapons[1] = WeaponRecord{"OAK DAGGER", "FTMC", 0, 0, 4, 0, 2};
  rival.armors[1] = ArmorRecord{"RING MAIL", "FTC", 0, 8, 3};
  rival.equippedWeapon = "OAK DAGGER";
  rival.weaponDamage = 4;
  rival.equippedArmor = "RING MAIL";
  rival.armorModifier = 3;
}

std::vector<Scenario> Scenarios() {
  auto roughenCatalogues = [](GameDir& g) {
    Roughen(g.dir.File(kMonstersFile), kMonsterLayout);
    Roughen(g.dir.File(kWeaponsFile), kWeaponLayout);
    Roughen(g.dir.File(kArmorsFile), kArmorLayout);
  };
  return {
      // The options menu's K and Y: the character's gear into the
      // catalogues, the slot emptied, and the program ends.
      {"an erased character", "door_game", RubyAndRival, roughenCatalogues,
       [](const GameDir& g) { return DoorVisit(g, "\r     E     OKY"); }},
      // A fight won against another player, then the end of the visit: the
      // loser's record goes with the winner's and the catalogues.
      {"a fight between players", "door_game", RubyAndRival, roughenCatalogues,
       [](const GameDir& g) { return DoorVisit(g, "\r     E     AY2\rFFFFF X     Q     "); },
       kNewsFile},  // the kill's news line, written at once
      // Two of the reset prompt's actions write two files each; the caller
      // then hangs up at the opening screen, so nothing more is saved.
      {"the catalogues restored", "door_game", nullptr,
       [](GameDir& g) {
         Roughen(g.dir.File(kWeaponsFile), kWeaponLayout);
         Roughen(g.dir.File(kArmorsFile), kArmorLayout);
       },
       [](const GameDir& g) { return DoorVisit(g, "418\r"); }},
      {"every user erased", "door_game", [](GameDir& g) { g.world.news = {"SYSOP Killed GIANT RAT", "BLANK"}; },
       nullptr, [](const GameDir& g) { return DoorVisit(g, "6152\r"); }},
      {"the end of a visit", "door_game",
       [](GameDir& g) {
         // A weight left the visit corrects, so users.dat changes too.
         g.world.users[0].weapons[1] = WeaponRecord{"CLUB", "FTC", 0, 0, 3, 0, 3};
         g.world.users[0].weightLeft = 0;
       },
       roughenCatalogues,
       // Past the reset prompt (nothing typed), the opening pause and the
       // turns line, then quit.
       [](const GameDir& g) { return DoorVisit(g, "\r  Q"); }},
      // The world loop saves by itself on the last turn and on a death; the
      // caller then hangs up in the main menu, so nothing more is saved.
      {"the last turn", "door_game",
       [](GameDir& g) {
         g.world.monsters[0] = MonsterRecord{};
         g.world.users[0].turnsLeft = 1;
       },
       roughenCatalogues, [](const GameDir& g) { return DoorVisit(g, "\r     E     N     "); }},
      {"a death", "door_game",
       [](GameDir& g) {
         g.world.monsters[0] = MonsterRecord{};
         g.world.users[0].hitPoints = 1;
         g.world.traps[0] = TrapRecord{"PIT", 0, 15, 100};
       },
       roughenCatalogues, [](const GameDir& g) { return DoorVisit(g, "\r     E     N I  I  X     "); },
       kTrapsFile},
      {"the editor's exit", "world_editor",
       [](GameDir& g) { g.world.monsters[0].armorModifier = 3; },
       [roughenCatalogues](GameDir& g) {
         roughenCatalogues(g);
         Roughen(g.dir.File(kNpcsFile), kNpcLayout);
       },
       [](const GameDir& g) { return DoorVisit(g, "\r Q "); }},
      {"daily maintenance", "daily_maint", nullptr, nullptr,
       [](const GameDir& g) {
         RunOptions o;
         o.workDir = g.dir.path();
         o.closeStdin = true;
         return o;
       }},
      {"monster maintenance", "monster_maint", [](GameDir& g) { g.world.monsters[0].hitPoints = 0; }, nullptr,
       [](const GameDir& g) {
         RunOptions o;
         o.workDir = g.dir.path();
         o.closeStdin = true;
         return o;
       }},
      {"a world built into a lived-in directory", "world_build", nullptr,
       [](GameDir& g) {
         fs::create_directories(g.dir.File("text"));
         std::ofstream(g.dir.File("text/traps.toml")) << "[trap.01]\nchance = 15\ndamage = 4\nname = \"PIT\"\nroom = 3\n";
       },
       [](const GameDir& g) {
         RunOptions o;
         o.workDir = g.dir.path();
         o.args = {g.dir.File("text"), g.dir.path()};
         o.closeStdin = true;
         return o;
       }},
  };
}

}  // namespace

class ProgramFaults : public ::testing::TestWithParam<size_t> {};

TEST_P(ProgramFaults, EveryStepOfTheSavingMomentLeavesTheOldOrTheNewSet) {
  {
    const Scenario s = Scenarios()[GetParam()];
    SCOPED_TRACE(s.name);
    FileSet old;
    // A run past the last step is the run that saves: its files are the new set.
    Outcome clean = RunWithFault(s, 1000000, "kill", &old);
    ASSERT_FALSE(clean.fired);
    ASSERT_EQ(clean.run.exitCode, 0) << Printable(clean.run.transcript + clean.run.errors);
    const FileSet& fresh = clean.files;
    ASSERT_NE(fresh, old) << "the save changes nothing";

    for (const char* kind : {"kill", "ENOSPC", "EIO"}) {
      SCOPED_TRACE(kind);
      bool sawOld = false, sawNew = false;
      int at = 1;
      for (;; ++at) {
        SCOPED_TRACE("step " + std::to_string(at));
        ASSERT_LT(at, 400);
        Outcome o = RunWithFault(s, at, kind);
        if (!o.fired) {
          EXPECT_EQ(o.files, fresh);
          break;
        }
        std::string screen = o.run.transcript + o.run.errors;
        if (std::string(kind) == "kill") {
          EXPECT_EQ(o.run.signal, SIGKILL);
        } else if (o.run.exitCode != 0) {
          // A failure before the commit: reported, with the file's name.
          EXPECT_EQ(o.run.exitCode, 101) << Printable(screen);
          EXPECT_NE(screen.find("Runtime error 101 (disk write error) on file "), std::string::npos)
              << Printable(screen);
        }
        bool isOld = o.files == old, isNew = o.files == fresh;
        EXPECT_TRUE(isOld || isNew) << "a mix: " << testing::PrintToString(ChangedFiles(old, o.files));
        sawOld = sawOld || isOld;
        sawNew = sawNew || isNew;
      }
      EXPECT_GT(at, 3);
      EXPECT_TRUE(sawOld);
      if (std::string(kind) == "kill") {
        EXPECT_TRUE(sawNew);
      }
    }
  }
}

std::string MomentName(const ::testing::TestParamInfo<size_t>& param) {
  static const char* const kNames[] = {"Erase",      "PlayerFight",  "RestoreCatalogues", "EraseAllUsers",
                                       "VisitEnd",   "LastTurn",     "Death",             "EditorExit",
                                       "DailyMaint", "MonsterMaint", "WorldBuild"};
  return kNames[param.param];
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramFaults, ::testing::Range<size_t>(0, 11), MomentName);

namespace {

// How many times an item's name is held, by the characters of users.dat
// and by the two catalogues together.
int Held(const std::string& dir, const std::string& name) {
  int n = 0;
  for (const CharacterRecord& c : ReadUsers(dir)) {
    for (const WeaponRecord& w : c.weapons) n += w.name == name ? 1 : 0;
    for (const ArmorRecord& a : c.armors) n += a.name == name ? 1 : 0;
  }
  for (const WeaponRecord& w : ReadWeapons(dir)) n += w.name == name ? 1 : 0;
  for (const ArmorRecord& a : ReadArmors(dir)) n += a.name == name ? 1 : 0;
  return n;
}

int GoldOfBoth(const std::string& dir) {
  const std::vector<CharacterRecord> users = ReadUsers(dir);
  return users.at(0).gold + users.at(1).gold;
}

}  // namespace

// A kill at every step of the erase's save and of the save after a fight
// between players, then the next start: every item is held exactly once
// across users.dat and the catalogues, and no gold appears or vanishes.
TEST(ProgramFaultsItems, EveryItemIsHeldOnceWhereverTheSaveIsCut) {
  for (size_t scenario : {size_t{0}, size_t{1}}) {
    const Scenario s = Scenarios()[scenario];
    SCOPED_TRACE(s.name);
    const int goldBefore = 75 + 40;
    for (int at = 1;; ++at) {
      SCOPED_TRACE("step " + std::to_string(at));
      ASSERT_LT(at, 400);
      GameDir g("SYSOP");
      g.world.users[0].gold = 75;
      s.prepare(g);
      g.Write();
      RunOptions o = s.options(g);
      o.program = FaultProgram(s.program);
      o.env["KESTRELBY_FAULT_AT"] = std::to_string(at);
      o.env["KESTRELBY_FAULT_KIND"] = "kill";
      const RunResult r = harness::Run(o);
      const bool fired = r.errors.find("fault: step") != std::string::npos;
      FinishInterruptedSave(g.dir.path());
      for (const char* item : {"RUBY BLADE", "RUBY MAIL", "OAK DAGGER", "RING MAIL"}) {
        EXPECT_EQ(Held(g.dir.path(), item), 1) << item;
      }
      // The erased character's gold goes with it; the fight moves gold.
      if (scenario == 1) {
        EXPECT_EQ(GoldOfBoth(g.dir.path()), goldBefore);
      }
      if (!fired) {
        // The run that saved: the rival's gold is the winner's now, the
        // erased character's slot is free.
        if (scenario == 1) {
          EXPECT_EQ(ReadUsers(g.dir.path()).at(1).gold, 0);
        } else {
          EXPECT_EQ(ReadUsers(g.dir.path()).at(0).bbsAlias, "");
        }
        break;
      }
    }
  }
}
