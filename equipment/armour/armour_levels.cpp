/*
 * Maps an armour material kind to the number of levels its list offers and their text. It also
 * maps a level to its row in the upgrade factor tables.
 */
#include "equipment/armour/armour_levels.h"

#include <cstdio>

#include "sheet/armour_selection.h"

namespace equipment {

namespace {
constexpr int kNotUpgradable = static_cast<int>(ArmourMaterialKind::NotUpgradable);
constexpr int kShining = static_cast<int>(ArmourMaterialKind::Shining);
}  // namespace

int ArmourLevelCount(int materialKind) {
  if (materialKind == kNotUpgradable) return 1;
  if (materialKind == kShining) return 6;
  return 11;
}

std::string ArmourLevelSuffix(int level) {
  char text[16];
  std::snprintf(text, sizeof text, "+%d", level);
  return text;
}

std::string ArmourLevelText(int materialKind, int position) {
  if (materialKind == kNotUpgradable) return "不可";
  return ArmourLevelSuffix(position);
}

int ArmourFactorRow(double materialKind, int level) {
  // For example, a non-Normal kind at level 5 reads factor row 16.
  return materialKind == 0.0 ? level : level + 11;
}

}  // namespace equipment
