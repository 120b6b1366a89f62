// Saving moments: several files replaced all or nothing, through kills and
// disk failures at every step, and the start of a program finishing what a
// cut-short save left.
#include <gtest/gtest.h>
#include <fcntl.h>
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

// A shared-play step that changes a few records of files whose sizes stay:
// written in place through the journal, never through new files.
void StepOfTwoRecords() {
  BeginStepMoment();
  WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
  WriteRecordInPlace("D.DAT", 4, 2, Bytes("WXYZ"));
  CommitSavingMoment();
}

const FileSet kOldRecords = {{"B.DAT", "1122334455"}, {"D.DAT", "aaaabbbbccccdddd"}};
const FileSet kNewRecords = {{"B.DAT", "11XX334455"}, {"D.DAT", "aaaabbbbWXYZdddd"}};

// The data files, without the journal.
FileSet DataFiles() {
  FileSet files = Files();
  files.erase(kStepJournalFile);
  return files;
}

// Runs `save` in a child failing step `failAt` (0: none; the exit code is
// then the number of steps).
template <typename F>
int RunInChild(F save, int failAt, int failWith) {
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    gStep = 0;
    gFailAt = failAt;
    gFailWith = failWith;
    SetFileFaultHookForTests(FaultAtChosenStep);
    save();
    _exit(failAt == 0 ? gStep : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SavingMomentTest, AStepOfSmallChangesIsWrittenInPlaceAllOrNothing) {
  WriteSet(kOldRecords);
  const ino_t b = InodeOf("B.DAT");
  const ino_t d = InodeOf("D.DAT");
  const std::map<std::string, int> steps = StepsOf(StepOfTwoRecords);
  EXPECT_EQ(DataFiles(), kNewRecords);
  EXPECT_EQ(InodeOf("B.DAT"), b);
  EXPECT_EQ(InodeOf("D.DAT"), d);
  // The journal is made once, at its full size; then one record, two
  // writes in place, the mark cleared.
  EXPECT_EQ(steps, (std::map<std::string, int>{{"create", 1}, {"journal", 1}, {"inplace", 2}, {"clear", 1}}));
  EXPECT_GE(fs::file_size(kStepJournalFile), 4096u);
  WriteSet(kOldRecords);
  EXPECT_EQ(StepsOf(StepOfTwoRecords), (std::map<std::string, int>{{"journal", 1}, {"inplace", 2}, {"clear", 1}}));

  // A kill or a failure at each call: the next start leaves the old records
  // or the new, with the journal's mark clear (nothing written again later).
  WriteSet(kOldRecords);
  const int calls = RunInChild(StepOfTwoRecords, 0, 0);
  ASSERT_EQ(calls, 4);
  for (int err : {0, ENOSPC, EIO}) {
    bool sawOld = false, sawNew = false;
    for (int at = 1; at <= calls; ++at) {
      SCOPED_TRACE("errno " + std::to_string(err) + " at call " + std::to_string(at));
      WriteSet(kOldRecords);
      const int end = RunInChild(StepOfTwoRecords, at, err);
      EXPECT_EQ(end, err == 0 ? -1 : kWriteFailure);
      FinishInterruptedSave();
      const FileSet after = DataFiles();
      EXPECT_TRUE(after == kOldRecords || after == kNewRecords) << testing::PrintToString(after);
      sawOld = sawOld || after == kOldRecords;
      sawNew = sawNew || after == kNewRecords;
      // A record left pending and written again would undo a later step.
      Write("B.DAT", "later step");
      FinishInterruptedSave();
      EXPECT_EQ(Read("B.DAT"), "later step");
    }
    EXPECT_TRUE(sawOld && sawNew);
  }
}

TEST_F(SavingMomentTest, AStartWritesAgainAWholePendingJournalRecordAndDropsATornOne) {
  // A record left pending by a node killed before its writes in place.
  WriteSet(kOldRecords);
  const std::string journal = []() {
    SetFileFaultHookForTests([](const char* step, const std::string&) {
      if (std::string(step) == "inplace") raise(SIGKILL);
      return 0;
    });
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
      StepOfTwoRecords();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    SetFileFaultHookForTests(nullptr);
    return Read(kStepJournalFile);
  }();
  ASSERT_EQ(DataFiles(), kOldRecords);
  struct Case {
    const char* what;
    size_t cut;  // the byte changed, or npos for none
    const FileSet& finished;
  } cases[] = {
      {"whole", std::string::npos, kNewRecords},
      {"a byte of the body torn", 40, kOldRecords},
      {"its length torn", 9, kOldRecords},
  };
  for (const Case& c : cases) {
    WriteSet(kOldRecords);
    std::string torn = journal;
    if (c.cut != std::string::npos) torn[c.cut] = static_cast<char>(torn[c.cut] ^ 0x5a);
    Write(kStepJournalFile, torn);
    EXPECT_EQ(FinishInterruptedSave(), c.cut == std::string::npos) << c.what;
    EXPECT_EQ(DataFiles(), c.finished) << c.what;
    // Done or dropped, it is not written again.
    WriteSet(kOldRecords);
    Write(kStepJournalFile, Read(kStepJournalFile));
    FinishInterruptedSave();
    EXPECT_EQ(DataFiles(), kOldRecords) << c.what;
  }
}

TEST_F(SavingMomentTest, AStepThatChangesAFileSizeOrMuchOfItReplacesItAsBefore) {
  struct Case {
    const char* what;
    std::string after;
  } cases[] = {
      {"grows", "aaaabbbbccccddddeeee"},
      {"most of a big file", std::string(40000, 'y')},
  };
  for (const Case& c : cases) {
    WriteSet({{"D.DAT", c.what == std::string("grows") ? "aaaabbbbccccdddd" : std::string(40000, 'x')}});
    const ino_t d = InodeOf("D.DAT");
    const std::map<std::string, int> steps = StepsOf([&] {
      BeginStepMoment();
      ReplaceFile("D.DAT", Bytes(c.after));
      CommitSavingMoment();
    });
    EXPECT_EQ(Read("D.DAT"), c.after) << c.what;
    EXPECT_NE(InodeOf("D.DAT"), d) << c.what;
    EXPECT_EQ(steps.count("journal"), 0u) << c.what;
  }
}

// A step stages the records it writes alone, and its own reads, a whole
// write of the same file and a record written twice all see them.
TEST_F(SavingMomentTest, AStepsRecordsAreSeenByItsReadsAndJoinAWholeWriteOfTheirFile) {
  struct Case {
    const char* what;
    void (*step)();
    std::string after;
    bool inPlace;  // through the journal, the file's inode kept
  } cases[] = {
      {"a record, read back in the step",
       [] {
         WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
         std::vector<uint8_t> back(4);
         ReadRecords("B.DAT", 4, 0, 1, back);
         EXPECT_EQ(std::string(back.begin(), back.end()), "11XX");
         EXPECT_EQ(ReadFileBytes("B.DAT"), Bytes("11XX334455"));
       },
       "11XX334455", true},
      {"a record, then the file whole", [] {
         WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
         ReplaceFile("B.DAT", Bytes("abcdefghij"));
       },
       "abcdefghij", true},
      {"the file whole, then a record", [] {
         ReplaceFile("B.DAT", Bytes("abcdefghij"));
         WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
       },
       "abXXefghij", true},
      {"records that overlap", [] {
         WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
         WriteRecordInPlace("B.DAT", 4, 0, Bytes("QQQQ"));
       },
       "QQQQ334455", true},
      {"a record written and put back", [] {
         WriteRecordInPlace("B.DAT", 2, 1, Bytes("XX"));
         WriteRecordInPlace("B.DAT", 2, 1, Bytes("22"));
       },
       "1122334455", false},
      {"a record that grows the file", [] { WriteRecordInPlace("B.DAT", 2, 5, Bytes("ZZ")); }, "1122334455ZZ",
       false},
  };
  for (const Case& c : cases) {
    WriteSet({{"B.DAT", "1122334455"}});
    const ino_t b = InodeOf("B.DAT");
    const std::map<std::string, int> steps = StepsOf([&] {
      BeginStepMoment();
      c.step();
      CommitSavingMoment();
    });
    EXPECT_EQ(Read("B.DAT"), c.after) << c.what;
    EXPECT_EQ(steps.count("journal") == 1, c.inPlace) << c.what;
    if (c.inPlace) {
      EXPECT_EQ(InodeOf("B.DAT"), b) << c.what;
    }
  }
}

// A file cut short by another program under a step's mapping of it: the
// step stops as a failed write, never by the fault of the vanished pages.
TEST_F(SavingMomentTest, AFileCutShortUnderAStepIsAWriteFailureNotACrash) {
  WriteSet(kOldRecords);
  const int end = RunInChild(
      [] {
        BeginStepMoment();
        WriteRecordInPlace("D.DAT", 4, 3, Bytes("WXYZ"));
        ASSERT_EQ(truncate("D.DAT", 0), 0);
        CommitSavingMoment();
      },
      -1, 0);
  EXPECT_EQ(end, kWriteFailure);
}

// Steps go unflushed; the next flushed moment (the end of a visit) flushes
// what they wrote, once.
TEST_F(SavingMomentTest, AFlushedMomentFlushesWhatTheStepsBeforeItWrote) {
  WriteSet(kOldRecords);
  StepOfTwoRecords();
  auto emptyFlushedMoment = [] {
    BeginSavingMoment();
    CommitSavingMoment();
  };
  EXPECT_EQ(StepsOf(emptyFlushedMoment), (std::map<std::string, int>{{"sync", 2}, {"syncdir", 1}}));
  EXPECT_EQ(StepsOf(emptyFlushedMoment), (std::map<std::string, int>{}));
  EXPECT_EQ(DataFiles(), kNewRecords);
}

}  // namespace


