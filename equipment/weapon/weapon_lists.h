#pragma once

// What the picker's weapon, path and level lists hold for a category, a
// weapon's upgrade material and a path. The items are appended in this
// order, so an item's position is its WeaponKey part.

#include <string>
#include <vector>

#include "equipment/weapon/weapon_vocabulary.h"

namespace equipment {

// The weapon names of a category, 0 to 20; none for another value.
std::vector<std::string> WeaponListItems(const WeaponVocabulary& vocabulary, int category);

// The upgrade paths offered for a weapon of this UpgradeMaterial (-1 for an
// empty catalogue slot).
std::vector<std::string> PathListItems(const WeaponVocabulary& vocabulary, int material);

// The upgrade levels offered for a weapon of this material and category on
// this path ("+0", "+1", ...; a single "-" or "不可" where it has none).
// Empty for an empty catalogue slot.
std::vector<std::string> LevelListItems(const WeaponVocabulary& vocabulary, int material,
                                        int category, int path);

// A crossbow or shield on the Crude, Heretic, Chaos or Mana path: the
// catalogue holds no figures for these, so the level list offers "不可".
bool LacksPathData(int category, int path);

}  // namespace equipment
