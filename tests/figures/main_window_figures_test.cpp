// The figures as the main window shows them, driven as a user would: class
// box, attribute buttons, ring boxes and "×" buttons. Figures worked out by
// hand (see derived_figures_test.cpp for the arithmetic).
#include <string>
#include <utility>
#include <vector>

#include "sheet/model/ring_table.h"
#include "tests/figures/long_sword.h"
#include "tests/sheet/main_window_fixture.h"
#include "ui/user_input.h"

namespace {

using Shown = std::vector<std::pair<int, std::string>>;  // edit id, text

void ExpectShown(const ui::Dialog& d, const Shown& expected)
{
    for (const auto& [id, text] : expected) {
        const ui::Control* edit = d.GetDlgItem(id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->GetWindowText(), text) << "edit " << id;
    }
}

void Choose(ui::Dialog& d, int box, int position)
{
    ASSERT_TRUE(ui::user::Select(d, box, position)) << "box " << box;
}

constexpr int kClassBox = 1004, kRing1 = 1021, kRing2 = 1022, kRingText = 1121;
constexpr int kHp = 1030, kStamina = 1044, kLoad = 1045, kLoadMax = 1046, kSlots = 1073;
constexpr int kPhysical = 1051, kPhysicalBase = 1052, kMagic = 1059;
constexpr int kRaiseVitality = 1074, kRaiseStrength = 1080, kRaiseDexterity = 1082,
              kRaiseResistance = 1084;
constexpr int kTotalRight1 = 1047, kTotalRight2 = 1048;
constexpr int kClearRight1 = 1123, kClearHead = 1127;
constexpr int kRaiseHumanity = 1090, kLowerHumanity = 1091;
constexpr int kPhysicalBonusEdit = 1086, kFireBonusEdit = 1088;  // in a weapon panel

}  // namespace

using MainWindowFigures = MainWindowTest;

TEST_F(MainWindowFigures, WarriorAsStarted)
{
    WithMainWindow([](MainDialog& d) {
        ExpectShown(d, {{kHp, "594"}, {kStamina, "95"}, {kLoad, "0"}, {kLoadMax, "52"},
                        {kSlots, "0"}, {1043, "100"},
                        {1051, "21"}, {1052, "21"}, {1053, "21"}, {1054, "21"},
                        {1055, "21"}, {1056, "21"}, {1057, "21"}, {1058, "21"},
                        {1059, "18"}, {1060, "18"}, {1061, "22"}, {1062, "22"},
                        {1063, "19"}, {1064, "19"}, {1065, "0"}, {1066, "0"},
                        {1067, "48"}, {1068, "48"}, {1069, "36"}, {1070, "36"},
                        {1071, "30"}, {1072, "30"}, {kRingText, ""}});
    });
}

// Each class as chosen in the box, nothing worn: its row's attributes looked
// up in the attribute tables (HP by vitality, slots by attunement, stamina,
// load and bleed by endurance, poison by resistance) and its base defences.
TEST_F(MainWindowFigures, EachClassShowsItsStartingFigures)
{
    struct Start {
        const char* hp;
        const char* slots;
        const char* stamina;
        const char* loadMax;
        const char* bleed;
        const char* poison;
        const char* defences[4];  // physical, magic, fire, lightning
    };
    const Start starts[] = {
        {"594", "0", "95", "52", "48", "36", {"21", "18", "22", "19"}},  // 戦士
        {"659", "1", "91", "50", "30", "30", {"20", "22", "20", "19"}},  // 騎士
        {"573", "1", "91", "50", "30", "42", {"22", "16", "24", "19"}},  // 放浪者
        {"552", "1", "90", "49", "37", "30", {"20", "22", "20", "19"}},  // 盗人
        {"616", "0", "98", "54", "56", "36", {"21", "20", "22", "19"}},  // 山賊
        {"594", "0", "93", "51", "44", "36", {"21", "18", "22", "19"}},  // 狩人
        {"531", "3", "88", "48", "33", "26", {"12", "11", "11", "13"}},  // 魔術師
        {"573", "2", "93", "51", "44", "42", {"20", "13", "21", "16"}},  // 呪術者
        {"594", "1", "90", "49", "37", "36", {"18", "25", "19", "16"}},  // 聖職者
        {"594", "1", "93", "51", "44", "36", {"24", "25", "25", "25"}},  // 持たざるもの
    };
    WithMainWindow([&](MainDialog& d) {
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            Choose(d, kClassBox, 9 - k);  // from the last, so every row is a change
            const Start& s = starts[9 - k];
            const auto [physical, magic, fire, lightning] = s.defences;
            ExpectShown(d, {{kHp, s.hp}, {kSlots, s.slots}, {kStamina, s.stamina},
                            {kLoadMax, s.loadMax}, {kLoad, "0"}, {1043, "100"},
                            {1067, s.bleed}, {1068, s.bleed}, {1069, s.poison},
                            {1070, s.poison}, {1071, "30"}, {1072, "30"},
                            {1065, "0"}, {1066, "0"},
                            {1051, physical}, {1052, physical}, {1053, physical},
                            {1054, physical}, {1055, physical}, {1056, physical},
                            {1057, physical}, {1058, physical}, {1059, magic}, {1060, magic},
                            {1061, fire}, {1062, fire}, {1063, lightning}, {1064, lightning}});
        }
    });
}

