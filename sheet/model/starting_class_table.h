#pragma once
// What the ten starting classes give a new character, and the eight
// per-attribute tables through which the sheet turns an attribute value into
// a figure. Rows are in class-box order, so a class-box position is a row.
#include <array>

#include "sheet/model/attribute.h"

constexpr int kClassCount = 10;
// Every per-attribute table has room for attribute values 0 to 100.
constexpr int kAttributeTableSize = 101;

struct StartingClassRow {
    int level = 0;
    std::array<int, kAttributeCount> attributes{};  // Attribute order
    int totalAtLevel1 = 0;

    int Start(Attribute a) const { return attributes[static_cast<int>(a)]; }
};

struct ClassBaseDefences {
    int physical = 0;
    int magic = 0;
    int fire = 0;
    int lightning = 0;
};

class StartingClassTable {
public:
    // Fills the class rows and base defences; the per-attribute tables stay 0
    // until FillAttributeTables.
    StartingClassTable();
    virtual ~StartingClassTable();

    // Fills the eight per-attribute tables (the main window does this at
    // start-up). Entries the game leaves undefined hold 0.
    void FillAttributeTables();

    static bool IsClass(int classIndex) { return classIndex >= 0 && classIndex < kClassCount; }
    static bool IsTableIndex(int value) { return value >= 0 && value < kAttributeTableSize; }

    std::array<StartingClassRow, kClassCount> rows{};
    std::array<ClassBaseDefences, kClassCount> baseDefences{};

    std::array<int, kAttributeTableSize> hpByVitality{};
    std::array<int, kAttributeTableSize> slotsByAttunement{};
    std::array<int, kAttributeTableSize> staminaByEndurance{};
    std::array<double, kAttributeTableSize> equipLoadByEndurance{};
    std::array<int, kAttributeTableSize> bleedResistanceByEndurance{};
    std::array<int, kAttributeTableSize> itemDiscoveryByHumanity{};
    std::array<int, kAttributeTableSize> curseResistanceByHumanity{};
    std::array<int, kAttributeTableSize> poisonResistanceByResistance{};
};

// The class names in class-box order ("戦士" first); UTF-8.
const std::array<const char*, kClassCount>& ClassNames();
