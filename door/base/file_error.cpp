// Every failure of a file ends here, so a missing, short or unwritable file
// is always reported the same way.
#include "door/base/file_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "door/base/door_state.h"
#include "door/base/local_screen.h"
#include "door/base/stop.h"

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
  // stat follows symbolic links, so a link to a directory counts as one; a path that cannot be
  // looked at does not.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // A slash at the very start is the root itself; cutting before it would leave an empty path.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int FileErrorCodeFor(int err, const std::string& path, bool writing) {
  switch (err) {
    case ENOENT:
      // ENOENT is the same for a missing file and a missing directory, so the parent decides: for
      // "data/a.dat" the code is 2 when "data" exists and 3 when it does not.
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
      // What is left, EIO or ENOSPC for example, is told apart only by direction: 101 when
      // writing, 100 when reading.
      return writing ? kWriteFailure : kReadPastEnd;
  }
}

std::string FileErrorText(const std::string& name, int code, const std::string& detail) {
  std::string text = "Runtime error " + std::to_string(code) + " (" + DescribeCode(code) +
                     ") on file " + name;
  if (!detail.empty()) text += ": " + detail;
  return text;
}

void FileErrorStop(const std::string& name, int code, const std::string& detail) {
  // Both the reason and the screen line must come before EndProgram, which does not come back
  // here. The detail is left out of the reason and appears only on the local screen.
  gDoor.stopReason = "run-time error " + std::to_string(code) + " (" + DescribeCode(code) + ") on file " + name;
  LocalLine(FileErrorText(name, code, detail));
  EndProgram(code);
}
