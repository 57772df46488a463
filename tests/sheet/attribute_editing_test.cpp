// The user chooses classes and raises and lowers attributes; the sheet keeps
// level, level cost and level-up log in step.
#include <algorithm>
#include <vector>

#include "main_window_fixture.h"

namespace {

// Edits and buttons of the nine attributes, in attribute order.
struct AttributeControls {
    int edit, raise, lower;
};
constexpr AttributeControls kAttributes[] = {
    {1040, 1074, 1075},  // vitality
    {1039, 1076, 1077},  // attunement
    {1038, 1078, 1079},  // endurance
    {1037, 1080, 1081},  // strength
    {1036, 1082, 1083},  // dexterity
    {1035, 1084, 1085},  // resistance
    {1034, 1086, 1087},  // intelligence
    {1033, 1088, 1089},  // faith
    {1032, 1090, 1091},  // humanity
};
constexpr int kHumanity = 8;
constexpr int kFaith = 7;
constexpr int kVitality = 0;

struct ClassStart {
    const char* name;
    int level;
    int attributes[9];
    int totalAtLevel1;
    int levelCost;  // the cost at the class's level
};
// The class rows, and the level costs of levels 1 to 6.
constexpr ClassStart kClasses[] = {
    {"戦士", 4, {11, 8, 12, 13, 13, 11, 9, 9, 0}, 83, 724},
    {"騎士", 5, {14, 10, 10, 11, 11, 10, 9, 11, 0}, 82, 741},
    {"放浪者", 3, {10, 11, 10, 10, 14, 12, 11, 8, 0}, 84, 707},
    {"盗人", 5, {9, 11, 9, 9, 15, 10, 12, 11, 0}, 82, 741},
    {"山賊", 4, {12, 8, 14, 14, 9, 11, 8, 10, 0}, 83, 724},
    {"狩人", 4, {11, 9, 11, 12, 14, 11, 9, 9, 0}, 83, 724},
    {"魔術師", 3, {8, 15, 8, 9, 11, 8, 15, 8, 0}, 80, 707},
    {"呪術者", 1, {10, 12, 11, 12, 9, 12, 10, 8, 0}, 84, 673},
    {"聖職者", 2, {11, 11, 9, 12, 8, 11, 8, 14, 0}, 83, 690},
    {"持たざるもの", 6, {11, 11, 11, 11, 11, 11, 11, 11, 0}, 83, 758},
};

std::vector<int> Log(const MainDialog& d)
{
    return std::vector<int>(d.levelUpLog->entries.begin(),
                            d.levelUpLog->entries.begin() + d.levelUpLog->count);
}

}  // namespace

using AttributeEditingTest = MainWindowTest;

TEST_F(AttributeEditingTest, EachClassChosenInTheBoxResetsTheSheetToItsRow)
{
    WithMainWindow([&](MainDialog& d) {
        for (int k = 0; k < 10; ++k) {
            // Something raised before the change must not survive it.
            Click(d, kAttributes[kFaith].raise);
            Click(d, kAttributes[kHumanity].raise);
            ASSERT_TRUE(ui::user::Select(d, 1004, k));
            const ClassStart& c = kClasses[k];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(d.classIndex, k);
            EXPECT_EQ(d.classBox.GetCurSel(), k);
            EXPECT_EQ(Text(d, 1042), std::to_string(c.level));
            EXPECT_EQ(Text(d, 1041), std::to_string(c.levelCost));
            EXPECT_EQ(Text(d, 1031), std::to_string(c.totalAtLevel1));
            for (int a = 0; a < 9; ++a)
                EXPECT_EQ(Text(d, kAttributes[a].edit), std::to_string(c.attributes[a])) << a;
            EXPECT_EQ(d.levelUpLog->count, 0);
        }
    });
}

TEST_F(AttributeEditingTest, FaithRaisesAndLoweringsMoveLevelCostAndLog)
{
    WithMainWindow([&](MainDialog& d) {
        Click(d, kAttributes[kFaith].raise, 2);
        EXPECT_EQ(Text(d, 1033), "11");
        EXPECT_EQ(Text(d, 1042), "6");
        EXPECT_EQ(Text(d, 1041), "758");
        EXPECT_EQ(Log(d), (std::vector<int>{1, 1}));

        // Vitality stands at the class's value: lowering it changes nothing.
        Click(d, kAttributes[kVitality].lower);
        EXPECT_EQ(Text(d, 1040), "11");
        EXPECT_EQ(Text(d, 1042), "6");
        EXPECT_EQ(d.levelUpLog->count, 2);

        Click(d, kAttributes[kFaith].lower);
        EXPECT_EQ(Text(d, 1033), "10");
        EXPECT_EQ(Text(d, 1042), "5");
        EXPECT_EQ(Text(d, 1041), "741");
        EXPECT_EQ(Log(d), (std::vector<int>{1}));
    });
}

TEST_F(AttributeEditingTest, LoweringDropsTheNewestEntryWhateverMadeIt)
{
    WithMainWindow([&](MainDialog& d) {
        Click(d, kAttributes[kFaith].raise);
        Click(d, kAttributes[kVitality].raise);
        Click(d, kAttributes[kFaith].lower);
        EXPECT_EQ(Text(d, 1033), "9");
        EXPECT_EQ(Text(d, 1040), "12");
        EXPECT_EQ(Text(d, 1042), "5");
        // The faith raise's code stays; the vitality raise's entry went.
        EXPECT_EQ(Log(d), (std::vector<int>{1}));
    });
}

