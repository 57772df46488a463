#pragma once
// ロングソード (straight sword 1) as a weapon picker leaves it in a slot, for
// tests that put a weapon into the main window without running the picker.
#include "sheet/weapon_selection.h"

inline WeaponSelection LongSword(int path, int level, double physicalAttack, double fireAttack)
{
    WeaponSelection sword;
    sword.name = "ロングソード";
    sword.categoryIndex = 1;
    sword.weaponIndex = 1;
    sword.pathIndex = path;
    sword.levelIndex = level;
    sword.physicalAttack = physicalAttack;
    sword.fireAttack = fireAttack;
    return sword;
}
