// Saving moments: staged in memory, committed through a commit file. See
// the header for the steps and why each flush is there.
#include "door/session/saving_moment.h"

#include <dirent.h>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>
#include <tuple>

#include "door/base/file_error.h"
#include "door/session/file_names.h"

namespace {

void (*gReplacedHook)(const std::string& path) = nullptr;
FileWrittenHook gWrittenHook = nullptr;

struct StagedFile {
  std::string name;  // as the program spelled it, for messages
  std::string path;  // the file that is replaced (links followed)
  std::vector<uint8_t> bytes;
  // The file's bytes on disk when first staged, when its size is unchanged:
  // what a shared-play step compares to write only the changed records.
  std::vector<uint8_t> disk;
};

// Bytes at an offset of a mapped file (see MappedFile), staged by a
// shared-play step instead of the whole file.
struct StagedRange {
  size_t file;  // index in gMapped
  size_t offset;
  std::vector<uint8_t> bytes;
};

struct Moment {
  int depth = 0;
  bool flush = true;  // a shared-play step's moment alone goes unflushed
  std::string dir = ".";
  std::vector<StagedFile> files;
  std::vector<StagedRange> ranges;
};

Moment gMoment;
FileFaultHook gFaultHook = nullptr;

struct DiskImage {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  std::vector<uint8_t> bytes;
};
std::vector<DiskImage> gImages;
bool gImagesOn = false;

DiskImage* ImageFor(const struct stat& st) {
  for (DiskImage& image : gImages) {
    if (image.device == st.st_dev && image.inode == st.st_ino) return &image;
  }
  return nullptr;
}

const DiskImage* CurrentImage(const struct stat& st) {
  const DiskImage* image = ImageFor(st);
  if (image == nullptr || !S_ISREG(st.st_mode) || image->bytes.size() != static_cast<size_t>(st.st_size) ||
      image->changed.tv_sec != st.st_mtim.tv_sec || image->changed.tv_nsec != st.st_mtim.tv_nsec)
    return nullptr;
  return image;
}

// After this node wrote `path` whole or in place.
void NoteWritten(const std::string& path, std::span<const uint8_t> bytes) {
  if (!gImagesOn) return;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  NoteDiskImage(st, bytes);
}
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

// `path` as a moment in `dir` names it in its commit file and journal:
// relative to the directory when inside it.
std::string RelativeTo(const std::string& dir, const std::string& path) {
  if ((dir.empty() || dir == ".") && !path.empty() && path[0] != '/') {
    return path.rfind("./", 0) == 0 ? path.substr(2) : path;
  }
  const std::string dirAbs = AbsoluteOf(dir);
  std::string abs = AbsoluteOf(path);
  if (abs.rfind(dirAbs + "/", 0) == 0) return abs.substr(dirAbs.size() + 1);
  return abs;
}

// A data file mapped for shared play's steps: a step's records are copied
// into the file's own pages, which the kernel writes back, so a step that
// changes a few records makes no system call for them. Only files that keep
// their size are written so; one replaced by a new file is mapped again.
struct MappedFile {
  std::string name;     // as the program spelled it
  std::string spelled;  // MatchFileName(name)
  std::string path;     // ReplacedPath(name)
  std::string journalName;
  int fd = -1;
  uint8_t* bytes = nullptr;
  size_t size = 0;
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t checked = 0;  // the moment that last checked it
};
std::vector<MappedFile> gMapped;
uint64_t gMomentSerial = 0;  // counts the outermost moments

// A file cut short under its mapping (by a program outside the game) makes
// its pages fault; the copy that met it fails as an I/O error instead.
sigjmp_buf gMappedFault;
volatile sig_atomic_t gInMappedCopy = 0;

void OnMappedFault(int signal) {
  if (gInMappedCopy) siglongjmp(gMappedFault, 1);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void CatchMappedFaults() {
  static bool caught = false;
  if (caught) return;
  struct sigaction action {};
  action.sa_handler = OnMappedFault;
  // Not blocked in the handler, which jumps out of it: a later fault is
  // caught the same way.
  action.sa_flags = SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
  caught = true;
}

// Runs `touch`, which reads or writes mapped pages; false when its pages
// were gone.
template <typename F>
bool OnMappedPages(F touch) {
  if (sigsetjmp(gMappedFault, 0) != 0) {
    gInMappedCopy = 0;
    return false;
  }
  gInMappedCopy = 1;
  touch();
  gInMappedCopy = 0;
  return true;
}

bool MappedCopy(uint8_t* to, const uint8_t* from, size_t n) {
  return OnMappedPages([&] { std::memcpy(to, from, n); });
}

// The moment's whole staged copy of the file at `path`, or nullptr.
StagedFile* FindStaged(Moment& moment, const std::string& path) {
  for (StagedFile& f : moment.files) {
    if (f.path == path) return &f;
  }
  return nullptr;
}

// The ranges staged for mapped file `m` become a whole staged file, the
// file's bytes with the ranges over them: what a read inside the step sees
// and what a save of whole files writes.
void StageRangesWhole(Moment& moment, size_t m) {
  const MappedFile& f = gMapped[m];
  StagedFile whole{f.name, f.path, std::vector<uint8_t>(f.size), {}};
  if (!MappedCopy(whole.bytes.data(), f.bytes, f.size)) FileErrnoStop(f.name, EIO, false, "cannot read");
  whole.disk = whole.bytes;
  std::erase_if(moment.ranges, [&](const StagedRange& r) {
    if (r.file != m) return false;
    std::copy(r.bytes.begin(), r.bytes.end(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(r.offset));
    return true;
  });
  moment.files.push_back(std::move(whole));
}

void StageAllRangesWhole(Moment& moment) {
  while (!moment.ranges.empty()) StageRangesWhole(moment, moment.ranges.front().file);
}

bool HasRanges(const Moment& moment, size_t m) {
  return std::any_of(moment.ranges.begin(), moment.ranges.end(), [&](const StagedRange& r) { return r.file == m; });
}

// The mapped file `name` names with ranges staged in the open moment, or
// -1. A link is followed (one lstat) only when a mapped file is one.
long RangedFileOf(const std::string& name) {
  if (gMoment.ranges.empty()) return -1;
  const std::string spelled = MatchFileName(name);
  bool links = false;
  for (size_t m = 0; m < gMapped.size(); ++m) {
    if (gMapped[m].spelled == spelled) return HasRanges(gMoment, m) ? static_cast<long>(m) : -1;
    links = links || gMapped[m].path != gMapped[m].spelled;
  }
  if (!links) return -1;
  const std::string path = ReplacedPath(name);
  for (size_t m = 0; m < gMapped.size(); ++m) {
    if (gMapped[m].path == path && HasRanges(gMoment, m)) return static_cast<long>(m);
  }
  return -1;
}

// Ranges staged for `name` are made its whole staged file, as a read or a
// whole write of it needs.
void StageWholeIfRanged(const std::string& name) {
  const long m = RangedFileOf(name);
  if (m >= 0) StageRangesWhole(gMoment, static_cast<size_t>(m));
}

void Unmap(MappedFile& f) {
  if (f.bytes != nullptr) munmap(f.bytes, f.size);
  if (f.fd >= 0) close(f.fd);
  f.bytes = nullptr;
  f.fd = -1;
}

void DropMappings() {
  // Staged ranges keep their bytes.
  StageAllRangesWhole(gMoment);
  for (MappedFile& f : gMapped) Unmap(f);
  gMapped.clear();
}

// Maps the file `f.path` names into `f`; false when it is not one for
// ranges (missing, empty, not a regular file, not writable here, not
// mappable), whose change is then staged whole.
bool MapFile(MappedFile& f) {
  int fd;
  do {
    fd = open(f.path.c_str(), O_RDWR | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    close(fd);
    return false;
  }
  void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    close(fd);
    return false;
  }
  CatchMappedFaults();
  f.fd = fd;
  f.bytes = static_cast<uint8_t*>(at);
  f.size = static_cast<size_t>(st.st_size);
  f.device = st.st_dev;
  f.inode = st.st_ino;
  return true;
}

// The mapping of `name` for the open moment's ranges, made at its first
// use; -1 when the file is not one for ranges. The first use in a moment
// checks that the file is still the one mapped (one fstat): a file another
// program replaced, cut or grew is mapped again.
long MappedIndex(const std::string& name) {
  for (size_t m = 0; m < gMapped.size(); ++m) {
    MappedFile& f = gMapped[m];
    if (f.name != name) continue;
    if (f.checked != gMomentSerial) {
      f.checked = gMomentSerial;
      struct stat st {};
      if (f.bytes == nullptr || fstat(f.fd, &st) != 0 || st.st_nlink == 0 ||
          static_cast<size_t>(st.st_size) != f.size) {
        Unmap(f);
        MapFile(f);
      }
    }
    return f.bytes != nullptr ? static_cast<long>(m) : -1;
  }
  MappedFile f;
  f.name = name;
  f.spelled = MatchFileName(name);
  f.path = ReplacedPath(name);
  f.journalName = RelativeTo(".", f.path);
  f.checked = gMomentSerial;
  if (!MapFile(f)) return -1;
  gMapped.push_back(std::move(f));
  return static_cast<long>(gMapped.size() - 1);
}

// The file at `path` is about to be replaced: its mapping is of the old one.
void ForgetMappingOf(const std::string& path) {
  if (std::any_of(gMapped.begin(), gMapped.end(), [&](const MappedFile& f) { return f.path == path; }))
    DropMappings();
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
  ForgetMappingOf(to);
  // The old inode's number may come back for another file.
  struct stat old {};
  if (gImagesOn && stat(to.c_str(), &old) == 0)
    std::erase_if(gImages, [&](const DiskImage& i) { return i.device == old.st_dev && i.inode == old.st_ino; });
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
  ForgetDiskImages();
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

// The step journal (kStepJournalFile): a shared-play step whose files keep
// their sizes and whose changes are small writes its changed byte ranges
// here in one write, then over the files in place, then clears the mark.
// Layout (little-endian): 0 "KJNL", 4 the mark (1: pending, 0: done),
// 8 the body's length, 12 padding, 16 a sequence number, 24 the checksum of
// bytes 8..23 and the body, 32 the body: for each range a 16-bit length of
// the file's name, the name, a 64-bit offset, a 32-bit length, the bytes.
constexpr size_t kJournalSize = 16384;
constexpr size_t kJournalHeader = 32;
constexpr uint32_t kJournalPending = 1;
// Ranges closer than this are written as one (a range costs its name).
constexpr size_t kJournalGap = 32;

struct Journal {
  std::string path;
  int fd = -1;
  uint8_t* map = nullptr;  // its pages, for a step's record (nullptr: written with pwrite)
  uint64_t sequence = 0;
};
Journal gJournal;

void CloseJournal() {
  if (gJournal.map != nullptr) munmap(gJournal.map, kJournalSize);
  if (gJournal.fd >= 0) close(gJournal.fd);
  gJournal = Journal{};
}

void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLe(const uint8_t* at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

uint64_t Checksum(const uint8_t* begin, const uint8_t* end, uint64_t hash = 14695981039346656037ull) {
  for (const uint8_t* p = begin; p != end; ++p) hash = (hash ^ *p) * 1099511628211ull;
  return hash;
}

int PwriteAll(int fd, const uint8_t* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// The journal of `dir`, open; with `make`, created at its full size when
// missing (its blocks written once, so no later write needs new ones).
// -1 when there is none or it cannot be made.
int JournalFd(const std::string& dir, bool make) {
  std::string path = JoinPath(dir, kStepJournalFile);
  if (gJournal.fd >= 0 && gJournal.path == path) return gJournal.fd;
  CloseJournal();
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && !make) return -1;
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < kJournalSize)) {
    if (!make) {
      close(fd);
      return -1;
    }
  }
  if (fd < 0 || static_cast<size_t>(st.st_size) < kJournalSize) {
    if (Fault("create", path) != 0) {
      if (fd >= 0) close(fd);
      return -1;
    }
    if (fd < 0) fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, NewFileMode());
    if (fd < 0) return -1;
    // Only a journal that was never whole is filled: its mark is clear.
    std::vector<uint8_t> zeros(kJournalSize, 0);
    if (PwriteAll(fd, zeros.data(), zeros.size(), 0) != 0) {
      close(fd);
      return -1;
    }
    NoteDirectoryChange(path);
  }
  gJournal.path = path;
  gJournal.fd = fd;
  void* at = mmap(nullptr, kJournalSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at != MAP_FAILED) {
    gJournal.map = static_cast<uint8_t*>(at);
    CatchMappedFaults();
  }
  return fd;
}

struct JournalRange {
  size_t file;  // index in the moment
  size_t offset;
  size_t length;
};

// The moment's changed ranges, or false when it is not for the journal: a
// file that is new or changes size, or changes too big for it.
bool ChangedRanges(const Moment& moment, std::vector<JournalRange>& ranges, size_t& bodySize,
                   const std::vector<std::string>& names) {
  bodySize = 0;
  for (size_t i = 0; i < moment.files.size(); ++i) {
    const StagedFile& f = moment.files[i];
    if (f.disk.size() != f.bytes.size() || f.bytes.empty()) return false;
    const size_t size = f.bytes.size();
    const uint8_t* now = f.bytes.data();
    const uint8_t* was = f.disk.data();
    // The next differing byte from `from`, or `size`; equal blocks are
    // skipped whole, as most of a table is.
    auto nextChange = [&](size_t from) {
      constexpr size_t kBlock = 64;
      while (from + kBlock <= size && std::memcmp(now + from, was + from, kBlock) == 0) from += kBlock;
      while (from < size && now[from] == was[from]) ++from;
      return from;
    };
    size_t at = nextChange(0);
    while (at < size) {
      size_t end = at + 1;
      size_t next = nextChange(end);
      while (next < size && next - end < kJournalGap) {
        end = next + 1;
        next = nextChange(end);
      }
      ranges.push_back({i, at, end - at});
      bodySize += 2 + names[i].size() + 8 + 4 + (end - at);
      if (kJournalHeader + bodySize > kJournalSize) return false;
      at = next;
    }
  }
  return true;
}

[[noreturn]] void JournalStop(const std::string& name, int err, const char* what) {
  gMoment = Moment{};
  ForgetDiskImages();
  FileErrnoStop(name, err, true, what);
}

// Writes the ranges of `body` over their files in place; 0 or the errno.
// `failed` names the file that could not be written.
int ApplyJournalBody(const std::string& dir, const uint8_t* body, size_t size, std::string& failed,
                     std::vector<std::string>* paths) {
  // The ranges of a file follow each other: it is opened once for them.
  int fd = -1;
  std::string open;
  auto closeFile = [&] {
    if (fd >= 0) close(fd);
    fd = -1;
  };
  int result = 0;
  size_t at = 0;
  while (at < size && result == 0) {
    if (size - at < 2) return EINVAL;
    size_t nameLength = GetLe(body + at, 2);
    at += 2;
    if (size - at < nameLength + 12) return EINVAL;
    std::string path = JoinPath(dir, std::string(reinterpret_cast<const char*>(body + at), nameLength));
    at += nameLength;
    uint64_t offset = GetLe(body + at, 8);
    size_t length = GetLe(body + at + 8, 4);
    at += 12;
    if (size - at < length) return EINVAL;
    if (paths != nullptr) {
      if (paths->empty() || paths->back() != path) paths->push_back(path);
    } else {
      failed = path;
      if ((result = Fault("inplace", path)) != 0) break;
      if (fd < 0 || open != path) {
        closeFile();
        // Kept reads of the file start again from the disk.
        if (gReplacedHook != nullptr) gReplacedHook(path);
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return errno;
        open = path;
      }
      result = PwriteAll(fd, body + at, length, static_cast<off_t>(offset));
    }
    at += length;
  }
  closeFile();
  return result;
}

int ClearJournalMark(int fd, const std::string& path) {
  if (int err = Fault("clear", path)) return err;
  const uint8_t clear[4] = {0, 0, 0, 0};
  if (gJournal.map != nullptr && gJournal.fd == fd) return MappedCopy(gJournal.map + 4, clear, sizeof clear) ? 0 : EIO;
  return PwriteAll(fd, clear, sizeof clear, 4);
}

// Puts `record` (marked pending) into the journal: into its pages with the
// mark last, or in one write; 0 or the errno.
int PutJournalRecord(int fd, const std::vector<uint8_t>& record) {
  if (gJournal.map == nullptr) return PwriteAll(fd, record.data(), record.size(), 0);
  if (!MappedCopy(gJournal.map + 8, record.data() + 8, record.size() - 8)) return EIO;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return MappedCopy(gJournal.map, record.data(), 8) ? 0 : EIO;
}

// The journal record of `count` ranges, its checksum filled in; `range(i)`
// gives the i-th range's name, offset and bytes.
template <typename Range>
std::vector<uint8_t> JournalRecord(size_t bodySize, size_t count, Range range) {
  std::vector<uint8_t> record;
  record.reserve(kJournalHeader + bodySize);
  record.insert(record.end(), {'K', 'J', 'N', 'L'});
  PutLe(record, kJournalPending, 4);
  PutLe(record, bodySize, 4);
  PutLe(record, 0, 4);
  PutLe(record, ++gJournal.sequence ^ (static_cast<uint64_t>(getpid()) << 32), 8);
  PutLe(record, 0, 8);  // the checksum, below
  for (size_t i = 0; i < count; ++i) {
    const auto [name, offset, bytes] = range(i);
    PutLe(record, name.size(), 2);
    record.insert(record.end(), name.begin(), name.end());
    PutLe(record, offset, 8);
    PutLe(record, bytes.size(), 4);
    record.insert(record.end(), bytes.begin(), bytes.end());
  }
  const uint64_t sum = Checksum(record.data() + kJournalHeader, record.data() + record.size(),
                                Checksum(record.data() + 8, record.data() + 24));
  for (int i = 0; i < 8; ++i) record[24 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
  return record;
}

// A shared-play step's moment through the journal; false when it takes
// the way of new files instead (nothing written then).
bool CommitThroughJournal(const Moment& moment, const std::vector<std::string>& names) {
  std::vector<JournalRange> ranges;
  size_t bodySize = 0;
  if (!ChangedRanges(moment, ranges, bodySize, names)) return false;
  int fd = JournalFd(moment.dir, true);
  if (fd < 0) return false;

  const std::vector<uint8_t> record = JournalRecord(bodySize, ranges.size(), [&](size_t i) {
    const JournalRange& r = ranges[i];
    return std::tuple<const std::string&, size_t, std::span<const uint8_t>>(
        names[r.file], r.offset, std::span<const uint8_t>(moment.files[r.file].bytes).subspan(r.offset, r.length));
  });

  // 1. The whole record in one write: from here on the step has happened.
  if (int err = Fault("journal", gJournal.path)) JournalStop(kStepJournalFile, err, "cannot write the journal");
  if (int err = PutJournalRecord(fd, record)) JournalStop(kStepJournalFile, err, "cannot write the journal");
  // 2. The ranges in place. A failure leaves the record pending, which the
  //    next program to take the lock writes again.
  std::string failed;
  if (int err = ApplyJournalBody(moment.dir, record.data() + kJournalHeader, bodySize, failed, nullptr))
    JournalStop(failed, err, "cannot write the record in place");
  // 3. Done: a record left pending would be written again over later steps.
  if (int err = ClearJournalMark(fd, gJournal.path)) JournalStop(kStepJournalFile, err, "cannot write the journal");
  return true;
}

// A shared-play step's moment of staged ranges alone: into the journal,
// then into the files' pages, then the mark cleared; no system call unless
// the journal is made or a file mapped. False, with nothing written, when
// the ranges do not fit the journal or it cannot be had.
bool CommitRanges(Moment& moment) {
  // A range that holds what its file holds already is no change (ranges of
  // one file never overlap, see StageRange).
  std::erase_if(moment.ranges, [](const StagedRange& r) {
    bool same = false;
    return OnMappedPages([&] { same = std::memcmp(gMapped[r.file].bytes + r.offset, r.bytes.data(), r.bytes.size()) == 0; }) &&
           same;
  });
  if (moment.ranges.empty()) return true;
  size_t bodySize = 0;
  for (const StagedRange& r : moment.ranges) bodySize += 2 + gMapped[r.file].journalName.size() + 12 + r.bytes.size();
  if (kJournalHeader + bodySize > kJournalSize) return false;
  const int fd = JournalFd(moment.dir, true);
  if (fd < 0) return false;
  if (gCountHook != nullptr) {
    std::vector<std::string> paths;
    for (const StagedRange& r : moment.ranges) {
      const std::string& path = gMapped[r.file].path;
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    gCountHook(paths);
  }
  const std::vector<uint8_t> record = JournalRecord(bodySize, moment.ranges.size(), [&](size_t i) {
    const StagedRange& r = moment.ranges[i];
    return std::tuple<const std::string&, size_t, std::span<const uint8_t>>(gMapped[r.file].journalName, r.offset,
                                                                          r.bytes);
  });
  // 1. The record: from here on the step has happened.
  if (int err = Fault("journal", gJournal.path)) JournalStop(kStepJournalFile, err, "cannot write the journal");
  if (int err = PutJournalRecord(fd, record)) JournalStop(kStepJournalFile, err, "cannot write the journal");
  // 2. The ranges in place; a stop leaves the record pending for the next
  //    program that takes the lock.
  for (const StagedRange& r : moment.ranges) {
    const MappedFile& f = gMapped[r.file];
    if (int err = Fault("inplace", f.path)) JournalStop(f.name, err, "cannot write the record in place");
    if (!MappedCopy(f.bytes + r.offset, r.bytes.data(), r.bytes.size()))
      JournalStop(f.name, EIO, "cannot write the record in place");
    if (gWrittenHook != nullptr) gWrittenHook(f.device, f.inode, r.offset, r.bytes);
    for (DiskImage& image : gImages) {
      if (image.device == f.device && image.inode == f.inode && image.bytes.size() == f.size)
        std::copy(r.bytes.begin(), r.bytes.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(r.offset));
    }
  }
  // 3. Done.
  if (int err = ClearJournalMark(fd, gJournal.path)) JournalStop(kStepJournalFile, err, "cannot write the journal");
  return true;
}

// Writes again a pending, whole record left by a program that stopped;
// drops a torn one. True when one was written.
bool FinishInterruptedJournal(const std::string& dir) {
  int fd = JournalFd(dir, false);
  if (fd < 0) return false;
  uint8_t header[kJournalHeader];
  if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
  if (std::memcmp(header, "KJNL", 4) != 0 || GetLe(header + 4, 4) != kJournalPending) return false;
  const size_t bodySize = GetLe(header + 8, 4);
  std::vector<uint8_t> body;
  bool whole = kJournalHeader + bodySize <= kJournalSize;
  if (whole) {
    body.resize(bodySize);
    whole = pread(fd, body.data(), bodySize, kJournalHeader) == static_cast<ssize_t>(bodySize) &&
            Checksum(body.data(), body.data() + body.size(), Checksum(header + 8, header + 24)) ==
                GetLe(header + 24, 8);
  }
  std::string failed;
  if (whole) {
    std::vector<std::string> paths;
    whole = ApplyJournalBody(dir, body.data(), body.size(), failed, &paths) == 0;
    if (whole && gCountHook != nullptr) gCountHook(paths);
  }
  if (whole) {
    if (int err = ApplyJournalBody(dir, body.data(), body.size(), failed, nullptr))
      FileErrnoStop(failed, err, true, "cannot finish the interrupted save");
  }
  if (int err = ClearJournalMark(fd, gJournal.path))
    FileErrnoStop(kStepJournalFile, err, true, "cannot finish the interrupted save");
  return whole;
}

// Files shared-play steps wrote without a flush since the last flushed
// moment: that moment (the end of a visit, say) flushes them too, so what
// the visit saved is on the disk for sure when it ends.
std::vector<std::string> gUnflushed;

void NoteUnflushed(const std::string& path) {
  if (std::find(gUnflushed.begin(), gUnflushed.end(), path) == gUnflushed.end()) gUnflushed.push_back(path);
}

void FlushStepWrites() {
  std::set<std::string> dirs;
  for (const std::string& path : gUnflushed) {
    if (int err = Fault("sync", path)) FileErrnoStop(path, err, true, "cannot flush");
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // replaced and gone: its successor was flushed
    if (fsync(fd) != 0 && errno != EINVAL) {
      const int err = errno;
      close(fd);
      FileErrnoStop(path, err, true, "cannot flush");
    }
    close(fd);
    dirs.insert(ParentOf(path));
  }
  for (const std::string& dir : dirs) SyncDirectory(dir);
  gUnflushed.clear();
}

void CommitStaged(Moment& moment) {
  if (!moment.ranges.empty()) {
    if (!moment.flush && moment.files.empty() && CommitRanges(moment)) {
      for (const StagedRange& r : moment.ranges) NoteUnflushed(gMapped[r.file].path);
      return;
    }
    StageAllRangesWhole(moment);
  }
  if (moment.files.empty()) return;
  if (!moment.flush) {
    for (const StagedFile& f : moment.files) NoteUnflushed(f.path);
  }
  if (gCountHook != nullptr) {
    std::vector<std::string> paths;
    for (const StagedFile& f : moment.files) paths.push_back(f.path);
    gCountHook(paths);
  }
  auto relative = [&](const std::string& path) { return RelativeTo(moment.dir, path); };
  if (!moment.flush) {
    std::vector<std::string> names;
    for (const StagedFile& f : moment.files) names.push_back(relative(f.path));
    if (CommitThroughJournal(moment, names)) {
      for (const StagedFile& f : moment.files) NoteWritten(f.path, f.bytes);
      return;
    }
  }
  std::string id = NewMomentId();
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
    NoteWritten(f.path, f.bytes);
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
    NoteWritten(moment.files[i].path, moment.files[i].bytes);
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
// `bytes`; what was read of a file of that size is left in `disk`.
bool SameBytesOnDisk(const std::string& path, const struct stat& st, std::span<const uint8_t> bytes,
                     std::vector<uint8_t>& disk) {
  if (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != bytes.size()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  disk.resize(bytes.size());
  size_t done = 0;
  while (done < disk.size()) {
    ssize_t n = read(fd, disk.data() + done, disk.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done != disk.size()) {
    disk.clear();
    return false;
  }
  return std::equal(disk.begin(), disk.end(), bytes.begin());
}

}  // namespace

void BeginSavingMoment(const std::string& dir) {
  if (gMoment.depth++ == 0) {
    ++gMomentSerial;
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
  if (moment.flush && !gUnflushed.empty()) FlushStepWrites();
}

void AbandonSavingMoment() { gMoment = Moment{}; }

bool SavingMomentOpen() { return gMoment.depth > 0; }

void StageFile(const std::string& name, std::span<const uint8_t> bytes) {
  StageWholeIfRanged(name);
  std::string path = ReplacedPath(name);
  std::vector<uint8_t> disk;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    // A directory where the file should be is never replaced.
    if (!S_ISREG(st.st_mode)) FileErrnoStop(name, EISDIR, true, "cannot put the new file in place");
    // A file the program may not write is not replaced behind its back either.
    if (access(path.c_str(), W_OK) != 0) FileErrnoStop(name, errno, true, "the file is read-only");
    // A table that holds these bytes already is not written again.
    if (StagedBytes(name) == nullptr) {
      if (const DiskImage* image = gImagesOn ? CurrentImage(st) : nullptr) {
        if (std::equal(image->bytes.begin(), image->bytes.end(), bytes.begin(), bytes.end())) return;
        disk = image->bytes;
      } else {
        if (SameBytesOnDisk(path, st, bytes, disk)) return;
        if (!disk.empty()) NoteDiskImage(st, disk);
      }
    }
  }
  if (gMoment.depth == 0) {
    Moment single;
    single.files.push_back({name, path, std::vector<uint8_t>(bytes.begin(), bytes.end()), {}});
    CommitStaged(single);
    return;
  }
  if (StagedFile* staged = FindStaged(gMoment, path)) {
    staged->bytes.assign(bytes.begin(), bytes.end());
    return;
  }
  gMoment.files.push_back({name, path, std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(disk)});
}

void SetFileReplacedHook(void (*hook)(const std::string& path)) { gReplacedHook = hook; }

void SetFileWrittenHook(FileWrittenHook hook) { gWrittenHook = hook; }

bool StageRange(const std::string& name, size_t offset, std::span<const uint8_t> bytes) {
  if (gMoment.depth == 0 || gMoment.flush || bytes.empty()) return false;
  const long index = MappedIndex(name);
  if (index < 0) return false;
  const size_t m = static_cast<size_t>(index);
  const MappedFile& f = gMapped[m];
  if (offset > f.size || bytes.size() > f.size - offset) return false;
  // A file staged whole takes the bytes into its staged copy.
  if (FindStaged(gMoment, f.path) != nullptr) return false;
  for (StagedRange& r : gMoment.ranges) {
    if (r.file != m || r.offset + r.bytes.size() <= offset || offset + bytes.size() <= r.offset) continue;
    if (r.offset == offset && r.bytes.size() == bytes.size()) {
      r.bytes.assign(bytes.begin(), bytes.end());
      return true;
    }
    // Overlapping ranges of other sizes: the file is staged whole.
    StageRangesWhole(gMoment, m);
    return false;
  }
  gMoment.ranges.push_back({m, offset, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  return true;
}

bool StagedChanges(const std::string& name) {
  if (gMoment.depth == 0) return false;
  if (RangedFileOf(name) >= 0) return true;
  return !gMoment.files.empty() && FindStaged(gMoment, ReplacedPath(name)) != nullptr;
}

const std::vector<uint8_t>* StagedBytes(const std::string& name) {
  if (gMoment.depth == 0) return nullptr;
  StageWholeIfRanged(name);
  if (gMoment.files.empty()) return nullptr;
  const StagedFile* staged = FindStaged(gMoment, ReplacedPath(name));
  return staged != nullptr ? &staged->bytes : nullptr;
}

bool FinishInterruptedSave(const std::string& dir) {
  std::string base = dir.empty() ? "." : dir;
  std::string commitPath = JoinPath(base, kSavingCommitFile);
  const bool journalled = FinishInterruptedJournal(base);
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
  return complete || journalled;
}

void RemoveUnlistedNewFiles(const std::string& dir) {
  std::string base = dir.empty() ? "." : dir;
  if (!Exists(JoinPath(base, kSavingCommitFile))) RemoveStrays(base);
}

void SetFileFaultHookForTests(FileFaultHook hook) { gFaultHook = hook; }

void ForgetStepJournal() {
  gUnflushed.clear();
  DropMappings();
  CloseJournal();
}

void SetSaveCountHook(SaveCountHook hook) { gCountHook = hook; }

void KeepDiskImages(bool on) {
  gImagesOn = on;
  if (!on) ForgetDiskImages();
}

void ForgetDiskImages() { gImages.clear(); }

void NoteDiskImage(const struct stat& st, std::span<const uint8_t> bytes) {
  if (!gImagesOn || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != bytes.size()) return;
  DiskImage* image = ImageFor(st);
  if (image == nullptr) image = &gImages.emplace_back();
  image->device = st.st_dev;
  image->inode = st.st_ino;
  image->changed = st.st_mtim;
  image->bytes.assign(bytes.begin(), bytes.end());
}

const std::vector<uint8_t>* DiskImageOf(const std::string& path) {
  if (!gImagesOn) return nullptr;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return nullptr;
  const DiskImage* image = CurrentImage(st);
  return image != nullptr ? &image->bytes : nullptr;
}
