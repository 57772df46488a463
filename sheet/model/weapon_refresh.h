#pragma once
// The refresh of a chosen weapon after an attribute change: its four
// attribute bonuses and its spell-power adjustment follow the attributes,
// every other figure stays as the weapon picker computed it.
#include <string>

#include "catalog/weapon_catalog.h"

struct WeaponAttributes {
    int strength = 0;
    int dexterity = 0;
    int intelligence = 0;
    int faith = 0;
    int humanity = 0;

    // Whether the weapon formulas can take these values: strength,
    // dexterity, intelligence and faith 8 to 50, humanity not negative.
    // Outside that (only from a damaged build file) weapons keep their figures.
    bool InWeaponRange() const;
};

// Refreshes `selection` (a WeaponSelection) through `catalog` and stores its
// new total attack, truncated, in `totalAttack`. A slot shown empty (named
// "-") or attributes out of range leave both unchanged and give false.
template <class Selection>
bool RefreshWeapon(const catalog::WeaponCatalog& catalog, const WeaponAttributes& a,
                   Selection& selection, int& totalAttack)
{
    if (selection.name == "-" || !a.InWeaponRange()) return false;
    catalog.ApplyAttributeBonuses(selection, a.strength, a.dexterity, a.intelligence, a.faith,
                                  a.humanity);
    totalAttack = static_cast<int>(selection.GetTotalAttack());
    return true;
}
