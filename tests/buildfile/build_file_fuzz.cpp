// Fuzz entry point for the build-file reader: whatever the bytes, reading
// and checking them must neither crash nor read outside a buffer, and a file
// that is read must write back and read again to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "buildfile/build_check.h"
#include "buildfile/build_file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace buildfile;
  ReadResult r = ParseBuildFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.build) return 0;

  BuildLimits limits;
  for (auto& row : limits.classStart) row = {11, 8, 12, 13, 13, 11, 9, 9};
  limits.weaponOffered = [](int, int w, int p, int l) { return w >= 0 && w < 16 && p >= 0 && p < 10 && l >= 0 && l < 16; };
  limits.armourOffered = [](int, int i, int l) { return i >= 0 && i < 60 && l >= 0 && l <= 10; };
  (void)CheckBuild(*r.build, limits);

  auto again = FormatBuildFile(*r.build);
  if (again) {
    ReadResult r2 = ParseBuildFile(*again);
    if (!r2.build || r2.build->logFields != r.build->logFields ||
        r2.build->attributes != r.build->attributes) {
      std::abort();
    }
  }
  return 0;
}