// A kept image of a file is trusted only while the file on disk is still
// the one it was taken of: another writer's in-place change is never
// hidden by it.
TEST_F(SavingMomentTest, AFileChangedOnDiskSinceItsImageIsComparedWithTheDisk) {
  KeepDiskImages(true);
  const std::string old = "0123456789abcdef";
  Write("T.DAT", old);
  ASSERT_EQ(ReadFileBytes("T.DAT"), std::vector<uint8_t>(old.begin(), old.end()));

  // Another program changes a byte in place, the size kept.
  {
    int fd = open("T.DAT", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "X", 1, 3), 1);
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(futimens(fd, later), 0);
    close(fd);
  }
  EXPECT_EQ(Read("T.DAT"), "012X456789abcdef");
  const std::vector<uint8_t> seen = ReadFileBytes("T.DAT");
  EXPECT_EQ(std::string(seen.begin(), seen.end()), "012X456789abcdef");

  // A step that puts the old bytes back must write them, though they are
  // those of the image first taken.
  Write("T.DAT", old);
  (void)ReadFileBytes("T.DAT");
  {
    int fd = open("T.DAT", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "Y", 1, 5), 1);
    const timespec later[2] = {{0, UTIME_OMIT}, {2100000000, 0}};
    ASSERT_EQ(futimens(fd, later), 0);
    close(fd);
  }
  BeginStepMoment();
  ReplaceFile("T.DAT", std::vector<uint8_t>(old.begin(), old.end()));
  CommitSavingMoment();
  EXPECT_EQ(Read("T.DAT"), old);

  // With the image dropped, as shared play does when another program's
  // counts moved, even a change that kept the time is seen.
  {
    struct stat before {};
    ASSERT_EQ(stat("T.DAT", &before), 0);
    (void)ReadFileBytes("T.DAT");
    int fd = open("T.DAT", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "Z", 1, 7), 1);
    const timespec same[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(futimens(fd, same), 0);
    close(fd);
  }
  ForgetDiskImages();
  const std::vector<uint8_t> after = ReadFileBytes("T.DAT");
  EXPECT_EQ(std::string(after.begin(), after.end()), "0123456Z89abcdef");
  KeepDiskImages(false);
}
