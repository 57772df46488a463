#pragma once

// Checks a build read from a file against what the sheet and the pickers can
// hold, before any of it is applied. The format code knows nothing of the
// sheet: the main window fills BuildLimits from its own tables.

#include <array>
#include <functional>
#include <string>

#include "buildfile/build_record.h"

namespace buildfile {

inline constexpr int kClassCount = 10;
inline constexpr int kLevelledAttributes = 8;  // all but humanity

struct BuildLimits {
  // Starting values of the eight levelled attributes, per class.
  std::array<std::array<int, kLevelledAttributes>, kClassCount> classStart{};
  int maxAttribute = 50;
  int maxHumanity = 50;
  // Whether the weapon picker's lists offer this key (category 0 to 20).
  std::function<bool(int category, int weapon, int path, int level)> weaponOffered;
  // Whether the armour picker offers this row and level in the slot (0 to 3).
  std::function<bool(int slot, int item, int level)> armourOffered;
};

// Empty text when the build can be applied; otherwise why not.
std::string CheckBuild(const BuildRecord& build, const BuildLimits& limits);

}  // namespace buildfile
