#pragma once

// The built-in armour data: each slot's pieces in list order and the two
// tables of upgrade factors. Built once from constants; read-only.

#include <array>
#include <string>
#include <vector>

#include "equipment/armour/armour_table_entry.h"
#include "sheet/equipment_slot.h"

namespace equipment {

// Pieces per ArmourSlot.
inline constexpr int kArmourRowCounts[kArmourSlotCount] = {60, 51, 48, 51};
inline constexpr int kArmourFactorRowCount = 22;

using ArmourFactorTable = std::array<double, kArmourFactorRowCount>;

// One slot's pieces: names[r] and rows[r] describe the piece at position r
// of the slot's item list.
struct ArmourSlotTable {
  std::vector<std::string> names;
  std::vector<ArmourTableEntry> rows;
};

struct ArmourUpgradeFactors {
  ArmourFactorTable defence;     // the seven defences
  ArmourFactorTable resistance;  // bleed, poison and curse resistance
};

// The table of an ArmourSlot.
const ArmourSlotTable& BuiltInArmourTable(int slot);
const ArmourUpgradeFactors& BuiltInArmourUpgradeFactors();

}  // namespace equipment
