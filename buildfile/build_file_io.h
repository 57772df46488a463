#pragma once

// Reading and writing a build file's bytes on disk. A save never destroys
// the file it replaces, which may hold the user's only copy of a build: the
// bytes go to a temporary file beside it, which takes the old file's place
// only once it is whole. The rules a save keeps, and why, are written whole
// in buildfile/README.md; the comments here say what each part is for.

#include <string>

namespace buildfile {

enum class SaveOutcome {
  Saved,
  CannotCreate,  // the file cannot be made or replaced, for a cause the user can
                 // act on (buildfile/README.md names them)
  DiskFull,      // no space or no inode left while writing or beside an existing file
  WriteFailed,   // any other error
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Saved;
  int error = 0;  // the errno behind a failure, 0 when there is none
  // ENOENT from a folder that is there (the system makes no file in /proc):
  // the message names no missing folder.
  bool folderThere = false;
};

// Saves `bytes` as the file at `path`. The path is followed as an open
// would follow it, but one part at a time from a folder held open, with a
// stricter rule for links in shared folders: nothing on the path can be
// swapped between the checks and the write, and a link another user planted
// in /tmp cannot turn a save onto the saver's own files. A replaced file
// keeps what it had beside its bytes (replaced_file_attributes.h).
SaveResult SaveBuildFileBytes(const std::string& path, const std::string& bytes);

// The message a failed save shows, naming the file; empty when it was saved.
std::string SaveFailureMessage(const SaveResult& result, const std::string& path);

enum class LoadOutcome {
  Loaded,
  CannotOpen,       // missing, access denied, a read error
  NotRegularFile,   // a folder, a pipe, a device, a socket, or a file whose
                    // read would wait for data (/proc/kmsg): never a build file
  TooLarge,         // far larger than any build file
};

struct LoadedFile {
  LoadOutcome outcome = LoadOutcome::CannotOpen;
  std::string bytes;  // when Loaded
  int error = 0;      // CannotOpen: the errno behind it
};

// Never waits: a pipe without a writer, a device, or a file that would wait
// for data to come is refused at once.
LoadedFile LoadBuildFileBytes(const std::string& path);

// The message a load shows when its file cannot be opened, naming the file.
std::string OpenFailureMessage(int error, const std::string& path);

}  // namespace buildfile
