// Saving moments: several files replaced all or nothing, through kills and
// disk failures at every step, and the start of a program finishing what a
// cut-short save left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "door/base/file_error.h"
#include "door/session/files.h"
#include "door/session/saving_moment.h"
#include "harness/capture.h"

namespace fs = std::filesystem;

namespace {

using FileSet = std::map<std::string, std::string>;

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

FileSet Files() {
  FileSet files;
  for (const auto& e : fs::directory_iterator(".")) files[e.path().filename().string()] = Read(e.path().string());
  return files;
}

void WriteSet(const FileSet& set) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  for (const auto& [name, bytes] : set) Write(name, bytes);
}

const FileSet kOld = {{"A.DAT", "old a"}, {"B.DAT", "1122334455"}, {"C.TXT", "OLD\r\n"}};
const FileSet kNew = {{"A.DAT", "the new a"}, {"B.DAT", "11XX334455"}, {"C.TXT", "NEW\r\nLINES\r\n"}};

// One moment of three files, each written a different way.
void SaveThree() {
  BeginSavingMoment();
  ReplaceFile("a.dat", Bytes("the new a"));
  WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
  ReplaceTextFile("c.txt", {"NEW", "LINES"});
  CommitSavingMoment();
}

// The hook of a forked child: counts the steps and fails the chosen one.
int gStep = 0;
int gFailAt = 0;
int gFailWith = 0;  // an errno, or 0 to be killed
int FaultAtChosenStep(const char*, const std::string&) {
  if (++gStep != gFailAt) return 0;
  if (gFailWith == 0) raise(SIGKILL);
  return gFailWith;
}

struct ChildEnd {
  int exitCode = -1;  // -1 when killed
  std::string screen;
};

// Runs SaveThree in a child failing step `failAt` (0: none; the exit code is
// then the number of steps).
ChildEnd RunSaveThree(int failAt, int failWith) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    gStep = 0;
    gFailAt = failAt;
    gFailWith = failWith;
    SetFileFaultHookForTests(FaultAtChosenStep);
    SaveThree();
    fflush(stdout);
    _exit(failAt == 0 ? gStep : 0);
  }
  close(out[1]);
  ChildEnd end;
  char buffer[512];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) end.screen.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  return end;
}

class SavingMomentTest : public ::testing::Test {
 protected:
  harness::InScratchDir scratch_;
};

TEST_F(SavingMomentTest, NothingReachesTheDiskBeforeTheCommitAndReadsSeeTheStagedBytes) {
  WriteSet(kOld);
  BeginSavingMoment();
  ReplaceFile("a.dat", Bytes("the new a"));
  WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
  WriteRecordInPlace("b.dat", 2, 5, Bytes("66"));  // right after the end grows the staged file
  EXPECT_EQ(Files(), kOld);
  EXPECT_EQ(ReadFileBytes("A.DAT"), Bytes("the new a"));
  EXPECT_EQ(FileSizeOf("A.DAT"), 9);
  std::vector<uint8_t> record(4);
  ReadRecords("B.DAT", 2, 1, 2, record);
  EXPECT_EQ(record, Bytes("XX33"));
  CommitSavingMoment();
  EXPECT_EQ(Files(), (FileSet{{"A.DAT", "the new a"}, {"B.DAT", "11XX33445566"}, {"C.TXT", "OLD\r\n"}}));

  // An abandoned moment writes nothing; moments nest.
  BeginSavingMoment();
  ReplaceFile("A.DAT", Bytes("never"));
  AbandonSavingMoment();
  EXPECT_FALSE(SavingMomentOpen());
  EXPECT_EQ(Read("A.DAT"), "the new a");
  WriteSet(kOld);
  BeginSavingMoment();
  BeginSavingMoment();
  ReplaceFile("A.DAT", Bytes("inner"));
  CommitSavingMoment();
  EXPECT_EQ(Read("A.DAT"), "old a");
  CommitSavingMoment();
  EXPECT_EQ(Read("A.DAT"), "inner");
}

