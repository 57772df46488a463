#pragma once

// One character build as the build file stores it: list positions, counts
// and codes, each named thing followed by its display name. Names are UTF-8
// here and CP932 in the file.

#include <array>
#include <string>
#include <vector>

namespace buildfile {

inline constexpr int kAttributeCount = 9;  // vitality .. faith, then humanity
inline constexpr int kLogCapacity = 900;

struct WeaponEntry {
  int category = -1;
  int weapon = -1;
  int path = -1;
  int level = -1;
  std::string name = "-";

  bool IsEmpty() const { return category < 0; }
};

struct ArmourEntry {
  int item = -1;
  int level = 0;
  std::string name;

  bool IsEmpty() const { return item < 0; }
};

struct BuildRecord {
  int classIndex = 0;
  std::string className;
  std::array<int, kAttributeCount> attributes{};
  int logCount = 0;
  // The codes written after the count: entries 0 to count-1, or, with an
  // empty log, the one code the log still holds at position 0.
  std::vector<int> logFields{0};
  std::array<int, 2> rings{};
  std::array<std::string, 2> ringNames{"-", "-"};
  std::array<WeaponEntry, 4> weapons;
  std::array<ArmourEntry, 4> armour;
};

}  // namespace buildfile
