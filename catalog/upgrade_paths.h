#pragma once

// How upgrade paths and levels map onto the catalogue's tables: the levels of
// each path and material, the slices of the upgrade multiplier tables and the
// scaling rows (ScalingGroup) of a record.

#include "catalog/weapon_types.h"

namespace catalog {

// Levels of a path for a weapon of material Normal; 0 for a value that names
// no path.
constexpr int PathLevelCount(int path) {
  switch (static_cast<UpgradePath>(path)) {
    case UpgradePath::Normal:
      return 16;
    case UpgradePath::Divine:
    case UpgradePath::Fire:
    case UpgradePath::Magic:
      return 11;
    case UpgradePath::Lightning:
    case UpgradePath::Crystal:
    case UpgradePath::Crude:
    case UpgradePath::Heretic:
    case UpgradePath::Chaos:
    case UpgradePath::Mana:
      return 6;
  }
  return 0;
}

// Levels of the single path of a material whose rows are chosen by level
// (Shining, De, Dragon, Flame, EvolvedFlame) or that has level +0 alone
// (NotUpgradable); 16, the Normal path's, for every other code.
constexpr int MaterialLevelCount(int material) {
  switch (static_cast<UpgradeMaterial>(material)) {
    case UpgradeMaterial::Shining:
    case UpgradeMaterial::De:
    case UpgradeMaterial::Dragon:
    case UpgradeMaterial::EvolvedFlame:
      return 6;
    case UpgradeMaterial::NotUpgradable:
      return 1;
    default:
      return 16;
  }
}

// The nearest of the levels 0 to count - 1.
constexpr int ClampLevel(int level, int count) {
  return level < 0 ? 0 : (level >= count ? count - 1 : level);
}

// First entry of the (path, damage type) slice of an upgrade multiplier
// table, or -1 when the pair has no slice.
constexpr int MultiplierSliceStart(int path, int damageType) {
  constexpr int kNone = -1;
  // Rows by path, columns by DamageType: physical, magic, fire, lightning.
  constexpr int kStarts[10][4] = {
      {0, kNone, kNone, kNone},   {16, kNone, kNone, 22},     {28, kNone, kNone, kNone},
      {34, kNone, kNone, kNone},  {40, 51, kNone, kNone},     {62, 68, kNone, kNone},
      {74, kNone, 85, kNone},     {96, kNone, 102, kNone},    {108, 119, kNone, kNone},
      {130, 136, kNone, kNone},
  };
  if (path < 0 || path >= kPathCount || damageType < 0 || damageType >= 4) return kNone;
  return kStarts[path][damageType];
}

// Paths that have scaling rows of their own; Lightning, Fire and Chaos have
// none.
constexpr bool PathHasScalingRows(int path) {
  return PathLevelCount(path) > 0 && path != static_cast<int>(UpgradePath::Lightning) &&
         path != static_cast<int>(UpgradePath::Fire) &&
         path != static_cast<int>(UpgradePath::Chaos);
}

// The scaling row of (path, level) for the coefficients (and the bonus's
// ScalingGroup); -1 for a path without rows. The level is taken to the
// nearest level of the path.
constexpr int CoefficientRow(int path, int level) {
  if (!PathHasScalingRows(path)) return -1;
  level = ClampLevel(level, PathLevelCount(path));
  switch (static_cast<UpgradePath>(path)) {
    case UpgradePath::Normal:
      return level == 0 ? 0 : level <= 5 ? 1 : level <= 10 ? 2 : level <= 13 ? 3 : 4;
    case UpgradePath::Crystal:
      return level < 4 ? 5 : 6;
    case UpgradePath::Crude:
      return 7;
    case UpgradePath::Divine:
      return level < 6 ? 8 : level <= 8 ? 9 : 10;
    case UpgradePath::Heretic:
      return level < 4 ? 11 : 12;
    case UpgradePath::Magic:
      return level < 6 ? 13 : level <= 8 ? 14 : 15;
    default:  // Mana
      return 16 + level;
  }
}

// The scaling row of (path, level) for the grade letters. It differs from
// the coefficient row on the Normal path at +6 and +11, where the letter
// still comes from the lower row.
constexpr int GradeRow(int path, int level) {
  if (path == static_cast<int>(UpgradePath::Normal)) {
    level = ClampLevel(level, PathLevelCount(path));
    return level == 0 ? 0 : level <= 6 ? 1 : level <= 11 ? 2 : level <= 13 ? 3 : 4;
  }
  return CoefficientRow(path, level);
}

}  // namespace catalog
