// The class, level-cost, per-attribute and ring tables, checked at the
// values the game's tables give and against the rules that hold for them.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "sheet/model/level_cost_table.h"
#include "sheet/model/ring_table.h"
#include "sheet/model/starting_class_table.h"

// For every class row, totalAtLevel1 is the sum of the first eight attributes less one point per
// level above 1, so a level-6 row loses 5. Every row also starts humanity at 0.
TEST(StartingClassTable, EveryRowKeepsItsTotalAtLevel1)
{
    const StartingClassTable table;
    for (int k = 0; k < kClassCount; ++k) {
        const StartingClassRow& row = table.rows[k];
        // Only the first eight entries of attributes enter the sum. Anything stored after them is
        // not part of the level-1 total.
        const int levelled = std::accumulate(row.attributes.begin(), row.attributes.begin() + 8, 0);
        EXPECT_EQ(row.totalAtLevel1, levelled - row.level + 1) << k;
        EXPECT_EQ(row.Start(Attribute::Humanity), 0) << k;
    }
    // Hexer starts at level 1; Destitute has 11 everywhere at level 6.
    EXPECT_EQ(table.rows[7].level, 1);
    // At level 1 the formula above removes nothing, so 84 is the plain sum of that row's first
    // eight attributes.
    EXPECT_EQ(table.rows[7].totalAtLevel1, 84);
    EXPECT_EQ(table.rows[9].level, 6);
    EXPECT_EQ(table.rows[9].Start(Attribute::Faith), 11);
    EXPECT_EQ(table.rows[6].Start(Attribute::Intelligence), 15);
    EXPECT_EQ(table.baseDefences[6].physical, 12);
    EXPECT_EQ(table.baseDefences[9].lightning, 25);
    EXPECT_STREQ(ClassNames()[0], "戦士");
    EXPECT_STREQ(ClassNames()[9], "持たざるもの");
}

TEST(StartingClassTable, AttributeTablesAtTheGivenValues)
{
    StartingClassTable table;
    // A default-constructed table keeps the per-attribute tables at zero until FillAttributeTables
    // runs.
    EXPECT_EQ(table.hpByVitality[50], 0);  // filled only on request
    table.FillAttributeTables();
    // Each attribute table is indexed directly by the attribute value, so index 8 holds the figure
    // at value 8.
    EXPECT_EQ(table.hpByVitality[8], 531);
    EXPECT_EQ(table.hpByVitality[9], 552);
    EXPECT_EQ(table.hpByVitality[50], 1500);
    EXPECT_EQ(table.hpByVitality[99], 1900);
    EXPECT_EQ(table.bleedResistanceByEndurance[8], 33);
    EXPECT_EQ(table.bleedResistanceByEndurance[9], 37);
    // Bleed resistance falls from 37 at endurance 9 to 30 at 10, so this table is not monotone.
    EXPECT_EQ(table.bleedResistanceByEndurance[10], 30);
    EXPECT_EQ(table.equipLoadByEndurance[8], 48.0);
    EXPECT_EQ(table.equipLoadByEndurance[9], 49.0);
    EXPECT_EQ(table.equipLoadByEndurance[50], 90.0);
    EXPECT_EQ(table.equipLoadByEndurance[99], 139.0);
    EXPECT_EQ(table.slotsByAttunement[9], 0);
    EXPECT_EQ(table.slotsByAttunement[10], 1);
    EXPECT_EQ(table.slotsByAttunement[50], 10);
    EXPECT_EQ(table.staminaByEndurance[40], 160);
    EXPECT_EQ(table.itemDiscoveryByHumanity[10], 210);
    EXPECT_EQ(table.curseResistanceByHumanity[28], 150);
    EXPECT_EQ(table.poisonResistanceByResistance[52], 116);
    EXPECT_EQ(table.poisonResistanceByResistance[53], 117);
    // Entries the game leaves undefined hold 0.
    EXPECT_EQ(table.slotsByAttunement[96], 0);
    EXPECT_EQ(table.curseResistanceByHumanity[98], 0);
    EXPECT_EQ(table.poisonResistanceByResistance[100], 0);
}

// Cost is 0 at level 0 and defined through level 169. It gives -1 for negative levels and for each
// level from 170 on, including 899 and 900. The loop then requires each cost from level 2 up to
// kFirstUncosted to exceed the one before.
TEST(LevelCostTable, CostsThenMinusOne)
{
    const LevelCostTable table;
    EXPECT_EQ(table.Cost(0), 0);
    EXPECT_EQ(table.Cost(1), 673);
    EXPECT_EQ(table.Cost(4), 724);
    EXPECT_EQ(table.Cost(12), 1039);
    EXPECT_EQ(table.Cost(38), 9024);
    EXPECT_EQ(table.Cost(154), 163802);
    EXPECT_EQ(table.Cost(169), 203751);
    EXPECT_EQ(table.Cost(170), -1);
    EXPECT_EQ(table.Cost(899), -1);
    EXPECT_EQ(table.Cost(900), -1);
    EXPECT_EQ(table.Cost(-1), -1);
    for (int level = 2; level < LevelCostTable::kFirstUncosted; ++level) {
        EXPECT_GT(table.Cost(level), table.Cost(level - 1)) << level;
    }
}

TEST(RingTable, NamesAndDescriptions)
{
    // RingTable() counts from 0 while RingDescription counts from 1, so RingTable()[11] and
    // RingDescription(12) describe the same ring. RingDescription gives nullptr for 0, -1 and 41.
    EXPECT_STREQ(RingTable()[0].name, "小さな生命の指輪");
    EXPECT_STREQ(RingTable()[39].name, "寵愛と加護の指輪");
    EXPECT_STREQ(RingTable()[11].name, "ハベルの指輪");
    EXPECT_STREQ(RingDescription(12), "装備重量が1.5倍にUP");
    EXPECT_STREQ(RingDescription(40), "HPとスタミナと装備重量が+20%。外すと壊れる");
    for (int notARing : {-1, 0, 41}) EXPECT_EQ(RingDescription(notARing), nullptr);
    // Every entry needs a non-empty name and description. Building a std::string from them also
    // needs neither pointer to be null.
    for (const RingEntry& ring : RingTable()) {
        EXPECT_FALSE(std::string(ring.name).empty());
        EXPECT_FALSE(std::string(ring.description).empty());
    }
}
