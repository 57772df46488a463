/*
 * Fills every vocabulary table once, when the object is built, by expanding each data file through
 * a macro that turns one data line into assignments at the row its enum name gives. A row is the
 * enum's integer value, so a data line lands in the same cell wherever it stands in its file; a
 * later line naming the same row overwrites an earlier one.
 */
#include "equipment/weapon/weapon_vocabulary.h"

#include "catalog/weapon_types.h"

namespace equipment {

namespace {

// Turns an enum value into its underlying integer, the index every table here is read by.
template <typename Enum>
constexpr int Row(Enum value) {
  return static_cast<int>(value);
}

}  // namespace

WeaponVocabulary::WeaponVocabulary() {
  using catalog::AttackType;
  using catalog::ScalingGrade;
  using catalog::UpgradeMaterial;
  using catalog::WeaponCategory;

#define CATEGORY(category, text, count)                        \
  CategoryNameTable[Row(WeaponCategory::category)] = text;     \
  WeaponCountTable[Row(WeaponCategory::category)] = count;
#include "equipment/weapon/data/categories.inc"
#undef CATEGORY

#define WEAPON(category, index, name) WeaponNameTable[Row(WeaponCategory::category)][index] = name;
#include "equipment/weapon/data/weapon_names.inc"
#undef WEAPON

// The brace list replaces the whole row, so cells it does not reach become empty strings; the
// count is stored separately and is not taken from the list's length.
#define PATHS(material, count, ...)                                     \
  PathNameTable[Row(UpgradeMaterial::material)] = {__VA_ARGS__};      \
  PathCountTable[Row(UpgradeMaterial::material)] = count;
#include "equipment/weapon/data/path_names.inc"
#undef PATHS

// As with the paths, a short list leaves the rest of its row at 0 levels.
#define LEVELS(material, ...) LevelCountTable[Row(UpgradeMaterial::material)] = {__VA_ARGS__};
#include "equipment/weapon/data/level_counts.inc"
#undef LEVELS

#define ATTACK_TYPE(type, text) AttackTypeTextTable[Row(AttackType::type)] = text;
#define GRADE_LETTER(grade, text) GradeLetterTable[Row(ScalingGrade::grade)] = text;
#define MATERIAL_TEXT(material, text) MaterialTextTable[Row(UpgradeMaterial::material)] = text;
#include "equipment/weapon/data/display_texts.inc"
#undef ATTACK_TYPE
#undef GRADE_LETTER
#undef MATERIAL_TEXT
}

}  // namespace equipment
