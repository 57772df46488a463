#pragma once

// Reading and writing a build file's bytes on disk. Saving never destroys the
// file it replaces: the bytes go to a temporary file in the same folder,
// which is renamed over the target only once every byte is written. Another
// name of a hard-linked file keeps the old bytes: the name saved to gets a
// new file.

#include <string>

namespace buildfile {

enum class SaveOutcome {
  Saved,
  CannotCreate,  // folder missing, target read-only or not a file, access denied,
                 // a folder that takes no new file, a name or path too long, a link
                 // loop, another user's link in a shared folder, an append-only
                 // folder, an append-only or immutable file, a file mounted on its
                 // own name
  DiskFull,      // no space or no inode left while writing or beside an existing file
  WriteFailed,   // any other error
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Saved;
  int error = 0;  // the errno behind a failure, 0 when there is none
};

// The path is followed one part at a time from a folder held open, and the
// file is made and renamed in that folder, so no part of the path can be
// swapped on the way. A link is followed to the file it names, which is made
// when missing; the link stays. As the kernel's protected_symlinks rule has
// it, whatever the system's own setting, a link anywhere on the path that
// sits in a sticky folder anyone may write to (/tmp) is followed only when
// its owner is the saver (effective uid) or the folder's owner, root
// included; any other is refused (CannotCreate, EACCES) and nothing is made.
// A replaced file's owner and group are kept where the system lets the saver
// give them, and its permission bits always (never set-ID or sticky bits);
// it keeps its access ACL exactly and none of its folder's default one, and
// its user.* attributes; where its group cannot be kept, the group gets no
// more than the others had. All of it is taken from the file as it is when
// it is copied, not as the path's walk found it; an attribute that never
// stops changing while it is read fails the save (WriteFailed, ERANGE).
// The file, then its folder, is synced before the save counts as done; a
// failed folder sync is reported although the new file is in place.
SaveResult SaveBuildFileBytes(const std::string& path, const std::string& bytes);

// The message a failed save shows, naming the file; empty when it was saved.
std::string SaveFailureMessage(const SaveResult& result, const std::string& path);

enum class LoadOutcome {
  Loaded,
  CannotOpen,       // missing, access denied, a read error
  NotRegularFile,   // a folder, a pipe, a device, a socket: never a build file
  TooLarge,         // far larger than any build file
};

struct LoadedFile {
  LoadOutcome outcome = LoadOutcome::CannotOpen;
  std::string bytes;  // when Loaded
  int error = 0;      // CannotOpen: the errno behind it
};

// Never waits: a pipe without a writer or a device is refused at once.
LoadedFile LoadBuildFileBytes(const std::string& path);

// The message a load shows when its file cannot be opened, naming the file.
std::string OpenFailureMessage(int error, const std::string& path);

}  // namespace buildfile
