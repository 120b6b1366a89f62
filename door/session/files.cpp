// File access of every program. Every failure ends in FileErrorStop, so a
// missing, short or unwritable file is always reported the same way and the
// program stops before anything half-done is saved.
#include "door/session/files.h"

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

#include "door/base/file_error.h"
#include "door/base/text.h"
#include "door/session/file_names.h"
#include "door/session/saving_moment.h"

namespace {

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
  if (fd < 0 && errno == ENOENT && ForgetStaleFileName(name)) {
    found = MatchFileName(name);
    fd = OpenPath(found, flags);
  }
  if (fd < 0) FileErrnoStop(name, errno, writing, "cannot open");
  if (path != nullptr) *path = found;
  return fd;
}

// A step wrote `bytes` at `offset` of the file in place: the kept blocks
// of it take them, so they stay what is on disk.
void KeptFileWritten(dev_t device, ino_t inode, size_t offset, std::span<const uint8_t> bytes) {
  for (KeptFile& k : gKept) {
    if (k.device != device || k.inode != inode) continue;
    for (KeptBlock& b : k.blocks) {
      if (b.index < 0) continue;
      const size_t start = static_cast<size_t>(b.index) * kKeptBlockSize;
      const size_t from = std::max(start, offset);
      const size_t to = std::min(start + b.length, offset + bytes.size());
      if (from < to) std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from - offset), to - from,
                                 b.bytes.get() + (from - start));
    }
  }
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
  SetFileReplacedHook(FileBeingReplaced);
  SetFileWrittenHook(KeptFileWritten);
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

void ForgetFileNames() {
  ForgetDiskNames();
  ForgetStepJournal();
  ForgetDiskImages();
  for (KeptFile& k : gKept) close(k.fd);
  gKept.clear();
}

long FileSizeOf(const std::string& name) {
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) return static_cast<long>(staged->size());
  struct stat st {};
  if (stat(MatchFileName(name).c_str(), &st) == 0) return static_cast<long>(st.st_size);
  if (ForgetStaleFileName(name) && stat(MatchFileName(name).c_str(), &st) == 0)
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
  if (const std::vector<uint8_t>* image = DiskImageOf(MatchFileName(name))) return *image;
  int fd = OpenOrStop(name, O_RDONLY, false);
  // Sized by the file, so a small one is not read into a big zeroed buffer;
  // a file still growing is read to its end all the same.
  struct stat st {};
  const bool statted = fstat(fd, &st) == 0;
  size_t chunk = statted && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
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
  if (statted) NoteDiskImage(st, bytes);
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
  // A shared-play step stages the record alone.
  if (StageRange(name, recordSize * index, record.first(recordSize))) return;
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
