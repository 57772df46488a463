/*
 * Fills every level with -1, overwrites the levels the data file lists in rows of ten, and answers
 * lookups with -1 outside 0 to 899.
 */
#include "sheet/model/level_cost_table.h"

LevelCostTable::LevelCostTable()
{
    costs.fill(-1);
#define LEVEL_COSTS(first, c0, c1, c2, c3, c4, c5, c6, c7, c8, c9) \
    {                                                             \
        const int row[10] = {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9}; \
        for (int i = 0; i < 10; ++i) costs[(first) + i] = row[i]; \
    }
#include "sheet/model/data/level_costs.inc"
#undef LEVEL_COSTS
}

int LevelCostTable::Cost(int level) const
{
    if (level < 0 || level >= kSize) return -1;
    return costs[level];
}
