#pragma once

// One armour piece as its slot's table holds it: fifteen doubles, as the
// tables have always been stored.

#include "sheet/armour_selection.h"

namespace equipment {

struct ArmourTableEntry {
  double nameIndex = 0.0;     // entry of the slot's name list; equals the row
  double materialKind = 0.0;  // an ArmourMaterialKind
  // At +0, in ArmourFigure order: physical, strike, slash, thrust, magic,
  // fire, lightning, poise, bleed, poison, curse, durability, weight.
  double figures[kArmourFigureCount] = {};
};

}  // namespace equipment
