/*
 * Checks the plain value records a picker hands to the sheet. A WeaponSelection starts with "-" in
 * every text and zero in every figure and key, and its total attack is a sum of attacks and
 * bonuses in a fixed order. An ArmourSelection starts with an empty name, zero figures, material
 * kind 3 and row zero. Copies of either record keep all their positions and own their name.
 */
#include "sheet/armour_selection.h"
#include "sheet/weapon_selection.h"

#include <gtest/gtest.h>

TEST(WeaponSelection, DefaultIsBlankWithKeyZero)
{
    const WeaponSelection s;
    for (const std::string* text : {&s.name, &s.weaponType, &s.attackType, &s.materialText,
                                    &s.gradeLetters[0], &s.gradeLetters[1], &s.gradeLetters[2],
                                    &s.gradeLetters[3]})
        EXPECT_EQ(*text, "-");
    EXPECT_EQ(s.range, 0);
    EXPECT_EQ(s.weight, 0.0);
    EXPECT_EQ(s.requirements[3], 0);
    EXPECT_EQ(s.categoryIndex, 0);
    EXPECT_EQ(s.weaponIndex, 0);
    EXPECT_EQ(s.pathIndex, 0);
    EXPECT_EQ(s.levelIndex, 0);
    EXPECT_EQ(s.GetTotalAttack(), 0.0);
}

TEST(WeaponSelection, TotalAttackSumsAttacksAndBonuses)
{
    struct Case { double physical, physicalBonus, fire, lightningBonus; double total; int shown; };
    // Each case sets only the fields it names, the rest staying at their zero defaults. For
    // example, 100 + 12.5 gives 112.5, and the int cast truncates it to 112. A negative bonus
    // lowers the total, as 80 - 64 gives 16.
    const Case cases[] = {
        {80, 11, 0, 0, 91, 91},
        {80, -64, 0, 0, 16, 16},
        {100, 0, 12.5, 0, 112.5, 112},   // the slot shows the truncated total
        {0, 0, 0, -3, -3, -3},
    };
    for (const Case& c : cases) {
        WeaponSelection s;
        s.physicalAttack = c.physical;
        s.physicalBonus = c.physicalBonus;
        s.fireAttack = c.fire;
        s.lightningBonus = c.lightningBonus;
        EXPECT_EQ(s.GetTotalAttack(), c.total);
        EXPECT_EQ(static_cast<int>(s.GetTotalAttack()), c.shown);
    }
}

TEST(WeaponSelection, TotalAttackAddsFromLightningBonusToPhysicalAttack)
{
    // 0.1 + 0.2 + 0.3 depends on the order: (0.1 + 0.2) + 0.3 is 0.6000000000000001,
    // 0.1 + (0.2 + 0.3) is 0.6. Lightning bonus comes first, physical attack last.
    WeaponSelection s;
    s.lightningBonus = 0.1;
    s.lightningAttack = 0.2;
    s.physicalAttack = 0.3;
    // The expected value is grouped in the same order as the sum, so the comparison holds bit for
    // bit.
    EXPECT_EQ(s.GetTotalAttack(), (0.1 + 0.2) + 0.3);
    EXPECT_NE(s.GetTotalAttack(), 0.6);
}

TEST(WeaponSelection, CopiesAreIndependent)
{
    WeaponSelection original;
    original.name = "ロングソード+3";
    original.categoryIndex = 1;
    original.weaponIndex = 4;
    original.pathIndex = 0;
    original.levelIndex = 3;
    WeaponSelection copy = original;
    copy.name = "other";
    EXPECT_EQ(original.name, "ロングソード+3");
    EXPECT_EQ(copy.categoryIndex, 1);
    EXPECT_EQ(copy.weaponIndex, 4);
    EXPECT_EQ(copy.levelIndex, 3);

    // Self-assignment through a reference must leave the name and indices the copy already holds.
    WeaponSelection& self = copy;
    copy = self;
    EXPECT_EQ(copy.name, "other");
    EXPECT_EQ(copy.weaponIndex, 4);
}

TEST(ArmourSelection, DefaultIsTheEmptyPieceAtRowZero)
{
    const ArmourSelection a;
    EXPECT_EQ(a.name, "");
    for (double f : a.figures)
        EXPECT_EQ(f, 0.0);
    EXPECT_EQ(a.materialKind, 3.0);
    EXPECT_EQ(a.itemIndex, 0.0);   // not -1: only a panel marks a slot empty
    EXPECT_EQ(a.levelIndex, 0.0);
}

TEST(ArmourSelection, CopiesKeepPositionsAndOwnTheirName)
{
    ArmourSelection original;
    original.name = "黒鉄の兜+3";
    original.itemIndex = -1.0;
    original.levelIndex = 10.0;
    // The figures array is indexed by the enum cast to int, and figure() reads the same slot back.
    original.figures[static_cast<int>(ArmourFigure::Weight)] = 4.5;
    ArmourSelection copy;
    copy = original;
    copy.name = "x";
    EXPECT_EQ(original.name, "黒鉄の兜+3");
    EXPECT_EQ(copy.itemIndex, -1.0);
    EXPECT_EQ(copy.levelIndex, 10.0);
    EXPECT_EQ(copy.figure(ArmourFigure::Weight), 4.5);
}
