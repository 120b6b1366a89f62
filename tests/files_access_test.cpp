// File access: case-blind names, text files, the safe whole-file write and
// the run-time file-error stop.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "door/base/file_error.h"
#include "door/session/file_names.h"
#include "door/session/files.h"
#include "harness/capture.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> Entries(const std::string& where = ".") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(where)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  harness::InScratchDir scratch_;
  const fs::path dir_ = scratch_.path();
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST_F(FilesTest, NamesMatchIgnoringCaseDirectoriesToo) {
  Write("users.dat", "u");
  fs::create_directories("Data/Sub");
  Write("Data/Sub/Rooms.Dat", "r");
  Write("A.DAT", "upper");
  Write("a.dat", "lower");

  struct Case {
    std::string asked;
    std::string found;
  } cases[] = {
      {"USERS.DAT", "users.dat"},
      {"users.dat", "users.dat"},
      {"./Users.Dat", "./users.dat"},
      {"DATA/sub/ROOMS.DAT", "Data/Sub/Rooms.Dat"},
      {"data/SUB", "Data/Sub"},
      {"NEW.DAT", "NEW.DAT"},                         // a new file keeps the program's spelling
      {"DATA/New.Dat", "Data/New.Dat"},
      {"DATA/NEWDIR/X.DAT", "Data/NEWDIR/X.DAT"},
      {"A.DAT", "A.DAT"},                             // an exact match wins
      {"a.dat", "a.dat"},
      {"a.DAT", "A.DAT"},                             // otherwise the smallest name
      {(dir_ / "USERS.DAT").string(), (dir_ / "users.dat").string()},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchFileName(c.asked), c.found) << c.asked;

  EXPECT_EQ(FileSizeOf("USERS.DAT"), 1);
  EXPECT_EQ(FileSizeOf("NONE.DAT"), -1);
  EXPECT_EQ(ReadFileBytes("data/sub/rooms.dat"), Bytes("r"));

  // Replacing through another spelling replaces the existing file.
  ReplaceFile("USERS.DAT", Bytes("new"));
  EXPECT_EQ(Read("users.dat"), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DAT", "Data", "a.dat", "users.dat"}));
}

TEST_F(FilesTest, RememberedNamesFollowTheFilesOfTheRun) {
  Write("rooms.dat", "one");
  EXPECT_EQ(MatchFileName("ROOMS.DAT"), "rooms.dat");
  EXPECT_EQ(MatchFileName("LATE.DAT"), "LATE.DAT");

  // The file takes another spelling: the remembered name is found afresh.
  fs::rename("rooms.dat", "Rooms.Dat");
  EXPECT_EQ(ReadFileBytes("ROOMS.DAT"), Bytes("one"));
  EXPECT_EQ(FileSizeOf("ROOMS.DAT"), 3);
  EXPECT_EQ(MatchFileName("ROOMS.DAT"), "Rooms.Dat");

  // A name that was not there is looked for again once the directory has
  // changed.
  Write("late.dat", "late");
  EXPECT_EQ(MatchFileName("LATE.DAT"), "late.dat");
  EXPECT_EQ(ReadFileBytes("Late.Dat"), Bytes("late"));

  // A file made by the program keeps its spelling for every later lookup.
  ReplaceFile("NEW.DAT", Bytes("new"));
  EXPECT_EQ(MatchFileName("new.dat"), "NEW.DAT");
  ReplaceFile("new.dat", Bytes("newer"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW.DAT", "Rooms.Dat", "late.dat"}));
  EXPECT_EQ(Read("NEW.DAT"), "newer");
}

TEST_F(FilesTest, KeptFileSeesRecordsWrittenAndNewFiles) {
  Write("rec.dat", "aaaabbbb");
  std::vector<uint8_t> out(4);
  EXPECT_EQ(KeptFileSize("REC.DAT"), 8);
  ReadKeptRecords("REC.DAT", 4, 1, 1, out);
  EXPECT_EQ(out, Bytes("bbbb"));

  // In place, and one record added at the end, which the size counts.
  WriteRecordInPlace("REC.DAT", 4, 1, Bytes("XXXX"));
  WriteRecordInPlace("REC.DAT", 4, 2, Bytes("cccc"));
  EXPECT_EQ(KeptFileSize("REC.DAT"), 12);
  ReadKeptRecords("REC.DAT", 4, 1, 1, out);
  EXPECT_EQ(out, Bytes("XXXX"));
  ReadKeptRecords("REC.DAT", 4, 2, 1, out);
  EXPECT_EQ(out, Bytes("cccc"));

  // A whole new file is read afresh.
  ReplaceFile("Rec.Dat", Bytes("zzzz"));
  EXPECT_EQ(KeptFileSize("REC.DAT"), 4);
  ReadKeptRecords("REC.DAT", 4, 0, 1, out);
  EXPECT_EQ(out, Bytes("zzzz"));
  EXPECT_LOCAL_EXIT(ReadKeptRecords("REC.DAT", 4, 1, 1, out), kReadPastEnd,
                   "Runtime error 100 .*REC\\.DAT.*record 2");

  EXPECT_EQ(KeptFileSize("NONE.DAT"), -1);
  EXPECT_LOCAL_EXIT(ReadKeptRecords("NONE.DAT", 4, 0, 1, out), kFileNotFound, "NONE\\.DAT");
  EXPECT_EQ(Entries(), std::vector<std::string>{"rec.dat"});
}

TEST_F(FilesTest, KeptRecordsAreTheFilesBytesAcrossBlocksAndAfterAReplacement) {
  // Records of 129 bytes over 160 KB: records straddle the 4 KB blocks the
  // reads are kept in, and blocks 32 apart share a place in the cache.
  constexpr size_t kSize = 129;
  constexpr size_t kCount = 1270;
  auto fileOf = [&](uint8_t salt) {
    std::string bytes(kSize * kCount, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096 + salt) & 0xFF);
    return bytes;
  };
  std::string file = fileOf(0);
  Write("ROOMS.DAT", file);
  const size_t order[] = {0, 31, 32, 1, 1000, 33, 0, 64, 1269, 96, 31, 1269, 1268, 2};
  std::vector<uint8_t> out(kSize);
  for (size_t r : order) {
    ReadKeptRecords("ROOMS.DAT", kSize, r, 1, out);
    ASSERT_EQ(std::string(out.begin(), out.end()), file.substr(r * kSize, kSize)) << "record " << r;
  }
  // Two records at once, across a block's end.
  std::vector<uint8_t> two(2 * kSize);
  ReadKeptRecords("ROOMS.DAT", kSize, 31, 2, two);
  EXPECT_EQ(std::string(two.begin(), two.end()), file.substr(31 * kSize, 2 * kSize));

  // A new file put in place is read afresh, not from the blocks of the old.
  file = fileOf(1);
  ReplaceFile("ROOMS.DAT", std::vector<uint8_t>(file.begin(), file.end()));
  for (size_t r : order) {
    ReadKeptRecords("ROOMS.DAT", kSize, r, 1, out);
    ASSERT_EQ(std::string(out.begin(), out.end()), file.substr(r * kSize, kSize)) << "new, record " << r;
  }
  EXPECT_LOCAL_EXIT(ReadKeptRecords("ROOMS.DAT", kSize, kCount, 1, out), kReadPastEnd,
                   "Runtime error 100 .*ROOMS\\.DAT.*record 1271");
}

TEST_F(FilesTest, TextLinesEndInCrLfOrLfAndStopAtCtrlZ) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"ONE\nTWO", {"ONE", "TWO"}},
      {"ONE\r\nTWO\x1A" "THREE\r\n", {"ONE", "TWO"}},
      {"ONE\r\n\x1A\r\n", {"ONE"}},
      {"", {}},
      {"\r\n\n", {"", ""}},
      {"CR\rINSIDE\r\n", {"CR\rINSIDE"}},
      {"\xDA\xC4\xBF\r\n", {"\xDA\xC4\xBF"}},
  };
  for (const Case& c : cases) {
    Write("TEXT.TXT", c.bytes);
    EXPECT_EQ(ReadTextLines("text.txt"), c.lines) << ::testing::PrintToString(c.bytes);
  }

  ReplaceTextFile("OUT.TXT", {"FIRST", "", "LAST"});
  EXPECT_EQ(Read("OUT.TXT"), "FIRST\r\n\r\nLAST\r\n");
}