// 12 + 20 x 2.65 is 64.99999999999999 in doubles: the edit shows 65 and the
// armour walk reads 65 back, while the second column truncates the sum.
TEST_F(MainWindowFigures, MagicianAfterTwentyResistanceRaisesShows65Beside64)
{
    WithMainWindow([](MainDialog& d) {
        Choose(d, kClassBox, 6);
        Click(d, kRaiseResistance, 20);
        ExpectShown(d, {{kPhysical, "65"}, {kPhysicalBase, "64"}, {1057, "65"}, {1058, "64"}});
    });
}

TEST_F(MainWindowFigures, RingBoxesRecomputeAndKeepTheLastDescription)
{
    WithMainWindow([](MainDialog& d) {
        Choose(d, kRing2, 40);
        ExpectShown(d, {{kHp, "712"}, {kStamina, "114"}, {kLoadMax, "62.4"},
                        {kRingText, RingDescription(40)}});
        Choose(d, kRing1, 14);
        Choose(d, kRing2, 14);
        ExpectShown(d, {{kHp, "594"}, {kPhysical, "71"}, {kPhysicalBase, "21"},
                        {kRingText, RingDescription(14)}});
        Choose(d, kRing1, 0);
        Choose(d, kRing2, 0);
        ExpectShown(d, {{kPhysical, "21"}, {kRingText, RingDescription(14)}});
        Choose(d, kRing1, 22);
        Choose(d, kRing2, 23);
        ExpectShown(d, {{kSlots, "2"}, {kRingText, RingDescription(23)}});
    });
}

// 1500 x 1.15 is 1724.9999999999998; clearing the head takes it away at once.
// The 39 raises grow physical 21 by 37 x 1.333333333 to 70.33333332, then by
// 2 x 1.175 to 72.68333332; the crown's 3.5 makes 76.
TEST_F(MainWindowFigures, HeadPieceActsUntilItsSlotIsCleared)
{
    WithMainWindow([](MainDialog& d) {
        ArmourSelection crown;
        crown.name = "黄衣の冠";
        crown.itemIndex = 52;
        crown.figures[0] = 3.5;
        crown.figures[12] = 1.5;
        d.armourPanels[Head]->ShowSelection(crown);
        d.armourNames[Head] = crown.name;
        d.UpdateData(false);
        Click(d, kRaiseVitality, 39);  // 11 to 50
        ExpectShown(d, {{kHp, "1724"}, {kPhysical, "76"}, {kLoad, "1.5"}, {1092, "黄衣の冠"}});

        Click(d, kClearHead);
        ExpectShown(d, {{kHp, "1500"}, {kPhysical, "72"}, {kLoad, "0"}, {1092, ""}});
        const ArmourSelection cleared = d.armourPanels[Head]->GetSelection();
        EXPECT_EQ(cleared.name, "");
        EXPECT_EQ(cleared.itemIndex, -1.0);
        EXPECT_EQ(cleared.levelIndex, 0.0);
        EXPECT_EQ(cleared.materialKind, 3.0);
        for (double figure : cleared.figures) EXPECT_EQ(figure, 0.0);

        Click(d, kClearHead);  // already empty: nothing visible changes
        ExpectShown(d, {{kHp, "1500"}, {kLoad, "0"}, {1092, ""}});
    });
}

// ロングソード +0 at strength 16 and dexterity 10 has physical bonus 11. The
// six raises grow physical 18 by 6 x 1.333333333 to 25.999999998.
TEST_F(MainWindowFigures, WeaponsFollowTheAttributeButtonsAndClearToTheBlank)
{
    WithMainWindow([](MainDialog& d) {
        Choose(d, kClassBox, 8);  // 聖職者: strength 12, dexterity 8
        WeaponSelection sword;
        sword.name = "ロングソード";
        sword.categoryIndex = 1;
        sword.weaponIndex = 1;
        sword.physicalAttack = 80;
        sword.weight = 6;
        d.weaponPanels[RightWeapon2]->ShowSelection(sword);
        d.UpdateEquipLoad();
        ExpectShown(d, {{kLoad, "6"}});

        Click(d, kRaiseDexterity, 2);
        Click(d, kRaiseStrength, 4);
        ExpectShown(d, {{kTotalRight2, "91"}, {kTotalRight1, "0"}});
        const WeaponSelection refreshed = d.weaponPanels[RightWeapon2]->GetSelection();
        EXPECT_EQ(refreshed.physicalBonus, 11);
        EXPECT_EQ(refreshed.physicalAttack, 80);
        EXPECT_EQ(refreshed.weight, 6);

        Click(d, kClearRight1);  // an empty slot: nothing changes
        ExpectShown(d, {{kLoad, "6"}, {kTotalRight1, "0"}, {kTotalRight2, "91"}});

        Click(d, kClearRight1 + RightWeapon2);
        ExpectShown(d, {{kLoad, "0"}, {kTotalRight2, "0"}, {kPhysical, "25"}});
        const WeaponSelection cleared = d.weaponPanels[RightWeapon2]->GetSelection();
        const WeaponSelection blank;
        EXPECT_EQ(cleared.name, "-");
        EXPECT_EQ(cleared.weaponType, blank.weaponType);
        EXPECT_EQ(cleared.physicalAttack, 0);
        EXPECT_EQ(cleared.physicalBonus, 0);
        EXPECT_EQ(cleared.weight, 0);
        EXPECT_EQ(cleared.categoryIndex, -1);
        EXPECT_EQ(cleared.levelIndex, -1);

        Click(d, kRaiseStrength);  // the cleared slot is left alone
        ExpectShown(d, {{kTotalRight2, "0"}});
    });
}

