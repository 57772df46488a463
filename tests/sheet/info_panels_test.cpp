// The weapon and armour info panels keep exactly what they are given and
// show it through 15-digit text.
#include "main_window_fixture.h"

using InfoPanelTest = MainWindowTest;

TEST_F(InfoPanelTest, AWeaponPanelKeepsTheKeyItShowsAndShowsNoKey)
{
    WithMainWindow([&](MainDialog& d) {
        // The panel for RightWeapon2 already carries its slot label; ShowSelection fills the name
        // and figures but, as checked below, leaves that label alone.
        WeaponPanel& panel = *d.weaponPanels[RightWeapon2];
        WeaponSelection s;
        s.name = "ロングソード+5";
        s.physicalAttack = 92.0;
        s.physicalBonus = -64.0;
        s.critical = 1.15;
        // This value has sixteen significant digits, so the 15-digit text rounds it to 65, while
        // GetSelection must still hand back the exact double.
        s.magicCut = 64.99999999999999;
        s.requirements[0] = 10;
        s.gradeLetters[1] = "C";
        s.categoryIndex = 1;
        s.weaponIndex = 1;
        s.pathIndex = 0;
        s.levelIndex = 5;
        panel.ShowSelection(s);
        EXPECT_EQ(Text(panel, 1077), "ロングソード+5");
        EXPECT_EQ(Text(panel, 1081), "92");
        EXPECT_EQ(Text(panel, 1086), "-64");
        EXPECT_EQ(Text(panel, 1085), "1.15");
        EXPECT_EQ(Text(panel, 1099), "65");
        EXPECT_EQ(Text(panel, 1103), "10");
        EXPECT_EQ(Text(panel, 1091), "C");
        EXPECT_EQ(Text(panel, 1109), "右 武器2");  // the label stays
        const WeaponSelection held = panel.GetSelection();
        EXPECT_EQ(held.magicCut, 64.99999999999999);  // not the shown 65
        EXPECT_EQ(held.categoryIndex, 1);
        EXPECT_EQ(held.weaponIndex, 1);
        EXPECT_EQ(held.pathIndex, 0);
        EXPECT_EQ(held.levelIndex, 5);

        // ShowWithLabel replaces the label and holds a copy whose category and level indices read
        // -1 afterwards; the caller's s keeps its own 1.
        panel.ShowWithLabel("左 武器1", s);
        EXPECT_EQ(Text(panel, 1109), "左 武器1");
        EXPECT_EQ(panel.GetSelection().categoryIndex, -1);
        EXPECT_EQ(panel.GetSelection().levelIndex, -1);
        EXPECT_EQ(s.categoryIndex, 1);  // the caller's copy is untouched
    });
}

TEST_F(InfoPanelTest, AnArmourPanelKeepsExactNumbersAndPositions)
{
    WithMainWindow([&](MainDialog& d) {
        ArmourPanel& panel = *d.armourPanels[Chest];
        ArmourSelection s;
        s.name = "黒鉄の鎧+5";
        s.figures[0] = 123 * 0.1;
        // In doubles 9 * 1.2 is 10.799999999999999; fifteen digits show 10.8, and the held figure
        // must stay unequal to the literal 10.8.
        s.figures[1] = 9 * 1.2;  // 10.799999999999999, shown as 10.8
        s.materialKind = 0.0;
        s.itemIndex = 7.0;
        s.levelIndex = 5.0;
        panel.ShowSelection(s);
        EXPECT_EQ(Text(panel, 1117), "黒鉄の鎧+5");
        EXPECT_EQ(Text(panel, 1119), "12.3");
        EXPECT_EQ(Text(panel, 1120), "10.8");
        EXPECT_EQ(Text(panel, 1132), "通常");
        EXPECT_EQ(Text(panel, 1118), "鎧");
        EXPECT_EQ(panel.GetSelection().figures[0], 123 * 0.1);
        EXPECT_EQ(panel.GetSelection().figures[1], 9 * 1.2);
        EXPECT_NE(panel.GetSelection().figures[1], 10.8);
        EXPECT_EQ(panel.GetSelection().itemIndex, 7.0);
        EXPECT_EQ(panel.GetSelection().levelIndex, 5.0);

        // Through ShowWithLabel the armour panel keeps the name, but its item index reads -1 and
        // its level index 0.
        panel.ShowWithLabel("鎧", s);
        EXPECT_EQ(panel.GetSelection().itemIndex, -1.0);
        EXPECT_EQ(panel.GetSelection().levelIndex, 0.0);
        EXPECT_EQ(panel.GetSelection().name, "黒鉄の鎧+5");
    });
}

TEST_F(InfoPanelTest, PreviewPanelsWithoutALabelKeepAnEmptyLabel)
{
    WithMainWindow([&](MainDialog& d) {
        // Built with nullptr and created from resource 129 inside the sheet, this panel gets no
        // label, so its label text stays empty, and the default selection shows the name as a
        // dash.
        WeaponPanel weapon(nullptr);
        ASSERT_TRUE(weapon.Create(129, &d));
        weapon.ShowSelection(WeaponSelection());
        EXPECT_EQ(Text(weapon, 1109), "");
        EXPECT_EQ(Text(weapon, 1077), "-");
        weapon.DestroyWindow();

        ArmourPanel armour(nullptr);
        ASSERT_TRUE(armour.Create(132, &d));
        EXPECT_EQ(armour.GetSelection().itemIndex, 0.0);  // nothing shown yet
        armour.ShowSelection(ArmourSelection());
        EXPECT_EQ(Text(armour, 1118), "");
        armour.DestroyWindow();
    });
}

TEST(ArmourMaterialText, FollowsTheKind)
{
    // Each case pairs a kind with its text: 0 gives one text; 0.5, 1, 2 and -1 give another; 2.5
    // and 3 give a dash.
    const struct {
        double kind;
        const char* text;
    } cases[] = {{0.0, "通常"}, {0.5, "光"}, {1.0, "光"}, {2.0, "光"},
                 {2.5, "-"},    {3.0, "-"},  {-1.0, "光"}};
    // The kind is streamed into any failure, so the message names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(ArmourMaterialText(c.kind), c.text) << c.kind;
}
