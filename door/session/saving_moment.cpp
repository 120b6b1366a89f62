// Saving moments: staged in memory, committed through a commit file. See
// the header for the steps and why each flush is there.
#include "door/session/saving_moment.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string_view>

#include "door/base/file_error.h"
#include "door/session/file_names.h"

namespace {

void (*gReplacedHook)(const std::string& path) = nullptr;

struct StagedFile {
  std::string name;  // as the program spelled it, for messages
  std::string path;  // the file that is replaced (links followed)
  std::vector<uint8_t> bytes;
};

struct Moment {
  int depth = 0;
  bool flush = true;  // a shared-play step's moment alone goes unflushed
  std::string dir = ".";
  std::vector<StagedFile> files;
};

Moment gMoment;
FileFaultHook gFaultHook = nullptr;
SaveCountHook gCountHook = nullptr;

int Fault(const char* step, const std::string& file) {
  return gFaultHook != nullptr ? gFaultHook(step, file) : 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (name.empty() || name[0] == '/' || dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string CurrentDir() {
  char* here = getcwd(nullptr, 0);
  std::string result = here != nullptr ? here : ".";
  std::free(here);
  return result;
}

std::string AbsoluteOf(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string here = CurrentDir();
  if (path == ".") return here;
  if (path.rfind("./", 0) == 0) return here + path.substr(1);
  return here + "/" + path;
}

// The file a replacement of `name` writes: the existing spelling, and for a
// link the file it points to, so the link stays a link.
std::string ReplacedPath(const std::string& name) {
  std::string path = MatchFileName(name);
  struct stat entry {};
  if (lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  return path;
}

std::string NewMomentId() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  static unsigned counter = 0;
  char id[64];
  snprintf(id, sizeof id, "%llx%05lx%x", static_cast<unsigned long long>(now.tv_sec),
           static_cast<unsigned long>(now.tv_nsec / 10000), static_cast<unsigned>(getpid()) * 16u + (counter++ % 16u));
  return id;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Writes all of `text` to fd; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Writes and flushes a whole new file; 0 or the errno of the failure.
int WriteNewFile(const std::string& path, const std::string& replaces, std::span<const uint8_t> bytes,
                 bool flush) {
  if (int err = Fault("write", replaces)) return err;
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // The new file keeps the permissions (and, when allowed, the owner) of the
  // one it replaces.
  struct stat old {};
  if (stat(replaces.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(fd, old.st_mode & 07777);
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    }
  } else {
    fchmod(fd, NewFileMode());
  }
  int err = WriteAll(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (flush && err == 0) err = Fault("sync", replaces);
  if (flush && err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  return err;
}

int SyncDirectory(const std::string& dir) {
  if (int err = Fault("syncdir", dir)) return err;
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  int err = 0;
  // A file system that cannot flush a directory still has the entries.
  if (fsync(dfd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
  close(dfd);
  return err;
}

int RenameOver(const std::string& from, const std::string& to) {
  if (int err = Fault("rename", to)) return err;
  if (gReplacedHook != nullptr) gReplacedHook(to);
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The complete commit file's pairs (new file, original), relative entries
// resolved against `dir`; false for a missing or torn one.
bool ReadCommitFile(const std::string& file, const std::string& dir,
                    std::vector<std::pair<std::string, std::string>>& pairs) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) return false;  // torn: no line end
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  if (lines.size() < 2 || lines.front().rfind("KESTRELBY SAVE ", 0) != 0 || lines.back() != "end")
    return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    size_t tab = lines[i].find('\t');
    if (tab == std::string::npos) return false;
    pairs.emplace_back(JoinPath(dir, lines[i].substr(0, tab)), JoinPath(dir, lines[i].substr(tab + 1)));
  }
  return true;
}

void RemoveStrays(const std::string& dir) {
  for (const std::string& name : ListDirectoryEnding(dir.empty() ? "." : dir, kSavingSuffix)) {
    std::string path = JoinPath(dir, name);
    unlink(path.c_str());
    NoteDirectoryChange(path);
  }
}

[[noreturn]] void AbandonAndStop(const std::vector<std::string>& written, const std::string& name, int err,
                                 const char* what) {
  // Newest first: the commit file, which names the others, goes last.
  for (auto path = written.rbegin(); path != written.rend(); ++path) unlink(path->c_str());
  gMoment = Moment{};
  FileErrnoStop(name, err, true, what);
}

// The commit file, first as the list of the new files a moment is about to
// write (so a stop at any later step leaves them named, and the next start
// finds them without listing the directory); open for its end line.
int StartCommitFile(const std::string& path, std::string_view list, int& fd) {
  if (int err = Fault("list", path)) return err;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  return WriteAll(fd, list);
}

// The end line, flushed: from here on the moment has happened.
int EndCommitFile(int fd, const std::string& path, bool flush) {
  if (int err = Fault("commit", path)) return err;
  if (int err = WriteAll(fd, "end\n")) return err;
  if (!flush) return 0;
  if (int err = Fault("sync", path)) return err;
  return fsync(fd) == 0 ? 0 : errno;
}

void CommitStaged(Moment& moment) {
  if (moment.files.empty()) return;
  if (gCountHook != nullptr) {
    std::vector<std::string> paths;
    for (const StagedFile& f : moment.files) paths.push_back(f.path);
    gCountHook(paths);
  }
  std::string id = NewMomentId();
  std::string dirAbs = AbsoluteOf(moment.dir);
  auto relative = [&](const std::string& path) {
    std::string abs = AbsoluteOf(path);
    if (abs.rfind(dirAbs + "/", 0) == 0) return abs.substr(dirAbs.size() + 1);
    return abs;
  };
  std::vector<std::string> newPaths;
  for (const StagedFile& f : moment.files) newPaths.push_back(f.path + "." + id + kSavingSuffix);
  std::string commitPath = JoinPath(moment.dir, kSavingCommitFile);

  // 0. The list of what is about to be written.
  std::string listing = "KESTRELBY SAVE " + id + "\n";
  for (size_t i = 0; i < moment.files.size(); ++i)
    listing += relative(newPaths[i]) + "\t" + relative(moment.files[i].path) + "\n";
  // A shared-play step of one file writes no list: what a stop between
  // its write and its rename leaves is cleared when the next caller joins
  // (RemoveUnlistedNewFiles), which spares every such step two changes of
  // the directory.
  const bool listed = moment.flush || moment.files.size() > 1;
  std::vector<std::string> written;
  if (listed) written.push_back(commitPath);
  int commitFd = -1;
  auto stop = [&](const std::string& name, int err, const char* what) {
    if (commitFd >= 0) close(commitFd);
    AbandonAndStop(written, name, err, what);
  };
  if (listed) {
    if (int err = StartCommitFile(commitPath, listing, commitFd))
      stop(kSavingCommitFile, err, "cannot write the commit file");
  }

  // One file needs no end line: its rename is all or nothing by itself.
  if (moment.files.size() == 1) {
    if (commitFd >= 0) close(commitFd);
    commitFd = -1;
    const StagedFile& f = moment.files.front();
    written.push_back(newPaths.front());
    if (int err = WriteNewFile(newPaths.front(), f.path, f.bytes, moment.flush))
      stop(f.name, err, "cannot write the new file");
    if (int err = RenameOver(newPaths.front(), f.path)) stop(f.name, err, "cannot put the new file in place");
    if (moment.flush) SyncDirectory(ParentOf(f.path));
    if (listed && Fault("remove", commitPath) == 0) unlink(commitPath.c_str());
    NoteDirectoryChange(f.path);
    return;
  }

  // 1. The new files, each flushed. The flush of a new file makes its name
  //    lasting as well (on the journalling file systems the game runs on),
  //    so no directory flush is needed before the commit.
  std::set<std::string> dirs;
  for (size_t i = 0; i < moment.files.size(); ++i) {
    const StagedFile& f = moment.files[i];
    written.push_back(newPaths[i]);
    if (int err = WriteNewFile(newPaths[i], f.path, f.bytes, moment.flush))
      stop(f.name, err, "cannot write the new file");
    dirs.insert(ParentOf(f.path));
  }

  // 2. The commit file's end line, flushed with the file.
  if (int err = EndCommitFile(commitFd, commitPath, moment.flush)) stop(kSavingCommitFile, err, "cannot write the commit file");
  close(commitFd);
  commitFd = -1;

  // 3. The renames, in the order of the moment. A failure here leaves the
  //    commit file, so the next start finishes the moment.
  for (size_t i = 0; i < moment.files.size(); ++i) {
    if (int err = RenameOver(newPaths[i], moment.files[i].path))
      FileErrnoStop(moment.files[i].name, err, true, "cannot put the new file in place");
  }
  // The one directory flush: the renames are lasting before the commit file
  // that would redo them goes. The moment is done whatever it reports.
  if (moment.flush) {
    for (const std::string& dir : dirs) SyncDirectory(dir);
  }

  // 4. The commit file goes; the unique id keeps a resurrected one harmless.
  if (Fault("remove", commitPath) == 0) unlink(commitPath.c_str());
  // The names the moment made are known, so the directory need not be
  // listed again for them.
  for (const StagedFile& f : moment.files) NoteDirectoryChange(f.path);
}

// True when the regular file `path` (whose stat is `st`) holds exactly
// `bytes`.
bool SameBytesOnDisk(const std::string& path, const struct stat& st, std::span<const uint8_t> bytes) {
  if (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != bytes.size()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> disk(bytes.size());
  size_t done = 0;
  while (done < disk.size()) {
    ssize_t n = read(fd, disk.data() + done, disk.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done == disk.size() && std::equal(disk.begin(), disk.end(), bytes.begin());
}

}  // namespace

void BeginSavingMoment(const std::string& dir) {
  if (gMoment.depth++ == 0) {
    gMoment.dir = dir.empty() ? "." : dir;
    gMoment.files.clear();
  }
  // A fixed moment inside a step makes the whole step's save flushed.
  gMoment.flush = true;
}

void BeginStepMoment() {
  const bool outermost = gMoment.depth == 0;
  BeginSavingMoment(".");
  if (outermost) gMoment.flush = false;
}

void CommitSavingMoment() {
  if (gMoment.depth == 0) return;
  if (--gMoment.depth > 0) return;
  Moment moment = std::move(gMoment);
  gMoment = Moment{};
  CommitStaged(moment);
}

void AbandonSavingMoment() { gMoment = Moment{}; }

bool SavingMomentOpen() { return gMoment.depth > 0; }

void StageFile(const std::string& name, std::span<const uint8_t> bytes) {
  std::string path = ReplacedPath(name);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    // A directory where the file should be is never replaced.
    if (!S_ISREG(st.st_mode)) FileErrnoStop(name, EISDIR, true, "cannot put the new file in place");
    // A file the program may not write is not replaced behind its back either.
    if (access(path.c_str(), W_OK) != 0) FileErrnoStop(name, errno, true, "the file is read-only");
    // A table that holds these bytes already is not written again.
    if (StagedBytes(name) == nullptr && SameBytesOnDisk(path, st, bytes)) return;
  }
  if (gMoment.depth == 0) {
    Moment single;
    single.files.push_back({name, path, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    CommitStaged(single);
    return;
  }
  for (StagedFile& f : gMoment.files) {
    if (f.path == path) {
      f.bytes.assign(bytes.begin(), bytes.end());
      return;
    }
  }
  gMoment.files.push_back({name, path, std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

void SetFileReplacedHook(void (*hook)(const std::string& path)) { gReplacedHook = hook; }

const std::vector<uint8_t>* StagedBytes(const std::string& name) {
  if (gMoment.depth == 0 || gMoment.files.empty()) return nullptr;
  std::string path = ReplacedPath(name);
  for (const StagedFile& f : gMoment.files) {
    if (f.path == path) return &f.bytes;
  }
  return nullptr;
}

bool FinishInterruptedSave(const std::string& dir) {
  std::string base = dir.empty() ? "." : dir;
  std::string commitPath = JoinPath(base, kSavingCommitFile);
  std::vector<std::pair<std::string, std::string>> pairs;
  bool complete = ReadCommitFile(commitPath, base, pairs);
  if (complete) {
    if (gCountHook != nullptr) {
      std::vector<std::string> originals;
      for (const auto& pair : pairs) originals.push_back(pair.second);
      gCountHook(originals);
    }
    std::set<std::string> dirs{ParentOf(commitPath)};
    for (const auto& [staged, original] : pairs) {
      // A new file that is gone was renamed before the stop.
      if (!Exists(staged)) continue;
      if (int err = RenameOver(staged, original))
        FileErrnoStop(original, err, true, "cannot finish the interrupted save");
      dirs.insert(ParentOf(original));
    }
    for (const std::string& d : dirs) SyncDirectory(d);
  }
  // Every moment writes its commit file before its first new file, so
  // without one there is nothing to clear up and the directory, however
  // big, need not be listed.
  if (Exists(commitPath)) {
    RemoveStrays(base);
    unlink(commitPath.c_str());
    SyncDirectory(ParentOf(commitPath));
  }
  return complete;
}

void RemoveUnlistedNewFiles(const std::string& dir) {
  std::string base = dir.empty() ? "." : dir;
  if (!Exists(JoinPath(base, kSavingCommitFile))) RemoveStrays(base);
}

void SetFileFaultHookForTests(FileFaultHook hook) { gFaultHook = hook; }

void SetSaveCountHook(SaveCountHook hook) { gCountHook = hook; }
