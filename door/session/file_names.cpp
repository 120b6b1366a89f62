// File names as the disk spells them: a name is found whatever its case,
// and the listings of directories are remembered so that a big directory is
// not read again for every lookup.
#include "door/session/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "door/base/file_error.h"
#include "door/base/text.h"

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

}  // namespace

void FileErrnoStop(const std::string& name, int err, bool writing, const std::string& what) {
  std::string path = MatchFileName(name);
  FileErrorStop(name, FileErrorCodeFor(err, path, writing), what + ": " + std::strerror(err));
}

std::string MatchFileName(const std::string& name) {
  auto it = gDiskNames.find(name);
  if (it != gDiskNames.end()) return it->second;
  bool complete = false;
  std::string path = FindDiskName(name, complete);
  if (complete) gDiskNames.emplace(name, path);
  return path;
}

// A remembered name that is no longer there (the file was removed, the
// directory changed) is forgotten and found afresh; true when there was one.
bool ForgetStaleFileName(const std::string& name) { return gDiskNames.erase(name) > 0; }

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

void ForgetDiskNames() {
  gDiskNames.clear();
  gListings.clear();
}
