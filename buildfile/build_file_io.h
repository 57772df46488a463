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
  CannotOpen,  // missing, a folder, access denied, a read error
  TooLarge,    // far larger than any build file
};

struct LoadedFile {
  LoadOutcome outcome = LoadOutcome::CannotOpen;
  std::string bytes;  // when Loaded
};

LoadedFile LoadBuildFileBytes(const std::string& path);

}  // namespace buildfile
