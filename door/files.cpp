// File access of every program. Every failure ends in FileErrorStop, so a
// missing, short or unwritable file is always reported the same way and the
// program stops before anything half-done is saved.
#include "door/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "door/output.h"
#include "door/runtime.h"
#include "door/saving_moment.h"
#include "door/text.h"

namespace {

const char* DescribeCode(int code) {
  switch (code) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kAccessDenied: return "access denied";
    case kReadPastEnd: return "read past end of file";
    case kWriteFailure: return "disk write error";
    case kBadNumber: return "invalid numeric format";
    default: return "file error";
  }
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int FileErrorCodeFor(int err, const std::string& path, bool writing) {
  switch (err) {
    case ENOENT:
      return IsDirectory(ParentOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
      return kAccessDenied;
    default:
      return writing ? kWriteFailure : kReadPastEnd;
  }
}

namespace {


// What a directory held when it was last listed, so that a name spelt in
// another case is found without listing a big directory again. The listing
// is taken again when the directory has changed since, or may have changed
// within the clock tick the listing was taken in (file times are coarse).
struct DirectoryListing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  timespec listedAt{};
  bool ownChange = false;  // the last change was the program's own, noted here
  // Every name, each followed by a NUL: one buffer, since a big directory
  // is listed for a handful of lookups.
  std::string names;
};
// Kept to the end of the run and never taken down: freeing thousands of
// names at exit would cost more than the listing.
std::vector<DirectoryListing>& gListings = *new std::vector<DirectoryListing>;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool ListingHolds(const DirectoryListing& l, const struct stat& dir) {
  return SameTime(l.changed, dir.st_mtim) && (l.ownChange || Before(dir.st_mtim, l.listedAt));
}

DirectoryListing* ListingOf(const struct stat& dir) {
  for (DirectoryListing& l : gListings) {
    if (l.device == dir.st_dev && l.inode == dir.st_ino) return &l;
  }
  return nullptr;
}

// Calls visit(name, position) for every name of the listing.
template <typename F>
void EachName(const DirectoryListing& l, F visit) {
  size_t start = 0;
  while (start < l.names.size()) {
    size_t end = l.names.find('\0', start);
    if (visit(std::string_view(l.names).substr(start, end - start), start)) return;
    start = end + 1;
  }
}

// The smallest name equal to `part` ignoring case, so the choice does not
// depend on the order the directory lists them in; empty when none.
std::string NameInListing(const DirectoryListing& l, std::string_view part) {
  std::string_view best;
  EachName(l, [&](std::string_view name, size_t) {
    if (SameIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
    return false;
  });
  return std::string(best);
}

// Lists the directory afresh into its listing; nullptr when it cannot be read.
DirectoryListing* TakeListing(const std::string& dir, const struct stat& st,
                              std::vector<std::string>* ending = nullptr, std::string_view suffix = {}) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  DirectoryListing* l = ListingOf(st);
  if (l == nullptr) l = &gListings.emplace_back();
  l->device = st.st_dev;
  l->inode = st.st_ino;
  l->changed = st.st_mtim;
  l->listedAt = now;
  l->ownChange = false;
  l->names.clear();
  while (dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    l->names.append(entry);
    l->names.push_back('\0');
    if (ending != nullptr && entry.size() > suffix.size() &&
        entry.substr(entry.size() - suffix.size()) == suffix)
      ending->emplace_back(entry);
  }
  closedir(d);
  return l;
}

// The entry of `dir` whose name equals `part` ignoring case. Empty when none.
std::string FindInDirectory(const std::string& dir, const std::string& part) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return "";
  if (DirectoryListing* l = ListingOf(st)) {
    // A name the listing holds is taken while it is still there; only a
    // name it lacks makes a changed directory be listed again.
    std::string found = NameInListing(*l, part);
    if (!found.empty()) {
      struct stat entry {};
      std::string path = dir == "." ? found : dir + "/" + found;
      if (lstat(path.c_str(), &entry) == 0) return found;
    } else if (ListingHolds(*l, st)) {
      return "";
    }
  }
  DirectoryListing* l = TakeListing(dir, st);
  return l == nullptr ? "" : NameInListing(*l, part);
}

// `part` of directory `dir` (empty, or ending in '/') spelled all in capitals
// or all in small letters, as files copied from DOS and other systems
// come: found so without listing a directory that may be very big. Capitals
// first, since of all spellings of a name they sort first, as the listing's
// choice does. Empty when neither is there.
std::string InUsualCase(const std::string& dir, const std::string& part) {
  struct stat st {};
  for (const std::string& spelling : {UpperAscii(part), LowerAscii(part)}) {
    if (spelling != part && lstat((dir + spelling).c_str(), &st) == 0) return spelling;
  }
  return "";
}

// Names already found on disk, by the name the program asked for. Only
// names that were there are kept: a name not found yet may still be made.
std::unordered_map<std::string, std::string>& gDiskNames = *new std::unordered_map<std::string, std::string>;

// The name on disk and whether every part of it was there.
std::string FindDiskName(const std::string& name, bool& complete) {
  std::string result;
  size_t pos = 0;
  complete = true;
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    std::string part = name.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (complete && !part.empty() && part != "." && part != "..") {
      std::string exact = result + part;
      struct stat st {};
      if (lstat(exact.c_str(), &st) != 0) {
        std::string found = InUsualCase(result, part);
        if (found.empty()) found = FindInDirectory(result.empty() ? "." : result, part);
        if (found.empty()) {
          // A new file (or directory) takes the spelling the program uses.
          complete = false;
        } else {
          part = found;
        }
      }
    }
    result += part;
    if (slash == std::string::npos) break;
    result += '/';
    pos = slash + 1;
  }
  return result;
}

