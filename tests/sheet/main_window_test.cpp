// Start-up, the eight panels over their frames, painting while minimised and
// closing of the main window.
#include "main_window_fixture.h"
#include "resources/app_icon.h"
#include "ui/headless/headless_backend.h"

namespace {

// Each weapon panel is placed over the frame at its slot's index here, so the order of these ids
// sets which frame each slot covers.
constexpr int kWeaponFrames[] = {1133, 1135, 1136, 1137};
constexpr int kArmourFrames[] = {1138, 1139, 1140, 1141};
// Edits of an empty weapon panel that show "-"; the next list holds the ones that show "0".
constexpr int kWeaponTextEdits[] = {1077, 1078, 1079, 1110, 1090, 1091, 1092, 1093};
constexpr int kWeaponNumberEdits[] = {1111, 1080, 1081, 1086, 1082, 1087, 1083, 1088, 1084,
                                      1089, 1085, 1094, 1095, 1096, 1097, 1098, 1099, 1100,
                                      1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108};

}  // namespace

using MainWindowStartTest = MainWindowTest;

TEST_F(MainWindowStartTest, OpensWithTheWarriorAndEmptyBoxesAndLog)
{
    WithMainWindow([&](MainDialog& d) {
        EXPECT_EQ(d.Caption(), "GLOAMVEIL ミラクス Simulator ver1.3");
        EXPECT_EQ(d.classIndex, 0);
        // Exactly ten classes, so index 9 is the last one; the class at index 0 is selected at
        // start.
        ASSERT_EQ(d.classBox.GetCount(), 10);
        std::string text;
        d.classBox.GetLBText(d.classBox.GetCurSel(), text);
        EXPECT_EQ(text, "戦士");
        d.classBox.GetLBText(9, text);
        EXPECT_EQ(text, "持たざるもの");
        EXPECT_EQ(d.classNames[9], "持たざるもの");

        for (ui::ComboBox* box : {&d.ring1Box, &d.ring2Box}) {
            // Entry 0 is the empty choice "-" and entries 1 to 40 are rings, 41 in all, checked
            // the same way for both ring boxes.
            ASSERT_EQ(box->GetCount(), 41);
            EXPECT_EQ(box->GetCurSel(), 0);
            box->GetLBText(0, text);
            EXPECT_EQ(text, "-");
            box->GetLBText(1, text);
            EXPECT_EQ(text, "小さな生命の指輪");
            box->GetLBText(40, text);
            EXPECT_EQ(text, "寵愛と加護の指輪");
        }
        EXPECT_EQ((*d.ringDescriptions)[11], "装備重量が1.5倍にUP");
        EXPECT_EQ(Text(d, 1121), "");

        // An empty log has a count of zero and every stored code left at zero.
        EXPECT_EQ(d.levelUpLog->count, 0);
        for (int code : d.levelUpLog->entries)
            ASSERT_EQ(code, 0);
        EXPECT_EQ(Text(d, 1042), "4");
        EXPECT_EQ(Text(d, 1041), "724");
        EXPECT_EQ(Text(d, 1031), "83");
        EXPECT_EQ(Text(d, 1040), "11");
        EXPECT_EQ(Text(d, 1032), "0");
        // Only GetIcon(true) returns the app icon; GetIcon(false) returns none.
        EXPECT_EQ(d.GetIcon(true), ui::LoadIcon(kAppIconId));
        EXPECT_FALSE(d.GetIcon(false));
    });
}

TEST_F(MainWindowStartTest, TheWindowHasTheTemplatesSizeInDialogUnits)
{
    WithMainWindow([&](MainDialog& d) {
        // MapDialogRect turns the template's 551 by 449 dialog units into pixels, so the client
        // area must match whatever font the backend measures.
        const ui::Rect expected = d.MapDialogRect(0, 0, 551, 449);
        EXPECT_EQ(d.GetClientRect().Width(), expected.Width());
        EXPECT_EQ(d.GetClientRect().Height(), expected.Height());
    });
}

