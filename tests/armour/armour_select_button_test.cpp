// The main window's armour select button: the picker opens on the four
// slots, and only "選択" (or Enter) puts its pieces into them.
#include <string>

#include "tests/sheet/main_window_fixture.h"

namespace {

using ui::headless::PressEnter;
using ui::headless::PressEscape;
using ui::headless::Script;
using ui::headless::Select;

constexpr int kSelectArmour = 1114;
constexpr int kNameEdits[kArmourSlotCount] = {1092, 1093, 1094, 1095};

class ArmourSelectButtonTest : public MainWindowTest {
 protected:
  // Runs the main window through the scripted steps, then closes it.
  void Run() {
    Script(ui::headless::CloseBox());
    MainDialog dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  }
};

TEST_F(ArmourSelectButtonTest, ConfirmedPiecesLandInThePanelsAndNameEdits) {
  Script(ui::headless::Click(kSelectArmour));
  Script(Select(1120, 0));
  Script(Select(1121, 7));   // アイアンヘルム+7
  Script(Select(1122, 49));  // ハベルの鎧
  Script(ui::headless::Click(ui::IDOK));   // "選択"
  Script([](ui::Dialog& d) {
    MainDialog& main = static_cast<MainDialog&>(d);
    const char* names[kArmourSlotCount] = {"アイアンヘルム+7", "ハベルの鎧",
                                           "ハードレザーガントレット", "ハードレザーブーツ"};
    for (int slot = 0; slot < kArmourSlotCount; ++slot) {
      const ArmourSelection held = main.armourPanels[slot]->GetSelection();
      EXPECT_EQ(held.name, names[slot]);
      EXPECT_EQ(Text(d, kNameEdits[slot]), names[slot]);
      EXPECT_EQ(main.armourNames[slot], names[slot]);
      EXPECT_GE(held.itemIndex, 0.0);
    }
    const ArmourSelection head = main.armourPanels[Head]->GetSelection();
    EXPECT_EQ(head.itemIndex, 0.0);
    EXPECT_EQ(head.levelIndex, 7.0);
    EXPECT_EQ(head.figures[0], 259 * 0.1);
    EXPECT_EQ(Text(*main.armourPanels[Head], 1119), "25.9");
    EXPECT_EQ(Text(*main.armourPanels[Head], 1118), "兜");  // the slot label stays
    EXPECT_EQ(main.armourPanels[Chest]->GetSelection().itemIndex, 49.0);
  });
  Run();
}

TEST_F(ArmourSelectButtonTest, ThePickerOpensOnTheSlotsAndEnterConfirmsThemUnchanged) {
  Script(ui::headless::Click(kSelectArmour));
  Script(Select(1122, 14));
  Script(Select(1123, 5));  // 黒鉄の鎧+5
  Script(ui::headless::Click(ui::IDOK));
  ArmourSelection chestBefore;
  Script([&](ui::Dialog& d) { chestBefore = static_cast<MainDialog&>(d).armourPanels[Chest]->GetSelection(); });
  Script(ui::headless::Click(kSelectArmour));
  Script([](ui::Dialog& picker) {
    EXPECT_EQ(picker.GetDlgItem(1122)->GetCurSel(), 14);
    EXPECT_EQ(picker.GetDlgItem(1123)->GetCurSel(), 5);
    EXPECT_EQ(picker.GetDlgItem(1120)->GetCurSel(), 0);
  });
  Script(PressEnter());
  Script([&](ui::Dialog& d) {
    const ArmourSelection chest = static_cast<MainDialog&>(d).armourPanels[Chest]->GetSelection();
    EXPECT_EQ(chest.name, chestBefore.name);
    EXPECT_EQ(chest.itemIndex, 14.0);
    EXPECT_EQ(chest.levelIndex, 5.0);
    for (int i = 0; i < kArmourFigureCount; ++i) EXPECT_EQ(chest.figures[i], chestBefore.figures[i]);
  });
  Run();
}

TEST_F(ArmourSelectButtonTest, ClosingThePickerWithoutConfirmingChangesNothing) {
  for (bool closeBox : {false, true}) {
    Script(ui::headless::Click(kSelectArmour));
    Script(Select(1120, 52));
    Script(Select(1126, 44));
    Script(closeBox ? ui::headless::CloseBox() : PressEscape());
    Script([](ui::Dialog& d) {
      MainDialog& main = static_cast<MainDialog&>(d);
      for (int slot = 0; slot < kArmourSlotCount; ++slot) {
        const ArmourSelection held = main.armourPanels[slot]->GetSelection();
        EXPECT_EQ(held.itemIndex, -1.0);
        EXPECT_EQ(held.name, "");
        EXPECT_EQ(Text(d, kNameEdits[slot]), "");
      }
    });
    Run();
  }
}

// Three head pieces act on the sheet by their row: 51 raises the maximum
// load by 15 %, 52 the hit points by 15 % (truncated), 57 adds 200 to item
// discovery. A Warrior starts with 594 hit points and a maximum load of 52.
TEST_F(ArmourSelectButtonTest, HeadPiecesActOnTheSheetByTheirRow) {
  struct Case {
    int row;
    const char* hp;
    const char* loadMax;
    int discoveryGain;
  };
  const Case cases[] = {
      {51, "594", "59.8", 0},  // 52 * 1.15
      {52, "683", "52", 0},    // 594 * 1.15 = 683.0999999999999
      {57, "594", "52", 200},
      {58, "594", "52", 0},    // the other 王族の兜 is just a helmet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    int discoveryBefore = 0;
    Script([&](ui::Dialog& d) { discoveryBefore = std::stoi(Text(d, 1043)); });
    Script(ui::headless::Click(kSelectArmour));
    Script(Select(1120, c.row));
    Script(ui::headless::Click(ui::IDOK));
    Script([&](ui::Dialog& d) {
      EXPECT_EQ(Text(d, 1030), c.hp);
      EXPECT_EQ(Text(d, 1046), c.loadMax);
      EXPECT_EQ(std::stoi(Text(d, 1043)), discoveryBefore + c.discoveryGain);
    });
    Run();
  }
}

}  // namespace
