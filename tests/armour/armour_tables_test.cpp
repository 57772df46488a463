/*
 * Checks the built-in armour table of each slot through BuiltInArmourTable and kArmourRowCounts.
 * It checks row and name counts, that each row indexes its own name, and the tallies of material
 * kinds 0, 1 and 3. It checks that rows the sheet and build files name by index stay put, and that
 * sample rows hold exact figures. It also checks that every figure is whole or in tenths and lies
 * in per-figure bounds, with a short list of known exceptions.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "equipment/armour/armour_tables.h"

namespace equipment {
namespace {

TEST(ArmourTables, EachSlotHasItsPiecesAndMaterialCounts) {
  struct Case {
    int slot;
    const char* first;
    int normal, shining, notUpgradable;
  };
  const Case cases[] = {
      {Head, "アイアンヘルム", 23, 20, 17},
      {Chest, "ハードレザーアーマー", 21, 19, 11},
      {Hands, "ハードレザーガントレット", 19, 18, 11},
      {Legs, "ハードレザーブーツ", 22, 18, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const ArmourSlotTable& table = BuiltInArmourTable(c.slot);
    ASSERT_EQ(table.rows.size(), static_cast<size_t>(kArmourRowCounts[c.slot]));
    // ASSERT rather than EXPECT, so the loop below never reads names or rows past a short table.
    ASSERT_EQ(table.names.size(), table.rows.size());
    EXPECT_EQ(table.names[0], c.first);
    EXPECT_EQ(table.rows[0].materialKind, 0.0);  // a cleared slot opens here
    int counts[4] = {};
    for (size_t row = 0; row < table.rows.size(); ++row) {
      EXPECT_EQ(table.rows[row].nameIndex, static_cast<double>(row));
      const double kind = table.rows[row].materialKind;
      // Must stop the test here: a kind such as 2.5 or 7 would otherwise be cast and used to index
      // the four-cell counts array.
      ASSERT_TRUE(kind == 0.0 || kind == 1.0 || kind == 3.0) << row;
      ++counts[static_cast<int>(kind)];
    }
    EXPECT_EQ(counts[0], c.normal);
    EXPECT_EQ(counts[1], c.shining);
    EXPECT_EQ(counts[3], c.notUpgradable);
  }
}

TEST(ArmourTables, RowsTheSheetAndBuildFilesRelyOnStayInPlace) {
  const ArmourSlotTable& head = BuiltInArmourTable(Head);
  EXPECT_EQ(head.names[51], "ハベルの兜");
  EXPECT_EQ(head.names[52], "黄衣の冠");
  EXPECT_EQ(head.names[57], "ずた袋");
  EXPECT_EQ(head.names[56], "王族の兜");
  EXPECT_EQ(head.names[58], "王族の兜");
  // Rows 56 and 58 share the name 王族の兜, so only their material kind tells them apart.
  EXPECT_EQ(head.rows[56].materialKind, 0.0);
  EXPECT_EQ(head.rows[58].materialKind, 3.0);
  EXPECT_EQ(BuiltInArmourTable(Chest).names[14], "黒鉄の鎧");
  EXPECT_EQ(BuiltInArmourTable(Chest).rows[14].materialKind, 1.0);
}

TEST(ArmourTables, KnownRowsHoldTheirFiguresExactly) {
  struct Case {
    int slot, row;
    double figures[kArmourFigureCount];
  };
  const Case cases[] = {
      {Head, 0, {14, 8, 16, 14, 8, 8, 3, 5, 9, 8, 0, 250, 3.5}},
      {Head, 52, {18, 27.7, 18, 15.3, 15, 3, 8, 0, 8, 11, 35, 400, 5}},
      {Head, 58, {6, 6, 6, 6, 5, 24, 13, 0, 0, 0, 0, 80, 1.4}},
      {Chest, 13, {35, 35, 35, 34.3, 21, 19, 16, 23, 16, 10, 350, 9, 9}},
      {Chest, 49, {92, 78.2, 105.8, 92, 56, 54, 49, 47, 45, 11, 22, 900, 19.5}},
      {Hands, 38, {29, 27.6, 32.8, 29, 12, 16, 14, 6, 12, 6, 6, -1, 0}},
      {Legs, 44, {16, 24.7, 28.3, 26, 16, 18, 12, 9, 16, 10, 0, 250, 6.2}},
  };
  for (const Case& c : cases) {
    const ArmourTableEntry& entry = BuiltInArmourTable(c.slot).rows[c.row];
    for (int i = 0; i < kArmourFigureCount; ++i) {
      EXPECT_EQ(entry.figures[i], c.figures[i]) << "slot " << c.slot << " row " << c.row << " figure " << i;
    }
  }
  // Of 放浪のフード only the fire defence is known.
  EXPECT_EQ(BuiltInArmourTable(Head).rows[4].figures[5], 10.0);
}

// Every figure, estimates included, lies within the bounds of the whole
// table; the few known odd values are the only ones outside them.
TEST(ArmourTables, EveryFigureKeepsToTheTableBounds) {
  struct Bound {
    double low, high;
    bool whole;
  };
  // One bound per figure index. A whole figure must be an integer, and any other must sit on a
  // tenth, such as 0.4 to 19.5 for figure 12.
  const Bound bounds[kArmourFigureCount] = {
      {3, 106, true},   {3, 92.2, false}, {3, 121.9, false}, {3, 106, false}, {1, 56, true},
      {2, 66, true},    {0, 59, true},    {0, 47, true},     {0, 54, true},   {0, 94, true},
      {0, 57, true},    {80, 900, true},  {0.4, 19.5, false},
  };
  // These exceptions hold 350 and 9 (Chest 13, against 0–57 and 80–900) and -1 and 0 (Hands 38,
  // against 80–900 and 0.4–19.5).
  auto isOddOneOut = [](int slot, int row, int figure) {
    return (slot == Chest && row == 13 && (figure == 10 || figure == 11)) ||
           (slot == Hands && row == 38 && (figure == 11 || figure == 12));
  };
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    const ArmourSlotTable& table = BuiltInArmourTable(slot);
    for (int row = 0; row < static_cast<int>(table.rows.size()); ++row) {
      for (int i = 0; i < kArmourFigureCount; ++i) {
        const double value = table.rows[row].figures[i];
        // Rounding to tenths: 27.7 gives 277, then 27.7 again and passes, while 27.75 would come
        // back as 27.8 and fail.
        const double nearestTenth = std::round(value * 10.0) / 10.0;
        EXPECT_EQ(value, bounds[i].whole ? std::trunc(value) : nearestTenth)
            << slot << "/" << row << "/" << i;
        // The exceptions skip only the range check; their shape was still checked above, which -1
        // and 0 pass.
        if (isOddOneOut(slot, row, i)) continue;
        EXPECT_GE(value, bounds[i].low) << slot << "/" << row << "/" << i;
        EXPECT_LE(value, bounds[i].high) << slot << "/" << row << "/" << i;
      }
    }
  }
}

}  // namespace
}  // namespace equipment
