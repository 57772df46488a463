#pragma once

// Shared by the catalogue's tests: one catalogue for all of them, and a
// guard for the cases that need a weapon record that the data files do not
// hold yet.

#include <gtest/gtest.h>

#include "catalog/weapon_catalog.h"
#include "catalog/weapon_types.h"

namespace catalog::test_support {

inline const WeaponCatalog& Catalog() {
  static const WeaponCatalog catalog;
  return catalog;
}

inline int Cat(WeaponCategory c) { return static_cast<int>(c); }

inline bool HasRecord(WeaponCategory category, int weapon) {
  const int material = Catalog().GetUpgradeMaterial(Cat(category), weapon);
  return material >= static_cast<int>(UpgradeMaterial::Normal);
}

}  // namespace catalog::test_support

// Skips the test while the named record is not in the data files yet.
#define SKIP_UNLESS_RECORD(category, weapon)                                          \
  if (::catalog::test_support::HasRecord(::catalog::WeaponCategory::category, weapon)) { \
  } else                                                                                \
    GTEST_SKIP() << #category " weapon " #weapon " is not in the record data yet"
