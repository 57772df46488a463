#pragma once

// The upgrade levels an armour piece offers, by its material kind (column 1
// of its table row, truncated toward zero), and the factor row a level uses.

#include <string>

namespace equipment {

// 1 for NotUpgradable (3), 6 for Shining (1), 11 for Normal and any other kind.
int ArmourLevelCount(int materialKind);

// "+N": how a level is written in the level list and after a piece's name.
std::string ArmourLevelSuffix(int level);

// The level list's text at a position: "不可" for NotUpgradable, else "+N".
std::string ArmourLevelText(int materialKind, int position);

// The row of the upgrade factor tables: the level for a Normal piece
// (kind 0.0), the level plus 11 for every other kind.
int ArmourFactorRow(double materialKind, int level);

}  // namespace equipment
