/*
 * Drives the armour picker through the headless backend. Steps queued with Script run while the
 * following DoModal holds the picker open, and the test then reads each slot back with GetArmour.
 * The cases cover how seeds, clicks and out-of-range positions settle on a row and level the
 * tables offer. They also cover what Enter, the button and Escape store, the preview layout, and
 * the hidden picker the build-file loader drives.
 */
#include <string>

#include <gtest/gtest.h>

#include "equipment/armour/armour_picker_dialog.h"
#include "equipment/armour/armour_tables.h"
#include "resources/sheet_templates.h"
#include "ui/headless/gtest_support.h"

namespace {

using ui::headless::Click;
using ui::headless::PressEnter;
using ui::headless::PressEscape;
using ui::headless::Script;
using ui::headless::Select;

// Item and level list ids per slot, indexed 0 to 3 like SetArmour's slot argument.
constexpr int kItemLists[4] = {1120, 1122, 1124, 1126};
constexpr int kLevelLists[4] = {1121, 1123, 1125, 1127};
constexpr int kPanelName = 1117;

class ArmourPickerTest : public ui::headless::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterSheetTemplates();
  }

  // Positions are doubles here as in ArmourSelection, so a seed can carry a fraction; 2.7 and 4.9
  // open on row 2 at +4.
  static ArmourSelection Seed(double item, double level) {
    ArmourSelection seed;
    seed.itemIndex = item;
    seed.levelIndex = level;
    return seed;
  }

  static std::string SelectedText(ui::Dialog& dialog, int listId) {
    ui::Control* list = dialog.GetDlgItem(listId);
    return list->ItemText(list->GetCurSel());
  }

  // Previews are the picker's children in slot order; at throws if the picker has fewer than slot
  // + 1.
  static ui::Dialog& Preview(ui::Dialog& picker, int slot) { return *picker.Children().at(slot); }
};

// trunc(value * factor * 10.0) * 0.1, as the picker cuts every scaled figure.
double Scaled(double value, double factor) {
  // The cast cuts toward zero, so a product of 107.99 becomes 107 tenths, 10.7, never 10.8.
  return static_cast<double>(static_cast<long long>(value * factor * 10.0)) * 0.1;
}

TEST_F(ArmourPickerTest, ClearedOrUnseededSlotsOpenOnTheirFirstPieceAtPlusZero) {
  const char* firstNames[4] = {"アイアンヘルム", "ハードレザーアーマー", "ハードレザーガントレット",
                               "ハードレザーブーツ"};
  // -1 is a cleared slot and 0 an explicit first piece; both must open and confirm the same way.
  for (double seedItem : {-1.0, 0.0}) {
    SCOPED_TRACE(seedItem);
    ArmourPickerDialog picker;
    for (int slot = 0; slot < 4; ++slot) picker.SetArmour(Seed(seedItem, 0.0), slot);
    Script([&](ui::Dialog& d) {
      for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(d.GetDlgItem(kItemLists[slot])->GetCurSel(), 0);
        EXPECT_EQ(d.GetDlgItem(kItemLists[slot])->GetCount(), equipment::kArmourRowCounts[slot]);
        // Row 0 of every slot's table is upgradable, so its level list holds all eleven entries,
        // +0 to +10.
        EXPECT_EQ(d.GetDlgItem(kLevelLists[slot])->GetCount(), 11);
        EXPECT_EQ(SelectedText(d, kLevelLists[slot]), "+0");
        EXPECT_EQ(Preview(d, slot).GetDlgItem(kPanelName)->GetWindowText(), firstNames[slot]);
      }
    });
    Script(Click(ui::IDOK));  // "選択"
    EXPECT_EQ(picker.DoModal(), ui::IDOK);
    for (int slot = 0; slot < 4; ++slot) {
      const ArmourSelection chosen = picker.GetArmour(slot);
      EXPECT_EQ(chosen.name, firstNames[slot]);
      EXPECT_EQ(chosen.itemIndex, 0.0);
      EXPECT_EQ(chosen.levelIndex, 0.0);
      EXPECT_EQ(chosen.materialKind, 0.0);
    }
  }
}

