#pragma once

// Reading and writing a build file's bytes on disk. Saving never destroys the
// file it replaces: the bytes go to a temporary file in the same folder,
// which is renamed over the target only once every byte is written.

#include <optional>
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

// The file's bytes, or nothing when it cannot be opened or is far larger than
// any build file.
std::optional<std::string> LoadBuildFileBytes(const std::string& path);

}  // namespace buildfile
