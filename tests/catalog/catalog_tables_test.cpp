// The catalogue's tables checked against the rules their values obey.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catalog/catalog_image.h"
#include "catalog/upgrade_paths.h"

namespace catalog {
namespace {

// Every test reads the one image that BuiltCatalogImage returns.
const CatalogImage& Image() { return BuiltCatalogImage(); }

// Multiplier tables are indexed by the MultiplierTableId value.
const UpgradeMultiplierTable& Table(MultiplierTableId id) {
  return Image().multipliers[static_cast<int>(id)];
}

constexpr MultiplierTableId kAllTables[] = {MultiplierTableId::Default, MultiplierTableId::Bow,
                                            MultiplierTableId::Bow2, MultiplierTableId::Crossbow,
                                            MultiplierTableId::Hammer2, MultiplierTableId::Shield};

// A run of a multiplier table. Its length is the path's level count, so its last entry is the
// path's highest level.
struct Slice {
  int start;
  int count;
};

// The start is negative where the path has no slice for that damage type.
Slice SliceOf(UpgradePath path, DamageType damage) {
  const int p = static_cast<int>(path);
  return {MultiplierSliceStart(p, static_cast<int>(damage)), PathLevelCount(p)};
}

// Copies a slice, optionally skipping its first `from` entries. This lets a short slice be
// compared with the tail of Normal's sixteen.
std::vector<double> Values(MultiplierTableId id, Slice s, int from = 0) {
  const auto& t = Table(id);
  return std::vector<double>(t.begin() + s.start + from, t.begin() + s.start + s.count);
}

// Every slice that exists, over all paths and the four damage types.
std::vector<Slice> AllSlices() {
  std::vector<Slice> slices;
  for (int p = 0; p < kPathCount; ++p) {
    for (int d = 0; d < 4; ++d) {
      if (MultiplierSliceStart(p, d) >= 0) slices.push_back({MultiplierSliceStart(p, d), PathLevelCount(p)});
    }
  }
  return slices;
}

// The 17 slice lengths must add up to kMultiplierTableSize, and each table starts at 1.0. Within a
// slice, values rise strictly and stay positive, unless the whole slice is -1.
TEST(UpgradeMultipliers, SlicesTileTheTableAndRiseUnlessUnupgradable) {
  const auto slices = AllSlices();
  ASSERT_EQ(slices.size(), 17u);
  int entries = 0;
  for (const Slice& s : slices) entries += s.count;
  EXPECT_EQ(entries, kMultiplierTableSize);
  for (MultiplierTableId id : kAllTables) {
    EXPECT_EQ(Table(id)[0], 1.0) << "table " << static_cast<int>(id);
    for (const Slice& s : slices) {
      const auto v = Values(id, s);
      if (v.front() == -1) {
        for (double x : v) EXPECT_EQ(x, -1);
        continue;
      }
      for (std::size_t k = 1; k < v.size(); ++k) {
        EXPECT_GT(v[k], v[k - 1]) << "table " << static_cast<int>(id) << " slice " << s.start;
      }
      for (double x : v) EXPECT_GT(x, 0.0);
    }
  }
}

// Only the Crossbow and Shield tables hold -1, 42 entries each. There, the physical, magic and
// fire slices of Crude, Heretic, Chaos and Mana begin with -1. Entries 34 and 141 are checked
// directly; 141 is Mana with Magic at +5.
TEST(UpgradeMultipliers, OnlyCrossbowsAndShieldsHaveUnupgradablePaths) {
  const UpgradePath noUpgrade[] = {UpgradePath::Crude, UpgradePath::Heretic, UpgradePath::Chaos,
                                   UpgradePath::Mana};
  for (MultiplierTableId id : kAllTables) {
    int negatives = 0;
    for (double x : Table(id)) negatives += x < 0;
    const bool unupgradable = id == MultiplierTableId::Crossbow || id == MultiplierTableId::Shield;
    EXPECT_EQ(negatives, unupgradable ? 42 : 0) << "table " << static_cast<int>(id);
    if (!unupgradable) continue;
    for (UpgradePath p : noUpgrade) {
      for (DamageType d : {DamageType::Physical, DamageType::Magic, DamageType::Fire}) {
        const Slice s = SliceOf(p, d);
        // Only slices that exist are checked.
        if (s.start >= 0) {
        EXPECT_EQ(Table(id)[s.start], -1);
      }
      }
    }
    EXPECT_EQ(Table(id)[34], -1);
    EXPECT_EQ(Table(id)[141], -1);
  }
}

// Some slices repeat others. Fire physical equals Fire fire in every table, Divine magic equals
// Magic magic in Bow2 and Shield, and Lightning physical equals Lightning lightning in Hammer2 and
// Shield.
TEST(UpgradeMultipliers, EqualSlices) {
  const Slice firePhysical = SliceOf(UpgradePath::Fire, DamageType::Physical);
  const Slice fireFire = SliceOf(UpgradePath::Fire, DamageType::Fire);
  for (MultiplierTableId id : kAllTables) {
    EXPECT_EQ(Values(id, firePhysical), Values(id, fireFire));
  }
  const Slice divineMagic = SliceOf(UpgradePath::Divine, DamageType::Magic);
  const Slice magicMagic = SliceOf(UpgradePath::Magic, DamageType::Magic);
  for (MultiplierTableId id : {MultiplierTableId::Bow2, MultiplierTableId::Shield}) {
    EXPECT_EQ(Values(id, divineMagic), Values(id, magicMagic));
  }
  const Slice lightningPhysical = SliceOf(UpgradePath::Lightning, DamageType::Physical);
  const Slice lightningLightning = SliceOf(UpgradePath::Lightning, DamageType::Lightning);
  for (MultiplierTableId id : {MultiplierTableId::Hammer2, MultiplierTableId::Shield}) {
    EXPECT_EQ(Values(id, lightningPhysical), Values(id, lightningLightning));
  }
  // The shield's Lightning and Crystal slices repeat its Normal +10..+15,
  // its Fire slices Normal +5..+15.
  const Slice normal = SliceOf(UpgradePath::Normal, DamageType::Physical);
  const auto shield = MultiplierTableId::Shield;
  // The offset is sixteen Normal levels less the slice length: 16 - 6 = 10 for Lightning and
  // Crystal, 16 - 11 = 5 for Fire.
  for (Slice s : {lightningPhysical, lightningLightning,
                  SliceOf(UpgradePath::Crystal, DamageType::Physical)}) {
    EXPECT_EQ(Values(shield, s), Values(shield, normal, 10));
  }
  for (Slice s : {firePhysical, fireFire}) {
    EXPECT_EQ(Values(shield, s), Values(shield, normal, 5));
  }
}

// Normal physical is 1 + 0.1 x level, except at +11, which holds 2.095. EXPECT_NEAR absorbs the
// rounding in 0.1 x level. The two six-entry slices after it agree up to +4 and part at +5, at
// 2.75 and 2.8.
TEST(UpgradeMultipliers, DefaultNormalAndLightningSlices) {
  const auto& t = Table(MultiplierTableId::Default);
  for (int level = 0; level < 16; ++level) {
    const double expected = level == 11 ? 2.095 : 1 + 0.1 * level;
    EXPECT_NEAR(t[level], expected, 1e-12) << "+" << level;
  }
  EXPECT_EQ(t[11], 2.095);
  EXPECT_EQ(t[15], 2.5);
  for (int level = 0; level < 5; ++level) EXPECT_EQ(t[16 + level], t[22 + level]);
  EXPECT_EQ(t[21], 2.75);
  EXPECT_EQ(t[27], 2.8);
  // Last entry of a slice is the path's highest level.
  EXPECT_EQ(t[95], 2.8);   // Fire with Fire at +10
  EXPECT_EQ(t[141], 1.85); // Mana with Magic at +5
}

TEST(AttributeCurves, ValuesTheRulesName) {
  const CatalogImage& m = Image();
  // Curves start at attribute 8, so value v reads entry v - 8. Each curve is 1.0 at 25.
  const auto at = [](const AttributeCurve& c, int value) { return c[value - 8]; };
  for (const AttributeCurve* c : {&m.curveA, &m.curveB, &m.curveC}) EXPECT_EQ(at(*c, 25), 1.0);
  EXPECT_EQ(at(m.curveA, 8), 0.119047619047619);
  EXPECT_EQ(at(m.curveB, 8), 0.296810564503579);
  EXPECT_EQ(at(m.curveC, 8), 0.3);
  EXPECT_EQ(at(m.curveA, 50), 0.814285714285714);
  EXPECT_EQ(at(m.curveB, 50), 1.04191370992842);
  EXPECT_EQ(at(m.curveC, 50), 1.03500585768899);
  // Curve A is flat from 9 to 10 and at 1.0 at 32, 33 and 40, curve B dips from 8 to 9, and curve
  // A falls at every step from 40 to 50.
  EXPECT_EQ(at(m.curveA, 9), at(m.curveA, 10));
  for (int v : {32, 33, 40}) EXPECT_EQ(at(m.curveA, v), 1.0);
  EXPECT_LT(at(m.curveB, 9), at(m.curveB, 8));
  // Peaks: A at 26, B and C at 30.
  for (int v = 8; v <= 50; ++v) {
    EXPECT_LE(at(m.curveA, v), at(m.curveA, 26));
    EXPECT_LE(at(m.curveB, v), at(m.curveB, 30));
    EXPECT_LE(at(m.curveC, v), at(m.curveC, 30));
  }
  for (int v = 41; v <= 50; ++v) EXPECT_LT(at(m.curveA, v), at(m.curveA, v - 1));
}

// All five humanity tables are 0 at humanity 0. Across 1-10, tables 0, 1, 2 and 4 rise while table
// 3 falls, and table 1 holds whole numbers, reaching 28 at 10.
TEST(HumanityTables, StartAtZeroAndMoveOneWay) {
  const auto& h = Image().humanityTables;
  for (const HumanityTable& t : h) EXPECT_EQ(t[0], 0.0);
  for (int k = 1; k <= 10; ++k) {
    for (int t : {0, 1, 2, 4}) EXPECT_GT(h[t][k], h[t][k - 1]) << "table " << t << " at " << k;
    EXPECT_LT(h[3][k], h[3][k - 1]) << k;
    EXPECT_EQ(h[1][k], std::trunc(h[1][k]));
  }
  EXPECT_EQ(h[1][10], 28);
  EXPECT_EQ(h[0][10], 0.214086687306502);
  EXPECT_EQ(h[3][10], -0.000234988776655443);
}

TEST(FlatBonusesAndCutMultipliers, Values) {
  const CatalogImage& m = Image();
  // Groups 0-7 give 80 and group 8 onward 45, the 45 that the bow cases at group 8 expect.
  for (int g = 0; g < kScalingGroupCount; ++g) EXPECT_EQ(m.bowFlatBonus[g], g <= 7 ? 80 : 45) << g;
  EXPECT_EQ(m.staffFlatBonus, -40);
  const auto& c = m.cutMultipliers;
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[10], 1.1);
  EXPECT_EQ(c[11], 1);
  EXPECT_EQ(c[16], 1.1);
  EXPECT_EQ(c[17], 1);
  EXPECT_EQ(c[22], 1.4);
  // Cut multipliers rise within three runs that restart at 1 at entries 11 and 17, so those two
  // entries are exempt from the rising check.
  for (int k = 1; k < kCutMultiplierEntries; ++k) {
    if (k != 11 && k != 17) {
        EXPECT_GT(c[k], c[k - 1]) << k;
      }
  }
}

// Each listed row starts at 19 and never falls. Below its requirement it stays between 19 and 76,
// and at the requirement it reaches 100. Entries are indexed by attribute minus 8.
TEST(SpellPowerTable, StaffAndTalismanRowsReach100AtTheirRequirement) {
  const auto& t = Image().spellPower;
  struct Row {
    int plane, row, requirement;
  };
  const Row rows[] = {{0, 0, 10}, {0, 1, 10}, {0, 2, 24}, {0, 3, 12}, {0, 4, 10}, {0, 5, 14},
                      {0, 6, 12}, {0, 7, 32}, {0, 8, 16}, {1, 0, 14}, {1, 1, 10}, {1, 2, 10},
                      {1, 3, 16}, {1, 4, 14}, {1, 5, 16}, {1, 6, 24}};
  for (const Row& r : rows) {
    const SpellPowerRow& e = t[r.plane][r.row];
    SCOPED_TRACE(::testing::Message() << "[" << r.plane << "][" << r.row << "]");
    EXPECT_EQ(e[0], 19);
    for (int k = 1; k < kSpellPowerEntries; ++k) EXPECT_GE(e[k], e[k - 1]);
    for (int v = 8; v < r.requirement; ++v) {
      EXPECT_GE(e[v - 8], 19);
      EXPECT_LE(e[v - 8], 76);
    }
    EXPECT_GE(e[r.requirement - 8], 100);
  }
  EXPECT_EQ(t[0][0], t[0][1]);
  for (int v = 12; v <= 50; ++v) EXPECT_EQ(t[0][3][v - 8], 180);
  for (int v = 10; v <= 50; ++v) EXPECT_EQ(t[1][2][v - 8], 165);
  EXPECT_EQ(t[0][0][50 - 8], 226);
  EXPECT_EQ(t[0][8][16 - 8], 118);
}

// Flame rows are indexed by level. The plain flame climbs from 100 by five steps each of 5, 6 and
// 7 to 190, and the evolved one from 196 to 230. Entries past the last level are 0.
TEST(SpellPowerTable, FlameRowsByLevelAndNoDataBeyond) {
  const auto& t = Image().spellPower;
  const SpellPowerRow& flame = t[1][7];
  const SpellPowerRow& evolved = t[1][8];
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(flame[k] - flame[k - 1], k <= 5 ? 5 : (k <= 10 ? 6 : 7)) << "+" << k;
  }
  EXPECT_EQ(flame[0], 100);
  EXPECT_EQ(flame[15], 190);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(evolved[k] - evolved[k - 1], k <= 4 ? 6 : 10) << "+" << k;
  EXPECT_EQ(evolved[0], 196);
  EXPECT_EQ(evolved[5], 230);
  for (int k = 16; k < kSpellPowerEntries; ++k) EXPECT_EQ(flame[k], 0) << k;
  for (int k = 6; k < kSpellPowerEntries; ++k) EXPECT_EQ(evolved[k], 0) << k;
}

