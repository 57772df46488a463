/*
 * Turns the constant rows expanded from the data files into one CatalogImage. The static_asserts
 * check at compile time that each kind of row has its keys in range, appears at most once and has
 * the expected entry count. BuildImage then fills the image's defaults and places every row by its
 * keys, using RecordFrom to turn each record source into a WeaponRecord's field array.
 * BuiltCatalogImage runs BuildImage on its first call and hands out that image from then on.
 */
#include "catalog/catalog_image.h"

#include <memory>

#include "catalog/data/record_source.h"
#include "catalog/data/table_source.h"
#include "catalog/upgrade_paths.h"

namespace catalog::data {

#include "catalog/data/rows_melee.inc"
#include "catalog/data/rows_ranged.inc"
#include "catalog/data/flat_bonuses.inc"

namespace {

// The first entry only keeps the array non-empty while the record files are;
// it names no slot and is skipped.
constexpr RecordSource kNoRecord = {WeaponCategory::Dagger, -1, UpgradeMaterial::None,
                                    AttackType::None, 0, {}, 0, {}, {}, 0, {}, 0, 0, "",
                                    nullptr};

// Both RecordsAreWellFormed (starting at i = 1) and BuildImage (skipping index < 0) pass over
// kNoRecord, so the melee and ranged files may be empty or hold any number of records.
constexpr RecordSource kRecordSources[] = {
    kNoRecord,
#include "catalog/data/records_melee.inc"
#include "catalog/data/records_ranged.inc"
};

constexpr MultiplierSlice kMultiplierSlices[] = {
#include "catalog/data/upgrade_multipliers.inc"
};

constexpr CurveRow kCurveRows[] = {
#include "catalog/data/attribute_curves.inc"
};

constexpr HumanityRow kHumanityRows[] = {
#include "catalog/data/humanity_tables.inc"
};

constexpr CutSlice kCutSlices[] = {
#include "catalog/data/cut_multipliers.inc"
};

constexpr SpellPowerRowSource kSpellPowerSources[] = {
#include "catalog/data/spell_power_rows.inc"
};

constexpr FlameSpellPowerRow kFlameSpellPowerRows[] = {
#include "catalog/data/flame_spell_power_rows.inc"
};

constexpr StabilityRowSource kStabilityRows[] = {
#include "catalog/data/shield_stability_rows.inc"
};

constexpr CutRowSource kCutRows[] = {
#include "catalog/data/shield_cut_rows.inc"
};

// ---- Checks of the data files' shape, at compile time ----

constexpr int kGradeTextLength = kScalingGroupCount * 5 - 1;

// Codes run from 0 for 'S' to 6 for '-', so a 'C' is stored as 3. The -1 for any other character
// is what GradeTextIsWellFormed rejects, so RecordFrom never stores it.
constexpr int GradeCode(char letter) {
  switch (letter) {
    case 'S': return 0;
    case 'A': return 1;
    case 'B': return 2;
    case 'C': return 3;
    case 'D': return 4;
    case 'E': return 5;
    case '-': return 6;
    default: return -1;
  }
}

// Each group takes 5 characters: 4 letters and a space, with no space after the last group. With
// two groups, "SA-C BBDE" is 9 characters with the space at position 4. The terminator is checked
// before each read so a short string is never read past its end. The final check rejects a string
// that is too long.
constexpr bool GradeTextIsWellFormed(const char* text) {
  for (int i = 0; i < kGradeTextLength; ++i) {
    if (text[i] == '\0') return false;
    const bool separator = i % 5 == 4;
    if (separator ? text[i] != ' ' : GradeCode(text[i]) < 0) return false;
  }
  return text[kGradeTextLength] == '\0';
}

// Shields have kShieldCount (42) slots and every other category has 16. This matches the
// shieldRecords and CategorySlots arrays BuildImage writes into.
constexpr int SlotCount(WeaponCategory category) {
  return category == WeaponCategory::Shield ? kShieldCount : kSlotsPerCategory;
}

// Material None is refused because BuildImage marks an empty weapon slot with None. A duplicate
// (category, index) would let a later record silently overwrite an earlier one, so each pair is
// compared with every later one.
constexpr bool RecordsAreWellFormed() {
  constexpr int count = sizeof(kRecordSources) / sizeof(kRecordSources[0]);
  for (int i = 1; i < count; ++i) {
    const RecordSource& r = kRecordSources[i];
    const int category = static_cast<int>(r.category);
    if (category < 0 || category >= kCategoryCount) return false;
    if (r.index < 0 || r.index >= SlotCount(r.category)) return false;
    if (r.material == UpgradeMaterial::None) return false;
    if (!GradeTextIsWellFormed(r.grades)) return false;
    for (int j = i + 1; j < count; ++j) {
      if (kRecordSources[j].category == r.category && kRecordSources[j].index == r.index) {
        return false;
      }
    }
  }
  return true;
}
static_assert(RecordsAreWellFormed(),
              "a weapon record is out of place, doubled or has malformed grade rows");

// A slice is refused if its (path, damage) pair has no start or was already seen in its table. Its
// level count must also match the path's. Seventeen pairs have a start in MultiplierSliceStart, so
// 6 × 17 distinct slices means every slice of every table is present.
constexpr bool MultiplierSlicesAreWellFormed() {
  bool seen[kMultiplierTableCount][kPathCount][kDamageTypeCount] = {};
  int slices = 0;
  for (const MultiplierSlice& s : kMultiplierSlices) {
    const int table = static_cast<int>(s.table);
    const int path = static_cast<int>(s.path);
    const int damage = static_cast<int>(s.damage);
    if (MultiplierSliceStart(path, damage) < 0 || seen[table][path][damage]) return false;
    if (s.count != PathLevelCount(path)) return false;
    seen[table][path][damage] = true;
    ++slices;
  }
  return slices == kMultiplierTableCount * 17;
}
static_assert(MultiplierSlicesAreWellFormed(), "upgrade multiplier slices are not complete");

// No attribute may appear twice and the row count must equal kCurveEntries (43), so every
// attribute from 8 to 50 has exactly one row.
constexpr bool CurvesAreWellFormed() {
  bool seen[kCurveEntries] = {};
  for (const CurveRow& r : kCurveRows) {
    const int entry = r.attribute - kMinCurveAttribute;
    if (entry < 0 || entry >= kCurveEntries || seen[entry]) return false;
    seen[entry] = true;
  }
  return sizeof(kCurveRows) / sizeof(kCurveRows[0]) == kCurveEntries;
}
static_assert(CurvesAreWellFormed(), "attribute curve rows are not complete");

constexpr bool HumanityRowsAreWellFormed() {
  bool seen[kHumanityEntries] = {};
  for (const HumanityRow& r : kHumanityRows) {
    if (r.humanity < 0 || r.humanity >= kHumanityEntries || seen[r.humanity]) return false;
    seen[r.humanity] = true;
  }
  return sizeof(kHumanityRows) / sizeof(kHumanityRows[0]) == kHumanityEntries;
}
static_assert(HumanityRowsAreWellFormed(), "humanity rows are not complete");

// Where each cut slice lies in the CutMultiplierTable; -1 for no slice.
constexpr int CutSliceStart(DamageType cut, UpgradePath path) {
  // The starts pack the three slices end to end. Fire's 11 levels fill entries 0–10, Chaos's 6
  // fill 11–16 and Lightning's 6 fill 17–22, which is 23 entries in all, kCutMultiplierEntries.
  if (cut == DamageType::Fire && path == UpgradePath::Fire) return 0;
  if (cut == DamageType::Fire && path == UpgradePath::Chaos) return 11;
  if (cut == DamageType::Lightning && path == UpgradePath::Lightning) return 17;
  return -1;
}

// The counts must add up to 23, and each slice's count must be its path's level count, so a slice
// can never run past the 23-entry table.
constexpr bool CutSlicesAreWellFormed() {
  int entries = 0;
  for (const CutSlice& s : kCutSlices) {
    if (CutSliceStart(s.cut, s.path) < 0 || s.count != PathLevelCount(static_cast<int>(s.path))) {
      return false;
    }
    entries += s.count;
  }
  return entries == kCutMultiplierEntries;
}
static_assert(CutSlicesAreWellFormed(), "cut multiplier slices are not complete");

// Each attribute row must carry exactly 16 entries: 9 staff rows and 7 talisman rows. The flame
// rows are keyed by level 0–15 rather than by attribute.
constexpr bool SpellPowerRowsAreWellFormed() {
  bool seen[kCurveEntries] = {};
  for (const SpellPowerRowSource& r : kSpellPowerSources) {
    const int entry = r.attribute - kMinCurveAttribute;
    if (entry < 0 || entry >= kCurveEntries || seen[entry] || r.count != 16) return false;
    seen[entry] = true;
  }
  bool seenLevel[16] = {};
  for (const FlameSpellPowerRow& r : kFlameSpellPowerRows) {
    if (r.level < 0 || r.level >= 16 || seenLevel[r.level]) return false;
    seenLevel[r.level] = true;
  }
  return sizeof(kSpellPowerSources) / sizeof(kSpellPowerSources[0]) == kCurveEntries &&
         sizeof(kFlameSpellPowerRows) / sizeof(kFlameSpellPowerRows[0]) == 16;
}
static_assert(SpellPowerRowsAreWellFormed(), "spell-power rows are not complete");

// The parameter is a reference to an array of exactly kShieldCount rows, so a data file with any
// other number of rows fails to compile. Each shield index must then appear once, with kCount
// entries.
template <class Row, int kCount>
constexpr bool ShieldRowsAreWellFormed(const Row (&rows)[kShieldCount]) {
  bool seen[kShieldCount] = {};
  for (const Row& r : rows) {
    if (r.shield < 0 || r.shield >= kShieldCount || seen[r.shield] || r.count != kCount) {
      return false;
    }
    seen[r.shield] = true;
  }
  return true;
}
// Only 22 stability entries per shield are given, out of the row's 42. BuildImage leaves the rest
// at the zero it fills first.
static_assert(ShieldRowsAreWellFormed<StabilityRowSource, 22>(kStabilityRows),
              "shield stability rows are not complete");
static_assert(ShieldRowsAreWellFormed<CutRowSource, kShieldCutEntries>(kCutRows),
              "shield cut rows are not complete");
static_assert(kBowFlatBonusSource.count == kScalingGroupCount, "bow flat bonus is not complete");

// ---- Building the image ----

WeaponRecord RecordFrom(const RecordSource& s) {
  // The record starts zeroed, so any field not set below stays 0.
  WeaponRecord r{};
  double* f = r.fields;
  // Fields 0, 1, 10 to 13 and 29 are read by no query; they hold the
  // record's place (category, index), its grades at +0 (row 0) and 0.
  f[field::kCategory] = static_cast<int>(s.category);
  f[field::kIndex] = s.index;
  f[field::kMaterial] = static_cast<int>(s.material);
  f[field::kAttackType] = static_cast<int>(s.attackType);
  f[field::kRange] = s.range;
  f[field::kCritical] = s.critical;
  f[field::kStability] = s.stability;
  f[field::kDurability] = s.durability;
  f[field::kWeight] = s.weight;
  f[field::kReserved] = 0;
  for (int k = 0; k < 4; ++k) {
    f[field::kAttack + k] = s.attack[k];
    f[field::kEffects + k] = s.effects[k];
    f[field::kCut + k] = s.cuts[k];
    f[field::kRequirement + k] = s.requirements[k];
  }
  // Grade letters sit at a stride of 5 and coefficients at a stride of 4. For row 2, faith (a =
  // 3), the letter is grades[13] and the coefficient is cells[11].
  for (int row = 0; row < kScalingGroupCount; ++row) {
    for (int a = 0; a < kScalingAttributeCount; ++a) {
      f[field::GradeField(row, a)] = GradeCode(s.grades[row * 5 + a]);
      f[field::CoefficientField(row, a)] = s.rows->cells[row * 4 + a];
    }
  }
  // The +0 grades are copied out of grade row 0, so they must be written after the grade loop
  // above.
  for (int a = 0; a < kScalingAttributeCount; ++a) {
    f[field::kBaseGrades + a] = f[field::GradeField(0, a)];
  }
  return r;
}

// All defaults are filled before any data row is placed, so the records and shield rows from the
// files overwrite them rather than the reverse.
std::unique_ptr<CatalogImage> BuildImage() {
  auto image = std::make_unique<CatalogImage>();
  CatalogImage& m = *image;

  for (const CurveRow& r : kCurveRows) {
    const int entry = r.attribute - kMinCurveAttribute;
    m.curveA[entry] = r.a;
    m.curveB[entry] = r.b;
    m.curveC[entry] = r.c;
  }
  for (const MultiplierSlice& s : kMultiplierSlices) {
    const int start = MultiplierSliceStart(static_cast<int>(s.path), static_cast<int>(s.damage));
    for (int level = 0; level < s.count; ++level) {
      m.multipliers[static_cast<int>(s.table)][start + level] = s.factors[level];
    }
  }
  for (int group = 0; group < kScalingGroupCount; ++group) {
    m.bowFlatBonus[group] = kBowFlatBonusSource.bonus[group];
  }
  m.staffFlatBonus = kStaffFlatBonusSource;
  for (const CutSlice& s : kCutSlices) {
    const int start = CutSliceStart(s.cut, s.path);
    for (int level = 0; level < s.count; ++level) m.cutMultipliers[start + level] = s.factors[level];
  }
  for (const HumanityRow& r : kHumanityRows) {
    for (int t = 0; t < kHumanityTableCount; ++t) m.humanityTables[t][r.humanity] = r.tables[t];
  }

  // Empty defaults: an empty weapon slot holds material None and 0
  // elsewhere; a shield record holds -1 everywhere until its data arrives.
  WeaponRecord empty{};
  empty.fields[field::kMaterial] = static_cast<int>(UpgradeMaterial::None);
  // A slot with no record keeps material None, the value RecordsAreWellFormed forbids in a real
  // record.
  for (CategorySlots& slots : m.weaponRecords) slots.fill(empty);
  WeaponRecord unfilledShield;
  for (double& value : unfilledShield.fields) value = -1;
  m.shieldRecords.fill(unfilledShield);
  for (ShieldStabilityRow& row : m.shieldStability) row.fill(0);
  for (ShieldCutRow& row : m.shieldCuts) row.fill(0);
  for (auto& plane : m.spellPower) {
    for (SpellPowerRow& row : plane) row.fill(0);
  }

  for (const SpellPowerRowSource& r : kSpellPowerSources) {
    const int entry = r.attribute - kMinCurveAttribute;
    for (int k = 0; k < 16; ++k) {
      // Entries 0–8 go to plane 0, rows 0–8, and entries 9–15 go to plane 1, rows 0–6. For
      // example, k = 11 lands in [1][2], at the attribute's column.
      m.spellPower[k < kSpellPowerRows ? 0 : 1][k % kSpellPowerRows][entry] = r.entries[k];
    }
  }
  for (const FlameSpellPowerRow& r : kFlameSpellPowerRows) {
    // Rows [1][7] and [1][8] are indexed by upgrade level (0–15), not by attribute entry. The
    // higher columns keep the zero filled above.
    m.spellPower[1][7][r.level] = r.flame;
    m.spellPower[1][8][r.level] = r.evolvedFlame;
  }

  for (const RecordSource& s : kRecordSources) {
    // This skips kNoRecord, whose index is -1.
    if (s.index < 0) continue;
    if (s.category == WeaponCategory::Shield) {
      m.shieldRecords[s.index] = RecordFrom(s);
    } else {
      m.weaponRecords[static_cast<int>(s.category)][s.index] = RecordFrom(s);
    }
  }
  for (const StabilityRowSource& r : kStabilityRows) {
    // Only the first r.count entries are written: 22 for stability and 28 for cuts.
    for (int k = 0; k < r.count; ++k) m.shieldStability[r.shield][k] = r.entries[k];
  }
  for (const CutRowSource& r : kCutRows) {
    for (int k = 0; k < r.count; ++k) m.shieldCuts[r.shield][k] = r.entries[k];
  }
  return image;
}

}  // namespace
}  // namespace catalog::data

namespace catalog {

const CatalogImage& BuiltCatalogImage() {
  // A function-local static is initialized only once, even with concurrent first calls. Every
  // later call returns the same heap-held image.
  static const std::unique_ptr<CatalogImage> image = data::BuildImage();
  return *image;
}

}  // namespace catalog