TEST_F(FilesTest, RecordsAreReadAndWrittenInPlace) {
  Write("REC.DAT", "aaaabbbbcccc");
  std::vector<uint8_t> out(8);
  ReadRecords("rec.dat", 4, 1, 2, out);
  EXPECT_EQ(out, Bytes("bbbbcccc"));

  WriteRecordInPlace("REC.DAT", 4, 1, Bytes("XXXX"));
  WriteRecordInPlace("REC.DAT", 4, 3, Bytes("DDDD"));  // right after the end grows by one
  EXPECT_EQ(Read("REC.DAT"), "aaaaXXXXccccDDDD");
}

TEST_F(FilesTest, ReplaceFileKeepsPermissionsAndLeavesNoTemporaryFile) {
  Write("KEEP.DAT", "old");
  chmod("KEEP.DAT", 0640);
  ReplaceFile("KEEP.DAT", Bytes("new contents"));
  EXPECT_EQ(Read("KEEP.DAT"), "new contents");
  struct stat st {};
  ASSERT_EQ(stat("KEEP.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ReplaceFile("FRESH.DAT", {});
  EXPECT_EQ(FileSizeOf("FRESH.DAT"), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"FRESH.DAT", "KEEP.DAT"}));

  // Through a link the linked file is replaced and the link stays.
  fs::create_directory("store");
  Write("store/real.dat", "old");
  fs::create_symlink("store/real.dat", "LINK.DAT");
  ReplaceFile("link.dat", Bytes("through the link"));
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
  EXPECT_EQ(Read("store/real.dat"), "through the link");
  EXPECT_EQ(Entries("store"), std::vector<std::string>{"real.dat"});
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFile) {
  Write("BIG.DAT", "the old file");
  std::vector<uint8_t> large(64 * 1024, 'x');
  // A file-size limit makes the write fail as a full disk would, also for root.
  auto writeOverLimit = [&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    ReplaceFile("big.dat", large);
  };
  EXPECT_LOCAL_EXIT(writeOverLimit(), kWriteFailure, "Runtime error 101 .*big\\.dat");
  EXPECT_EQ(Read("BIG.DAT"), "the old file");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BIG.DAT"});

  // A directory where the file should be: the rename fails, the directory
  // and what it holds stay, and the new file is removed again.
  fs::create_directory("TABLE.DAT");
  Write("TABLE.DAT/inside", "kept");
  EXPECT_LOCAL_EXIT(ReplaceFile("TABLE.DAT", Bytes("new")), kAccessDenied, "TABLE\\.DAT");
  EXPECT_EQ(Read("TABLE.DAT/inside"), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"BIG.DAT", "TABLE.DAT"}));
}