TEST_F(SavingMomentTest, AKillOrADiskFailureAtAnyStepLeavesTheOldOrTheNewSet) {
  WriteSet(kOld);
  int steps = RunSaveThree(0, 0).exitCode;
  ASSERT_EQ(Files(), kNew);
  ASSERT_GE(steps, 8);  // three files written and flushed, the commit, three renames

  struct Kind {
    const char* name;
    int err;
  } kinds[] = {{"kill", 0}, {"full disk", ENOSPC}, {"I/O error", EIO}};
  const std::regex kNamesAFile(
      "Runtime error 101 \\(disk write error\\) on file (a\\.dat|B\\.DAT|c\\.txt|SAVING\\.LST)");
  for (const Kind& kind : kinds) {
    bool sawOld = false, sawNew = false;
    for (int at = 1; at <= steps; ++at) {
      SCOPED_TRACE(std::string(kind.name) + " at step " + std::to_string(at));
      WriteSet(kOld);
      ChildEnd end = RunSaveThree(at, kind.err);
      if (kind.err == 0) {
        EXPECT_EQ(end.exitCode, -1);
      } else if (end.exitCode != 0) {
        EXPECT_EQ(end.exitCode, kWriteFailure);
        EXPECT_TRUE(std::regex_search(end.screen, kNamesAFile)) << end.screen;
      }
      FinishInterruptedSave();
      FileSet after = Files();
      EXPECT_TRUE(after == kOld || after == kNew) << testing::PrintToString(after);
      sawOld = sawOld || after == kOld;
      sawNew = sawNew || after == kNew;
    }
    // Faults before the commit keep the old set, faults after it the new.
    EXPECT_TRUE(sawOld && sawNew) << kind.name;
  }
}

TEST_F(SavingMomentTest, StartFinishesACompleteCommitAndDropsATornOne) {
  struct Case {
    const char* what;
    FileSet left;
    FileSet finished;
  } cases[] = {
      {"one rename done, one to do, a stray of a later moment",
       {{"A.DAT", "new a"}, {"B.DAT", "old b"}, {"B.DAT.7.saving", "new b"}, {"C.DAT.8.saving", "later"},
        {"SAVING.LST", "KESTRELBY SAVE 7\nA.DAT.7.saving\tA.DAT\nB.DAT.7.saving\tB.DAT\nend\n"}},
       {{"A.DAT", "new a"}, {"B.DAT", "new b"}}},
      {"torn commit file",
       {{"A.DAT", "old a"}, {"B.DAT", "old b"}, {"A.DAT.7.saving", "new a"}, {"B.DAT.7.saving", "new b"},
        {"SAVING.LST", "KESTRELBY SAVE 7\nA.DAT.7.saving\tA.DAT\nB.DAT.7.sav"}},
       {{"A.DAT", "old a"}, {"B.DAT", "old b"}}},
      {"commit file without its end line",
       {{"A.DAT", "old a"}, {"A.DAT.7.saving", "new a"}, {"SAVING.LST", "KESTRELBY SAVE 7\nA.DAT.7.saving\tA.DAT\n"}},
       {{"A.DAT", "old a"}}},
      {"new files and a commit file cut short in its first line",
       {{"A.DAT", "old a"}, {"A.DAT.7.saving", "new a"}, {"SAVING.LST", "KESTRELBY SA"}},
       {{"A.DAT", "old a"}}},
  };
  for (const Case& c : cases) {
    WriteSet(c.left);
    FinishInterruptedSave();
    EXPECT_EQ(Files(), c.finished) << c.what;
  }

  // A game directory named by the program (world_build's target).
  fs::create_directory("game");
  Write("game/A.DAT", "old");
  Write("game/A.DAT.9.saving", "new");
  Write("game/SAVING.LST", "KESTRELBY SAVE 9\nA.DAT.9.saving\tA.DAT\nend\n");
  EXPECT_TRUE(FinishInterruptedSave("game"));
  EXPECT_EQ(Read("game/A.DAT"), "new");
  EXPECT_FALSE(fs::exists("game/SAVING.LST"));
  EXPECT_FALSE(fs::exists("game/A.DAT.9.saving"));
}

}  // namespace

