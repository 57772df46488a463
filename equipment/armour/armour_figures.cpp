#include "equipment/armour/armour_figures.h"

#include "equipment/armour/armour_levels.h"
#include "equipment/armour/armour_position.h"

namespace equipment {

namespace {

constexpr int kDefenceCount = 7;    // figures 0 to 6
constexpr int kPoise = 7;
constexpr int kFirstResistance = 8;  // figures 8 to 10
constexpr int kDurability = 11;
constexpr int kWeight = 12;

// To tenths, cut toward zero: the whole number of tenths times 0.1 (never a
// division by 10, whose last bits differ).
double CutToTenths(double tenths) {
  return static_cast<double>(static_cast<long long>(tenths)) * 0.1;
}

}  // namespace

ArmourFigures ComputeArmourFigures(const std::vector<ArmourTableEntry>& table,
                                   const std::vector<std::string>& names, int item, int level,
                                   const ArmourFactorTable& defenceFactors,
                                   const ArmourFactorTable& resistanceFactors) {
  const ArmourPosition position = SettleArmourPosition(table, item, level);
  const ArmourTableEntry& entry = table[position.item];
  level = position.level;

  ArmourFigures result;
  result.name = names[static_cast<int>(entry.nameIndex)];
  if (entry.materialKind != 3.0 && level != 0) result.name += ArmourLevelSuffix(level);

  const int row = ArmourFactorRow(entry.materialKind, level);
  for (int i = 0; i < kDefenceCount; ++i) {
    result.figures[i] = CutToTenths(entry.figures[i] * defenceFactors[row] * 10.0);
  }
  result.figures[kPoise] = CutToTenths(entry.figures[kPoise] * 10.0);
  for (int i = kFirstResistance; i < kDurability; ++i) {
    result.figures[i] = CutToTenths(entry.figures[i] * resistanceFactors[row] * 10.0);
  }
  result.figures[kDurability] = entry.figures[kDurability];
  result.figures[kWeight] = entry.figures[kWeight];
  result.materialKind = static_cast<double>(static_cast<int>(entry.materialKind));
  return result;
}

}  // namespace equipment
