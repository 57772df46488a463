/*
 * Works out an armour piece's displayed name and figures at an upgrade level. The item and level
 * are settled against the table first. The name is then built and a factor row is chosen from
 * material kind and level. Defences and resistances are scaled by that row's factors and cut to
 * tenths.
 */
#include "equipment/armour/armour_figures.h"

#include "equipment/armour/armour_levels.h"
#include "equipment/armour/armour_position.h"

namespace equipment {

namespace {

constexpr int Index(ArmourFigure figure) { return static_cast<int>(figure); }

constexpr int kPoise = Index(ArmourFigure::Poise);
constexpr int kDurability = Index(ArmourFigure::Durability);
constexpr int kWeight = Index(ArmourFigure::Weight);
// A double, for comparison with the entry's material kind.
constexpr double kNotUpgradable = static_cast<double>(ArmourMaterialKind::NotUpgradable);

// To tenths, cut toward zero: the whole number of tenths times 0.1 (never a
// division by 10, whose last bits differ).
double CutToTenths(double tenths) {
  // Cuts toward zero: 123.4 tenths gives 12.3, and -56.7 tenths gives -5.6.
  return static_cast<double>(static_cast<long long>(tenths)) * 0.1;
}

}  // namespace

ComputedArmour ComputeArmourFigures(const std::vector<ArmourTableEntry>& table,
                                   const std::vector<std::string>& names, int item, int level,
                                   const ArmourFactorTable& defenceFactors,
                                   const ArmourFactorTable& resistanceFactors) {
  // Settling first makes table[position.item] a valid row. Overwriting level makes the name suffix
  // and factor row use the settled level.
  const ArmourPosition position = SettleArmourPosition(table, item, level);
  const ArmourTableEntry& entry = table[position.item];
  level = position.level;

  ComputedArmour result;
  // The name comes through the row's nameIndex, not the item position.
  result.name = names[static_cast<int>(entry.nameIndex)];
  if (entry.materialKind != kNotUpgradable && level != 0) result.name += ArmourLevelSuffix(level);

  // A Normal piece at level 4 uses row 4; a Shining piece at level 4 uses row 15.
  const int row = ArmourFactorRow(entry.materialKind, level);
  for (int i = Index(ArmourFigure::PhysicalDefence); i <= Index(ArmourFigure::LightningDefence); ++i) {
    result.figures[i] = CutToTenths(entry.figures[i] * defenceFactors[row] * 10.0);
  }
  result.figures[kPoise] = CutToTenths(entry.figures[kPoise] * 10.0);
  for (int i = Index(ArmourFigure::BleedResistance); i <= Index(ArmourFigure::CurseResistance); ++i) {
    result.figures[i] = CutToTenths(entry.figures[i] * resistanceFactors[row] * 10.0);
  }
  result.figures[kDurability] = entry.figures[kDurability];
  result.figures[kWeight] = entry.figures[kWeight];
  // Truncated through int before being stored as a double.
  result.materialKind = static_cast<double>(static_cast<int>(entry.materialKind));
  return result;
}

}  // namespace equipment
