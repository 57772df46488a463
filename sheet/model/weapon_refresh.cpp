#include "sheet/model/weapon_refresh.h"

#include <initializer_list>

// Chosen for this program: the game leaves weapons with attributes outside
// the formulas' range open. Rule: such values come only from a damaged build
// file, and like every guarded figure the weapons then keep what they show.
namespace {
constexpr int kWeaponAttributeMin = 8;
constexpr int kWeaponAttributeMax = 50;
constexpr int kWeaponHumanityMin = 0;
}  // namespace

bool WeaponAttributes::InWeaponRange() const
{
    for (int a : {strength, dexterity, intelligence, faith}) {
        if (a < kWeaponAttributeMin || a > kWeaponAttributeMax) return false;
    }
    return humanity >= kWeaponHumanityMin;
}
