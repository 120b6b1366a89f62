// Saving moments: several files replaced as one, all or nothing.
//
// Use:
//     BeginSavingMoment();          // game directory "." (or the one given)
//     SaveMonsters(gs.monsters);    // every ReplaceFile, ReplaceTextFile and
//     SaveCharacter(c, slot);       // WriteRecordInPlace is now only staged,
//     ...                           // in memory, in the order of the calls
//     CommitSavingMoment();         // the whole set goes to disk, or none
//
// Reads inside an open moment (ReadFileBytes, ReadRecords, FileSizeOf, a
// second write of the same file) see the staged bytes. A program that stops
// inside a moment (FileErrorStop, "No Carrier") writes nothing of it.
// Outside a moment every ReplaceFile and WriteRecordInPlace is a moment of
// its own file, so no file is ever torn.
//
// On disk, CommitSavingMoment:
//   0. writes the commit file (kSavingCommitFile) listing every new file
//      and its original, before any of them exists;
//   1. writes each new file beside its original as NAME.<id>.saving and
//      flushes it;
//   2. adds the commit file's "end" line and flushes it: from here on the
//      moment has happened;
//   3. renames each new file over its original, in order; flushes the
//      directory (the renames are done for sure);
//   4. removes the commit file.
// A moment of one file skips step 2: its rename is all or nothing by
// itself (a shared-play step of one file, unflushed, skips 0 and 4 too).
// A file's flush makes its data and, on the journalling file systems
// Linux boards use (ext4, XFS, btrfs), its name lasting, so the new files and
// the commit file are there for sure once flushed; renames are changes of
// the directory alone, hence its one flush before the commit file goes.
// The <id> is unique per moment, so a commit file whose removal was lost
// never names a later moment's files.
//
// A shared-play step's moment whose files all keep their sizes, with
// changes that fit the step journal (kStepJournalFile, made once at its full
// size), writes no new file: its changed ranges go into the journal with a
// checksum and a pending mark ("journal"), then over the files in place
// ("inplace", per range), then the mark is cleared ("clear"). No write
// needs a new block, so a full disk cannot stop one half-way. The records a
// step writes with WriteRecordInPlace are staged as ranges (StageRange) and
// copied into the journal's and the files' mapped pages, so such a step
// makes no system call; a step's writes are not flushed, the next flushed
// moment (the end of a visit) flushes the files they went to.
//
// Every program calls FinishInterruptedSave on start, as soon as it holds
// the game directory's lock (door/session/game_lock.cpp does it then). With no
// commit file there is nothing to do (a new file never exists without
// one). A complete commit file is carried out (the renames not yet done), an
// unfinished one is dropped, and then every *.saving file no complete
// commit file names is removed. First, a pending journal record is written
// again when whole and dropped when it fails its checksum (one read of the
// journal; a directory without one costs one failed open). A failure while staging (full disk, I/O
// error) removes the new files and stops the program through FileErrorStop
// naming the file: the old set is intact.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The commit file of a moment, in the moment's directory.
inline constexpr const char* kSavingCommitFile = "SAVING.LST";
// Shared play's step journal, kept beside the data files at a fixed size.
inline constexpr const char* kStepJournalFile = "SAVING.JNL";
// The ending of every new file staged beside its original.
inline constexpr const char* kSavingSuffix = ".saving";

// Opens a moment whose commit file lives in `dir`. Moments nest: only the
// outermost Commit writes.
void BeginSavingMoment(const std::string& dir = ".");
// A shared-play step's moment in the game directory: the same all or
// nothing, without the flushes, unless a fixed moment is opened inside it.
void BeginStepMoment();
void CommitSavingMoment();
// Drops everything staged since the outermost Begin; nothing is written.
void AbandonSavingMoment();
bool SavingMomentOpen();

// Completes or removes what an interrupted moment left in `dir`. Returns
// true when a commit file was carried out.
bool FinishInterruptedSave(const std::string& dir = ".");
// Shared play's one-file steps write no commit file; a node stopped inside
// one may leave its new file. A caller joining shared play (with the lock,
// after FinishInterruptedSave) lists the directory once and removes them.
void RemoveUnlistedNewFiles(const std::string& dir = ".");

// The file layer's side of a moment (used by door/session/files.cpp).
// Stages the whole new contents of `name` (a one-file moment when none is
// open). Stops at once, writing nothing, when the file may not be replaced.
void StageFile(const std::string& name, std::span<const uint8_t> bytes);
// The staged contents of `name` in the open moment, or nullptr (ranges
// staged for it are made its whole staged contents first).
const std::vector<uint8_t>* StagedBytes(const std::string& name);
// In a shared-play step's moment: `bytes` at `offset` of the existing file
// `name`, whose size they keep, staged as that range alone, so a step that
// changes a few records neither reads nor copies the whole file. The file
// is mapped at its first range and the step's ranges are copied into its
// pages at the commit, through the journal. False when the change is to be
// staged whole instead (no step moment, the file staged whole already, a
// range past its end, a file that cannot be opened for writing or mapped).
bool StageRange(const std::string& name, size_t offset, std::span<const uint8_t> bytes);
// True when the open moment holds a change of `name`, whole or in ranges.
bool StagedChanges(const std::string& name);
// Called just before a new file is renamed over `path`; the file layer sets
// it once it keeps a file open, so it can drop its descriptor of the old one.
void SetFileReplacedHook(void (*hook)(const std::string& path));
// Called after a step's range was written into the file (device, inode)
// in place, so kept copies of its blocks take the bytes too.
using FileWrittenHook = void (*)(dev_t device, ino_t inode, size_t offset, std::span<const uint8_t> bytes);
void SetFileWrittenHook(FileWrittenHook hook);

// Fault injection for the crash and disk-failure tests, never set by a
// program: called before every write, flush, rename and removal of a moment
// with what is about to happen ("list", "write", "sync", "syncdir",
// "commit", "rename", "remove"; for the journal "create", "journal",
// "inplace", "clear") and the file; a non-zero errno makes that step fail
// as if the system had returned it. The hook may also end the process.
// Called with the files a save is about to replace, before the first of
// them is written (and with those an interrupted save finishes): shared
// play counts them, so other nodes know what to load again.
using SaveCountHook = void (*)(const std::vector<std::string>& paths);
void SetSaveCountHook(SaveCountHook hook);

using FileFaultHook = int (*)(const char* step, const std::string& file);
void SetFileFaultHookForTests(FileFaultHook hook);
// Closes the step journal kept open and the files mapped for steps, and
// forgets which files steps left unflushed (ForgetFileNames, for tests that
// change directory).
void ForgetStepJournal();

// Shared play keeps the bytes each file had when this node last read or
// wrote it whole, so a step finds what it changed without reading the file
// again. An image is used only while the file's inode, size and time of
// change are those it was taken with; shared play drops every image when
// another program's change counts moved, since an in-place write can keep
// all three.
void KeepDiskImages(bool on);
void ForgetDiskImages();
// Records what a whole read found (`st` from the read's fstat).
void NoteDiskImage(const struct stat& st, std::span<const uint8_t> bytes);
// The image of the file at `path` still on disk, or nullptr.
const std::vector<uint8_t>* DiskImageOf(const std::string& path);
