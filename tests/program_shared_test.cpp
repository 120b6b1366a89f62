// Shared play: several door_game nodes on one game directory at once, as
// callers meet them. Each node is a real program with its own drop file;
// the tests interleave their keys and check the transcripts and the files.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogues.h"
#include "game/settings.h"
#include "harness/harness.h"
#include "harness/transcript.h"

using namespace harness;
namespace fs = std::filesystem;

namespace {

constexpr const char* kShared = "[nodes]\nshared = true\n";
constexpr const char* kPrompt = "Command [Help = ?]:  ";
const std::string kPad = "     ";

// The minimal world with `aliases` as returning callers in slots 1.., and
// shared play switched on.
struct SharedGame {
  GameDir game;
  explicit SharedGame(const std::vector<std::string>& aliases, const char* settings = kShared) {
    for (size_t i = 0; i < aliases.size(); ++i) game.world.users[i] = MakeCharacter(aliases[i]);
    if (settings != nullptr) game.world.texts[kSettingsFile] = settings;
  }
  const std::string& dir() const { return game.dir.path(); }
  void Write() const { game.Write(); }

  RunOptions Caller(const std::string& alias, const std::string& program = "") const {
    DropFileFields drop;
    drop.alias = alias;
    RunOptions o;
    o.program = program;
    o.workDir = dir();
    o.args = {WriteDropFile(dir(), drop, "NODE-" + alias + ".TXT")};
    o.env = {{"DOOR_SEED", "7"}};
    return o;
  }
  // A node of `alias` standing in the world at its command prompt.
  std::unique_ptr<Node> InWorld(const std::string& alias) const {
    auto node = std::make_unique<Node>(Caller(alias));
    node->Send(kPad + "E" + kPad);
    EXPECT_TRUE(node->WaitFor(kPrompt)) << alias << ": " << Printable(node->transcript());
    return node;
  }
};

// Back to the menu and out; the node must end by itself with exit code 0.
void Leave(Node& node) {
  node.Send("\rX" + kPad + "Q" + kPad);
  RunResult r = node.Finish(20);
  EXPECT_FALSE(r.timedOut) << Printable(r.transcript);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
}

// Where the weapon `name` is now: ground records and carried slots.
int CopiesOf(const std::string& dir, const std::string& name) {
  int copies = 0;
  for (const WeaponRecord& w : ReadWeapons(dir)) copies += w.name == name ? 1 : 0;
  for (const CharacterRecord& c : ReadUsers(dir))
    for (const WeaponRecord& w : c.weapons) copies += w.name == name ? 1 : 0;
  return copies;
}

// daily_maint in the game directory, while the nodes play.
RunResult DailyMaint(const std::string& dir) {
  RunOptions maint;
  maint.program = ProgramPath("daily_maint");
  maint.workDir = dir;
  maint.timeoutSeconds = 20;
  return harness::Run(maint);
}

bool LeftoversOfASave(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "SAVING.LST" || name.ends_with(".saving")) return true;
  }
  return false;
}

TEST(SharedPlay, TwoNodesRaceForOneItemAndExactlyOneGetsIt) {
  SharedGame g({"TESTER", "OTHER"});
  g.game.world.weapons[5] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 21, 6, 2, 1};
  g.Write();
  auto a = g.InWorld("TESTER");
  auto b = g.InWorld("OTHER");
  // Each sees the other standing in the square.
  EXPECT_NE(b->transcript().find("TESTER is here!"), std::string::npos) << Printable(b->transcript());
  a->Send("PRUBY SWORD\r");
  b->Send("PRUBY SWORD\r");
  ASSERT_TRUE(a->WaitFor(kPrompt));
  ASSERT_TRUE(b->WaitFor(kPrompt));
  const std::string both = a->transcript() + b->transcript();
  EXPECT_EQ(Count(both, "RUBY SWORD Taken!"), 1) << Printable(both);
  EXPECT_EQ(Count(both, "That item is not here!"), 1) << Printable(both);
  Leave(*a);
  Leave(*b);
  EXPECT_EQ(CopiesOf(g.dir(), "RUBY SWORD"), 1);
  EXPECT_FALSE(LeftoversOfASave(g.dir()));
}

