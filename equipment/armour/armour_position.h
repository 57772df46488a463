#pragma once

// Where a slot is computed: a row of its own table and a level of that row's
// level list. Seeds and build files may hold anything; they are settled here
// so that no computation reads outside a table.

#include <vector>

#include "equipment/armour/armour_table_entry.h"

namespace equipment {

struct ArmourPosition {
  int item = 0;
  int level = 0;
};

// An item below 0 or beyond the table gives row 0, and a level outside the
// row's level list (-1 included) gives level 0, the entry a freshly filled
// list starts on; anything else is truncated toward zero.
ArmourPosition SettleArmourPosition(const std::vector<ArmourTableEntry>& table, double item,
                                    double level);

// Whether the picker's lists offer this row and level: the row lies in the
// table and the level in that row's level list.
bool IsArmourPositionOffered(const std::vector<ArmourTableEntry>& table, int item, int level);

}  // namespace equipment