TEST_F(MainWindowStartTest, EachPanelCoversItsFrameAndShowsTheEmptySlot)
{
    WithMainWindow([&](MainDialog& d) {
        for (int slot = 0; slot < 4; ++slot) {
            // Tags each failure with the slot, since all four slots run the same checks.
            SCOPED_TRACE(slot);
            WeaponPanel& weapon = *d.weaponPanels[slot];
            ASSERT_TRUE(weapon.HasWindow());
            EXPECT_TRUE(weapon.IsWindowVisible());
            EXPECT_EQ(weapon.Placement(), d.GetDlgItem(kWeaponFrames[slot])->Placement());
            EXPECT_EQ(Text(weapon, 1109), kWeaponSlotLabels[slot]);
            for (int id : kWeaponTextEdits)
                EXPECT_EQ(Text(weapon, id), "-") << id;
            for (int id : kWeaponNumberEdits)
                EXPECT_EQ(Text(weapon, id), "0") << id;
            // An empty weapon slot holds "-" with every index at -1.
            const WeaponSelection held = weapon.GetSelection();
            EXPECT_EQ(held.name, "-");
            EXPECT_EQ(held.categoryIndex, -1);
            EXPECT_EQ(held.weaponIndex, -1);
            EXPECT_EQ(held.pathIndex, -1);
            EXPECT_EQ(held.levelIndex, -1);

            ArmourPanel& armour = *d.armourPanels[slot];
            ASSERT_TRUE(armour.HasWindow());
            EXPECT_TRUE(armour.IsWindowVisible());
            EXPECT_EQ(armour.Placement(), d.GetDlgItem(kArmourFrames[slot])->Placement());
            EXPECT_EQ(Text(armour, 1118), kArmourSlotLabels[slot]);
            EXPECT_EQ(Text(armour, 1117), "");
            for (int id = 1119; id <= 1131; ++id)
                EXPECT_EQ(Text(armour, id), "0") << id;
            EXPECT_EQ(Text(armour, 1132), "-");
            // An empty armour slot holds an item index of -1 but a level index of 0.
            EXPECT_EQ(armour.GetSelection().itemIndex, -1.0);
            EXPECT_EQ(armour.GetSelection().levelIndex, 0.0);
        }
        // The frames, not the panel templates, give the size: 93 by 327 (94 for
        // the last weapon frame) instead of 94 by 328, 114 by 101 instead of
        // 119 by 103.
        EXPECT_NE(d.weaponPanels[0]->Placement().Width(), d.MapDialogRect(0, 0, 94, 328).Width());
        EXPECT_EQ(d.weaponPanels[3]->Placement().Width(), d.MapDialogRect(0, 0, 94, 328).Width());
        EXPECT_EQ(d.armourPanels[0]->Placement().Height(), d.MapDialogRect(0, 0, 114, 101).Height());
    });
}

// A panel window that cannot be created stops the creation of the panels
// after it; then no panel is moved, and the sheet still starts.
TEST_F(MainWindowStartTest, AFailedPanelWindowLeavesEveryPanelWhereItsTemplatePutsIt)
{
    // Going by the checks below, the failure falls after the four weapon panels: each has a window
    // left at 0 since no panel is moved, and no armour panel has one.
    ui::headless::FailWindowCreation(132);
    WithMainWindow([&](MainDialog& d) {
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_TRUE(d.weaponPanels[slot]->HasWindow());
            EXPECT_EQ(d.weaponPanels[slot]->Placement().left, 0);
            EXPECT_EQ(Text(*d.weaponPanels[slot], 1109), kWeaponSlotLabels[slot]);
            EXPECT_FALSE(d.armourPanels[slot]->HasWindow());
            // A panel without a window still holds the empty slot.
            EXPECT_EQ(d.armourPanels[slot]->GetSelection().itemIndex, -1.0);
        }
        // The level and the value beside it match a normal start, so a failed panel does not stop
        // the sheet's start-up.
        EXPECT_EQ(Text(d, 1042), "4");
        EXPECT_EQ(Text(d, 1041), "724");
    });
}

