// Attribute bonuses and requirement penalties, as ApplyAttributeBonuses
// stores them (truncated toward zero), on the figures worked out by hand
// from the records and tables.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/catalog/catalog_fixture.h"

namespace catalog {
namespace {

using test_support::Cat;
using test_support::Catalog;

// Path indices for the upgrade-path argument. Only the paths these cases use are named here, and
// they match the fuller list in catalog_queries_test.cpp.
constexpr int kNormal = 0, kLightningPath = 1, kDivine = 4, kFirePath = 6, kChaos = 7,
              kMagicPath = 8;

// Attributes in the order ComputeAttributeBonuses takes them after the level, with humanity fifth.
struct Attributes {
  int strength, dexterity, intelligence, faith, humanity;
};

// The four bonuses compared, one per damage type. spellPowerAdjustment is left out here and
// checked in its own test.
struct Bonuses {
  double physical, magic, fire, lightning;
};

// Calls the shared catalogue's ComputeAttributeBonuses for one weapon, path and level. It keeps
// only the four damage bonuses so each case can be compared field by field.
Bonuses Stored(WeaponCategory category, int weapon, int path, int level, Attributes a) {
  const auto b = Catalog().ComputeAttributeBonuses(Cat(category), weapon, path, level, a.strength,
                                                   a.dexterity, a.intelligence, a.faith,
                                                   a.humanity);
  return {b.physical, b.magic, b.fire, b.lightning};
}

// One worked row: a label that SCOPED_TRACE prints on failure, the key, the attributes and the
// four truncated bonuses. A requirement penalty appears as -0.8 times the scaled physical figure.
// Strength 9 on weapon 1 gives -0.8 x 80 = -64. On Lightning +5 the multiplier 2.75 makes it -176.
struct Case {
  const char* what;
  WeaponCategory category;
  int weapon, path, level;
  Attributes attributes;
  Bonuses expected;
};

// Figures worked out by hand from the records and tables; ロングソード has
// physical 80 and requirements strength 10, dexterity 10.
const Case kWorkedFigures[] = {
    {"ロングソード +0, 16/10", WeaponCategory::StraightSword, 1, kNormal, 0, {16, 10, 8, 8, 0}, {11, 0, 0, 0}},
    {"ロングソード +0, 40/40", WeaponCategory::StraightSword, 1, kNormal, 0, {40, 40, 8, 8, 0}, {69, 0, 0, 0}},
    {"ロングソード +5, 16/10", WeaponCategory::StraightSword, 1, kNormal, 5, {16, 10, 8, 8, 0}, {18, 0, 0, 0}},
    {"ロングソード +15, 40/40", WeaponCategory::StraightSword, 1, kNormal, 15, {40, 40, 8, 8, 0}, {212, 0, 0, 0}},
    {"ロングソード strength 9: -0.8 x 80", WeaponCategory::StraightSword, 1, kNormal, 0, {9, 10, 8, 8, 0}, {-64, 0, 0, 0}},
    {"ロングソード magic +10", WeaponCategory::StraightSword, 1, kMagicPath, 10, {16, 10, 30, 8, 0}, {6, 70, 0, 0}},
    {"ロングソード divine +10, faith 50: curve B (curve C would give magic 114)", WeaponCategory::StraightSword, 1, kDivine, 10, {40, 40, 8, 50, 0}, {43, 115, 0, 0}},
    {"ロングソード chaos +5, humanity 0", WeaponCategory::StraightSword, 1, kChaos, 5, {16, 10, 8, 8, 0}, {0, 0, 0, 0}},
    {"ロングソード chaos +5, humanity 10", WeaponCategory::StraightSword, 1, kChaos, 5, {16, 10, 8, 8, 10}, {37, 0, 42, 0}},
    {"ロングソード chaos +5, humanity 50", WeaponCategory::StraightSword, 1, kChaos, 5, {16, 10, 8, 8, 50}, {37, 0, 42, 0}},
    {"ロングソード lightning +5", WeaponCategory::StraightSword, 1, kLightningPath, 5, {16, 10, 8, 8, 0}, {0, 0, 0, 0}},
    {"ロングソード lightning +5, strength 9: -0.8 x 80 x 2.75", WeaponCategory::StraightSword, 1, kLightningPath, 5, {9, 10, 8, 8, 0}, {-176, 0, 0, 0}},
    {"呪術の火 +10", WeaponCategory::Flame, 0, kNormal, 10, {8, 8, 8, 8, 0}, {0, 0, 22, 0}},
    {"呪術の火 +10, any attributes", WeaponCategory::Flame, 0, kNormal, 10, {50, 50, 50, 50, 10}, {0, 0, 22, 0}},
    {"呪術の火(進化) +5", WeaponCategory::Flame, 1, kNormal, 5, {8, 8, 8, 8, 0}, {0, 0, 78, 0}},
    {"混沌の刃 +5, humanity 5", WeaponCategory::Katana, 3, kNormal, 5, {16, 40, 8, 8, 5}, {202, 0, 0, 0}},
    {"混沌の刃 +5, humanity 10", WeaponCategory::Katana, 3, kNormal, 5, {16, 40, 8, 8, 10}, {232, 0, 0, 0}},
    {"混沌の刃 +5, humanity 99", WeaponCategory::Katana, 3, kNormal, 5, {16, 40, 8, 8, 99}, {232, 0, 0, 0}},
    {"デーモンの杖 12/10/10/8: flat -40", WeaponCategory::Staff, 4, kNormal, 0, {12, 10, 10, 8, 0}, {-30, 0, 10, 0}},
    {"デーモンの杖 strength 11: -0.8 x (110 + 170)", WeaponCategory::Staff, 4, kNormal, 0, {11, 10, 10, 8, 0}, {-224, 0, 10, 0}},
    {"コンポジットボウ fire +10: group 8", WeaponCategory::Bow, 2, kFirePath, 10, {20, 20, 8, 8, 0}, {45, 0, 0, 0}},
    {"コンポジットボウ lightning +3: group 8", WeaponCategory::Bow, 2, kLightningPath, 3, {20, 20, 8, 8, 0}, {45, 0, 0, 0}},
    {"コンポジットボウ normal +0: 112.32", WeaponCategory::Bow, 2, kNormal, 0, {20, 20, 8, 8, 0}, {112, 0, 0, 0}},
    {"月光の大剣 intelligence 27: -0.6 x 132", WeaponCategory::LargeSword, 9, kNormal, 0, {16, 10, 27, 8, 0}, {0, -79, 0, 0}},
    {"月光の大剣 intelligence 28", WeaponCategory::LargeSword, 9, kNormal, 0, {16, 10, 28, 8, 0}, {0, 105, 0, 0}},
    {"クラーグの魔剣 +3, 11/13, humanity 10", WeaponCategory::CurvedSword, 4, kNormal, 3, {11, 13, 8, 8, 10}, {39, 0, 45, 0}},
};

// A case whose record is absent is counted rather than failed. Every present case is still checked
// before the test reports the skip, so partial record data exercises whatever it can.
TEST(AttackBonus, WorkedFigures) {
  int missing = 0;
  for (const Case& c : kWorkedFigures) {
    if (!test_support::HasRecord(c.category, c.weapon)) {
      ++missing;
      continue;
    }
    SCOPED_TRACE(c.what);
    const Bonuses got = Stored(c.category, c.weapon, c.path, c.level, c.attributes);
    EXPECT_EQ(got.physical, c.expected.physical);
    EXPECT_EQ(got.magic, c.expected.magic);
    EXPECT_EQ(got.fire, c.expected.fire);
    EXPECT_EQ(got.lightning, c.expected.lightning);
    // EXPECT_EQ treats -0 as equal to 0. Cases expecting 0 (such as chaos with humanity 0) would
    // therefore pass with a stored negative zero, so the sign bit is checked on its own.
    for (double x : {got.physical, got.magic, got.fire, got.lightning}) {
      EXPECT_FALSE(x == 0 && std::signbit(x)) << "-0 stored";
    }
  }
  // The skip names how many cases had no record, so incomplete data shows as a skip and not as a
  // pass.
  if (missing > 0) GTEST_SKIP() << missing << " cases wait for their record data";
}

// Weapon 5 of this category is expected to be an empty slot. Every bonus must be zero both with
// attributes at 8 and with high attributes, so no penalty or scaling reaches an empty slot.
TEST(AttackBonus, EmptySlotHasNone) {
  for (Attributes a : {Attributes{50, 50, 50, 50, 10}, Attributes{8, 8, 8, 8, 0}}) {
    const Bonuses got = Stored(WeaponCategory::Dagger, 5, kNormal, 0, a);
    for (double x : {got.physical, got.magic, got.fire, got.lightning}) EXPECT_EQ(x, 0);
  }
}

// The adjustment comes in the same result as the bonuses. Flame 0 at +10 gives 155, which is 100
// plus five steps of 5 and five steps of 6 in the flame row. A straight sword gives 0 even with
// intelligence and faith at 50.
TEST(AttackBonus, SpellPowerAdjustmentComesWithTheBonuses) {
  SKIP_UNLESS_RECORD(Flame, 0);
  const auto flame = Catalog().ComputeAttributeBonuses(Cat(WeaponCategory::Flame), 0, 0, 10, 8,
                                                       8, 8, 8, 0);
  EXPECT_EQ(flame.spellPowerAdjustment, 155);
  const auto sword = Catalog().ComputeAttributeBonuses(Cat(WeaponCategory::StraightSword), 1, 0,
                                                       0, 16, 10, 50, 50, 0);
  EXPECT_EQ(sword.spellPowerAdjustment, 0);
}

// A selection as the sheet keeps it, with markers in the fields the
// refresh must not touch.
struct Selection {
  // The marker values 111, 222 and -1 would show any field that ApplyAttributeBonuses wrote to by
  // mistake. The -1 bonus fields are the ones it is expected to replace.
  int categoryIndex = 0, weaponIndex = 0, pathIndex = 0, levelIndex = 0;
  double physicalAttack = 111, physicalBonus = -1, magicBonus = -1, fireBonus = -1,
         lightningBonus = -1, spellPowerAdjustment = -1, weight = 222;
};

// Staff 4 at path 0 +0 with 12/10/10/8 must give the worked figures and spell power 106, while the
// attack, weight and indices keep their markers. The second call checks that the refresh
// overwrites the fields rather than adding to them.
TEST(ApplyAttributeBonuses, RewritesTheFiveFiguresOnly) {
  SKIP_UNLESS_RECORD(Staff, 4);
  Selection s;
  s.categoryIndex = Cat(WeaponCategory::Staff);
  s.weaponIndex = 4;
  Catalog().ApplyAttributeBonuses(s, 12, 10, 10, 8, 0);
  EXPECT_EQ(s.physicalBonus, -30);
  EXPECT_EQ(s.magicBonus, 0);
  EXPECT_EQ(s.fireBonus, 10);
  EXPECT_EQ(s.lightningBonus, 0);
  EXPECT_EQ(s.spellPowerAdjustment, 106);
  EXPECT_EQ(s.physicalAttack, 111);
  EXPECT_EQ(s.weight, 222);
  EXPECT_EQ(s.categoryIndex, Cat(WeaponCategory::Staff));
  // Applying it again with the same attributes changes nothing.
  const Selection before = s;
  Catalog().ApplyAttributeBonuses(s, 12, 10, 10, 8, 0);
  EXPECT_EQ(s.physicalBonus, before.physicalBonus);
  EXPECT_EQ(s.fireBonus, before.fireBonus);
  EXPECT_EQ(s.spellPowerAdjustment, before.spellPowerAdjustment);
}

// With categoryIndex left at 0 and weapon 5, the selection names an empty slot. Attributes of 50
// must then still give no spell power and no physical bonus.
TEST(ApplyAttributeBonuses, NoSpellPowerOutsideCasters) {
  Selection s;  // Dagger 0
  s.weaponIndex = 5;
  Catalog().ApplyAttributeBonuses(s, 50, 50, 50, 50, 10);
  EXPECT_EQ(s.spellPowerAdjustment, 0);
  EXPECT_EQ(s.physicalBonus, 0);
}

// Fractions are dropped toward zero and results between -1 and 0 come back as +0. For example,
// -0.5 and -0.0 both give 0 with a clear sign bit. 1724.9999999999998 gives 1724, so values just
// under a whole number are not rounded up first.
TEST(TruncateTowardZero, WholeNumbersWithoutNegativeZero) {
  const std::pair<double, double> cases[] = {
      {11.84, 11}, {112.32, 112}, {-79.2, -79}, {-0.5, 0}, {-0.0, 0}, {1724.9999999999998, 1724}};
  for (auto [x, expected] : cases) {
    EXPECT_EQ(TruncateTowardZero(x), expected) << x;
    EXPECT_EQ(std::signbit(TruncateTowardZero(x)), expected < 0) << x;
  }
  // A product just beyond a whole negative number truncates to that number. -224.00000000000003
  // gives -224, the figure the staff case with strength 11 expects.
  EXPECT_EQ(TruncateTowardZero(-224.00000000000003), -224);
}

}  // namespace
}  // namespace catalog
