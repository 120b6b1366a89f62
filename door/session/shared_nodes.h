// Shared play's file of the nodes, PLAYING.DAT: who is playing, and how
// often each data file has changed.
//
// A node playing in shared play holds, for as long as it runs, a shared
// record lock (fcntl) on the file's first byte and an exclusive one on its
// character's slot record; the world editor holds an exclusive lock on the
// first byte. The kernel drops them when a program ends however it ends, so
// a node that is gone is never listed and leaves nothing stale. Record
// locks belong to the process and go when any descriptor of the file is
// closed, so this module keeps the one descriptor open until the end.
//
// Layout (16-bit numbers little-endian, counts 32-bit):
//   0..7     the lock byte (0) and padding
//   8..147   35 change counts, one per bucket of file names
//   256..    25 slot records of 64 bytes: 0 written flag, 1..26 the alias
//            (ShortStr[25]), 32 class, 34 level, 36 in town (0/1)
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* kNodesFile = "PLAYING.DAT";
inline constexpr int kNodeSlots = 25;
// 35: the smallest count that gives each of the game's data files a bucket
// of its own, so a change of one never reloads another.
inline constexpr int kChangeBuckets = 35;

using ChangeCounts = std::array<uint32_t, kChangeBuckets>;

// Opens (and with `create`, makes) the file; false when it is absent and
// not to be made. A file that cannot be opened otherwise stops the program.
// While it is open, every save counts the files it replaces.
bool OpenNodesFile(bool create);
bool NodesFileOpen();

// The caller's share of the game: false while the world editor holds it.
bool JoinAsCaller();
// The editor's hold on the whole game: false while any caller plays.
bool JoinAsSoleUser();

// The slot of the caller's character, claimed for this node: false when
// another node plays it. One slot per node.
bool ClaimCharacterSlot(int slot);
int ClaimedSlot();
// The slot of a player this node is fighting, held as a playing node's is,
// so that nobody else plays or fights him until the fight's save is done;
// false when another node holds it.
bool HoldOpponentSlot(int slot);
void LetGoOpponentSlot();
// True when a node (this one included) plays the character of `slot`, or
// holds it for a fight.
bool SlotPlaying(int slot);
// True when a node (this one included) plays the character of `slot`.
bool SlotPlayedByANode(int slot);
// True when a node other than this one plays any character.
bool OtherNodesPlaying();

struct NodePresence {
  std::string alias;
  int characterClass = 0;
  int level = 0;
  bool inTown = false;
};
// What this node shows of its character to the others.
void WritePresence(const NodePresence& presence);
// The presence written for `slot` (valid only while SlotPlaying(slot)).
NodePresence ReadPresence(int slot);

// The change counts as the file holds them now (zeros without the file).
ChangeCounts ReadChangeCounts();
// Every save counts its files before it writes any of them, so while the
// counts stand where this node left them at its last step no other program
// saved, or left a save cut short, since: the step need not look for one.
// True until this node's first step has ended.
void NoteCountsAtRelease();
bool CountsMovedSinceRelease();
// The bucket that counts changes of the data file `name` (case ignored).
int ChangeBucket(const std::string& name);