TEST(SharedPlay, ADroppedItemAndAMoveAreSeenByTheOtherNodeAtItsNextKey) {
  SharedGame g({"TESTER", "OTHER"});
  g.game.world.users[0].weapons[1] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 0, 6, 2, 1};
  g.Write();
  auto a = g.InWorld("TESTER");
  auto b = g.InWorld("OTHER");
  a->Send("LRUBY SWORD\r");
  ASSERT_TRUE(a->WaitFor(kPrompt));
  // The map and its pause: then the room again.
  b->Send("M ");
  ASSERT_TRUE(b->WaitFor("There is a RUBY SWORD Here!")) << Printable(b->transcript());
  ASSERT_TRUE(b->WaitFor(kPrompt));
  a->Send("8");  // north, out of the square
  ASSERT_TRUE(a->WaitFor(kPrompt));
  b->Send("PRUBY SWORD\r");
  ASSERT_TRUE(b->WaitFor("RUBY SWORD Taken!")) << Printable(b->transcript());
  ASSERT_TRUE(b->WaitFor(kPrompt));
  const std::string afterMove = b->transcript().substr(b->transcript().rfind("Taken!"));
  EXPECT_EQ(afterMove.find("TESTER is here!"), std::string::npos) << Printable(afterMove);
  Leave(*a);
  Leave(*b);
  const std::vector<CharacterRecord> users = ReadUsers(g.dir());
  EXPECT_EQ(users[1].weapons[1].name, "RUBY SWORD");
  EXPECT_EQ(CopiesOf(g.dir(), "RUBY SWORD"), 1);
}

TEST(SharedPlay, OneCharacterPlaysOnOneNodeOnly) {
  SharedGame g({"TESTER"});
  g.Write();
  auto a = g.InWorld("TESTER");
  RunOptions twice = g.Caller("TESTER");
  twice.keys = kPad;
  RunResult second = harness::Run(twice);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_NE(second.transcript.find("Your character is already playing on another node.\r\n"), std::string::npos)
      << Printable(second.transcript);
  // The first node plays on as if nothing happened.
  a->Send("8");
  EXPECT_TRUE(a->WaitFor(kPrompt));
  Leave(*a);
  // Once it is gone the character may play again.
  RunResult again = harness::Run([&] {
    RunOptions o = g.Caller("TESTER");
    o.keys = kPad + "Q" + kPad;
    o.closeStdin = true;
    return o;
  }());
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.transcript.find("already playing"), std::string::npos);
}

TEST(SharedPlay, WhoIsPlayingListsTheNodesInTheGameAndForgetsAKilledOne) {
  SharedGame g({"TESTER", "OTHER", "GONE"});
  g.game.world.users[1].alias = "Other One";
  g.game.world.users[1].characterClass = 2;
  g.game.world.users[1].level = 3;
  g.Write();
  auto b = g.InWorld("OTHER");
  b->Send("8");  // north of the square, room 11: still the town
  ASSERT_TRUE(b->WaitFor(kPrompt));
  auto killed = g.InWorld("GONE");
  killed->Kill(SIGKILL);
  killed->Finish(10);

  Node a(g.Caller("TESTER"));
  a.Send(kPad + "W");
  ASSERT_TRUE(a.WaitFor("Who is playing now:")) << Printable(a.transcript());
  ASSERT_TRUE(a.WaitFor("(-*-)")) << Printable(a.transcript());
  const std::string& t = a.transcript();
  EXPECT_NE(t.find("Command [N, I, D, U, L, E, V, W, X, M, ?, Q]: W\r\nWho is playing now:\r\n"), std::string::npos)
      << Printable(t);
  EXPECT_NE(t.find("\r\nOther One - Magic User - Lv: 3 - in town\r\n"), std::string::npos) << Printable(t);
  EXPECT_NE(t.find("\r\nTESTER - Fighter - Lv: 1 - in town\r\n"), std::string::npos) << Printable(t);
  EXPECT_EQ(t.find("GONE -"), std::string::npos) << Printable(t);
  // The rankings mark the other caller, not the one reading them.
  a.Send(" L");
  ASSERT_TRUE(a.WaitFor("Character Rankings", 10)) << Printable(a.transcript());
  ASSERT_TRUE(a.WaitFor("(-*-)", 10)) << Printable(a.transcript());
  const std::string rankings = a.transcript().substr(a.transcript().find("Character Rankings"));
  EXPECT_NE(rankings.find("Lv:  3  (playing now)"), std::string::npos) << Printable(rankings);
  EXPECT_EQ(Count(rankings, "(playing now)"), 1) << Printable(rankings);
  a.Send(kPad + "Q" + kPad);
  EXPECT_EQ(a.Finish(20).exitCode, 0);
  Leave(*b);
}

