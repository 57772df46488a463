#include "equipment/armour/armour_position.h"

#include "equipment/armour/armour_levels.h"

namespace equipment {

namespace {

// Truncates value toward zero when that lands in [0, count); -1 otherwise.
// Compared as a double first, so huge values and NaN never reach the cast.
int PositionWithin(double value, int count) {
  if (!(value > -1.0) || !(value < count)) return -1;
  return static_cast<int>(value);
}

}  // namespace

ArmourPosition SettleArmourPosition(const std::vector<ArmourTableEntry>& table, double item,
                                    double level) {
  ArmourPosition position;
  position.item = item < 0.0 ? 0 : PositionWithin(item, static_cast<int>(table.size()));
  if (position.item < 0) position.item = 0;
  const int kind = static_cast<int>(table[position.item].materialKind);
  position.level = PositionWithin(level, ArmourLevelCount(kind));
  if (position.level < 0) position.level = 0;
  return position;
}

bool IsArmourPositionOffered(const std::vector<ArmourTableEntry>& table, int item, int level) {
  if (item < 0 || item >= static_cast<int>(table.size())) return false;
  const int kind = static_cast<int>(table[item].materialKind);
  return level >= 0 && level < ArmourLevelCount(kind);
}

}  // namespace equipment