// Shields whose stability row holds only its first six entries.
constexpr int kShiningShields[] = {10, 11, 15, 16, 34, 38};

bool IsShining(int shield) {
  for (int s : kShiningShields) {
    if (s == shield) return true;
  }
  return false;
}

// Each row uses 22 entries: sixteen Normal levels, then six Crystal, with Crystal +0 equal to
// Normal +15. That is why entry 16 is checked against 15 and left out of the rising check. Shining
// rows use only entries 0-5.
TEST(ShieldStability, RowRelations) {
  const auto& rows = Image().shieldStability;
  for (int s = 0; s < kShieldCount; ++s) {
    SCOPED_TRACE(::testing::Message() << "shield " << s);
    const ShieldStabilityRow& r = rows[s];
    for (int k = 22; k < kShieldStabilityEntries; ++k) EXPECT_EQ(r[k], 0);
    if (IsShining(s)) {
      for (int k = 1; k <= 5; ++k) EXPECT_GE(r[k], r[k - 1]);
      for (int k = 6; k < 22; ++k) EXPECT_EQ(r[k], 0);
      continue;
    }
    EXPECT_EQ(r[16], r[15]);
    for (int k = 1; k < 22; ++k) {
      if (k != 16) {
        EXPECT_GE(r[k], r[k - 1]) << k;
      }
    }
  }
  // Rows that hold one value across all 22 used entries.
  const std::pair<int, int> constant[] = {{9, 60}, {17, 48}, {18, 49}, {40, 66}, {41, 88}};
  for (auto [shield, value] : constant) {
    for (int k = 0; k < 22; ++k) EXPECT_EQ(rows[shield][k], value) << shield;
  }
  const std::vector<std::vector<int>> equal = {
      {1, 7}, {2, 5, 19}, {3, 6, 8, 14}, {10, 15}, {12, 22}, {23, 26, 28, 29, 31, 32},
      {25, 27, 30, 33}};
  for (const auto& group : equal) {
    for (int s : group) EXPECT_EQ(rows[s], rows[group[0]]) << s << " and " << group[0];
  }
  // Pinned figures: ヒーターシールド, タワーシールド.
  EXPECT_EQ(rows[0][10], 66);
  EXPECT_EQ(rows[0][21], 71);
  EXPECT_EQ(rows[36][15], 86);
  EXPECT_EQ(rows[36][21], 89);
}