TEST_F(MainWindowStartTest, MinimisedItPaintsItsIconCentred)
{
    WithMainWindow([&](MainDialog& d) {
        // While the window is not minimised, painting draws no icon.
        ui::headless::Paint(d);
        EXPECT_TRUE(ui::headless::IconDraws().empty());
        ui::headless::SetIconic(d, true);
        ui::headless::Paint(d);
        ASSERT_EQ(ui::headless::IconDraws().size(), 1u);
        const ui::headless::IconDraw& draw = ui::headless::IconDraws()[0];
        const ui::Rect client = d.MapDialogRect(0, 0, 551, 449);
        // The 32-pixel icon is centred, with an odd leftover pixel on its left: for a width of
        // 801, (801 - 32 + 1) / 2 = 385, leaving 384 on the right.
        EXPECT_EQ(draw.x, (client.Width() - 32 + 1) / 2);
        EXPECT_EQ(draw.y, (client.Height() - 32 + 1) / 2);
        EXPECT_EQ(draw.icon, ui::LoadIcon(kAppIconId));
        // Turns minimising off again before the close box runs.
        ui::headless::SetIconic(d, false);
    });
}

// The window holds a build that may not be saved yet: Enter and Esc leave it
// open and as it was, Enter on a focused button still presses that button,
// and only the close box ends it (IDCANCEL), freeing what it held.
TEST_F(MainWindowStartTest, EnterAndEscLeaveTheWindowOpenAndTheCloseBoxEndsIt)
{
    using namespace ui::headless;
    // The scripted steps below are queued first and then run in order inside DoModal's loop.
    MainDialog d(nullptr);
    std::string before;
    // Choosing class 3 must stay in effect after Enter and Esc, as the check on classIndex shows.
    Script(Select(1004, 3));  // a class chosen; the focus is in its box
    // Stores the value so that the checks after Enter, Esc and the △ press can compare against it.
    Script([&](ui::Dialog& window) { before = Text(window, 1037); });
    Script(PressEnter());
    Script(PressEscape());
    Script([&](ui::Dialog& window) {
        EXPECT_TRUE(window.IsWindowVisible());
        EXPECT_EQ(static_cast<MainDialog&>(window).classIndex, 3);
        EXPECT_EQ(Text(window, 1037), before);
        // With the focus on the △, the next Enter presses that button instead of ending the
        // window.
        ASSERT_TRUE(ui::user::Focus(*window.GetDlgItem(1080)));  // strength's △
    });
    Script(PressEnter());
    Script([&](ui::Dialog& window) {
        EXPECT_TRUE(window.IsWindowVisible());
        // One press raises the shown value by one, for example "13" to "14".
        EXPECT_EQ(Text(window, 1037), std::to_string(std::stoi(before) + 1));
    });
    Script(CloseBox());
    // After the close box, the window is gone and every object the sheet held is reset to null.
    EXPECT_EQ(d.DoModal(), ui::IDCANCEL);
    EXPECT_FALSE(d.HasWindow());
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(d.weaponPanels[slot], nullptr);
        EXPECT_EQ(d.armourPanels[slot], nullptr);
    }
    EXPECT_EQ(d.ringDescriptions, nullptr);
    EXPECT_EQ(d.levelUpLog, nullptr);
    EXPECT_EQ(d.levelCostTable, nullptr);
}

TEST(AppIcon, IsAThirtyTwoPixelSquareOfOurOwn)
{
    const ui::IconImage image = AppIconImage();
    // The icon is 32 pixels square, the size the centring check above assumes.
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.argb.size(), 32u * 32u);
    // A value of zero means every channel, alpha included, is zero at index 0.
    EXPECT_EQ(image.argb[0], 0u);                // transparent corner
    // Shifting right by 24 keeps the top byte, the alpha of an ARGB value, which is 0xFF for a
    // fully opaque pixel.
    EXPECT_EQ(image.argb[16 * 32 + 5] >> 24, 0xFFu);  // opaque shield
}
