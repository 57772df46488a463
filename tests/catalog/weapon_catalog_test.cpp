// Building the catalogue: empty slots, shield records, and that any int a
// caller may pass stays inside the tables.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "catalog/weapon_record.h"
#include "tests/catalog/catalog_fixture.h"

namespace catalog {
namespace {

using test_support::Cat;
using test_support::Catalog;

// Records per category, indexed by category number; the first 14 entries equal the melee counts
// listed in the melee record checks. A slot at or past a category's entry must be empty, and an
// entry of 16 or more, such as 42, leaves the empty-slot loop below with nothing to walk.
constexpr int kWeaponCounts[kCategoryCount] = {5, 13, 11, 5, 6, 3, 4, 5, 10, 9, 9,
                                               15, 4, 2, 6, 4, 42, 9, 2, 7, 1};

// Every category but the shield is walked from its count up to slot 15, so a category with 13
// records has slots 13, 14 and 15 checked. Shield slots are walked against kShieldCount in the
// shield check below instead.
TEST(CatalogConstruction, SlotsPastEachCategorysCountHoldTheEmptyRecord) {
  const WeaponCatalog& c = Catalog();
  for (int category = 0; category < kCategoryCount; ++category) {
    if (category == Cat(WeaponCategory::Shield)) continue;
    for (int weapon = kWeaponCounts[category]; weapon < 16; ++weapon) {
      // Each failure inside the loops carries the key, since the expectations themselves print
      // only the field number.
      SCOPED_TRACE(::testing::Message() << "category " << category << " weapon " << weapon);
      EXPECT_EQ(c.GetUpgradeMaterial(category, weapon), -1);
      for (int f = 0; f < kRecordFieldCount; ++f) {
        // The empty record is -1 in the material field and 0 in every other field, so
        // GetUpgradeMaterial and the material field agree that -1 marks an unfilled slot.
        EXPECT_EQ(c.GetRecordField(category, weapon, f), f == field::kMaterial ? -1 : 0) << f;
      }
    }
  }
}

// Each filled slot below its category's count must echo its own key, use a material from 0 to 6,
// hold no -1 in any field and copy its path-0 grades into its base-grade fields.
TEST(CatalogConstruction, RecordsThatArrivedSitInTheirSlotsWhole) {
  const WeaponCatalog& c = Catalog();
  for (int category = 0; category < kCategoryCount; ++category) {
    for (int weapon = 0; weapon < kWeaponCounts[category]; ++weapon) {
      const int material = c.GetUpgradeMaterial(category, weapon);
      if (material == -1) continue;  // not in the data files yet
      SCOPED_TRACE(::testing::Message() << "category " << category << " weapon " << weapon);
      EXPECT_GE(material, 0);
      EXPECT_LE(material, 6);
      EXPECT_EQ(c.GetRecordField(category, weapon, field::kCategory), category);
      EXPECT_EQ(c.GetRecordField(category, weapon, field::kIndex), weapon);
      for (int f = 0; f < kRecordFieldCount; ++f) {
        // No field of a filled record may be -1, which keeps -1 in the material field a mark of
        // the empty record alone.
        EXPECT_NE(c.GetRecordField(category, weapon, f), -1) << "field " << f;
      }
      // For each of the four attributes, the base-grade field must equal the grade that
      // GradeField(0, a) names for path 0.
      for (int a = 0; a < 4; ++a) {
        const double grade = c.GetRecordField(category, weapon, field::GradeField(0, a));
        EXPECT_EQ(c.GetRecordField(category, weapon, field::kBaseGrades + a), grade);
      }
    }
  }
}

// Shield slots run up to kShieldCount; unfilled ones are skipped the same way as in the check
// above.
TEST(CatalogConstruction, ShieldRowsAgreeWithShieldRecords) {
  const WeaponCatalog& c = Catalog();
  const int shield = Cat(WeaponCategory::Shield);
  for (int s = 0; s < kShieldCount; ++s) {
    const int material = c.GetUpgradeMaterial(shield, s);
    if (material == -1) continue;
    SCOPED_TRACE(::testing::Message() << "shield " << s);
    // Stability +0 and, for shields whose cut rows are read, the +0 cuts
    // are those of the record (バルデルの盾's lightning row aside).
    EXPECT_EQ(c.GetStability(shield, s, 0, 0), c.GetRecordField(shield, s, field::kStability));
    // Only shields of Normal material reach the cut checks; for any other material the stability
    // comparison is all that is checked.
    if (material != static_cast<int>(UpgradeMaterial::Normal)) continue;
    // Cut fields follow the getters: kCut + 1 is magic, + 2 fire and + 3 lightning, each read at
    // level 0 on its own path (8, 6 and 1). The field at kCut itself is not compared here.
    EXPECT_EQ(c.GetMagicCut(shield, s, 8, 0), c.GetRecordField(shield, s, field::kCut + 1));
    EXPECT_EQ(c.GetFireCut(shield, s, 6, 0), c.GetRecordField(shield, s, field::kCut + 2));
    if (s != 13) {
      EXPECT_EQ(c.GetLightningCut(shield, s, 1, 0), c.GetRecordField(shield, s, field::kCut + 3));
    }
  }
}

// Construction must give the same values each time: the fixture's shared catalogue and a freshly
// built one agree on every record field and, for every path and levels 0 to 15, on stability, fire
// cut and spell power at attributes of 30. ASSERT_EQ ends the run at the first mismatch.
TEST(CatalogConstruction, TwoCataloguesHoldTheSameValues) {
  const WeaponCatalog& first = Catalog();
  // Built here rather than taken from the fixture, so the two catalogues are separate objects.
  const WeaponCatalog second;
  for (int category = 0; category < kCategoryCount; ++category) {
    for (int weapon = 0; weapon < kWeaponCounts[category]; ++weapon) {
      for (int f = 0; f < kRecordFieldCount; ++f) {
        ASSERT_EQ(first.GetRecordField(category, weapon, f), second.GetRecordField(category, weapon, f));
      }
      for (int path = 0; path < kPathCount; ++path) {
        for (int level = 0; level < 16; ++level) {
          ASSERT_EQ(first.GetStability(category, weapon, path, level),
                    second.GetStability(category, weapon, path, level));
          ASSERT_EQ(first.GetFireCut(category, weapon, path, level),
                    second.GetFireCut(category, weapon, path, level));
          ASSERT_EQ(first.GetSpellPowerAdjustment(category, weapon, path, level, 30, 30),
                    second.GetSpellPowerAdjustment(category, weapon, path, level, 30, 30));
        }
      }
    }
  }
}

// Keys and attributes outside the tables: every query answers from inside
// them (AddressSanitizer watches the reads) with the answers below.
TEST(CatalogOutOfRange, ChosenAnswers) {
  const WeaponCatalog& c = Catalog();
  // Damage types are passed as plain ints, so the enum is cast once for the calls below.
  const int phys = static_cast<int>(DamageType::Physical);
  // A negative category reads as Dagger; any other key naming no slot reads
  // an empty record.
  EXPECT_EQ(c.GetUpgradeMaterial(-1, 1), c.GetUpgradeMaterial(0, 1));
  // INT_MIN reads as Dagger as well, so the far end of the negative range lands on category 0.
  EXPECT_EQ(c.GetUpgradeMaterial(INT_MIN, 0), c.GetUpgradeMaterial(0, 0));
  // Keys naming no slot: category 21 is one past the 21 categories, weapon 16 one past the slot
  // range, (16, 42) one past category 16's count of 42, plus negative and INT_MAX weapons. Each
  // must read as the empty record: material -1, stability and cut 0.
  for (auto [category, weapon] : {std::pair{21, 0}, {0, 16}, {0, -1}, {16, 42}, {16, -1}, {INT_MAX, INT_MAX}}) {
    EXPECT_EQ(c.GetUpgradeMaterial(category, weapon), -1) << category << "/" << weapon;
    EXPECT_EQ(c.GetStability(category, weapon, 0, 0), 0);
    EXPECT_EQ(c.GetFireCut(category, weapon, 6, 10), 0);
  }
  // Field numbers outside 0 to kRecordFieldCount - 1, on either side, read 0.
  EXPECT_EQ(c.GetRecordField(0, 0, kRecordFieldCount), 0);
  EXPECT_EQ(c.GetRecordField(0, 0, -1), 0);
  // A value that names no path or damage type has no slice and no rows.
  EXPECT_EQ(c.GetUpgradeMultiplier(0, 1, 10, 0, phys), 0.0);
  EXPECT_EQ(c.GetUpgradeMultiplier(0, 1, -1, 0, phys), 0.0);
  EXPECT_EQ(c.GetUpgradeMultiplier(0, 1, 0, 0, 4), 0.0);
  // An unknown path still gives scaling group 8 rather than 0.
  EXPECT_EQ(c.GetScalingGroup(0, 0, 42, 0), 8);
  EXPECT_EQ(c.GetScalingGrade(0, 1, 0, 0, 4), static_cast<int>(ScalingGrade::None));
  EXPECT_EQ(c.GetScalingGrade(0, 1, -1, 0, 0), static_cast<int>(ScalingGrade::None));
  EXPECT_EQ(c.GetScalingCoefficient(0, 1, 0, 0, -1), 0.0);
  // A level is taken to the nearest level of the path.
  EXPECT_EQ(c.GetUpgradeMultiplier(0, 1, 0, 99, phys), 2.5);
  EXPECT_EQ(c.GetUpgradeMultiplier(0, 1, 0, -5, phys), 1.0);
  // The groups show where each path's levels land: path 0 tops out at group 4, while path 9 runs
  // from group 16 at its lowest level to group 21 at its highest.
  EXPECT_EQ(c.GetScalingGroup(0, 0, 0, 99), 4);
  EXPECT_EQ(c.GetScalingGroup(0, 0, 9, 99), 21);
  EXPECT_EQ(c.GetScalingGroup(0, 0, 9, -3), 16);
  // Category 16 on path 2 tops out at level 5, so level 99 reads the same stability as level 5.
  EXPECT_EQ(c.GetStability(16, 0, 2, 99), c.GetStability(16, 0, 2, 5));
  // Spell power: attributes to the nearest of 8 and 50, flame levels to
  // the flame's own; nothing for a category or weapon without a row.
  const int staff = Cat(WeaponCategory::Staff);
  // Worked clamp: INT 3 reads as 8 and gives 19 with faith 8; INT_MAX reads as 50 and gives 226.
  EXPECT_EQ(c.GetSpellPowerAdjustment(staff, 0, 0, 0, 3, 8), 19);
  EXPECT_EQ(c.GetSpellPowerAdjustment(staff, 0, 0, 0, INT_MAX, 8), 226);
  // Staff slot 9 has no spell-power row, so the adjustment is 0 even at attributes of 30.
  EXPECT_EQ(c.GetSpellPowerAdjustment(staff, 9, 0, 0, 30, 30), 0);
  // A flame level of 99 clamps to each flame's own top level, which gives 190 for flame 0 and 230
  // for flame 1.
  EXPECT_EQ(c.GetSpellPowerAdjustment(Cat(WeaponCategory::Flame), 0, 0, 99, 30, 30), 190);
  EXPECT_EQ(c.GetSpellPowerAdjustment(Cat(WeaponCategory::Flame), 1, 0, 99, 30, 30), 230);
  // Flame 2, talisman 7 and dagger 1 have no row, so each answers 0.
  EXPECT_EQ(c.GetSpellPowerAdjustment(Cat(WeaponCategory::Flame), 2, 0, 0, 30, 30), 0);
  EXPECT_EQ(c.GetSpellPowerAdjustment(Cat(WeaponCategory::Talisman), 7, 0, 0, 30, 30), 0);
  EXPECT_EQ(c.GetSpellPowerAdjustment(Cat(WeaponCategory::Dagger), 1, 0, 0, 30, 30), 0);
  // The attack bonus of a key naming no slot is 0.
  double out[4];
  // Where GetUpgradeMaterial reads a negative category as Dagger, the attack bonus for category -1
  // is all zeros; each of the four outputs is checked.
  c.ComputeAttackBonus(-1, 1, 0, 0, 50, 50, 50, 50, 10, out);
  for (double x : out) EXPECT_EQ(x, 0);
  c.ComputeAttackBonus(99, 0, 0, 0, 50, 50, 50, 50, 10, out);
  for (double x : out) EXPECT_EQ(x, 0);
}

// Sweeps every query over keys one or two steps outside each range, levels on either side of 5, 10
// and 15 plus 22 and INT_MAX, and attribute indices -1 to 4. Most results are discarded; only the
// attack bonus is checked, and only for being finite.
TEST(CatalogOutOfRange, EveryQueryStaysInsideTheTablesForAnyKey) {
  const WeaponCatalog& c = Catalog();
  // Columns are strength, dexterity, intelligence, faith and humanity, in the order
  // ComputeAttackBonus takes them; spell power reads the intelligence and faith columns.
  const int attributeSets[][5] = {
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {8, 8, 8, 8, 0}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
  for (int category = -2; category <= kCategoryCount + 1; ++category) {
    for (int weapon = -1; weapon <= kShieldCount; ++weapon) {
      for (int path = -1; path <= kPathCount; ++path) {
        for (int level : {-1, 0, 5, 6, 10, 11, 15, 16, 22, INT_MAX}) {
          for (int k = -1; k <= 4; ++k) {
            c.GetScalingGrade(category, weapon, path, level, k);
            c.GetScalingCoefficient(category, weapon, path, level, k);
            c.GetUpgradeMultiplier(category, weapon, path, level, k);
          }
          c.GetStability(category, weapon, path, level);
          c.GetMagicCut(category, weapon, path, level);
          c.GetFireCut(category, weapon, path, level);
          c.GetLightningCut(category, weapon, path, level);
          c.GetScalingGroup(category, weapon, path, level);
          for (const auto& a : attributeSets) {
            c.GetSpellPowerAdjustment(category, weapon, path, level, a[2], a[3]);
            double out[4];
            c.ComputeAttackBonus(category, weapon, path, level, a[0], a[1], a[2], a[3], a[4], out);
            // A bonus built from INT_MIN or INT_MAX attributes must still be finite, neither
            // infinity nor NaN.
            for (double x : out) ASSERT_TRUE(std::isfinite(x));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace catalog
