#include <string>

#include <gtest/gtest.h>

#include "equipment/armour/armour_figures.h"
#include "equipment/armour/armour_tables.h"

namespace equipment {
namespace {

ComputedArmour Compute(int slot, int item, int level) {
  const ArmourSlotTable& table = BuiltInArmourTable(slot);
  const ArmourUpgradeFactors& factors = BuiltInArmourUpgradeFactors();
  return ComputeArmourFigures(table.rows, table.names, item, level, factors.defence,
                              factors.resistance);
}

// Expected figures are written as whole tenths: trunc(value * factor * 10.0)
// worked out in IEEE doubles, so the figure is that integer times 0.1.
TEST(ComputedArmour, ScaleAndCutToTenths) {
  struct Case {
    int slot, item, level;
    const char* name;
    int tenths[11];  // the seven defences, poise, bleed, poison, curse
    double durability, weight, kind;
  };
  const Case cases[] = {
      // factor row 7 (1.85, 1.2): bleed 9 * 1.2 * 10 lies just below 108
      {0, 0, 7, "アイアンヘルム+7", {259, 148, 296, 259, 148, 148, 55, 50, 107, 96, 0}, 250, 3.5, 0},
      // level 0: no suffix, the table's own values
      {0, 0, 0, "アイアンヘルム", {140, 80, 160, 140, 80, 80, 30, 50, 90, 80, 0}, 250, 3.5, 0},
      // factor row 5: lightning 3 * 1.55996 is cut to 4.6, not rounded to 4.7
      {0, 0, 5, "アイアンヘルム+5", {218, 124, 249, 218, 124, 124, 46, 50, 99, 88, 0}, 250, 3.5, 0},
      // factor row 10 (2.4197, 1.4)
      {0, 0, 10, "アイアンヘルム+10", {338, 193, 387, 338, 193, 193, 72, 50, 126, 112, 0}, 250, 3.5, 0},
      // Shining +3 is factor row 14 (1.289, 1.14); poison and curse fall
      // just below 114 and 57
      {0, 13, 3, "黒鉄の兜+3", {348, 331, 400, 348, 141, 244, 103, 120, 193, 113, 56}, 600, 6, 1},
      // Shining +1 is row 12 (1.08, 1.05), not Normal +1 (1.1, 1.0)
      {0, 13, 1, "黒鉄の兜+1", {291, 277, 335, 291, 118, 205, 86, 120, 178, 105, 52}, 600, 6, 1},
      // Shining +5 is row 16 (1.55, 1.27); poise stays 12
      {0, 13, 5, "黒鉄の兜+5", {418, 398, 482, 418, 170, 294, 124, 120, 215, 127, 63}, 600, 6, 1},
      // NotUpgradable: row 11 (1, 1), no suffix
      {1, 49, 0, "ハベルの鎧", {920, 782, 1058, 920, 560, 540, 490, 470, 450, 110, 220}, 900, 19.5, 3},
      // durability -1 and weight 0 pass unchanged
      {2, 38, 0, "オーンスタインの手甲", {290, 276, 328, 290, 120, 160, 140, 60, 120, 60, 60}, -1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComputedArmour result = Compute(c.slot, c.item, c.level);
    EXPECT_EQ(result.name, c.name);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(result.figures[i], c.tenths[i] * 0.1) << "figure " << i;
    EXPECT_EQ(result.figures[11], c.durability);
    EXPECT_EQ(result.figures[12], c.weight);
    EXPECT_EQ(result.materialKind, c.kind);
  }
}

TEST(ComputedArmour, ProductsJustBelowATenthLoseIt) {
  // 放浪のフード's fire defence 10 at +8: 10 * 2.01 * 10 lies just below 201.
  EXPECT_EQ(Compute(0, 4, 8).figures[5], 200 * 0.1);
  // 96 tenths is stored as 96 * 0.1, not as the double nearest 9.6.
  EXPECT_EQ(Compute(0, 0, 7).figures[9], 9.600000000000001);
}

TEST(ComputedArmour, PositionsOutsideTheTablesAreSettledFirst) {
  const ComputedArmour rowZero = Compute(0, 0, 0);
  for (const auto& [item, level] : {std::pair{60, 0}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, 11}}) {
    const ComputedArmour result = Compute(0, item, level);
    EXPECT_EQ(result.name, rowZero.name);
    EXPECT_EQ(result.figures[0], rowZero.figures[0]);
  }
  // A Shining piece asked for +8 is computed at +0, never with an empty factor row.
  EXPECT_EQ(Compute(0, 13, 8).name, "黒鉄の兜");
  EXPECT_EQ(Compute(0, 13, 8).figures[0], 270 * 0.1);
}

}  // namespace
}  // namespace equipment
