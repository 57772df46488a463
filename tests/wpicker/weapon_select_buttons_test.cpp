// The main window's four weapon select buttons: the picker opens on the
// slot's weapon for the sheet's attributes, and only "決定" changes the slot.
#include "picker_fixture.h"
#include "sheet/main_dialog.h"

namespace {

using namespace ui::headless;

class WeaponSelectButtonsTest : public PickerTest {
 protected:
  static constexpr int kSelectButtons[] = {1110, 1111, 1112, 1113};
  static constexpr int kTotalEdits[] = {1047, 1048, 1049, 1050};
  static constexpr int kEquipLoadInUse = 1045;

  // Runs the main window; the steps queued meanwhile act in it and in the
  // pickers it opens, then the close box closes it.
  void RunMainWindow() {
    MainDialog sheet(nullptr);
    Script(CloseBox());
    sheet.DoModal();
  }

  // Strength 16, dexterity 10, intelligence 15, faith 12, humanity 3 (no
  // two alike, so a swapped attribute shows), as a main-window step.
  static void SetAttributes(ui::Dialog& d) {
    auto& sheet = static_cast<MainDialog&>(d);
    sheet.UpdateData(true);
    sheet.strength = 16;
    sheet.dexterity = 10;
    sheet.intelligence = 15;
    sheet.faith = 12;
    sheet.humanity = 3;
    sheet.UpdateData(false);
  }

  static std::string Text(const ui::Dialog& d, int id) { return d.GetDlgItem(id)->GetWindowText(); }

  static WeaponSelection Slot(ui::Dialog& d, WeaponSlot slot) {
    return static_cast<MainDialog&>(d).weaponPanels[slot]->GetSelection();
  }

  // The chooser's steps: ロングソード on 雷 at +5.
  static void ChooseLightningLongSword() {
    Script(Select(kCategoryList, 1));
    Script(Select(kWeaponList, 1));
    Script(Select(kPathList, 1));
    Script(Select(kLevelList, 5));
  }
};

TEST_F(WeaponSelectButtonsTest, ADecidedWeaponFillsOnlyItsSlot) {
  std::string loadBefore;
  Script([&](ui::Dialog& d) {
    SetAttributes(d);
    loadBefore = Text(d, kEquipLoadInUse);
  });
  Script(Click(kSelectButtons[LeftWeapon1]));
  Script([](ui::Dialog& picker) {
    // A cleared slot opens on 短剣 / 盗賊の短刀 / 通常 / +0, for the sheet's attributes.
    EXPECT_EQ(Selected(picker, kWeaponList), "盗賊の短刀");
    EXPECT_EQ(Selected(picker, kLevelList), "+0");
    const std::pair<int, const char*> edits[] = {
        {1037, "16"}, {1036, "10"}, {1034, "15"}, {1033, "12"}, {1032, "3"}};
    for (const auto& [id, text] : edits) EXPECT_EQ(Text(picker, id), text);
  });
  ChooseLightningLongSword();
  Script(Click(kDecide));
  Script([&](ui::Dialog& d) {
    const WeaponSelection chosen = Slot(d, LeftWeapon1);
    EXPECT_EQ(chosen.name, "雷のロングソード+5");
    ExpectKey(chosen, 1, 1, 1, 5);
    EXPECT_EQ(Text(*static_cast<MainDialog&>(d).weaponPanels[LeftWeapon1], kPreviewName),
              "雷のロングソード+5");
    EXPECT_EQ(Text(d, kTotalEdits[LeftWeapon1]), "444");  // 220 + 224
    for (WeaponSlot other : {RightWeapon1, RightWeapon2, LeftWeapon2}) {
      EXPECT_EQ(Text(d, kTotalEdits[other]), "0");
      EXPECT_EQ(Slot(d, other).name, "-");
      ExpectKey(Slot(d, other), -1, -1, -1, -1);
    }
    // The long sword weighs 3.
    EXPECT_EQ(std::stod(Text(d, kEquipLoadInUse)), std::stod(loadBefore) + 3);
  });
  // Opened again and decided at once: the same key comes back.
  Script(Click(kSelectButtons[LeftWeapon1]));
  Script([](ui::Dialog& picker) { EXPECT_EQ(PreviewName(picker), "雷のロングソード+5"); });
  Script(Click(kDecide));
  Script([](ui::Dialog& d) { ExpectKey(Slot(d, LeftWeapon1), 1, 1, 1, 5); });
  RunMainWindow();
}

TEST_F(WeaponSelectButtonsTest, EndingsOtherThanDecideChangeNothing) {
  const std::function<void()> endings[] = {
      [] { Script(PressEscape()); },
      [] { Script(CloseBox()); },
      [] { Script(PressEnter()); },  // the focus is in a list, not on "決定"
  };
  for (const auto& end : endings) {
    std::string loadBefore;
    Script([&](ui::Dialog& d) {
      SetAttributes(d);
      loadBefore = Text(d, kEquipLoadInUse);
    });
    Script(Click(kSelectButtons[RightWeapon2]));
    ChooseLightningLongSword();
    end();
    Script([&](ui::Dialog& d) {
      EXPECT_EQ(Slot(d, RightWeapon2).name, "-");
      ExpectKey(Slot(d, RightWeapon2), -1, -1, -1, -1);
      EXPECT_EQ(Text(d, kTotalEdits[RightWeapon2]), "0");
      EXPECT_EQ(Text(d, kEquipLoadInUse), loadBefore);
    });
    RunMainWindow();
  }
}

TEST_F(WeaponSelectButtonsTest, APickerWhoseWindowCannotBeMadeChangesNothing) {
  Script([](ui::Dialog& d) {
    FailWindowCreation(130);
    ASSERT_TRUE(ui::user::Click(d, kSelectButtons[LeftWeapon2]));
    EXPECT_EQ(Slot(d, LeftWeapon2).name, "-");
    ExpectKey(Slot(d, LeftWeapon2), -1, -1, -1, -1);
    EXPECT_EQ(Text(d, kTotalEdits[LeftWeapon2]), "0");
  });
  RunMainWindow();
}

TEST_F(WeaponSelectButtonsTest, NegativeKeyPartsAreRaisedOneByOne) {
  // A slot key of 11, 7, 0, -1 seeds the picker with 11, 7, 0, 0.
  Script([](ui::Dialog& d) {
    WeaponSelection held;
    held.name = "バモスのハンマー";
    held.categoryIndex = 11;
    held.weaponIndex = 7;
    held.pathIndex = 0;
    held.levelIndex = -1;
    static_cast<MainDialog&>(d).weaponPanels[RightWeapon1]->ShowSelection(held);
  });
  Script(Click(kSelectButtons[RightWeapon1]));
  Script([](ui::Dialog& picker) {
    EXPECT_EQ(Selected(picker, kCategoryList), "槌");
    EXPECT_EQ(Selected(picker, kWeaponList), "バモスのハンマー");
    EXPECT_EQ(Selected(picker, kLevelList), "+0");
  });
  Script(PressEscape());
  Script([](ui::Dialog& d) { EXPECT_EQ(Slot(d, RightWeapon1).levelIndex, -1); });
  RunMainWindow();
}

}  // namespace