// A product given to one decimal place, a halfway product going up.
double ToTenths(double x) { return std::floor(x * 10 + 0.5 + 1e-9) / 10; }

TEST(ShieldCuts, RowsFollowTheirFirstEntries) {
  const auto& rows = Image().shieldCuts;
  const double lightningSteps[] = {0, 1, 1.5, 2, 3, 4};
  for (int s = 0; s < kShieldCount; ++s) {
    SCOPED_TRACE(::testing::Message() << "shield " << s);
    const ShieldCutRow& r = rows[s];
    if (s == 11 || s == 16) {
      for (double x : r) EXPECT_EQ(x, 0);
      continue;
    }
    // Each entry is the run's first entry times its factor, rounded to tenths, with 1e-9 so that a
    // halfway product computed slightly low still rounds up. Shield 0's lightning gives 50 x 60/56
    // = 53.57, which becomes 53.6. Its fire 70 x 1.3 = 91 and its magic 30 x 1.2 = 36.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[k], ToTenths(r[0] * (56 + lightningSteps[k]) / 56), 1e-9);
    for (int k = 0; k <= 10; ++k) {
      EXPECT_NEAR(r[6 + k], ToTenths(r[6] * (1 + 0.03 * k)), 1e-9) << "fire +" << k;
      EXPECT_NEAR(r[17 + k], ToTenths(r[17] * (1 + 0.02 * k)), 1e-9) << "magic +" << k;
    }
    for (int k = 1; k < kShieldCutEntries; ++k) {
      if (k != 6 && k != 17) {
        EXPECT_GT(r[k], r[k - 1]) << k;
      }
    }
  }
  const std::vector<std::vector<int>> equal = {{0, 1, 7, 20}, {2, 23, 25}, {4, 5},
                                               {6, 21},       {11, 16},    {28, 29, 31}};
  for (const auto& group : equal) {
    for (int s : group) EXPECT_EQ(rows[s], rows[group[0]]) << s << " and " << group[0];
  }
  EXPECT_EQ(rows[13][0], 56);
  EXPECT_EQ(rows[13][5], 60);
  EXPECT_EQ(rows[0][5], 53.6);
  EXPECT_EQ(rows[0][16], 91);
  EXPECT_EQ(rows[0][27], 36);
}

}  // namespace
}  // namespace catalog
