#pragma once
// The figures the sheet derives from the class, the attributes, the level-up
// log, the worn armour and weapons, the head piece and the two rings.
//
// The main window shows every figure in an edit and brackets each step of a
// recomputation with data exchange, so between steps a double holds the value
// of its 15-significant-digit text, not the value last computed. These
// functions work on a plain copy of the window's members and make those
// round trips themselves (PassThroughText), so they give the window's figures
// exactly; a caller copies the members in, runs them and copies them back.
#include <array>

#include "sheet/model/level_up_log.h"
#include "sheet/model/starting_class_table.h"

// The members of the main window that the figure steps read and write.
struct SheetFigures {
    int classIndex = -1;
    int vitality = 0;
    int attunement = 0;
    int endurance = 0;
    int resistance = 0;
    int humanity = 0;

    int hp = 0;
    int attunementSlots = 0;
    int stamina = 0;
    double equipLoadMax = 0.0;
    double equipLoadInUse = 0.0;
    int bleedResistanceBase = 0;
    int bleedResistance = 0;
    int itemDiscovery = 0;
    int curseResistance = 0;
    int curseResistanceBase = 0;
    double physicalDefence = 0.0, physicalDefenceBase = 0.0;
    double strikeDefence = 0.0, strikeDefenceBase = 0.0;
    double slashDefence = 0.0, slashDefenceBase = 0.0;
    double thrustDefence = 0.0, thrustDefenceBase = 0.0;
    double poisonResistance = 0.0, poisonResistanceBase = 0.0;
    double poise = 0.0, poiseBase = 0.0;
    double magicDefence = 0.0, magicDefenceBase = 0.0;
    double lightningDefence = 0.0, lightningDefenceBase = 0.0;
    double fireDefence = 0.0, fireDefenceBase = 0.0;
};

// The thirteen figures of one armour piece, in panel order (physical, strike,
// slash, thrust, magic, fire, lightning, poise, bleed, poison, curse,
// durability, weight).
using ArmourFigures = std::array<double, 13>;

// What the sheet wears, as the recomputation reads it from the panels and
// the ring boxes.
struct WornEquipment {
    std::array<ArmourFigures, 4> armour{};       // head, chest, hands, legs
    double headItemIndex = -1.0;                 // row in the head table; -1 for none
    std::array<double, 4> weaponWeights{};       // right 1, right 2, left 1, left 2
    int ring1 = 0;                               // ring box positions; 0 "-", -1 none
    int ring2 = 0;

    bool Wears(int ring) const { return ring > 0 && (ring1 == ring || ring2 == ring); }
    bool HeadIs(int row) const;
};

// A double's value after it has been shown with 15 significant digits and
// read back, as an edit of the main window does.
double PassThroughText(double value);

// Recomputes every derived figure in the main window's eight steps.
void RecomputeAll(SheetFigures& sheet, const WornEquipment& worn,
                  const StartingClassTable& classes, const LevelUpLog& log);

// Recomputes the equipment load in use from the weapons and armour worn.
void UpdateEquipLoad(SheetFigures& sheet, const WornEquipment& worn);