// A remembered name that is no longer there (the file was removed, the
// directory changed) is forgotten and found afresh; true when there was one.
bool ForgetStaleName(const std::string& name) { return gDiskNames.erase(name) > 0; }

// A block of a kept file as read before. The wandering monsters read the
// rooms they stand in and move to on every move, a few hundred records in a
// few dozen blocks over a visit: each block is read from disk once, into a
// small direct-mapped set that bounds the memory it takes.
constexpr size_t kKeptBlockSize = 4096;
constexpr size_t kKeptBlockSlots = 32;
struct KeptBlock {
  off_t index = -1;
  size_t length = 0;
  std::unique_ptr<uint8_t[]> bytes;
};

// Files kept open for the rest of the run, read with positioned reads. The
// program holds the game directory's lock and replaces a file only by
// renaming a new one over it, which drops its kept descriptor and blocks,
// so what was read stays what is on disk.
struct KeptFile {
  std::string path;
  int fd = -1;
  long size = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<KeptBlock> blocks;
};
std::vector<KeptFile> gKept;


int OpenPath(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens the file by its name on disk; `path` gets that name.
int OpenOrStop(const std::string& name, int flags, bool writing, std::string* path = nullptr) {
  std::string found = MatchFileName(name);
  int fd = OpenPath(found, flags);
  if (fd < 0 && errno == ENOENT && ForgetStaleName(name)) {
    found = MatchFileName(name);
    fd = OpenPath(found, flags);
  }
  if (fd < 0) FileErrnoStop(name, errno, writing, "cannot open");
  if (path != nullptr) *path = found;
  return fd;
}

// The kept file for the name, opened now when it is not open yet; nullptr
// when it does not exist and `mustExist` is false.
KeptFile* KeptFileFor(const std::string& name, bool mustExist) {
  std::string path = MatchFileName(name);
  for (KeptFile& k : gKept) {
    if (k.path == path) return &k;
  }
  if (!mustExist && FileSizeOf(name) < 0) return nullptr;
  KeptFile k;
  k.fd = OpenOrStop(name, O_RDONLY, false, &k.path);
  struct stat st {};
  if (fstat(k.fd, &st) != 0) {
    int err = errno;
    close(k.fd);
    FileErrnoStop(name, err, false, "cannot read");
  }
  k.size = static_cast<long>(st.st_size);
  k.device = st.st_dev;
  k.inode = st.st_ino;
  gKept.push_back(std::move(k));
  return &gKept.back();
}

// Reads up to `size` bytes at `offset`; returns how many were there.
size_t ReadAt(int fd, const std::string& name, uint8_t* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      FileErrnoStop(name, err, false, "cannot read");
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Reads up to `size` bytes at `offset` of a kept file through its blocks;
// returns how many were there.
size_t ReadKeptAt(KeptFile& k, const std::string& name, uint8_t* buffer, size_t size, off_t offset) {
  if (k.blocks.empty()) k.blocks.resize(kKeptBlockSlots);
  size_t done = 0;
  while (done < size) {
    off_t at = offset + static_cast<off_t>(done);
    off_t index = at / static_cast<off_t>(kKeptBlockSize);
    KeptBlock& b = k.blocks[static_cast<size_t>(index) % kKeptBlockSlots];
    if (b.index != index) {
      if (!b.bytes) b.bytes = std::make_unique<uint8_t[]>(kKeptBlockSize);
      b.index = -1;
      b.length = ReadAt(k.fd, name, b.bytes.get(), kKeptBlockSize, index * static_cast<off_t>(kKeptBlockSize));
      b.index = index;
    }
    size_t within = static_cast<size_t>(at - index * static_cast<off_t>(kKeptBlockSize));
    if (within >= b.length) break;
    size_t n = std::min(size - done, b.length - within);
    std::copy_n(b.bytes.get() + within, n, buffer + done);
    done += n;
  }
  return done;
}

}  // namespace

void FileErrnoStop(const std::string& name, int err, bool writing, const std::string& what) {
  std::string path = MatchFileName(name);
  FileErrorStop(name, FileErrorCodeFor(err, path, writing), what + ": " + std::strerror(err));
}

void FileErrorStop(const std::string& name, int code, const std::string& detail) {
  std::string text = "Runtime error " + std::to_string(code) + " (" + DescribeCode(code) +
                     ") on file " + name;
  if (!detail.empty()) text += ": " + detail;
  LocalLine(text);
  EndProgram(code);
}

std::string MatchFileName(const std::string& name) {
  auto it = gDiskNames.find(name);
  if (it != gDiskNames.end()) return it->second;
  bool complete = false;
  std::string path = FindDiskName(name, complete);
  if (complete) gDiskNames.emplace(name, path);
  return path;
}

void FileBeingReplaced(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  std::erase_if(gKept, [&](const KeptFile& k) {
    if (k.device != st.st_dev || k.inode != st.st_ino) return false;
    close(k.fd);
    return true;
  });
}

void DropKeptFile(const std::string& name) {
  const std::string path = MatchFileName(name);
  std::erase_if(gKept, [&](const KeptFile& k) {
    if (k.path != path) return false;
    close(k.fd);
    return true;
  });
}

std::vector<std::string> ListDirectoryEnding(const std::string& dir, std::string_view suffix) {
  std::vector<std::string> names;
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return names;
  TakeListing(dir, st, &names, suffix);
  return names;
}

void NoteDirectoryChange(const std::string& path) {
  std::string dir = ParentOf(path);
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return;
  DirectoryListing* l = ListingOf(st);
  if (l == nullptr) return;
  size_t at = std::string::npos;
  EachName(*l, [&](std::string_view entry, size_t position) {
    if (entry != name) return false;
    at = position;
    return true;
  });
  struct stat entry {};
  bool there = lstat(path.c_str(), &entry) == 0;
  if (there && at == std::string::npos) {
    l->names.append(name);
    l->names.push_back('\0');
  } else if (!there && at != std::string::npos) {
    l->names.erase(at, name.size() + 1);
  }
  l->changed = st.st_mtim;
  l->ownChange = true;
}

void ForgetFileNames() {
  gDiskNames.clear();
  gListings.clear();
  for (KeptFile& k : gKept) close(k.fd);
  gKept.clear();
}

long FileSizeOf(const std::string& name) {
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) return static_cast<long>(staged->size());
  struct stat st {};
  if (stat(MatchFileName(name).c_str(), &st) == 0) return static_cast<long>(st.st_size);
  if (ForgetStaleName(name) && stat(MatchFileName(name).c_str(), &st) == 0)
    return static_cast<long>(st.st_size);
  return -1;
}