// Which buttons refresh the chosen weapons: the raise and lower buttons of
// strength, dexterity, intelligence, faith and humanity (even at a limit),
// and no other. A stale bonus of 999 shows whether the refresh ran.
TEST_F(MainWindowFigures, OnlyTheWeaponAttributesButtonsRefreshTheWeapons)
{
    struct Case {
        int button;
        bool refreshes;
    };
    const Case cases[] = {
        {1074, false}, {1075, false},  // vitality
        {1076, false}, {1077, false},  // attunement
        {1078, false}, {1079, false},  // endurance
        {1084, false}, {1085, false},  // resistance
        {1080, true},  {1081, true},   // strength
        {1082, true},  {1083, true},   // dexterity
        {1086, true},  {1087, true},   // intelligence
        {1088, true},  {1089, true},   // faith
        {1090, true},  {1091, true},   // humanity
    };
    WithMainWindow([&](MainDialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            WeaponSelection stale = LongSword(0, 0, 80, 0);
            stale.physicalBonus = 999;
            d.weaponPanels[RightWeapon1]->ShowSelection(stale);
            Click(d, c.button);
            const double bonus = d.weaponPanels[RightWeapon1]->GetSelection().physicalBonus;
            EXPECT_EQ(bonus != 999, c.refreshes);
            if (c.refreshes) {
                EXPECT_EQ(Text(*d.weaponPanels[RightWeapon1], kPhysicalBonusEdit),
                          std::to_string(static_cast<int>(bonus)));
                EXPECT_EQ(Text(d, kTotalRight1), std::to_string(static_cast<int>(80 + bonus)));
            }
        }
    });
}

// A class change refreshes the chosen weapons for the new class's attributes.
// ロングソード +0 needs strength 10: at 16 and dexterity 10 its bonus is 11
// (80 + 11); the Thief's strength 9 fails the requirement, -0.8 x 80 = -64,
// so the total is 80 - 64 = 16.
TEST_F(MainWindowFigures, AClassChangeRefreshesTheChosenWeapons)
{
    WithMainWindow([](MainDialog& d) {
        Choose(d, kClassBox, 8);  // 聖職者: strength 12, dexterity 8
        d.weaponPanels[LeftWeapon1]->ShowSelection(LongSword(0, 0, 80, 0));
        Click(d, kRaiseDexterity, 2);
        Click(d, kRaiseStrength, 4);
        ExpectShown(d, {{1049, "91"}});

        Choose(d, kClassBox, 3);  // 盗人: strength 9, dexterity 15
        ExpectShown(d, {{1049, "16"}, {1037, "9"}});
        EXPECT_EQ(d.weaponPanels[LeftWeapon1]->GetSelection().physicalBonus, -64);
        EXPECT_EQ(Text(*d.weaponPanels[LeftWeapon1], kPhysicalBonusEdit), "-64");
    });
}

// The chaos path follows humanity, counted up to 10: ロングソード chaos +5
// at strength 16 and dexterity 10 gains physical 37 and fire 42 at humanity
// 10 and above, nothing at 0. With attacks 50 and 60.5 the totals are
// 50 + 37 + 60.5 + 42 = 189.5 and 50 + 60.5 = 110.5, truncated.
TEST_F(MainWindowFigures, HumanityButtonsRefreshTheChosenWeapons)
{
    WithMainWindow([](MainDialog& d) {
        Choose(d, kClassBox, 8);
        Click(d, kRaiseDexterity, 2);
        Click(d, kRaiseStrength, 4);
        d.weaponPanels[RightWeapon2]->ShowSelection(LongSword(7, 5, 50, 60.5));

        Click(d, kRaiseHumanity, 10);
        ExpectShown(d, {{kTotalRight2, "189"}});
        EXPECT_EQ(Text(*d.weaponPanels[RightWeapon2], kPhysicalBonusEdit), "37");
        EXPECT_EQ(Text(*d.weaponPanels[RightWeapon2], kFireBonusEdit), "42");

        Click(d, kRaiseHumanity, 40);
        ExpectShown(d, {{1032, "50"}, {kTotalRight2, "189"}});

        Click(d, kLowerHumanity, 50);
        ExpectShown(d, {{1032, "0"}, {kTotalRight2, "110"}});
        EXPECT_EQ(Text(*d.weaponPanels[RightWeapon2], kFireBonusEdit), "0");
    });
}
