#pragma once

// The shape in which the catalogue's tables other than the records are
// written in the data files of this folder. Each data file holds one kind of
// row, one row a line, through the macros below; the catalogue places every
// row by the keys it names (table, path, attribute value, shield index), and
// checks at compile time that every place is filled once.

#include <cstdint>
#include <initializer_list>

#include "catalog/catalog_tables.h"
#include "catalog/weapon_types.h"

namespace catalog::data {

// The factors of one upgrade path and damage type, level +0 first.
struct MultiplierSlice {
  MultiplierTableId table;
  UpgradePath path;
  DamageType damage;
  int count;
  double factors[16];
};

// Curves A, B and C at one attribute value.
struct CurveRow {
  int attribute;
  double a, b, c;
};

// Humanity tables 0 to 4 at one humanity.
struct HumanityRow {
  int humanity;
  double tables[kHumanityTableCount];
};

// The fire or lightning cut factors of one upgrade path, level +0 first.
struct CutSlice {
  DamageType cut;
  UpgradePath path;
  int count;
  double factors[11];
};

// Staff rows [0][0..8] then talisman rows [1][0..6] at one attribute value.
struct SpellPowerRowSource {
  int attribute;
  int count;
  std::int32_t entries[16];
};

// The two flame rows [1][7] and [1][8] at one level.
struct FlameSpellPowerRow {
  int level;
  std::int32_t flame;
  std::int32_t evolvedFlame;
};

// One shield's stability, entries 0 to 21.
struct StabilityRowSource {
  int shield;
  UpgradeMaterial material;
  int count;
  std::int32_t entries[22];
};

// One shield's damage cuts, entries 0 to 27.
struct CutRowSource {
  int shield;
  UpgradeMaterial material;
  int count;
  double entries[kShieldCutEntries];
};

struct BowFlatBonusSource {
  int count;
  double bonus[kScalingGroupCount];
};

}  // namespace catalog::data

#define PLANNER_COUNT_OF(type, ...) static_cast<int>(std::initializer_list<type>{__VA_ARGS__}.size())

// SLICE(table, path, damage type, factors...): one MultiplierSlice.
#define SLICE(table, path, damage, ...)                                                      \
  {::catalog::MultiplierTableId::table, ::catalog::UpgradePath::path,                        \
   ::catalog::DamageType::damage, PLANNER_COUNT_OF(double, __VA_ARGS__), {__VA_ARGS__}},

// CURVE_ROW(attribute value, curve A, curve B, curve C): one CurveRow.
#define CURVE_ROW(attribute, a, b, c) {attribute, a, b, c},

// HUMANITY_ROW(humanity, tables 0 to 4): one HumanityRow.
#define HUMANITY_ROW(humanity, t0, t1, t2, t3, t4) {humanity, {t0, t1, t2, t3, t4}},

// CUT_SLICE(cut, path, factors...): one CutSlice.
#define CUT_SLICE(cut, path, ...)                                                     \
  {::catalog::DamageType::cut, ::catalog::UpgradePath::path,                          \
   PLANNER_COUNT_OF(double, __VA_ARGS__), {__VA_ARGS__}},

// SPELL_POWER_ROW(attribute value, 16 entries): one SpellPowerRowSource.
#define SPELL_POWER_ROW(attribute, ...) \
  {attribute, PLANNER_COUNT_OF(std::int32_t, __VA_ARGS__), {__VA_ARGS__}},

// FLAME_SPELL_POWER_ROW(level, [1][7], [1][8]): one FlameSpellPowerRow.
#define FLAME_SPELL_POWER_ROW(level, flame, evolved) {level, flame, evolved},

// STABILITY_ROW(shield, material, 22 entries): one StabilityRowSource.
#define STABILITY_ROW(shield, material, ...)                                            \
  {shield, ::catalog::UpgradeMaterial::material, PLANNER_COUNT_OF(std::int32_t, __VA_ARGS__), \
   {__VA_ARGS__}},

// CUT_ROW(shield, material, 28 entries): one CutRowSource.
#define CUT_ROW(shield, material, ...)                                               \
  {shield, ::catalog::UpgradeMaterial::material, PLANNER_COUNT_OF(double, __VA_ARGS__), \
   {__VA_ARGS__}},

// BOW_FLAT_BONUS(22 bonuses) and STAFF_FLAT_BONUS(bonus): namespace-scope
// constants kBowFlatBonusSource and kStaffFlatBonusSource.
#define BOW_FLAT_BONUS(...)                                             \
  inline constexpr ::catalog::data::BowFlatBonusSource kBowFlatBonusSource = { \
      PLANNER_COUNT_OF(double, __VA_ARGS__), {__VA_ARGS__}};
#define STAFF_FLAT_BONUS(bonus) inline constexpr double kStaffFlatBonusSource = bonus;
