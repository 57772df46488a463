#pragma once
// A sheet as the main window starts it, for figure tests: the tables filled,
// a class applied with its starting attributes, nothing worn, an empty log.
#include <cstdio>
#include <map>
#include <string>

#include "sheet/model/derived_figures.h"

struct SheetFixture {
    StartingClassTable classes;
    LevelUpLog log;
    SheetFigures sheet;
    WornEquipment worn;

    explicit SheetFixture(int classIndex = 0)
    {
        classes.FillAttributeTables();
        ApplyClass(classIndex);
    }

    void ApplyClass(int classIndex)
    {
        const StartingClassRow& row = classes.rows[classIndex];
        sheet.classIndex = classIndex;
        sheet.vitality = row.Start(Attribute::Vitality);
        sheet.attunement = row.Start(Attribute::Attunement);
        sheet.endurance = row.Start(Attribute::Endurance);
        sheet.resistance = row.Start(Attribute::Resistance);
        sheet.humanity = row.Start(Attribute::Humanity);
        log.Clear();
    }

    void Recompute() { RecomputeAll(sheet, worn, classes, log); }
};

// The text an edit of the main window shows for a figure.
inline std::string Shown(int value) { return std::to_string(value); }
inline std::string Shown(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Every derived figure as the window shows it, keyed by a short name; a
// trailing "|" names the second column.
inline std::map<std::string, std::string> ShownFigures(const SheetFigures& s)
{
    return {
        {"hp", Shown(s.hp)},
        {"stamina", Shown(s.stamina)},
        {"load", Shown(s.equipLoadInUse)},
        {"loadMax", Shown(s.equipLoadMax)},
        {"slots", Shown(s.attunementSlots)},
        {"discovery", Shown(s.itemDiscovery)},
        {"physical", Shown(s.physicalDefence)}, {"physical|", Shown(s.physicalDefenceBase)},
        {"strike", Shown(s.strikeDefence)}, {"strike|", Shown(s.strikeDefenceBase)},
        {"slash", Shown(s.slashDefence)}, {"slash|", Shown(s.slashDefenceBase)},
        {"thrust", Shown(s.thrustDefence)}, {"thrust|", Shown(s.thrustDefenceBase)},
        {"magic", Shown(s.magicDefence)}, {"magic|", Shown(s.magicDefenceBase)},
        {"fire", Shown(s.fireDefence)}, {"fire|", Shown(s.fireDefenceBase)},
        {"lightning", Shown(s.lightningDefence)}, {"lightning|", Shown(s.lightningDefenceBase)},
        {"poise", Shown(s.poise)}, {"poise|", Shown(s.poiseBase)},
        {"bleed", Shown(s.bleedResistance)}, {"bleed|", Shown(s.bleedResistanceBase)},
        {"poison", Shown(s.poisonResistance)}, {"poison|", Shown(s.poisonResistanceBase)},
        {"curse", Shown(s.curseResistance)}, {"curse|", Shown(s.curseResistanceBase)},
    };
}
