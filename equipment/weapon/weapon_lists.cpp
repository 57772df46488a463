/*
 * Builds the text items for the picker's weapon, path and level lists. Each list is appended in
 * the order returned here, so an item's position equals the matching part of the weapon key. The
 * checks mirror those in ComposeWeapon, so what the lists offer and what composes agree.
 */
#include "equipment/weapon/weapon_lists.h"

#include "catalog/weapon_types.h"

namespace equipment {

namespace {

using catalog::UpgradeMaterial;
using catalog::UpgradePath;
using catalog::WeaponCategory;

// Turns an UpgradeMaterial into the raw int that the catalogue and the lists use.
constexpr int Value(UpgradeMaterial m) { return static_cast<int>(m); }

}  // namespace

std::vector<std::string> WeaponListItems(const WeaponVocabulary& vocabulary, int category) {
  // A category outside the vocabulary gives an empty weapon list.
  if (category < 0 || category >= static_cast<int>(vocabulary.CategoryNameTable.size())) return {};
  const auto& names = vocabulary.WeaponNameTable[category];
  // Only the first WeaponCountTable[category] names are offered, whatever the name table's length.
  return {names.begin(), names.begin() + vocabulary.WeaponCountTable[category]};
}

std::vector<std::string> PathListItems(const WeaponVocabulary& vocabulary, int material) {
  // Tested before the range check, so a not-upgradable weapon shows a single "強化不可" path.
  if (material == Value(UpgradeMaterial::NotUpgradable)) return {"強化不可"};
  // Any other material outside the tables, an empty catalogue slot included, shows the single
  // placeholder "作成中".
  if (material < 0 || material >= kMaterialCount) return {"作成中"};
  const auto& texts = vocabulary.PathNameTable[material];
  return {texts.begin(), texts.begin() + vocabulary.PathCountTable[material]};
}

bool LacksPathData(int category, int path) {
  const bool crossbowOrShield = category == static_cast<int>(WeaponCategory::Crossbow) ||
                                category == static_cast<int>(WeaponCategory::Shield);
  const auto p = static_cast<UpgradePath>(path);
  return crossbowOrShield && (p == UpgradePath::Crude || p == UpgradePath::Heretic ||
                              p == UpgradePath::Chaos || p == UpgradePath::Mana);
}

std::vector<std::string> LevelListItems(const WeaponVocabulary& vocabulary, int material,
                                        int category, int path) {
  // An out-of-range material, such as an empty slot, yields an empty list, which leaves the
  // picker's level list with no selection.
  if (material < 0 || material >= kMaterialCount) return {};
  if (material == Value(UpgradeMaterial::NotUpgradable)) return {"-"};
  int count = 0;
  if (material == Value(UpgradeMaterial::Normal)) {
    // A single "不可" item, so the list is never empty for these paths; ComposeWeapon still refuses
    // them with NoPathData.
    if (LacksPathData(category, path)) return {"不可"};
    // A path outside the material's range leaves count at 0 and the list empty.
    if (path >= 0 && path < kPathsPerMaterial) count = vocabulary.LevelCountTable[material][path];
  } else {
    // Every other material has the single path 0.
    count = vocabulary.LevelCountTable[material][0];
  }
  std::vector<std::string> items;
  // Count 3, for example, gives "+0", "+1" and "+2", so item position equals the level.
  for (int level = 0; level < count; ++level) items.push_back("+" + std::to_string(level));
  return items;
}

}  // namespace equipment
