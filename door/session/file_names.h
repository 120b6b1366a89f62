// File names as the disk spells them. Files copied from DOS and other
// systems come in any case; the program asks for them in its own spelling.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The stop for a failed system call: the classic error number for `err`
// (a write failure when `writing`), with `what` and the system's text.
[[noreturn]] void FileErrnoStop(const std::string& name, int err, bool writing, const std::string& what);

// The existing file whose name matches ignoring case (directory parts too),
// or the name as given when none exists, so a new file takes that spelling.
std::string MatchFileName(const std::string& name);

// Lists the directory afresh and gives the names that end in `suffix`; the
// listing then also serves the case-blind lookups of names in it.
std::vector<std::string> ListDirectoryEnding(const std::string& dir, std::string_view suffix);
// The program made or removed the entry `path` itself: the listing of its
// directory is brought up to date instead of being taken again.
void NoteDirectoryChange(const std::string& path);

// A remembered name that is no longer there (the file was removed, the
// directory changed) is forgotten, to be found afresh; true when there was one.
bool ForgetStaleFileName(const std::string& name);

// Forgets every remembered name and listing (see ForgetFileNames).
void ForgetDiskNames();
