// The weapon picker scripted as a user works it: the lists, their cascade,
// the preview and the ways the picker ends.
#include "picker_fixture.h"

namespace {

using namespace ui::headless;

class WeaponPickerTest : public PickerTest {
 protected:
  // Runs a picker seeded with the key and attributes; the steps queued
  // before the call act inside it.
  void Run(WeaponPickerDialog& picker, const WeaponSelection& seed,
           std::vector<int> attributes = {16, 10, 15, 10, 0}) {
    picker.SetAttributes(attributes[0], attributes[1], attributes[2], attributes[3],
                         attributes[4]);
    picker.SetSelection(seed);
    result = picker.DoModal();
  }

  int result = 0;
};

TEST_F(WeaponPickerTest, OpensOnTheFirstEntryOfEveryListAndShowsTheAttributes) {
  Script([](ui::Dialog& d) {
    const auto& categories = List(d, kCategoryList).Items();
    ASSERT_EQ(categories.size(), 21u);
    EXPECT_EQ(categories.front(), "短剣");
    EXPECT_EQ(categories.back(), "ランタン");
    EXPECT_EQ(Selected(d, kCategoryList), "短剣");
    EXPECT_EQ(List(d, kWeaponList).GetCount(), 5);
    EXPECT_EQ(Selected(d, kWeaponList), "盗賊の短刀");
    EXPECT_EQ(List(d, kPathList).GetCount(), 10);
    EXPECT_EQ(Selected(d, kPathList), "通常");
    EXPECT_EQ(List(d, kLevelList).GetCount(), 16);
    EXPECT_EQ(Selected(d, kLevelList), "+0");
    EXPECT_EQ(PreviewName(d), "盗賊の短刀");
    const std::pair<int, const char*> edits[] = {
        {1037, "16"}, {1036, "10"}, {1034, "15"}, {1033, "12"}, {1032, "3"}};
    for (const auto& [id, text] : edits) EXPECT_EQ(d.GetDlgItem(id)->GetWindowText(), text);
  });
  Script(PressEscape());
  WeaponPickerDialog picker;
  Run(picker, Key(0, 0, 0, 0), {16, 10, 15, 12, 3});
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(picker.WasDecided());
  EXPECT_FALSE(picker.HasWindow());
  // The seeded weapon was computed for these attributes.
  EXPECT_EQ(picker.GetSelection().name, "盗賊の短刀");
  ExpectKey(picker.GetSelection(), 0, 0, 0, 0);
}

TEST_F(WeaponPickerTest, ANewPathKeepsTheLevelWhereItCan) {
  // ロングソード +6, then 雷 (six levels): +5. Back to 通常: +5 stays.
  Script(Select(kCategoryList, 1));
  Script(Select(kWeaponList, 1));
  Script(Select(kLevelList, 6));
  Script(Select(kPathList, 1));
  Script([](ui::Dialog& d) {
    EXPECT_EQ(List(d, kLevelList).GetCount(), 6);
    EXPECT_EQ(Selected(d, kLevelList), "+5");
    EXPECT_EQ(PreviewName(d), "雷のロングソード+5");
  });
  Script(Select(kPathList, 0));
  Script([](ui::Dialog& d) {
    EXPECT_EQ(List(d, kLevelList).GetCount(), 16);
    EXPECT_EQ(Selected(d, kLevelList), "+5");
  });
  Script(Click(kDecide));
  WeaponPickerDialog picker;
  Run(picker, Key(0, 0, 0, 0));
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_TRUE(picker.WasDecided());
  EXPECT_EQ(picker.GetSelection().name, "ロングソード+5");
  ExpectKey(picker.GetSelection(), 1, 1, 0, 5);
}

TEST_F(WeaponPickerTest, ANewCategoryTakesItsFirstWeaponAtTheSameLevel) {
  Script([](ui::Dialog& d) { EXPECT_EQ(PreviewName(d), "ロングソード+10"); });
  Script(Select(kCategoryList, 2));
  Script([](ui::Dialog& d) {
    EXPECT_EQ(Selected(d, kWeaponList), "クレイモア");
    EXPECT_EQ(Selected(d, kPathList), "通常");
    EXPECT_EQ(Selected(d, kLevelList), "+10");
    EXPECT_EQ(PreviewName(d), "クレイモア+10");
  });
  Script(Click(kDecide));
  WeaponPickerDialog picker;
  Run(picker, Key(1, 1, 0, 10));
  ExpectKey(picker.GetSelection(), 2, 0, 0, 10);
}

TEST_F(WeaponPickerTest, WeaponsWithoutUpgradesOfferOneLevel) {
  // A weapon at +3, then a staff (NotUpgradable); then the flames.
  Script(Select(kCategoryList, 17));
  Script([](ui::Dialog& d) {
    EXPECT_EQ(List(d, kPathList).Items(), std::vector<std::string>{"強化不可"});
    EXPECT_EQ(List(d, kLevelList).Items(), std::vector<std::string>{"-"});
    EXPECT_EQ(Selected(d, kLevelList), "-");
    EXPECT_EQ(PreviewName(d), "魔術師の杖");
  });
  Script(Select(kCategoryList, 18));
  Script([](ui::Dialog& d) {
    EXPECT_EQ(List(d, kPathList).Items(), std::vector<std::string>{"-"});
    EXPECT_EQ(List(d, kLevelList).GetCount(), 16);
    EXPECT_EQ(Selected(d, kLevelList), "+0");  // the staff's single level
  });
  Script(Select(kWeaponList, 1));
  Script([](ui::Dialog& d) { EXPECT_EQ(List(d, kLevelList).GetCount(), 6); });
  Script(PressEscape());
  WeaponPickerDialog picker;
  Run(picker, Key(1, 1, 0, 3));
}

TEST_F(WeaponPickerTest, ACrossbowOnAPathWithoutFiguresCannotBeDecided) {
  // ライトクロスボウ +2 on 通常, then 粗製: the level list offers only "不可",
  // the preview goes blank and "決定" leaves the picker open.
  Script([](ui::Dialog& d) { EXPECT_EQ(PreviewName(d), "ライトクロスボウ+2"); });
  Script(Select(kPathList, 3));
  Script([](ui::Dialog& d) {
    EXPECT_EQ(List(d, kLevelList).Items(), std::vector<std::string>{"不可"});
    EXPECT_EQ(Selected(d, kLevelList), "不可");
    EXPECT_EQ(PreviewName(d), "-");
  });
  Script(Click(kDecide));
  Script([](ui::Dialog& d) {
    EXPECT_FALSE(d.IsModalLoopEnded());
    EXPECT_EQ(PreviewName(d), "-");
  });
  // Crystal has figures again.
  Script(Select(kPathList, 2));
  Script([](ui::Dialog& d) { EXPECT_EQ(PreviewName(d), "結晶のライトクロスボウ"); });
  Script(Select(kPathList, 9));
  Script(Click(kDecide));
  Script(PressEscape());
  WeaponPickerDialog picker;
  Run(picker, Key(15, 0, 0, 2));
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(picker.WasDecided());
  ExpectKey(picker.GetSelection(), 15, 0, 0, 2);
}

TEST_F(WeaponPickerTest, EnterDecidesOnlyWhenDecideHasTheFocus) {
  Script(Select(kLevelList, 4));
  Script(PressEnter());  // the focus is in a list: OK without "決定"
  WeaponPickerDialog browsed;
  Run(browsed, Key(1, 1, 0, 0));
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_FALSE(browsed.WasDecided());
  EXPECT_EQ(browsed.GetSelection().name, "ロングソード+4");  // last previewed
  ExpectKey(browsed.GetSelection(), 1, 1, 0, 0);             // seeded key

  Script(Select(kLevelList, 4));
  Script([](ui::Dialog& d) { ASSERT_TRUE(ui::user::Focus(*d.GetDlgItem(kDecide))); });
  Script(PressEnter());
  WeaponPickerDialog decided;
  Run(decided, Key(1, 1, 0, 0));
  EXPECT_TRUE(decided.WasDecided());
  ExpectKey(decided.GetSelection(), 1, 1, 0, 4);
}

TEST_F(WeaponPickerTest, SeededPartsBeyondTheListsAreRefused) {
  struct Case {
    WeaponSelection seed;
    const char* category;
    const char* weapon;
    const char* path;
    const char* level;
  };
  const Case cases[] = {
      {Key(25, 1, 1, 3), "短剣", "ダガー", "雷", "+3"},           // category above 20
      {Key(0, 9, 0, 7), "短剣", "盗賊の短刀", "通常", "+7"},      // weapon beyond the category
      {Key(1, 1, 1, 9), "直剣", "ロングソード", "雷", "+0"},      // level beyond the path
      {Key(11, 7, 4, 2), "槌", "バモスのハンマー", "-", "+2"},   // path beyond a single "-"
      {Key(1, 1, 12, 2), "直剣", "ロングソード", "通常", "+2"},  // path beyond ten
  };
  for (const auto& c : cases) {
    Script([&](ui::Dialog& d) {
      EXPECT_EQ(Selected(d, kCategoryList), c.category);
      EXPECT_EQ(Selected(d, kWeaponList), c.weapon);
      EXPECT_EQ(Selected(d, kPathList), c.path);
      EXPECT_EQ(Selected(d, kLevelList), c.level);
    });
    Script(Click(kDecide));
    WeaponPickerDialog picker;
    Run(picker, c.seed);
    EXPECT_TRUE(picker.WasDecided());
    // "決定" stores what the lists show, never the refused part.
    EXPECT_LT(picker.GetSelection().categoryIndex, 21);
    EXPECT_LT(picker.GetSelection().levelIndex, 16);
  }
}

TEST_F(WeaponPickerTest, AHiddenPickerComputesKeysWithoutTouchingItsLists) {
  WeaponPickerDialog picker;
  picker.SetAttributes(16, 10, 15, 10, 0);
  ASSERT_TRUE(picker.Create(130));
  picker.ShowWindow(ui::SW_HIDE);

  const WeaponSelection sword = picker.SelectAndCompute(1, 1, 1, 5);
  EXPECT_EQ(sword.name, "雷のロングソード+5");
  EXPECT_EQ(static_cast<int>(sword.GetTotalAttack()), 444);
  ExpectKey(sword, 1, 1, 1, 5);
  // No handler ran: the weapon list still holds the daggers.
  EXPECT_EQ(List(picker, kWeaponList).GetCount(), 5);
  EXPECT_EQ(List(picker, kWeaponList).ItemText(0), "盗賊の短刀");

  // Keys the lists could not show, and a crossbow on a path without
  // figures, come back as a cleared slot rather than the weapon before.
  const WeaponSelection unusable[] = {
      picker.SelectAndCompute(0, 7, 0, 0),   picker.SelectAndCompute(15, 0, 3, 0),
      picker.SelectAndCompute(21, 0, 0, 0),  picker.SelectAndCompute(1, 1, 0, 16),
      picker.SelectAndCompute(-1, -1, -1, -1), picker.SelectAndCompute(17, 0, 1, 0),
  };
  for (const auto& s : unusable) {
    EXPECT_EQ(s.name, "-");
    EXPECT_EQ(s.GetTotalAttack(), 0.0);
    EXPECT_EQ(s.weight, 0.0);
    ExpectKey(s, -1, -1, -1, -1);
  }
  EXPECT_TRUE(picker.DestroyWindow());
  EXPECT_EQ(picker.FindChild(129), nullptr);
}

}  // namespace