TEST_F(AttributeEditingTest, HumanityAddsToTheLogButNotToTheLevel)
{
    WithMainWindow([&](MainDialog& d) {
        Click(d, kAttributes[kHumanity].raise);
        EXPECT_EQ(Text(d, 1032), "1");
        EXPECT_EQ(Text(d, 1042), "4");
        EXPECT_EQ(Text(d, 1041), "724");
        EXPECT_EQ(Log(d), (std::vector<int>{0}));
        Click(d, kAttributes[kHumanity].lower, 2);
        EXPECT_EQ(Text(d, 1032), "0");
        EXPECT_EQ(d.levelUpLog->count, 0);
    });
}

// Every attribute of every class goes up to 50 and no further, and back down
// to the class's value and no further; the log records the right code. A
// test for each class (its row in the box), so that each stays well within
// its time on a busy machine.
class AttributeEditingByClassTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(AttributeEditingByClassTest, EveryAttributeStopsAtFiftyAndAtTheClassValue)
{
    WithMainWindow([&](MainDialog& d) {
        ASSERT_TRUE(ui::user::Select(d, 1004, GetParam()));
        const ClassStart& c = kClasses[GetParam()];
        for (int a = 0; a < 9; ++a) {
            SCOPED_TRACE(std::string(c.name) + " attribute " + std::to_string(a));
            const int steps = 50 - c.attributes[a];
            const int levelAt50 = c.level + (a == kHumanity ? 0 : steps);
            const int code = a == kFaith ? 1 : a == 5 ? 2 : 0;
            Click(d, kAttributes[a].raise, steps + 2);
            EXPECT_EQ(Text(d, kAttributes[a].edit), "50");
            EXPECT_EQ(Text(d, 1042), std::to_string(levelAt50));
            EXPECT_EQ(Log(d), std::vector<int>(steps, code));
            Click(d, kAttributes[a].lower, steps + 2);
            EXPECT_EQ(Text(d, kAttributes[a].edit), std::to_string(c.attributes[a]));
            EXPECT_EQ(Text(d, 1042), std::to_string(c.level));
            EXPECT_EQ(Text(d, 1041), std::to_string(c.levelCost));
            EXPECT_EQ(d.levelUpLog->count, 0);
        }
    });
}
INSTANTIATE_TEST_SUITE_P(Classes, AttributeEditingByClassTest, ::testing::Range(0, 10));

// Level 169 is the last with a cost; from 170 on the sheet shows -1. The
// Magician reaches the highest level, 321; the Wanderer and the Hexer reach 317.
TEST_F(AttributeEditingTest, HighLevelsShowNoCost)
{
    struct Case {
        int classRow;
        int maxLevel;
    };
    for (const Case& c : {Case{6, 321}, Case{2, 317}, Case{7, 317}}) {
        WithMainWindow([&](MainDialog& d) {
            ASSERT_TRUE(ui::user::Select(d, 1004, c.classRow));
            for (int a = 0; a < 8; ++a)
                Click(d, kAttributes[a].raise, 50);
            EXPECT_EQ(Text(d, 1042), std::to_string(c.maxLevel));
            EXPECT_EQ(Text(d, 1041), "-1");
            EXPECT_EQ(d.levelUpLog->count, c.maxLevel - kClasses[c.classRow].level);
            // The class chosen again: raised to level 169, which still has a
            // cost, then to 170, which has none.
            ASSERT_TRUE(ui::user::Select(d, 1004, c.classRow));
            int needed = 169 - kClasses[c.classRow].level;
            for (int a = 0; a < 8 && needed > 0; ++a) {
                const int steps = std::min(needed, 50 - kClasses[c.classRow].attributes[a]);
                Click(d, kAttributes[a].raise, steps);
                needed -= steps;
            }
            EXPECT_EQ(Text(d, 1042), "169");
            EXPECT_EQ(Text(d, 1041), "203751");
            Click(d, kAttributes[7].raise);
            EXPECT_EQ(Text(d, 1042), "170");
            EXPECT_EQ(Text(d, 1041), "-1");
        });
    }
}

// A loaded build can bring a log that disagrees with the attributes. A full
// log takes no further raise; an empty one still lets an attribute come down.
TEST_F(AttributeEditingTest, AFullOrEmptyLogStaysWithinItsBounds)
{
    WithMainWindow([&](MainDialog& d) {
        d.levelUpLog->count = LevelUpLog::kCapacity;
        Click(d, kAttributes[kFaith].raise);
        EXPECT_EQ(Text(d, 1033), "9");
        EXPECT_EQ(Text(d, 1042), "4");
        EXPECT_EQ(d.levelUpLog->count, LevelUpLog::kCapacity);

        d.levelUpLog->count = 0;
        d.UpdateData(true);
        d.faith = 12;
        d.level = 7;
        d.UpdateData(false);
        Click(d, kAttributes[kFaith].lower);
        EXPECT_EQ(Text(d, 1033), "11");
        EXPECT_EQ(Text(d, 1042), "6");
        EXPECT_EQ(Text(d, 1041), "758");
        EXPECT_EQ(d.levelUpLog->count, 0);
    });
}

// A class index the table does not hold (the box without a selection) leaves
// the sheet as it is instead of reading past the class rows.
TEST_F(AttributeEditingTest, NoClassSelectedChangesNothing)
{
    WithMainWindow([&](MainDialog& d) {
        Click(d, kAttributes[kFaith].raise);
        d.classBox.SetCurSel(-1);
        d.OnSelchangeClass();
        EXPECT_EQ(Text(d, 1033), "10");
        EXPECT_EQ(Text(d, 1042), "5");
        EXPECT_EQ(d.levelUpLog->count, 1);
        Click(d, kAttributes[kFaith].lower);
        EXPECT_EQ(Text(d, 1033), "10");
    });
}
