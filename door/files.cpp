// File access of every program. Every failure ends in FileErrorStop, so a
// missing, short or unwritable file is always reported the same way and the
// program stops before anything half-done is saved.
#include "door/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "door/output.h"
#include "door/runtime.h"
#include "door/saving_moment.h"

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

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The classic run-time's error number for a failed open, read or write.
int CodeForErrno(int err, const std::string& path, bool writing) {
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


bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The entry of `dir` whose name equals `part` ignoring case; the smallest
// such name when there are several, so the choice does not depend on the
// order the directory lists them in. Empty when none.
std::string FindInDirectory(const std::string& dir, const std::string& part) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (SameIgnoringCase(entry, part) && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
}

int OpenOrStop(const std::string& name, int flags, bool writing) {
  std::string path = MatchFileName(name);
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) FileErrnoStop(name, errno, writing, "cannot open");
  return fd;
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

}  // namespace

void FileErrnoStop(const std::string& name, int err, bool writing, const std::string& what) {
  std::string path = MatchFileName(name);
  FileErrorStop(name, CodeForErrno(err, path, writing), what + ": " + std::strerror(err));
}

void FileErrorStop(const std::string& name, int code, const std::string& detail) {
  std::string text = "Runtime error " + std::to_string(code) + " (" + DescribeCode(code) +
                     ") on file " + name;
  if (!detail.empty()) text += ": " + detail;
  LocalLine(text);
  EndProgram(code);
}

std::string MatchFileName(const std::string& name) {
  std::string result;
  size_t pos = 0;
  bool matching = true;
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    std::string part = name.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (matching && !part.empty() && part != "." && part != "..") {
      std::string exact = result + part;
      struct stat st {};
      if (lstat(exact.c_str(), &st) != 0) {
        std::string found = FindInDirectory(result.empty() ? "." : result, part);
        if (found.empty()) {
          // A new file (or directory) takes the spelling the program uses.
          matching = false;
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

long FileSizeOf(const std::string& name) {
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) return static_cast<long>(staged->size());
  struct stat st {};
  if (stat(MatchFileName(name).c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) return *staged;
  int fd = OpenOrStop(name, O_RDONLY, false);
  std::vector<uint8_t> bytes;
  size_t have = 0;
  for (;;) {
    bytes.resize(have + 65536);
    size_t n = ReadAt(fd, name, bytes.data() + have, 65536, static_cast<off_t>(have));
    have += n;
    if (n < 65536) break;
  }
  bytes.resize(have);
  close(fd);
  return bytes;
}

void ReadRecords(const std::string& name, size_t recordSize, size_t first, size_t count,
                 std::span<uint8_t> out) {
  size_t size = recordSize * count;
  if (out.size() < size) throw std::out_of_range("ReadRecords: buffer too small");
  size_t got;
  if (const std::vector<uint8_t>* staged = StagedBytes(name)) {
    size_t offset = recordSize * first;
    got = staged->size() > offset ? std::min(size, staged->size() - offset) : 0;
    std::copy_n(staged->begin() + static_cast<std::ptrdiff_t>(std::min(offset, staged->size())), got, out.begin());
  } else {
    int fd = OpenOrStop(name, O_RDONLY, false);
    off_t offset = static_cast<off_t>(recordSize * first);
    got = ReadAt(fd, name, out.data(), size, offset);
    close(fd);
  }
  if (got < size) {
    FileErrorStop(name, kReadPastEnd,
                  "record " + std::to_string(first + 1 + got / recordSize) + " of " +
                      std::to_string(recordSize) + " bytes is not there (file too short)");
  }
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
  auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0x1A});
  std::vector<std::string> lines;
  auto start = bytes.begin();
  while (start != end) {
    auto lf = std::find(start, end, uint8_t{'\n'});
    std::string line(start, lf);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == end) break;
    start = lf + 1;
  }
  return lines;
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
