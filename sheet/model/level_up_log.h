#pragma once
// The ordered record of attribute raises from which the defences grow and
// which the build file stores: 900 codes and the count of valid ones, oldest
// first.
#include <array>

// What a raise appends to the log.
enum class LevelUpCode { Other = 0, Faith = 1, Resistance = 2 };

struct LevelUpLog {
    static constexpr int kCapacity = 900;

    // Appends a code; a full log keeps its entries and returns false.
    bool Append(LevelUpCode code);
    // Drops the newest entry (its slot is not rewritten); an empty log
    // returns false.
    bool DropNewest();
    // Empties the log; the entries keep their old contents behind the count.
    void Clear() { count = 0; }

    std::array<int, kCapacity> entries{};  // LevelUpCode values
    int count = 0;                         // 0 to kCapacity
};
