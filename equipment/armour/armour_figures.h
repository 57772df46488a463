#pragma once

// The figures of an armour piece at an upgrade level, worked out from its
// slot's table and the upgrade factors.

#include <string>
#include <vector>

#include "equipment/armour/armour_table_entry.h"
#include "equipment/armour/armour_tables.h"

namespace equipment {

struct ComputedArmour {
  std::string name;  // the list's name, with "+N" for an upgraded piece
  double figures[kArmourFigureCount] = {};  // ArmourFigure order
  double materialKind = 0.0;                     // the row's kind, truncated
};

// Row item of table at the given level. Defences and resistances are scaled
// by the level's factor and cut to tenths: trunc(value * factor * 10.0) * 0.1,
// each product a double in that order; poise is cut the same way without a
// factor; durability and weight pass unchanged. An item or level outside the
// table or the row's level list is settled first (SettleArmourPosition).
ComputedArmour ComputeArmourFigures(const std::vector<ArmourTableEntry>& table,
                                   const std::vector<std::string>& names, int item, int level,
                                   const ArmourFactorTable& defenceFactors,
                                   const ArmourFactorTable& resistanceFactors);

}  // namespace equipment
