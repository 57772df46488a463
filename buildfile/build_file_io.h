#pragma once

// Reading and writing a build file's bytes on disk. Saving never destroys the
// file it replaces: the bytes go to a temporary file in the same folder,
// which is renamed over the target only once every byte is written.

#include <string>

namespace buildfile {

enum class SaveOutcome {
  Saved,
  CannotCreate,  // folder missing, target read-only, access denied
  DiskFull,
  WriteFailed,
};

SaveOutcome SaveBuildFileBytes(const std::string& path, const std::string& bytes);

// The message shown when writing failed after the file was created; empty for
// the outcomes that end a save silently.
std::string SaveFailureMessage(SaveOutcome outcome, const std::string& path);

enum class LoadOutcome {
  Loaded,
  CannotOpen,       // missing, access denied, a read error
  NotRegularFile,   // a folder, a pipe, a device, a socket: never a build file
  TooLarge,         // far larger than any build file
};

struct LoadedFile {
  LoadOutcome outcome = LoadOutcome::CannotOpen;
  std::string bytes;  // when Loaded
};

// Never waits: a pipe without a writer or a device is refused at once.
LoadedFile LoadBuildFileBytes(const std::string& path);

}  // namespace buildfile
