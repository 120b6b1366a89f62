// A world's files on disk: the game directory read and written, the text
// files found, and new files put in place all at once.
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "door/base/text.h"
#include "door/session/files.h"
#include "door/session/saving_moment.h"
#include "tools/world_kinds.h"

namespace fs = std::filesystem;
using world_text::KindInfo;
using world_text::kKinds;

std::string LowerFileName(std::string s) { return LowerAscii(s); }

bool ReadWholeFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  // Replaces whatever `out` held. An empty file gives an empty string and still counts as read.
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ReadFileInto(const fs::path& p, std::string& bytes, std::vector<std::string>& errors) {
  if (ReadWholeFile(p, bytes)) return true;
  errors.push_back(p.string() + ": cannot be read");
  return false;
}


namespace {

// The entry of `dir` whose name matches `name` ignoring case.
std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  // The exact spelling wins when it exists. Otherwise the first match in directory order is taken,
  // so with several other spellings on disk the choice depends on that order.
  if (fs::exists(dir / name, ec)) return dir / name;
  std::string want = LowerFileName(name);
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (LowerFileName(e.path().filename().string()) == want) return e.path();
  return std::nullopt;
}

bool WriteWhole(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a disk that fills up at the last moment shows in the test
  // below. Testing before the close would miss it.
  out.close();
  return !out.fail();
}

}  // namespace

const std::vector<std::string>& ScreenFileNames() {
  static const std::vector<std::string> names = {"openv20.ans",  "openv20.txt",  "PICTURE.ANS", "mmenuv20.ans",
                                                 "mmenuv20.txt", "userinfo.v20", "upgrade.ans", "races.ans",
                                                 "KESTRL.ANS",   "MYSTIC.ANS",   "login.gen"};
  return names;
}

bool ReadWorldTextDir(const fs::path& dir, WorldText& files, std::vector<std::string>& errors) {
  std::error_code ec;
  // Only the directory itself is searched, not those below it, and the extension must be .toml in
  // lower case.
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(dir.string() + ": not a directory");
    return false;
  }
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".toml") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  // Without this test an empty directory would pass as a sound world made up of defaults only.
  if (paths.empty()) {
    errors.push_back(dir.string() + ": no .toml files to build a world from");
    return false;
  }
  for (const auto& p : paths) {
    std::string text;
    if (!ReadWholeFile(p, text)) {
      errors.push_back(p.string() + ": cannot be read");
      return false;
    }
    // Keyed by the path as given, directory included, not by the bare file name that WorldToText
    // uses.
    files[p.string()] = std::move(text);
  }
  return true;
}

namespace {

// One data file of the game directory, matched ignoring case; a missing one
// is noted and leaves the default records.
bool LoadDataFile(const fs::path& dir, const char* name, std::string& bytes, std::vector<std::string>& errors,
                  std::vector<std::string>& notes) {
  auto p = FindIgnoringCase(dir, name);
  if (!p) {
    notes.push_back((dir / name).string() + ": missing, the default one is written out");
    return false;
  }
  if (!ReadWholeFile(*p, bytes)) {
    errors.push_back(p->string() + ": cannot be read");
    return false;
  }
  return true;
}

// The records of one kind's file, when its size makes sense.
void DecodeKind(const fs::path& dir, const KindInfo& k, const std::string& bytes, GameWorld& w,
                std::vector<std::string>& errors, std::vector<std::string>& notes) {
  std::string path = (dir / k.dataFile).string();
  // A remainder means a cut or foreign file. With 100-byte records, 250 bytes would be two records
  // and 50 bytes over, so the file is refused rather than decoded in part.
  if (bytes.size() % k.recordSize != 0) {
    errors.push_back(path + ": " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
                     std::to_string(k.recordSize) + "-byte records");
    return;
  }
  // Exactly 32767 records still pass. The test stands before decoding, so an oversized file never
  // fills the table.
  if (bytes.size() / k.recordSize > 32767) {
    errors.push_back(path + ": more than 32767 records");
    return;
  }
  // Another count than expected is only noted. The records are taken as they are, and an empty
  // file gives an empty table.
  if (bytes.size() / k.recordSize != static_cast<size_t>(k.count))
    notes.push_back(path + ": " + std::to_string(bytes.size() / k.recordSize) + " records where the game expects " +
                    std::to_string(k.count));
  // The lambda is generic because each kind has its own record type and layout. The whole table is
  // replaced, so its size follows the file and not k.count.
  world_text::WithRecords(w, k.kind, [&](auto& records, const auto& layout) {
    records = DecodeRecords(layout, bytes);
  });
}

}  // namespace

bool ReadGameDir(const fs::path& dir, GameWorld& w, std::vector<std::string>& errors,
                 std::vector<std::string>& notes) {
  // Starting from the defaults is what makes a missing file harmless: its table is simply never
  // overwritten.
  w = EmptyWorld();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(dir.string() + ": not a directory");
    return false;
  }
  // A fault in one file does not end the loop, so a single run lists the faults of all of them.
  for (const KindInfo& k : kKinds) {
    std::string bytes;
    if (LoadDataFile(dir, k.dataFile, bytes, errors, notes)) DecodeKind(dir, k, bytes, w, errors, notes);
  }
  std::string news;
  if (LoadDataFile(dir, kNewsFile, news, errors, notes)) w.news = news;
  // Looks at the whole list, so a caller must pass `errors` in empty to learn about this read
  // alone.
  return errors.empty();
}