TEST(SharedPlay, ACallerNowPlayingCannotBeAttacked) {
  SharedGame g({"TESTER", "OTHER"});
  g.Write();
  auto b = g.InWorld("OTHER");
  auto a = g.InWorld("TESTER");
  a->Send("A");
  ASSERT_TRUE(a->WaitFor("Do you wish to Attack a User? [Y/N]:  ")) << Printable(a->transcript());
  a->Send("Y2\r");
  ASSERT_TRUE(a->WaitFor("That player is busy right now!\r\n")) << Printable(a->transcript());
  ASSERT_TRUE(a->WaitFor(kPrompt));
  Leave(*a);
  Leave(*b);
  EXPECT_EQ(ReadUsers(g.dir())[1].hitPoints, MakeCharacter("OTHER").hitPoints);
}

TEST(SharedPlay, AVisitCutShortKeepsItsCompletedSteps) {
  SharedGame g({"TESTER"});
  g.game.world.weapons[5] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 21, 6, 2, 1};
  g.Write();
  auto a = g.InWorld("TESTER");
  a->Send("PRUBY SWORD\r");
  ASSERT_TRUE(a->WaitFor(kPrompt));
  RunResult r = a->Finish(20, /*closeStdin=*/true);  // the caller hangs up
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript) << r.errors;
  const CharacterRecord me = ReadUsers(g.dir())[0];
  EXPECT_EQ(me.weapons[1].name, "RUBY SWORD");
  EXPECT_EQ(me.turnsLeft, MakeCharacter("TESTER").turnsLeft - 1);
  EXPECT_EQ(CopiesOf(g.dir(), "RUBY SWORD"), 1);
}

TEST(SharedPlay, AnErasedCharacterStaysErasedAndLeavesItsGearInTheWorld) {
  SharedGame g({"TESTER", "OTHER"});
  g.game.world.users[0].weapons[1] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 0, 6, 2, 1};
  g.Write();
  auto b = g.InWorld("OTHER");
  auto a = g.InWorld("TESTER");
  a->Send("OKY");
  RunResult r = a->Finish(20);
  EXPECT_EQ(r.exitCode, 0) << Printable(r.transcript);
  EXPECT_EQ(ReadUsers(g.dir())[0], BlankCharacter());
  // The other node's next key no longer shows the erased caller.
  b->Send("M ");
  ASSERT_TRUE(b->WaitFor(kPrompt));
  const std::string lastRoom = b->transcript().substr(b->transcript().rfind("You are "));
  EXPECT_EQ(lastRoom.find("TESTER is here!"), std::string::npos) << Printable(lastRoom);
  Leave(*b);
  // The gear lies somewhere in the world, once.
  EXPECT_EQ(CopiesOf(g.dir(), "RUBY SWORD"), 1);
  for (const WeaponRecord& w : ReadWeapons(g.dir()))
    if (w.name == "RUBY SWORD") {
      EXPECT_GT(w.location, 0);
    }
}

