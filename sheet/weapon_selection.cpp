#include "sheet/weapon_selection.h"

WeaponSelection::~WeaponSelection() = default;

double WeaponSelection::GetTotalAttack() const
{
    // The order of the additions is part of the figure: doubles are not
    // associative, and the total is truncated afterwards.
    double total = lightningBonus;
    total += lightningAttack;
    total += fireBonus;
    total += fireAttack;
    total += magicBonus;
    total += magicAttack;
    total += physicalBonus;
    total += physicalAttack;
    return total;
}