namespace {

// Counts what a moment does on disk.
std::map<std::string, int> gSteps;
int CountStep(const char* step, const std::string&) {
  ++gSteps[step];
  return 0;
}

// The steps of the moments `save` makes.
template <typename F>
std::map<std::string, int> StepsOf(F save) {
  gSteps.clear();
  SetFileFaultHookForTests(CountStep);
  save();
  SetFileFaultHookForTests(nullptr);
  return gSteps;
}

ino_t InodeOf(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SavingMomentTest, TablesWhoseBytesDidNotChangeAreNotWritten) {
  WriteSet(kOld);
  const ino_t a = InodeOf("A.DAT");
  const ino_t c = InodeOf("C.TXT");
  const std::map<std::string, int> oneChanged = StepsOf([] {
    BeginSavingMoment();
    ReplaceFile("a.dat", Bytes("old a"));                 // the same bytes
    WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));       // changed
    ReplaceTextFile("c.txt", {"OLD"});                    // the same bytes
    CommitSavingMoment();
  });
  EXPECT_EQ(Files(), (FileSet{{"A.DAT", "old a"}, {"B.DAT", "11XX334455"}, {"C.TXT", "OLD\r\n"}}));
  EXPECT_EQ(InodeOf("A.DAT"), a);
  EXPECT_EQ(InodeOf("C.TXT"), c);
  // One table changed: it is renamed into place alone, with one directory
  // flush; its commit file only names it (no end line, no flush).
  EXPECT_EQ(oneChanged, (std::map<std::string, int>{
                            {"list", 1}, {"write", 1}, {"sync", 1}, {"rename", 1}, {"syncdir", 1}, {"remove", 1}}));

  // Two tables changed: each new file and the commit file flushed, and the
  // directory once, after the renames.
  EXPECT_EQ(StepsOf([] {
              BeginSavingMoment();
              ReplaceFile("A.DAT", Bytes("two a"));
              ReplaceFile("C.TXT", Bytes("two c"));
              CommitSavingMoment();
            }),
            (std::map<std::string, int>{{"list", 1}, {"write", 2}, {"sync", 3}, {"commit", 1},
                                        {"rename", 2}, {"syncdir", 1}, {"remove", 1}}));
  EXPECT_EQ(Files(), (FileSet{{"A.DAT", "two a"}, {"B.DAT", "11XX334455"}, {"C.TXT", "two c"}}));
  ReplaceFile("A.DAT", Bytes("old a"));
  ReplaceFile("C.TXT", Bytes("OLD\r\n"));

  // Nothing changed at all: nothing is written, no commit file either.
  EXPECT_EQ(StepsOf([] {
              BeginSavingMoment();
              ReplaceFile("A.DAT", Bytes("old a"));
              ReplaceFile("B.DAT", Bytes("11XX334455"));
              CommitSavingMoment();
              ReplaceFile("C.TXT", Bytes("OLD\r\n"));  // a moment of its own
            }),
            (std::map<std::string, int>{}));

  // A one-file moment killed at any of its steps leaves the old file or the
  // new one, and the next start leaves nothing else.
  for (int failAt = 1;; ++failAt) {
    WriteSet(kOld);
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
      gStep = 0;
      gFailAt = failAt;
      gFailWith = 0;
      SetFileFaultHookForTests(FaultAtChosenStep);
      ReplaceFile("A.DAT", Bytes("the new a"));
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status);
    FinishInterruptedSave();
    FileSet files = Files();
    EXPECT_TRUE(files["A.DAT"] == "old a" || files["A.DAT"] == "the new a") << failAt;
    files.erase("A.DAT");
    EXPECT_EQ(files, (FileSet{{"B.DAT", "1122334455"}, {"C.TXT", "OLD\r\n"}})) << failAt;
    if (!killed) {
      EXPECT_EQ(Read("A.DAT"), "the new a");
      EXPECT_GT(failAt, 2);
      break;
    }
  }

  // Staged, then staged back to what the disk holds: the last bytes win.
  BeginSavingMoment();
  ReplaceFile("A.DAT", Bytes("changed"));
  ReplaceFile("A.DAT", Bytes("old a"));
  CommitSavingMoment();
  EXPECT_EQ(Read("A.DAT"), "old a");
}

}  // namespace