TEST(SharedPlay, DailyMaintenanceDuringPlayGivesTheNewTurnsAtTheNextKey) {
  SharedGame g({"TESTER"});
  g.game.world.users[0].turnsLeft = 40;
  g.Write();
  auto a = g.InWorld("TESTER");
  a->Send("8");
  ASSERT_TRUE(a->WaitFor(kPrompt));
  RunResult m = DailyMaint(g.dir());
  ASSERT_EQ(m.exitCode, 0) << m.transcript << m.errors;
  EXPECT_EQ(ReadUsers(g.dir())[0].turnsLeft, 150);
  a->Send("2");  // one more step: a turn of the new day's
  ASSERT_TRUE(a->WaitFor(kPrompt));
  Leave(*a);
  EXPECT_EQ(ReadUsers(g.dir())[0].turnsLeft, 149);
  EXPECT_EQ(ReadUsers(g.dir())[0].location, 21);
}

TEST(SharedPlay, TheWorldEditorIsRefusedWhileCallersPlayAndRefusesThemWhileItRuns) {
  SharedGame g({"TESTER"});
  g.Write();
  DropFileFields sysop;
  sysop.alias = "SYSOP";
  sysop.sysop = true;
  RunOptions editor;
  editor.program = ProgramPath("world_editor");
  editor.workDir = g.dir();
  editor.args = {WriteDropFile(g.dir(), sysop, "SYSOP.TXT")};
  {
    auto a = g.InWorld("TESTER");
    RunResult refused = harness::Run(editor);
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_NE(refused.transcript.find("Callers are playing: the world editor needs the game to itself.\r\n"),
              std::string::npos)
        << Printable(refused.transcript);
    Leave(*a);
  }
  Node running(editor);
  ASSERT_TRUE(running.WaitFor("To Start NEW map, enter code:  ")) << Printable(running.transcript());
  RunResult caller = harness::Run(g.Caller("TESTER"));
  EXPECT_EQ(caller.exitCode, 0);
  EXPECT_NE(caller.transcript.find("The game is in use on another node.  Please try again in a few minutes."),
            std::string::npos)
      << Printable(caller.transcript);
}

// A node killed, or stopped by a full disk, at each system call of a step
// that changes two files (a pick-up: the catalogue and the character)
// while another node plays: the other node goes on at once, finishes or
// drops what the dead one left, and the item is in exactly one place.
TEST(SharedPlay, ANodeKilledOrFailedAtAnyCallOfAStepLeavesTheWorldWholeForTheOthers) {
  const std::string faults = std::string(FAULT_PROGRAM_DIR) + "/door_game_faults";
  for (const char* kind : {"kill", "ENOSPC"}) {
    bool reachedTheEnd = false;
    int cutInThePickUp = 0;
    for (int at = 1; at <= 80 && !reachedTheEnd; ++at) {
      SCOPED_TRACE(std::string(kind) + " at call " + std::to_string(at));
      SharedGame g({"TESTER", "OTHER"});
      g.game.world.weapons[5] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 21, 6, 2, 1};
      g.Write();
      auto b = g.InWorld("OTHER");
      RunOptions o = g.Caller("TESTER", faults);
      o.env["KESTRELBY_FAULT_AT"] = std::to_string(at);
      o.env["KESTRELBY_FAULT_KIND"] = kind;
      Node a(o);
      a.Send(kPad + "E" + kPad);
      if (a.WaitFor(kPrompt, 10)) {
        a.Send("PRUBY SWORD\r");
        a.WaitFor(kPrompt, 10);
        a.Send("X" + kPad + "Q" + kPad);
      }
      const RunResult ra = a.Finish(20);
      ASSERT_FALSE(ra.timedOut) << Printable(ra.transcript);
      const bool cut = ra.errors.find("fault: step") != std::string::npos;
      if (cut && ra.exitCode != 0) {
        // A full disk is the write-failure stop, with nothing of the step
        // saved (the caller's seeing only what was saved is checked below).
        if (ra.signal == 0) {
          EXPECT_EQ(ra.exitCode, 101) << ra.errors;
        }
        ++cutInThePickUp;
      } else {
        EXPECT_EQ(ra.exitCode, 0) << ra.errors;
        // A failed removal of the commit file is no failure of the save.
        reachedTheEnd = !cut;
      }
      // The other node's next key: it goes on, and the sword is there for
      // it only if the stopped node's step was dropped.
      b->Send("PRUBY SWORD\r");
      ASSERT_TRUE(b->WaitFor(kPrompt, 10)) << Printable(b->transcript());
      Leave(*b);
      EXPECT_EQ(CopiesOf(g.dir(), "RUBY SWORD"), 1);
      EXPECT_FALSE(LeftoversOfASave(g.dir()));
      const std::vector<CharacterRecord> users = ReadUsers(g.dir());
      const bool bHasIt = users[1].weapons[1].name == "RUBY SWORD";
      EXPECT_EQ(bHasIt, b->transcript().find("RUBY SWORD Taken!") != std::string::npos);
      // A step's output goes after its save: whatever a killed node's
      // caller saw taken was saved (a kill in the end's flush comes after).
      if (ra.signal == SIGKILL && ra.transcript.find("RUBY SWORD Taken!") != std::string::npos) {
        EXPECT_EQ(users[0].weapons[1].name, "RUBY SWORD") << ra.errors;
      }
    }
    EXPECT_TRUE(reachedTheEnd);
    // The pick-up's own step (its journal record, the two records in
    // place, the mark cleared) was cut at its calls.
    EXPECT_GE(cutInThePickUp, 4);
  }
}

