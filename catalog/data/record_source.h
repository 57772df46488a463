#pragma once

// The shape in which the weapon records are written in the data files
// records_*.inc and rows_*.inc. The catalogue expands those files through the
// RECORD and ROW_SET macros below into constant tables and builds its records
// from them.

#include "catalog/weapon_types.h"

namespace catalog::data {

// 22 coefficient rows (ScalingGroup 0 to 21) of four coefficients each, in
// the order strength, dexterity, intelligence, faith.
struct RowSet {
  double cells[22 * 4];
};

// One weapon record as the data files write it.
struct RecordSource {
  WeaponCategory category;
  int index;
  UpgradeMaterial material;
  AttackType attackType;
  double range;
  double attack[4];        // physical, magic, fire, lightning
  double critical;
  double effects[4];       // bleed, poison, white, black
  double cuts[4];          // physical, magic, fire, lightning (%)
  double stability;
  double requirements[4];  // strength, dexterity, intelligence, faith
  double durability;
  double weight;
  // 22 groups of four letters (S A B C D E, "-" for none) separated by
  // single spaces: grade rows 0 to 21, each in strength, dexterity,
  // intelligence, faith order.
  const char* grades;
  const RowSet* rows;
};

}  // namespace catalog::data

// ROW_SET(Name, 88 numbers): defines the coefficient row set kRows##Name.
#define ROW_SET(name, ...) \
  inline constexpr ::catalog::data::RowSet kRows##name = {{__VA_ARGS__}};

// RECORD(category, index, material, attackType, range,
//        physical, magic, fire, lightning, critical,
//        bleed, poison, white, black,
//        cutPhysical, cutMagic, cutFire, cutLightning, stability,
//        reqStr, reqDex, reqInt, reqFai, durability, weight,
//        "grade rows", RowSetName)
// expands to one RecordSource initializer followed by a comma.
#define RECORD(cat, idx, mat, atk, range, phy, mag, fir, ltn, crit, bleed, poison, white, black, \
               cutP, cutM, cutF, cutL, stab, rS, rD, rI, rF, dur, weight, grades, rows)         \
  {::catalog::WeaponCategory::cat, idx, ::catalog::UpgradeMaterial::mat,                        \
   ::catalog::AttackType::atk, range, {phy, mag, fir, ltn}, crit,                               \
   {bleed, poison, white, black}, {cutP, cutM, cutF, cutL}, stab, {rS, rD, rI, rF}, dur,        \
   weight, grades, &kRows##rows},
