// The run-time file-error stop: a file that cannot be read or written ends
// the program with the classic run-time's error number, named on the local
// screen and never to the caller.
#pragma once

#include <string>

// Exit codes of the run-time file-error stop.
enum FileErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kReadPastEnd = 100,
  kWriteFailure = 101,
  kBadNumber = 106,
};

// Names the file and the failure on the local screen (never to the caller)
// and ends the program with the code. Nothing is saved.
[[noreturn]] void FileErrorStop(const std::string& name, int code, const std::string& detail = "");
// The line FileErrorStop shows: "Runtime error CODE (what) on file NAME: detail".
std::string FileErrorText(const std::string& name, int code, const std::string& detail = "");

// The classic run-time's error number for a failed open, read or write of
// `path` with the system's error `err`.
int FileErrorCodeFor(int err, const std::string& path, bool writing);

// The directory part of a path: "." for a bare name, "/" for one in the root.
std::string ParentOf(const std::string& path);