TEST_F(FilesTest, ReadOnlyFileIsNotReplaced) {
  Write("LOCKED.DAT", "old");
  chmod("LOCKED.DAT", 0444);
  chmod(".", 0777);  // the directory itself would allow the rename
  auto replaceAsUser = [&] {
    // Root may write anything; the check is made as an ordinary account.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(99);
    ReplaceFile("LOCKED.DAT", Bytes("new"));
  };
  EXPECT_LOCAL_EXIT(replaceAsUser(), kAccessDenied, "LOCKED\\.DAT");
  EXPECT_EQ(Read("LOCKED.DAT"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"LOCKED.DAT"});
}

TEST_F(FilesTest, FailuresStopWithTheClassicErrorNumbers) {
  Write("SHORT.DAT", "12345");
  fs::create_directory("ADIR");
  std::vector<uint8_t> out(10);

  EXPECT_LOCAL_EXIT(ReadFileBytes("MISSING.DAT"), kFileNotFound, "Runtime error 2 .*MISSING\\.DAT");
  EXPECT_LOCAL_EXIT(ReadFileBytes("NODIR/X.DAT"), kPathNotFound, "NODIR/X\\.DAT");
  EXPECT_LOCAL_EXIT(ReadFileBytes("ADIR"), kAccessDenied, "ADIR");
  EXPECT_LOCAL_EXIT(ReadRecords("short.dat", 5, 1, 1, out), kReadPastEnd,
                   "Runtime error 100 .*short\\.dat.*record 2");
  EXPECT_LOCAL_EXIT(ReadRecords("SHORT.DAT", 10, 0, 1, out), kReadPastEnd, "SHORT\\.DAT");
  EXPECT_LOCAL_EXIT(WriteRecordInPlace("MISSING.DAT", 5, 0, Bytes("abcde")), kFileNotFound, "MISSING");
  EXPECT_LOCAL_EXIT(WriteRecordInPlace("SHORT.DAT", 5, 2, Bytes("abcde")), kReadPastEnd, "SHORT");
  EXPECT_LOCAL_EXIT(ReplaceFile("NODIR/X.DAT", Bytes("x")), kPathNotFound, "NODIR");
  EXPECT_LOCAL_EXIT(FileErrorStop("CHAIN.TXT", kBadNumber, "line 5"), kBadNumber, "CHAIN\\.TXT.*line 5");

  // Nothing of the failed calls is left behind.
  EXPECT_EQ(Read("SHORT.DAT"), "12345");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ADIR", "SHORT.DAT"}));
}

}  // namespace
