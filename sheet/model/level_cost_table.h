#pragma once
// The cost of the next level at each character level.
#include <array>

class LevelCostTable {
public:
    static constexpr int kSize = 900;
    // Levels from here on have no further cost and hold -1.
    static constexpr int kFirstUncosted = 170;

    LevelCostTable();

    // The cost at `level`; a level outside the table's 900 entries has no
    // cost either and gives -1.
    int Cost(int level) const;

    std::array<int, kSize> costs{};
};
