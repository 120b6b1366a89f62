// PLAYING.DAT: record locks for presence, counts for changed files.
#include "door/session/shared_nodes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "door/session/files.h"
#include "door/session/saving_moment.h"

namespace {

// Slot numbers start at 1. Slot 1 begins at byte 256 and slot 25 at 256 + 64 * 24 = 1792, so the
// file is 1856 bytes long. The counts end at byte 147, well short of the slots.
constexpr off_t kLockByte = 0;
constexpr off_t kCountsAt = 8;
constexpr off_t kSlotsAt = 256;
constexpr off_t kSlotSize = 64;
constexpr off_t kFileSize = kSlotsAt + kSlotSize * kNodeSlots;
constexpr size_t kAliasLength = 25;

int gFd = -1;
// The file's pages: the counts are read and written on every step, here
// without a system call (nullptr: with pread and pwrite).
uint8_t* gMap = nullptr;
// 0 means that no slot is claimed; the same holds for gOpponentSlot.
int gSlot = 0;
// Means something only once gReleased is set.
ChangeCounts gAtRelease{};
bool gReleased = false;
int gOpponentSlot = 0;

off_t SlotAt(int slot) { return kSlotsAt + kSlotSize * (slot - 1); }

// Does not wait: F_SETLK fails at once when another process holds a conflicting lock, and that
// gives false. A lock this process already has on the range is replaced by the new type, not added
// to.
bool SetLock(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  for (;;) {
    if (fcntl(gFd, F_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when another process holds a lock that one of `type` on the range
// would meet: any lock for F_WRLCK, an exclusive one for F_RDLCK.
bool HeldByOthers(off_t start, off_t length, short type = F_WRLCK) {
  if (gFd < 0) return false;
  struct flock probe {};
  probe.l_type = type;
  probe.l_whence = SEEK_SET;
  probe.l_start = start;
  probe.l_len = length;
  // F_GETLK reports only other processes' locks, so callers compare with gSlot themselves. A
  // failed probe counts as not held.
  if (fcntl(gFd, F_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

void WriteAt(const uint8_t* bytes, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(gFd, bytes + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes is reported as a full disk, since trying again could loop for
    // ever.
    if (n <= 0) FileErrnoStop(kNodesFile, n < 0 ? errno : ENOSPC, true, "cannot write");
    done += static_cast<size_t>(n);
  }
}

// Returns fewer bytes than asked for when the file ends early; the caller deals with the rest.
size_t ReadAt(uint8_t* bytes, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(gFd, bytes + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileErrnoStop(kNodesFile, errno, false, "cannot read");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before its shift, so a top byte of 128 or more does not overflow a signed
  // int.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Every save of a program with the file open counts its files before any
// of them is replaced: a node that reads the count afterwards loads them
// again; one killed half-way only makes the others load once too often.
void CountChanges(const std::vector<std::string>& paths) {
  if (gFd < 0 || paths.empty()) return;
  uint8_t read[4 * kChangeBuckets];
  uint8_t* counts = gMap != nullptr ? gMap + kCountsAt : read;
  if (gMap == nullptr) {
    const size_t got = ReadAt(read, sizeof read, kCountsAt);
    for (size_t i = got; i < sizeof read; ++i) read[i] = 0;
  }
  for (const std::string& path : paths) {
    uint8_t* at = counts + 4 * ChangeBucket(path);
    // A path listed twice counts twice and a full count wraps to 0. Readers only compare for a
    // difference, so the size of the step does not matter.
    Put32(at, Get32(at) + 1);
  }
  if (gMap == nullptr) WriteAt(read, sizeof read, kCountsAt);
}

}  // namespace

bool OpenNodesFile(bool create) {
  if (gFd >= 0) return true;
  const std::string path = MatchFileName(kNodesFile);
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT && !create) return false;
    FileErrnoStop(kNodesFile, errno, create, "cannot open the file of the nodes");
  }
  if (create) NoteDirectoryChange(path);
  gFd = fd;
  // Its full size from the start, so a read of any record finds bytes.
  struct stat st {};
  // Only ever grows the file. The added bytes read as zero, which leaves the written flag of a new
  // slot record clear.
  if (fstat(gFd, &st) == 0 && st.st_size < kFileSize && ftruncate(gFd, kFileSize) != 0)
    FileErrnoStop(kNodesFile, errno, true, "cannot write");
  // Comes after the growth, because touching a mapped page wholly past the end of a file raises
  // SIGBUS. A failed mapping is no error: gMap stays null and the counts go through pread and
  // pwrite.
  void* at = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, gFd, 0);
  if (at != MAP_FAILED) gMap = static_cast<uint8_t*>(at);
  SetSaveCountHook(CountChanges);
  return true;
}

bool NodesFileOpen() { return gFd >= 0; }

// Shared locks on the one byte coexist, so many callers can join, while a single one of them is
// enough to refuse the exclusive lock of JoinAsSoleUser.
bool JoinAsCaller() { return gFd >= 0 && SetLock(F_RDLCK, kLockByte, 1); }

bool JoinAsSoleUser() { return gFd >= 0 && SetLock(F_WRLCK, kLockByte, 1); }

bool ClaimCharacterSlot(int slot) {
  if (gFd < 0 || slot < 1 || slot > kNodeSlots) return false;
  if (slot == gSlot) return true;
  // The new slot is locked before the old one is let go, so a refusal leaves the present claim as
  // it was.
  if (!SetLock(F_WRLCK, SlotAt(slot), kSlotSize)) return false;
  if (gSlot != 0) SetLock(F_UNLCK, SlotAt(gSlot), kSlotSize);
  gSlot = slot;
  return true;
}

int ClaimedSlot() { return gSlot; }

bool HoldOpponentSlot(int slot) {
  // The node's own slot is refused because a shared lock on it would replace this process's
  // exclusive one, and other nodes would no longer see it as played.
  if (gFd < 0 || slot < 1 || slot > kNodeSlots || slot == gSlot) return false;
  // Shared, so that the others see the slot taken but not played.
  if (!SetLock(F_RDLCK, SlotAt(slot), kSlotSize)) return false;
  gOpponentSlot = slot;
  return true;
}

void LetGoOpponentSlot() {
  if (gOpponentSlot == 0) return;
  SetLock(F_UNLCK, SlotAt(gOpponentSlot), kSlotSize);
  gOpponentSlot = 0;
}

bool SlotPlaying(int slot) {
  if (slot < 1 || slot > kNodeSlots) return false;
  return slot == gSlot || HeldByOthers(SlotAt(slot), kSlotSize);
}

bool SlotPlayedByANode(int slot) {
  if (slot < 1 || slot > kNodeSlots) return false;
  // Probing with a shared lock meets only exclusive ones, so a slot that another node merely holds
  // for a fight does not count here, though it does in SlotPlaying.
  return slot == gSlot || HeldByOthers(SlotAt(slot), kSlotSize, F_RDLCK);
}

// One probe spans all 25 records; this node's own locks are not reported.
bool OtherNodesPlaying() { return HeldByOthers(kSlotsAt, kSlotSize * kNodeSlots); }

void WritePresence(const NodePresence& p) {
  if (gFd < 0 || gSlot == 0) return;
  // The whole zeroed record is written each time, so a shorter alias leaves no letters of a longer
  // one behind.
  uint8_t record[kSlotSize] = {};
  record[0] = 1;
  const size_t length = std::min(p.alias.size(), kAliasLength);
  record[1] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) record[2 + i] = static_cast<uint8_t>(p.alias[i]);
  record[32] = static_cast<uint8_t>(p.characterClass & 0xff);
  record[33] = static_cast<uint8_t>((p.characterClass >> 8) & 0xff);
  // Low byte first: level 300 is stored as 44, 1, since 44 + 256 * 1 = 300. Higher bits are
  // dropped.
  record[34] = static_cast<uint8_t>(p.level & 0xff);
  record[35] = static_cast<uint8_t>((p.level >> 8) & 0xff);
  record[36] = p.inTown ? 1 : 0;
  WriteAt(record, sizeof record, SlotAt(gSlot));
}

NodePresence ReadPresence(int slot) {
  NodePresence p;
  if (gFd < 0 || slot < 1 || slot > kNodeSlots) return p;
  uint8_t record[kSlotSize] = {};
  if (ReadAt(record, sizeof record, SlotAt(slot)) < sizeof record || record[0] != 1) return p;
  // The length byte comes from the file, so it is capped to keep the alias within its 25 bytes.
  const size_t length = std::min<size_t>(record[1], kAliasLength);
  p.alias.assign(reinterpret_cast<const char*>(record + 2), length);
  // The cast to 16 bits restores the sign: bytes 255, 255 give -1.
  p.characterClass = static_cast<int16_t>(record[32] | record[33] << 8);
  p.level = static_cast<int16_t>(record[34] | record[35] << 8);
  p.inTown = record[36] != 0;
  return p;
}

ChangeCounts ReadChangeCounts() {
  ChangeCounts result{};
  if (gFd < 0) return result;
  uint8_t read[4 * kChangeBuckets] = {};
  const uint8_t* counts = gMap != nullptr ? gMap + kCountsAt : read;
  if (gMap == nullptr) ReadAt(read, sizeof read, kCountsAt);
  for (int i = 0; i < kChangeBuckets; ++i) result[static_cast<size_t>(i)] = Get32(counts + 4 * i);
  return result;
}

// Call it after the step's last save, since this node's own saves move the counts too and would
// otherwise look like another program's.
void NoteCountsAtRelease() {
  gAtRelease = ReadChangeCounts();
  gReleased = true;
}

bool CountsMovedSinceRelease() { return !gReleased || ReadChangeCounts() != gAtRelease; }

int ChangeBucket(const std::string& name) {
  // The file's own name, case ignored: every program spells it its way.
  const size_t slash = name.find_last_of('/');
  // This is the 32-bit FNV-1a hash. Programs sharing the file must compute it alike, or one would
  // count a change in a bucket the other does not watch for that name. "./PLAYING.DAT" and
  // "playing.dat" give the same bucket, as the directory is skipped and A to Z are lowered.
  uint32_t hash = 2166136261u;
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  return static_cast<int>(hash % kChangeBuckets);
}
