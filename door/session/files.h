// File access shared by every program: record and whole-file routines and
// text files, on the names of file_names.h and the stop of file_error.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/base/file_error.h"
#include "door/session/file_names.h"

// Names found on disk are remembered for the rest of the run (a program
// never changes its directory). This forgets them and closes the kept
// files, as at the start of a run: for tests that change directory.
void ForgetFileNames();

// Size in bytes, or -1 when the file does not exist.
long FileSizeOf(const std::string& name);

// A file read again and again in a visit stays open from its first use to
// the end of the run: one descriptor, positioned reads, its size read once.
// Records written through WriteRecordInPlace and whole files through
// ReplaceFile are seen by later reads, staged or committed.
// Size in bytes (as read when it was opened, or as staged), or -1 when the
// file does not exist.
long KeptFileSize(const std::string& name);
// ReadRecords through the kept descriptor.
void ReadKeptRecords(const std::string& name, size_t recordSize, size_t first, size_t count,
                     std::span<uint8_t> out);
// Called just before a new file is renamed over `path`: a kept descriptor
// of the old file is closed, so the next read opens the new one.
void FileBeingReplaced(const std::string& path);
// Another program replaced `name`: a kept descriptor of it is closed, so
// the next read opens the file as it is now.
void DropKeptFile(const std::string& name);
// Another program replaced `name`: a kept descriptor of it is closed, so
// the next read opens the file as it is now.
void DropKeptFile(const std::string& name);

// Whole file; stops the program when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& name);

// Reads `count` records of `recordSize` bytes starting at record `first`
// (0-based) into `out`; a file too short is the read-past-end stop.
void ReadRecords(const std::string& name, size_t recordSize, size_t first, size_t count,
                 std::span<uint8_t> out);

// Writes one record into an existing file (the whole file is staged, see
// door/session/saving_moment.h, so a record is never torn). A record that would
// start past the end of the file is the read-past-end stop (no hole of zero
// bytes is made); one right after the end grows the file by that record.
void WriteRecordInPlace(const std::string& name, size_t recordSize, size_t index,
                        std::span<const uint8_t> record);

// Writes a whole file through a new file beside it renamed over the old one,
// so a failure leaves either the old file or the new one, never a torn one.
// Inside a saving moment (door/session/saving_moment.h) it is only staged.
void ReplaceFile(const std::string& name, std::span<const uint8_t> bytes);

// Text lines, CR LF or LF line ends, a Ctrl-Z ends the text. Stops when the
// file cannot be read.
std::vector<std::string> ReadTextLines(const std::string& name);

// Writes the lines with CR LF through ReplaceFile.
void ReplaceTextFile(const std::string& name, const std::vector<std::string>& lines);
