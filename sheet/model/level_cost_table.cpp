#include "sheet/model/level_cost_table.h"

LevelCostTable::LevelCostTable()
{
    costs.fill(-1);
}

int LevelCostTable::Cost(int level) const
{
    if (level < 0 || level >= kSize) return -1;
    return costs[level];
}