// One caller alone sees the game of one-at-a-time play byte for byte.
TEST(SharedPlay, ACallerAloneSeesTheSameBytesAsInOneAtATimePlay) {
  std::string transcripts[2];
  for (int shared = 0; shared < 2; ++shared) {
    SharedGame g({"TESTER"}, shared ? "[nodes]\nshared = true\n" : "[nodes]\nshared = false\n");
    g.game.world.weapons[5] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 21, 6, 2, 1};
    g.Write();
    RunOptions o = g.Caller("TESTER");
    o.keys = "  N V L E" + kPad + "PRUBY SWORD\r" + "8I " + "2LRUBY SWORD\r" + "X" + kPad + "Q" + kPad;
    o.closeStdin = true;
    RunResult r = harness::Run(o);
    EXPECT_EQ(r.exitCode, 0);
    transcripts[shared] = r.transcript;
  }
  // The main menu's prompt names W in shared play; nothing else differs.
  const std::string sharedPrompt = "Command [N, I, D, U, L, E, V, W, X, M, ?, Q]: ";
  const std::string onePrompt = "Command [N, I, D, U, L, E, V, X, M, ?, Q]: ";
  std::string& t = transcripts[1];
  for (size_t at = t.find(sharedPrompt); at != std::string::npos; at = t.find(sharedPrompt, at))
    t.replace(at, sharedPrompt.size(), onePrompt);
  EXPECT_NE(transcripts[0].find("RUBY SWORD Taken!"), std::string::npos) << Printable(transcripts[0]);
  EXPECT_EQ(Printable(transcripts[0]), Printable(transcripts[1]));
}

}  // namespace

// A player fight in shared play: the caller lying in the square (not
// playing) in slot 3, worth 500 gold and a RUBY SWORD, one blow from death.
struct SleepingVictim : SharedGame {
  SleepingVictim() : SharedGame({"TESTER", "OTHER", "VICTIM"}) {
    for (int i = 0; i < 2; ++i) {
      game.world.users[i].hitPoints = 60;
      game.world.users[i].maxHitPoints = 60;
      game.world.users[i].weapons[1] = WeaponRecord{"DAGGER", "FTMC", 0, 0, 4, 0, 1};
      game.world.users[i].equippedWeapon = "DAGGER";
      game.world.users[i].weaponDamage = 4;
    }
    CharacterRecord& v = game.world.users[2];
    v.gold = 500;
    v.hitPoints = 1;
    v.weapons[1] = WeaponRecord{"RUBY SWORD", "FTMC", 0, 0, 1, 0, 1};
    v.equippedWeapon = "RUBY SWORD";
    v.weaponDamage = 1;
    Write();
  }
  // The victim's gold and sword exist once, wherever they went.
  void ExpectSpoilsOnce() const {
    int gold = 0;
    for (const CharacterRecord& c : ReadUsers(dir())) gold += c.gold;
    EXPECT_EQ(gold, 75 + 75 + 500);
    EXPECT_EQ(CopiesOf(dir(), "RUBY SWORD"), 1);
  }
};