long KeptFileSize(const std::string& name) {
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) return static_cast<long>(staged->size());
  KeptFile* k = KeptFileFor(name, false);
  return k == nullptr ? -1 : k->size;
}

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) return *staged;
  int fd = OpenOrStop(name, O_RDONLY, false);
  // Sized by the file, so a small one is not read into a big zeroed buffer;
  // a file still growing is read to its end all the same.
  struct stat st {};
  size_t chunk = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
  std::vector<uint8_t> bytes;
  size_t have = 0;
  for (;;) {
    bytes.resize(have + chunk);
    size_t n = ReadAt(fd, name, bytes.data() + have, chunk, static_cast<off_t>(have));
    have += n;
    if (n < chunk) break;
    chunk = 65536;
  }
  bytes.resize(have);
  close(fd);
  return bytes;
}

namespace {

// From the staged bytes of an open saving moment, else from the file: a
// kept one, or one opened for this read.
void ReadRecordsOf(const std::string& name, size_t recordSize, size_t first, size_t count,
                   std::span<uint8_t> out, bool kept) {
  size_t size = recordSize * count;
  if (out.size() < size) throw std::out_of_range("ReadRecords: buffer too small");
  size_t got;
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) {
    size_t offset = recordSize * first;
    got = staged->size() > offset ? std::min(size, staged->size() - offset) : 0;
    std::copy_n(staged->begin() + static_cast<std::ptrdiff_t>(std::min(offset, staged->size())), got, out.begin());
  } else if (kept) {
    got = ReadKeptAt(*KeptFileFor(name, true), name, out.data(), size, static_cast<off_t>(recordSize * first));
  } else {
    int fd = OpenOrStop(name, O_RDONLY, false);
    got = ReadAt(fd, name, out.data(), size, static_cast<off_t>(recordSize * first));
    close(fd);
  }
  if (got < size) {
    FileErrorStop(name, kReadPastEnd,
                  "record " + std::to_string(first + 1 + got / recordSize) + " of " +
                      std::to_string(recordSize) + " bytes is not there (file too short)");
  }
}

}  // namespace

