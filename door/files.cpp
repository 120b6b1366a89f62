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

[[noreturn]] void StopOnErrno(const std::string& name, int err, bool writing, const char* what) {
  std::string path = MatchFileName(name);
  FileErrorStop(name, CodeForErrno(err, path, writing),
                std::string(what) + ": " + std::strerror(err));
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
  if (fd < 0) StopOnErrno(name, errno, writing, "cannot open");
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
      StopOnErrno(name, err, false, "cannot read");
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Writes all bytes at `offset`, or gives the errno of the failure (0 = done).
int WriteAllAt(int fd, const uint8_t* bytes, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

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
  struct stat st {};
  if (stat(MatchFileName(name).c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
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
  int fd = OpenOrStop(name, O_RDONLY, false);
  off_t offset = static_cast<off_t>(recordSize * first);
  size_t got = ReadAt(fd, name, out.data(), size, offset);
  close(fd);
  if (got < size) {
    FileErrorStop(name, kReadPastEnd,
                  "record " + std::to_string(first + 1 + got / recordSize) + " of " +
                      std::to_string(recordSize) + " bytes is not there (file too short)");
  }
}

void WriteRecordInPlace(const std::string& name, size_t recordSize, size_t index,
                        std::span<const uint8_t> record) {
  if (record.size() < recordSize) throw std::out_of_range("WriteRecordInPlace: record too small");
  int fd = OpenOrStop(name, O_WRONLY, true);
  struct stat st {};
  off_t offset = static_cast<off_t>(recordSize * index);
  if (fstat(fd, &st) != 0 || st.st_size < offset) {
    close(fd);
    // Writing there would leave a hole of zero bytes before the record.
    FileErrorStop(name, kReadPastEnd,
                  "record " + std::to_string(index + 1) + " lies past the end of the file");
  }
  int err = WriteAllAt(fd, record.data(), recordSize, offset);
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) StopOnErrno(name, err, true, "cannot write");
}

void ReplaceFile(const std::string& name, std::span<const uint8_t> bytes) {
  std::string path = MatchFileName(name);
  // A data file that is a link to one kept elsewhere stays a link: the file
  // it points to is the one replaced.
  struct stat entry {};
  if (lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  std::string dir = ParentOf(path);
  // A file the program may not write is not replaced behind its back either.
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
    StopOnErrno(name, errno, true, "the file is read-only");
  std::string temp = path + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  int fd = mkstemp(templ.data());
  if (fd < 0) StopOnErrno(name, errno, true, "cannot create a new file beside it");
  temp = templ.data();
  fcntl(fd, F_SETFD, FD_CLOEXEC);

  // The new file keeps the permissions (and, when allowed, the owner) of the
  // one it replaces.
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(fd, old.st_mode & 07777);
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    }
  } else {
    fchmod(fd, NewFileMode());
  }

  int err = WriteAllAt(fd, bytes.data(), bytes.size(), 0);
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    StopOnErrno(name, err, true, "cannot write the new file");
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    unlink(temp.c_str());
    StopOnErrno(name, err, true, "cannot put the new file in place");
  }
  // Make the rename itself durable; a file system that cannot sync a
  // directory still has the new file in place.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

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
