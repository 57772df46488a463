#include "buildfile/build_check.h"

namespace buildfile {

std::string CheckBuild(const BuildRecord& b, const BuildLimits& limits) {
  if (b.classIndex < 0 || b.classIndex >= kClassCount) return "unknown class";
  const auto& start = limits.classStart[b.classIndex];

  // Every raise, humanity's included, leaves one code in the log, and every
  // lowering takes one away, so the count always equals the points above the
  // class's starting values.
  int raises = 0;
  for (int i = 0; i < kLevelledAttributes; ++i) {
    const int v = b.attributes[i];
    if (v < start[i] || v > limits.maxAttribute) return "an attribute is out of range";
    raises += v - start[i];
  }
  const int humanity = b.attributes[kLevelledAttributes];
  if (humanity < 0 || humanity > limits.maxHumanity) return "humanity is out of range";
  raises += humanity;

  if (b.logCount != raises) return "the level-up count does not match the attributes";
  for (int code : b.logFields) {
    if (code < 0 || code > 2) return "an unknown level-up code";
  }

  // Ring numbers need no check: one the ring box does not hold selects no ring.

  for (const WeaponEntry& w : b.weapons) {
    if (w.IsEmpty()) continue;
    if (w.category > 20 || !limits.weaponOffered ||
        !limits.weaponOffered(w.category, w.weapon, w.path, w.level)) {
      return "a weapon the picker does not offer";
    }
  }
  for (int s = 0; s < 4; ++s) {
    const ArmourEntry& a = b.armour[s];
    if (a.IsEmpty()) continue;
    if (!limits.armourOffered || !limits.armourOffered(s, a.item, a.level)) {
      return "an armour piece the picker does not offer";
    }
  }
  return {};
}

}  // namespace buildfile