// Seeds come from the panels or from a build file; whatever they hold, the
// slot opens on a row of its table and a level that row offers.
TEST_F(ArmourPickerTest, SeedsOpenOnTheirPieceAndLevel) {
  // Each case seeds one slot and names the list row, level count, level text and preview name it
  // must open on.
  struct Case {
    int slot;
    double item, level;
    int row, levelCount;
    const char* levelText;
    const char* name;
  };
  // Row 13 offers six levels, so a seed of +8 falls back to +0, not to +5. Item 51 is beyond slot
  // 3's table, so the row becomes 0 while level 2 is kept.
  const Case cases[] = {
      {0, 14, 0, 14, 1, "不可", "知恵者の兜"},
      {1, 14, 5, 14, 6, "+5", "黒鉄の鎧+5"},
      {0, 2.7, 4.9, 2, 11, "+4", "騎士の兜+4"},
      {0, 13, 8, 13, 6, "+0", "黒鉄の兜"},    // beyond a Shining piece's levels
      {2, 0, -1, 0, 11, "+0", "ハードレザーガントレット"},  // no level selected
      {3, 51, 2, 0, 11, "+2", "ハードレザーブーツ+2"},      // beyond the table
      {0, 58, 0, 58, 1, "不可", "王族の兜"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArmourPickerDialog picker;
    picker.SetArmour(Seed(c.item, c.level), c.slot);
    Script([&](ui::Dialog& d) {
      EXPECT_EQ(d.GetDlgItem(kItemLists[c.slot])->GetCurSel(), c.row);
      EXPECT_EQ(d.GetDlgItem(kLevelLists[c.slot])->GetCount(), c.levelCount);
      EXPECT_EQ(SelectedText(d, kLevelLists[c.slot]), c.levelText);
      EXPECT_EQ(Preview(d, c.slot).GetDlgItem(kPanelName)->GetWindowText(), c.name);
    });
    // Even after Escape, GetArmour holds the previewed piece, whose name is checked below.
    Script(PressEscape());
    EXPECT_EQ(picker.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(picker.GetArmour(c.slot).name, c.name);
  }
}

TEST_F(ArmourPickerTest, ShiningChestAtPlusFiveUsesTheShiningFactorsOfPlusFive) {
  ArmourPickerDialog picker;
  picker.SetArmour(Seed(14, 5), 1);  // 黒鉄の鎧
  Script(PressEscape());
  picker.DoModal();
  const ArmourSelection chosen = picker.GetArmour(1);
  const equipment::ArmourTableEntry& row = equipment::BuiltInArmourTable(1).rows[14];
  // The seven defences use the Shining +5 defence factor 1.55 and figures 8 to 10 the resistance
  // factor 1.27; figure 7 stays unscaled but is still cut to tenths.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(chosen.figures[i], Scaled(row.figures[i], 1.55)) << i;
  for (int i = 8; i < 11; ++i) EXPECT_EQ(chosen.figures[i], Scaled(row.figures[i], 1.27)) << i;
  EXPECT_EQ(chosen.figures[7], Scaled(row.figures[7], 1.0));
  EXPECT_EQ(chosen.materialKind, 1.0);
}

// A new piece in a slot keeps the level where its list allows, else takes
// its highest level; a piece that cannot be upgraded offers only "不可".
TEST_F(ArmourPickerTest, ChoosingAnotherPieceKeepsTheLevelWhereItCan) {
  struct Case {
    int fromRow, fromLevel, toRow, levelCount;
    const char* levelText;
    const char* name;
  };
  // From Normal +7 to a Shining piece, whose list ends at +5, the level becomes +5. From Shining
  // +3 back to Normal, +3 is kept. A piece with a one-entry list shows only that entry.
  const Case cases[] = {
      {0, 7, 13, 6, "+5", "黒鉄の兜+5"},  // Normal +7, then Shining
      {0, 6, 13, 6, "+5", "黒鉄の兜+5"},
      {13, 3, 0, 11, "+3", "アイアンヘルム+3"},  // Shining +3, then Normal
      {0, 7, 14, 1, "不可", "知恵者の兜"},
      {14, 0, 0, 11, "+0", "アイアンヘルム"},
      {0, 4, 0, 11, "+4", "アイアンヘルム+4"},  // the same piece again
      {0, 10, 56, 11, "+10", "王族の兜+10"},
      {56, 10, 58, 1, "不可", "王族の兜"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArmourPickerDialog picker;
    picker.SetArmour(Seed(c.fromRow, c.fromLevel), 0);
    // 1120 is slot 0's item list; selecting a row there changes the level list beside it.
    Script(Select(1120, c.toRow));
    Script([&](ui::Dialog& d) {
      EXPECT_EQ(d.GetDlgItem(1121)->GetCount(), c.levelCount);
      EXPECT_EQ(SelectedText(d, 1121), c.levelText);
      EXPECT_EQ(Preview(d, 0).GetDlgItem(kPanelName)->GetWindowText(), c.name);
    });
    Script(Click(ui::IDOK));
    picker.DoModal();
    EXPECT_EQ(picker.GetArmour(0).name, c.name);
    // Confirming stores the new row as the position, unlike Escape in the next test.
    EXPECT_EQ(picker.GetArmour(0).itemIndex, c.toRow);
  }
}

TEST_F(ArmourPickerTest, EscapeKeepsTheSeededPositionsBesideTheLastPreview) {
  ArmourPickerDialog picker;
  picker.SetArmour(Seed(0, 0), 0);
  // Row 13 at +2 is previewed, but Escape keeps the positions seeded at 0 and 0.
  Script(Select(1120, 13));
  Script(Select(1121, 2));
  Script(PressEscape());
  EXPECT_EQ(picker.DoModal(), ui::IDCANCEL);
  const ArmourSelection head = picker.GetArmour(0);
  EXPECT_EQ(head.name, "黒鉄の兜+2");
  EXPECT_EQ(head.itemIndex, 0.0);
  EXPECT_EQ(head.levelIndex, 0.0);
}

TEST_F(ArmourPickerTest, EnterConfirmsLikeTheButtonAndStoresEveryPosition) {
  ArmourPickerDialog picker;
  // With no seeds every slot starts on row 0; only the chest and head change before Enter.
  Script(Select(1122, 49));  // ハベルの鎧
  Script(Select(1120, 0));
  Script(Select(1121, 7));
  Script(PressEnter());
  EXPECT_EQ(picker.DoModal(), ui::IDOK);
  const ArmourSelection head = picker.GetArmour(0);
  EXPECT_EQ(head.name, "アイアンヘルム+7");
  EXPECT_EQ(head.levelIndex, 7.0);
  const int tenths[11] = {259, 148, 296, 259, 148, 148, 55, 50, 107, 96, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(head.figures[i], tenths[i] * 0.1) << i;
  const ArmourSelection chest = picker.GetArmour(1);
  EXPECT_EQ(chest.name, "ハベルの鎧");
  EXPECT_EQ(chest.itemIndex, 49.0);
  EXPECT_EQ(chest.levelIndex, 0.0);
  EXPECT_EQ(chest.materialKind, 3.0);
  EXPECT_EQ(picker.GetArmour(2).itemIndex, 0.0);
}

TEST_F(ArmourPickerTest, PreviewsStandSideBySideAndShowTheFigures) {
  ArmourPickerDialog picker;
  picker.SetArmour(Seed(0, 7), 0);
  Script([](ui::Dialog& d) {
    ASSERT_EQ(d.Children().size(), 4u);
    // Previews sit 203 apart from x 1, each 201 wide, leaving two units between neighbours.
    const int xs[4] = {1, 204, 407, 610};
    for (int slot = 0; slot < 4; ++slot) {
      ui::Dialog& preview = Preview(d, slot);
      EXPECT_EQ(preview.TemplateId(), 132);
      EXPECT_TRUE(preview.IsWindowVisible());
      EXPECT_EQ(preview.Placement().left, xs[slot]);
      EXPECT_EQ(preview.Placement().top, 20);
      EXPECT_EQ(preview.Placement().Width(), 201);
      EXPECT_EQ(preview.Placement().Height(), 153);
    }
    ui::Dialog& head = Preview(d, 0);
    // On the +7 head, 259 tenths shows as 25.9, and 96 tenths, stored as 9.600000000000001, still
    // shows as 9.6.
    EXPECT_EQ(head.GetDlgItem(1119)->GetWindowText(), "25.9");
    EXPECT_EQ(head.GetDlgItem(1128)->GetWindowText(), "9.6");
    EXPECT_EQ(head.GetDlgItem(1132)->GetWindowText(), "通常");
    EXPECT_EQ(head.GetDlgItem(1118)->GetWindowText(), "");
  });
  Script(PressEscape());
  picker.DoModal();
}

TEST_F(ArmourPickerTest, WithoutItsWindowThePickerComputesNothing) {
  ArmourPickerDialog picker;
  // Seeded at -1 but never created, the picker returns the slot untouched: position -1 and an
  // empty name.
  picker.SetArmour(Seed(-1, 0), 2);
  const ArmourSelection got = picker.SelectAndCompute(2, 3, 4);
  EXPECT_EQ(got.itemIndex, -1.0);
  EXPECT_EQ(got.name, "");
}

// The build-file loader drives a hidden picker; its level lists still hold
// the levels of each slot's first piece.
TEST_F(ArmourPickerTest, HiddenPickerComputesStoredPieces) {
  ArmourPickerDialog picker;
  // Creates the picker without a modal loop, as the loader does, and keeps it hidden.
  ASSERT_TRUE(picker.Create(133, nullptr));
  picker.ShowWindow(ui::SW_HIDE);

  const ArmourSelection chest = picker.SelectAndCompute(1, 14, 5);
  EXPECT_EQ(chest.itemIndex, 14.0);
  EXPECT_EQ(chest.levelIndex, 5.0);
  EXPECT_EQ(chest.name, "黒鉄の鎧+5");
  const equipment::ArmourTableEntry& row = equipment::BuiltInArmourTable(1).rows[14];
  EXPECT_EQ(chest.figures[0], Scaled(row.figures[0], 1.55));
  EXPECT_EQ(picker.GetDlgItem(1122)->GetCurSel(), 14);
  // The level list still holds the first piece's eleven levels, though row 14 offers six when
  // chosen by hand, so +5 is selectable here.
  EXPECT_EQ(picker.GetDlgItem(1123)->GetCount(), 11);
  EXPECT_EQ(picker.GetDlgItem(1123)->GetCurSel(), 5);

  // Numbers no list offers are settled on a row and level that exist.
  struct Case {
    int slot, item, level;
    double wantItem, wantLevel;
    const char* name;
  };
  // Items 60 and -5 lie outside the tables and settle on row 0. Level 9 is beyond row 14's six
  // levels, and -1 and 12 are outside any list, so all three become +0. Level 3 on row 0 is kept.
  const Case cases[] = {
      {0, 60, 3, 0, 3, "アイアンヘルム+3"},
      {1, 14, 9, 14, 0, "黒鉄の鎧"},
      {2, 0, -1, 0, 0, "ハードレザーガントレット"},
      {3, -5, 12, 0, 0, "ハードレザーブーツ"},
  };
  for (const Case& c : cases) {
    const ArmourSelection got = picker.SelectAndCompute(c.slot, c.item, c.level);
    EXPECT_EQ(got.itemIndex, c.wantItem) << c.name;
    EXPECT_EQ(got.levelIndex, c.wantLevel) << c.name;
    EXPECT_EQ(got.name, c.name);
  }
  picker.DestroyWindow();
}

}  // namespace
