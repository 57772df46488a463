#pragma once

// The build file: 42 lines of CP932 text, each ended by CR LF. Odd lines are
// fixed labels, even lines comma-separated values; a reader takes every value
// by its line and field position and ignores labels and names.

#include <optional>
#include <string>
#include <string_view>

#include "buildfile/build_record.h"

namespace buildfile {

// The file's bytes for a build, or nothing when the record cannot be written
// as a build file (a log count outside 0..900, codes that do not match the
// count, a name that has no CP932 form).
std::optional<std::string> FormatBuildFile(const BuildRecord& build);

// Why a file was refused; empty text when it was read.
struct ReadResult {
  std::optional<BuildRecord> build;
  std::string error;
};

// Reads the fields of a build file by position. ',' and line ends (CR LF or
// LF) separate fields, and a 0xFF byte ends a field as the end of the file
// does. Refuses a file whose fields do not fall on the lines they belong to,
// that ends early, has a field longer than 1023 bytes, a number that does
// not fit an int, or a log count outside 0..900. Checks no value against the
// sheet: see CheckBuild.
ReadResult ParseBuildFile(std::string_view bytes);

}  // namespace buildfile
