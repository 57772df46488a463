/*
 * Checks that the level-up log refuses appends beyond kCapacity and that Clear empties it. It also
 * checks that DropNewest only lowers count, leaving the dropped entry in place until the next
 * Append overwrites it.
 */
#include "sheet/model/level_up_log.h"

#include <gtest/gtest.h>

TEST(LevelUpLog, StaysWithinItsEntries)
{
    LevelUpLog log;
    for (int i = 0; i < LevelUpLog::kCapacity; ++i) ASSERT_TRUE(log.Append(LevelUpCode::Faith));
    EXPECT_FALSE(log.Append(LevelUpCode::Resistance));
    EXPECT_EQ(log.count, LevelUpLog::kCapacity);
    // Still Faith's 1: the refused Resistance wrote nothing.
    EXPECT_EQ(log.entries[LevelUpLog::kCapacity - 1], 1);

    log.Clear();
    EXPECT_FALSE(log.DropNewest());
    EXPECT_EQ(log.count, 0);
}

TEST(LevelUpLog, DroppingLeavesTheSlotAndTheNextRaiseOverwritesIt)
{
    LevelUpLog log;
    log.Append(LevelUpCode::Faith);
    log.Append(LevelUpCode::Other);
    log.Append(LevelUpCode::Resistance);
    ASSERT_TRUE(log.DropNewest());
    EXPECT_EQ(log.count, 2);
    EXPECT_EQ(log.entries[2], 2);
    log.Append(LevelUpCode::Other);
    EXPECT_EQ(log.entries[2], 0);
}
