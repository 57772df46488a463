#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "equipment/armour/armour_position.h"
#include "equipment/armour/armour_tables.h"

namespace equipment {
namespace {

// Seeds come from a slot's panel or a build file and may hold anything; the
// settled position is always a row of the table and a level of that row.
TEST(ArmourPosition, SeedsSettleOnARowAndOneOfItsLevels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int slot;
    double item, level;
    int wantItem, wantLevel;
  };
  const Case cases[] = {
      {0, -1.0, 0.0, 0, 0},    // a cleared slot
      {0, 0.0, 0.0, 0, 0},     // a picker never seeded
      {0, 2.7, 4.9, 2, 4},     // fractions are truncated
      {0, -0.5, 3.0, 0, 3},
      {1, 14.0, 5.0, 14, 5},   // Shining, its highest level
      {1, 14.0, 8.0, 14, 0},   // beyond a Shining piece's six levels
      {0, 0.0, 10.0, 0, 10},   // Normal, its highest level
      {0, 0.0, 11.0, 0, 0},
      {0, 14.0, 0.0, 14, 0},   // NotUpgradable: its single entry
      {0, 14.0, 3.0, 14, 0},
      {0, 13.0, -1.0, 13, 0},  // no level selected
      {0, 60.0, 3.0, 0, 3},    // a row beyond the table
      {2, 48.0, 0.0, 0, 0},
      {3, 1e300, -1e300, 0, 0},
      {3, nan, nan, 0, 0},
  };
  for (const Case& c : cases) {
    const ArmourPosition p = SettleArmourPosition(BuiltInArmourTable(c.slot).rows, c.item, c.level);
    EXPECT_EQ(p.item, c.wantItem) << "slot " << c.slot << " item " << c.item << " level " << c.level;
    EXPECT_EQ(p.level, c.wantLevel) << "slot " << c.slot << " item " << c.item << " level " << c.level;
  }
}

TEST(ArmourPosition, OfferedPositionsAreThoseTheListsHold) {
  struct Case {
    int slot, item, level;
    bool offered;
  };
  const Case cases[] = {
      {0, 0, 10, true},  {0, 0, 11, false}, {1, 14, 5, true}, {1, 14, 6, false}, {0, 14, 0, true},
      {0, 14, 1, false}, {0, 59, 0, true},  {0, 60, 0, false}, {2, -1, 0, false}, {3, 0, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsArmourPositionOffered(BuiltInArmourTable(c.slot).rows, c.item, c.level), c.offered)
        << "slot " << c.slot << " item " << c.item << " level " << c.level;
  }
}

}  // namespace
}  // namespace equipment
