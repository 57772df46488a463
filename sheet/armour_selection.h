#pragma once
// One chosen armour piece: its name, its thirteen figures at its upgrade level,
// its upgrade-material kind and its row and level in the armour picker. All
// numbers are doubles, positions included, as the build file stores them.
#include <string>

// The thirteen armour figures, in panel order.
enum class ArmourFigure {
    PhysicalDefence, StrikeDefence, SlashDefence, ThrustDefence,
    MagicDefence, FireDefence, LightningDefence, Poise,
    BleedResistance, PoisonResistance, CurseResistance, Durability, Weight,
};
constexpr int kArmourFigureCount = 13;

// Upgrade-material kind of an armour piece, held as a double in the records.
enum class ArmourMaterialKind { Normal = 0, Shining = 1, NotUpgradable = 3 };

class ArmourSelection {
public:
    ArmourSelection() = default;
    ArmourSelection(const ArmourSelection&) = default;
    ArmourSelection& operator=(const ArmourSelection&) = default;
    virtual ~ArmourSelection();

    double figure(ArmourFigure f) const { return figures[static_cast<int>(f)]; }

    std::string name;                          // with "+N" when upgraded
    double figures[kArmourFigureCount] = {};   // ArmourFigure order
    double materialKind = 3.0;                 // an ArmourMaterialKind
    double itemIndex = 0.0;                    // row in its slot's table; -1 marks no piece
    double levelIndex = 0.0;                   // upgrade level = level list position
};