void ReadRecords(const std::string& name, size_t recordSize, size_t first, size_t count,
                 std::span<uint8_t> out) {
  ReadRecordsOf(name, recordSize, first, count, out, false);
}

void ReadKeptRecords(const std::string& name, size_t recordSize, size_t first, size_t count,
                     std::span<uint8_t> out) {
  ReadRecordsOf(name, recordSize, first, count, out, true);
}

void WriteRecordInPlace(const std::string& name, size_t recordSize, size_t index,
                        std::span<const uint8_t> record) {
  if (record.size() < recordSize) throw std::out_of_range("WriteRecordInPlace: record too small");
  // The file is staged whole, so the record joins the open saving moment
  // (or is a moment of its own) instead of being written without a flush.
  std::vector<uint8_t> bytes = ReadFileBytes(name);
  size_t offset = recordSize * index;
  if (bytes.size() < offset) {
    // Writing there would leave a hole of zero bytes before the record.
    FileErrorStop(name, kReadPastEnd,
                  "record " + std::to_string(index + 1) + " lies past the end of the file");
  }
  if (bytes.size() < offset + recordSize) bytes.resize(offset + recordSize);
  std::copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(recordSize),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  StageFile(name, bytes);
}

void ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) { StageFile(name, bytes); }

std::vector<std::string> ReadTextLines(const std::string& name) {
  std::vector<uint8_t> bytes = ReadFileBytes(name);
  return SplitLines(TextBeforeEof(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

void ReplaceTextFile(const std::string& name, const std::vector<std::string>& lines) {
  std::vector<uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  ReplaceFile(name, bytes);
}