// Attacks slot 3; true when the fight began (its first choice is asked).
bool AttackVictim(Node& node) {
  node.Send("A");
  EXPECT_TRUE(node.WaitFor("Do you wish to Attack a User? [Y/N]:  ")) << Printable(node.transcript());
  node.Send("Y3\r");
  for (int i = 0; i < 100; ++i) {
    if (node.WaitFor("run?", 0.1)) return true;
    if (node.WaitFor(kPrompt, 0.1)) return false;
  }
  ADD_FAILURE() << Printable(node.transcript());
  return false;
}

// Fights on until the fight is over and the command prompt is back.
void FightToTheEnd(Node& node) {
  for (int round = 0; round < 40; ++round) {
    node.Send("F");
    for (int i = 0; i < 100; ++i) {
      if (node.WaitFor("run?", 0.1)) break;
      if (node.WaitFor(kPrompt, 0.1)) return;
    }
  }
  ADD_FAILURE() << Printable(node.transcript());
}

TEST(SharedPlay, TwoCallersAttackingOnePlayerWinHisGoldAndSwordOnce) {
  SleepingVictim g;
  auto a = g.InWorld("TESTER");
  auto b = g.InWorld("OTHER");
  ASSERT_TRUE(AttackVictim(*a));
  const bool bothFight = AttackVictim(*b);
  EXPECT_NE(b->transcript().find("That player is busy right now!\r\n"), std::string::npos)
      << Printable(b->transcript());
  FightToTheEnd(*a);
  if (bothFight) FightToTheEnd(*b);
  EXPECT_EQ(Count(a->transcript() + b->transcript(), "You Find 500 Gold Pieces!"), 1)
      << Printable(a->transcript() + b->transcript());
  Leave(*a);
  Leave(*b);
  g.ExpectSpoilsOnce();
}

TEST(SharedPlay, APlayerBeingFoughtCannotStartPlayingMidFightAndIsNotShownPlaying) {
  SleepingVictim g;
  {
    // He has played before: his presence record is written.
    auto before = g.InWorld("VICTIM");
    Leave(*before);
  }
  auto a = g.InWorld("TESTER");
  ASSERT_TRUE(AttackVictim(*a));
  Node other(g.Caller("OTHER"));
  other.Send(kPad + "W");
  ASSERT_TRUE(other.WaitFor("(-*-)")) << Printable(other.transcript());
  EXPECT_NE(other.transcript().find("\r\nTESTER - Fighter - Lv: 1 - in town\r\n"), std::string::npos)
      << Printable(other.transcript());
  EXPECT_EQ(other.transcript().find("VICTIM -"), std::string::npos) << Printable(other.transcript());
  other.Send(kPad + "Q" + kPad);
  EXPECT_EQ(other.Finish(20).exitCode, 0);
  Node victim(g.Caller("VICTIM"));
  victim.Send(kPad + "E" + kPad);
  // Had he come in, he would leave his sword in the square mid-fight.
  if (victim.WaitFor(kPrompt, 10)) {
    victim.Send("LRUBY SWORD\r");
    victim.WaitFor(kPrompt);
    Leave(victim);
  } else {
    EXPECT_NE(victim.transcript().find("Your character is already playing on another node."), std::string::npos)
        << Printable(victim.transcript());
    victim.Finish(20);
  }
  FightToTheEnd(*a);
  Leave(*a);
  g.ExpectSpoilsOnce();
}

TEST(SharedPlay, DailyMaintenanceDuringAFightKeepsTheNewTurnsOfThePlayerFought) {
  SleepingVictim g;
  auto a = g.InWorld("TESTER");
  ASSERT_TRUE(AttackVictim(*a));
  RunResult m = DailyMaint(g.dir());
  ASSERT_EQ(m.exitCode, 0) << m.transcript << m.errors;
  ASSERT_EQ(ReadUsers(g.dir())[2].turnsLeft, 150);
  FightToTheEnd(*a);
  Leave(*a);
  const CharacterRecord victim = ReadUsers(g.dir())[2];
  EXPECT_EQ(victim.turnsLeft, 150);
  EXPECT_EQ(victim.gold, 0);
}