std::map<std::string, std::string> GameFiles(const GameWorld& w) {
  std::map<std::string, std::string> f;
  for (const KindInfo& k : kKinds)
    world_text::WithRecords(w, k.kind, [&](const auto& records, const auto& layout) {
      // The table decides the file's length: each record it holds is encoded, whether or not the
      // count is the expected one.
      f[k.dataFile] = EncodeRecords(layout, records);
    });
  f[kNewsFile] = w.news;
  return f;
}

namespace {

// Into a lived-in game directory: one saving moment, so a kill or a full
// disk leaves the old world or the new one, never a mix.
void InstallIntoGameDir(const fs::path& target, const std::map<std::string, std::string>& files,
                        const std::set<std::string>& privateFiles) {
  std::error_code ec;
  // The directories must exist before the private files are created and the replacements written
  // into them.
  for (const auto& [rel, bytes] : files) fs::create_directories((target / rel).parent_path(), ec);
  // A private file that is not there yet is made empty and private first:
  // its replacement keeps that mode.
  for (const std::string& rel : privateFiles) {
    // O_EXCL makes the call fail when the file is already there, so an existing file keeps its
    // content and mode. That failure is expected and needs no message.
    int fd = open((target / rel).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
  // All replacements stand between the begin and the commit; one moved outside would no longer
  // stand or fall with the rest.
  BeginSavingMoment(target.string());
  for (const auto& [rel, bytes] : files)
    ReplaceFile((target / rel).string(),
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  CommitSavingMoment();
  // The tool's spelling of each name wins over another one on disk.
  for (const auto& [rel, bytes] : files) {
    fs::path dest = target / rel;
    std::string want = LowerFileName(dest.filename().string());
    // Matches are collected first and changed afterwards, since renaming or removing entries
    // during the walk could disturb the iterator.
    std::vector<fs::path> others;
    for (const auto& e : fs::directory_iterator(dest.parent_path(), ec))
      if (e.path().filename() != dest.filename() && LowerFileName(e.path().filename().string()) == want)
        others.push_back(e.path());
    for (const fs::path& other : others) {
      // With ROOMS.DAT just written, an old rooms.dat beside it is removed. Should the wanted name
      // be absent, the first other spelling is renamed to it and any further ones are removed.
      if (!fs::exists(dest, ec)) fs::rename(other, dest, ec);
      else fs::remove(other, ec);
    }
  }
}

// A new directory: written whole beside its place, then renamed into it.
bool InstallNewDir(const fs::path& target, const std::map<std::string, std::string>& files, std::string& error,
                   const std::set<std::string>& privateFiles) {
  std::error_code ec;
  // The scratch directory goes into the target's own parent so that the final rename stays within
  // one file system. A bare "world" has no parent path and uses the current directory.
  fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A trailing slash leaves the file name empty: for "games/world/" parent_path() is
  // "games/world", and a second step up gives "games".
  if (target.filename().empty()) parent = target.parent_path().parent_path();
  std::string pattern = (parent / ".world-tool-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a closing zero
  // byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  fs::create_directories(parent, ec);
  if (!mkdtemp(buf.data())) {
    error = pattern + ": cannot make a scratch directory";
    return false;
  }
  fs::path scratch(buf.data());
  // The message is built before the call, so remove_all can reuse `ec` without spoiling the reason
  // given.
  auto fail = [&](const std::string& what) {
    error = what;
    fs::remove_all(scratch, ec);
    return false;
  };
  for (const auto& [rel, bytes] : files) {
    fs::path p = scratch / rel;
    fs::create_directories(p.parent_path(), ec);
    if (!WriteWhole(p, bytes)) return fail((target / rel).string() + ": cannot be written");
    // Still inside the private scratch directory, so never readable by others.
    if (privateFiles.count(rel) != 0) fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, ec);
  }
  // mkdtemp makes the directory private; a game directory is not.
  fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, ec);
  // The target appears in this one step, with its files already complete. This call sets `ec`
  // anew, so the test below sees only the rename's result.
  fs::rename(scratch, target, ec);
  if (ec) return fail(target.string() + ": cannot be put in place: " + ec.message());
  return true;
}

}  // namespace

bool InstallFiles(const fs::path& target, const std::map<std::string, std::string>& files, std::string& error,
                  const std::set<std::string>& privateFiles) {
  std::error_code ec;
  // Asked once and used for both decisions: an existing directory is updated file by file and
  // keeps its unrelated files, while a missing one is built whole and renamed into place.
  bool existed = fs::exists(target, ec);
  if (existed && !fs::is_directory(target, ec)) {
    error = target.string() + ": exists and is not a directory";
    return false;
  }
  if (existed) {
    InstallIntoGameDir(target, files, privateFiles);
    return true;
  }
  return InstallNewDir(target, files, error, privateFiles);
}
