#pragma once

// The complete contents of a catalogue, built once from the data files the
// first time it is asked for. Every WeaponCatalog copies it into its own
// arrays, so that building a catalogue is nothing but allocation and copying.

#include <array>

#include "catalog/catalog_tables.h"

namespace catalog {

struct CatalogImage {
  // Held in the catalogue object.
  AttributeCurve curveA, curveB, curveC;
  std::array<UpgradeMultiplierTable, kMultiplierTableCount> multipliers;  // by MultiplierTableId
  BowFlatBonusTable bowFlatBonus;
  double staffFlatBonus;
  CutMultiplierTable cutMultipliers;
  std::array<HumanityTable, kHumanityTableCount> humanityTables;
  // Separately allocated in the catalogue.
  std::array<CategorySlots, kCategoryCount> weaponRecords;
  std::array<WeaponRecord, kShieldCount> shieldRecords;
  std::array<ShieldStabilityRow, kShieldCount> shieldStability;
  std::array<ShieldCutRow, kShieldCount> shieldCuts;
  SpellPowerAdjustmentTable spellPower;
};

// The image, built on first use; the same object for the program's life.
const CatalogImage& BuiltCatalogImage();

}  // namespace catalog
