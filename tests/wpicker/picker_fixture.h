#pragma once
// Scripts a user at the weapon picker, headless. Each Open runs one picker
// modally on a seeded key; steps queued before it act inside its loop.
#include <string>
#include <vector>

#include "equipment/weapon/weapon_picker_dialog.h"
#include "resources/resources.h"
#include "ui/headless/gtest_support.h"
#include "ui/user_input.h"

class PickerTest : public ui::headless::HeadlessTest {
 protected:
  static constexpr int kCategoryList = 1111;
  static constexpr int kWeaponList = 1112;
  static constexpr int kPathList = 1113;
  static constexpr int kLevelList = 1114;
  static constexpr int kDecide = 1115;
  static constexpr int kPreviewName = 1077;  // the preview panel's name edit

  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterResources();
  }

  static WeaponSelection Key(int category, int weapon, int path, int level) {
    WeaponSelection s;
    s.categoryIndex = category;
    s.weaponIndex = weapon;
    s.pathIndex = path;
    s.levelIndex = level;
    return s;
  }

  static void ExpectKey(const WeaponSelection& s, int category, int weapon, int path, int level) {
    EXPECT_EQ(s.categoryIndex, category);
    EXPECT_EQ(s.weaponIndex, weapon);
    EXPECT_EQ(s.pathIndex, path);
    EXPECT_EQ(s.levelIndex, level);
  }

  static const ui::Control& List(const ui::Dialog& picker, int id) { return *picker.GetDlgItem(id); }

  static std::string Selected(const ui::Dialog& picker, int id) {
    const ui::Control& list = List(picker, id);
    return list.ItemText(list.GetCurSel());
  }

  static std::string PreviewName(const ui::Dialog& picker) {
    const ui::Dialog* preview = picker.FindChild(129);
    return preview ? preview->GetDlgItem(kPreviewName)->GetWindowText() : "no preview";
  }
};
