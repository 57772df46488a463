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

constexpr int kNormal = 0, kLightningPath = 1, kFirePath = 6, kChaos = 7, kMagicPath = 8;

struct Attributes {
  int strength, dexterity, intelligence, faith, humanity;
};

struct Bonuses {
  double physical, magic, fire, lightning;
};

Bonuses Stored(WeaponCategory category, int weapon, int path, int level, Attributes a) {
  const auto b = Catalog().ComputeAttributeBonuses(Cat(category), weapon, path, level, a.strength,
                                                   a.dexterity, a.intelligence, a.faith,
                                                   a.humanity);
  return {b.physical, b.magic, b.fire, b.lightning};
}

struct Case {
  const char* what;
  int path, level;
  Attributes attributes;
  Bonuses expected;
};

void ExpectCases(WeaponCategory category, int weapon, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bonuses got = Stored(category, weapon, c.path, c.level, c.attributes);
    EXPECT_EQ(got.physical, c.expected.physical);
    EXPECT_EQ(got.magic, c.expected.magic);
    EXPECT_EQ(got.fire, c.expected.fire);
    EXPECT_EQ(got.lightning, c.expected.lightning);
  }
}

TEST(AttackBonus, Longsword) {
  SKIP_UNLESS_RECORD(StraightSword, 1);
  // ロングソード: physical 80, requirements strength 10, dexterity 10.
  ExpectCases(WeaponCategory::StraightSword, 1,
              {
                  {"+0, 16/10", kNormal, 0, {16, 10, 8, 8, 0}, {11, 0, 0, 0}},
                  {"+0, 40/40", kNormal, 0, {40, 40, 8, 8, 0}, {69, 0, 0, 0}},
                  {"+5, 16/10", kNormal, 5, {16, 10, 8, 8, 0}, {18, 0, 0, 0}},
                  {"+15, 40/40", kNormal, 15, {40, 40, 8, 8, 0}, {212, 0, 0, 0}},
                  {"strength 9 fails: -0.8 x 80", kNormal, 0, {9, 10, 8, 8, 0}, {-64, 0, 0, 0}},
                  {"magic +10", kMagicPath, 10, {16, 10, 30, 8, 0}, {6, 70, 0, 0}},
                  {"chaos +5, humanity 0", kChaos, 5, {16, 10, 8, 8, 0}, {0, 0, 0, 0}},
                  {"chaos +5, humanity 10", kChaos, 5, {16, 10, 8, 8, 10}, {37, 0, 42, 0}},
                  {"chaos +5, humanity 50", kChaos, 5, {16, 10, 8, 8, 50}, {37, 0, 42, 0}},
                  {"lightning +5", kLightningPath, 5, {16, 10, 8, 8, 0}, {0, 0, 0, 0}},
                  // Penalty on the path's scaled base: -0.8 x 80 x 2.75.
                  {"lightning +5, strength 9", kLightningPath, 5, {9, 10, 8, 8, 0}, {-176, 0, 0, 0}},
              });
}

TEST(AttackBonus, PyromancyFlamesTakeTheirFireFromTheLevelRow) {
  SKIP_UNLESS_RECORD(Flame, 0);
  SKIP_UNLESS_RECORD(Flame, 1);
  for (Attributes a : {Attributes{8, 8, 8, 8, 0}, Attributes{50, 50, 50, 50, 10}}) {
    EXPECT_EQ(Stored(WeaponCategory::Flame, 0, kNormal, 10, a).fire, 22);
    EXPECT_EQ(Stored(WeaponCategory::Flame, 1, kNormal, 5, a).fire, 78);
    EXPECT_EQ(Stored(WeaponCategory::Flame, 0, kNormal, 10, a).physical, 0);
  }
  EXPECT_EQ(Catalog()
                .ComputeAttributeBonuses(Cat(WeaponCategory::Flame), 0, 0, 10, 8, 8, 8, 8, 0)
                .spellPowerAdjustment,
            155);
}

TEST(AttackBonus, ChaosBladeGrowsWithHumanity) {
  SKIP_UNLESS_RECORD(Katana, 3);
  ExpectCases(WeaponCategory::Katana, 3,
              {
                  {"+5, humanity 5", kNormal, 5, {16, 40, 8, 8, 5}, {202, 0, 0, 0}},
                  {"+5, humanity 10", kNormal, 5, {16, 40, 8, 8, 10}, {232, 0, 0, 0}},
                  {"+5, humanity 99", kNormal, 5, {16, 40, 8, 8, 99}, {232, 0, 0, 0}},
              });
}

TEST(AttackBonus, DemonsStaffHasAFlatPenaltyAndASeparateMagicTest) {
  SKIP_UNLESS_RECORD(Staff, 4);
  ExpectCases(WeaponCategory::Staff, 4,
              {
                  {"12/10/10/8", kNormal, 0, {12, 10, 10, 8, 0}, {-30, 0, 10, 0}},
                  {"strength 11: -0.8 x (110 + 170)", kNormal, 0, {11, 10, 10, 8, 0}, {-224, 0, 10, 0}},
              });
  EXPECT_EQ(Catalog()
                .ComputeAttributeBonuses(Cat(WeaponCategory::Staff), 4, 0, 0, 12, 10, 10, 8, 0)
                .spellPowerAdjustment,
            106);
}

TEST(AttackBonus, CompositeBowFlatBonusFollowsTheScalingGroup) {
  SKIP_UNLESS_RECORD(Bow, 2);
  ExpectCases(WeaponCategory::Bow, 2,
              {
                  {"fire +10: group 8", kFirePath, 10, {20, 20, 8, 8, 0}, {45, 0, 0, 0}},
                  {"lightning +3: group 8", kLightningPath, 3, {20, 20, 8, 8, 0}, {45, 0, 0, 0}},
                  {"normal +0: 112.32", kNormal, 0, {20, 20, 8, 8, 0}, {112, 0, 0, 0}},
              });
}

TEST(AttackBonus, MoonlightGreatswordMagicTest) {
  SKIP_UNLESS_RECORD(LargeSword, 9);
  const Bonuses failed = Stored(WeaponCategory::LargeSword, 9, kNormal, 0, {16, 10, 27, 8, 0});
  EXPECT_EQ(failed.magic, -79);  // -0.6 x 132
  EXPECT_EQ(failed.fire, 0);     // no fire base: -0.6 x 0 stores 0, not -0
  EXPECT_FALSE(std::signbit(failed.fire));
  EXPECT_EQ(Stored(WeaponCategory::LargeSword, 9, kNormal, 0, {16, 10, 28, 8, 0}).magic, 105);
}

TEST(AttackBonus, CraglessSwordHumanityBonuses) {
  SKIP_UNLESS_RECORD(CurvedSword, 4);
  ExpectCases(WeaponCategory::CurvedSword, 4,
              {{"+3, 11/13, humanity 10", kNormal, 3, {11, 13, 8, 8, 10}, {39, 0, 45, 0}}});
}

TEST(AttackBonus, EmptySlotHasNone) {
  ExpectCases(WeaponCategory::Dagger, 5,
              {{"empty", kNormal, 0, {50, 50, 50, 50, 10}, {0, 0, 0, 0}},
               {"empty, low", kNormal, 0, {8, 8, 8, 8, 0}, {0, 0, 0, 0}}});
}

// A selection as the sheet keeps it, with markers in the fields the
// refresh must not touch.
struct Selection {
  int categoryIndex = 0, weaponIndex = 0, pathIndex = 0, levelIndex = 0;
  double physicalAttack = 111, physicalBonus = -1, magicBonus = -1, fireBonus = -1,
         lightningBonus = -1, spellPowerAdjustment = -1, weight = 222;
};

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

TEST(ApplyAttributeBonuses, NoSpellPowerOutsideCasters) {
  Selection s;  // Dagger 0
  s.weaponIndex = 5;
  Catalog().ApplyAttributeBonuses(s, 50, 50, 50, 50, 10);
  EXPECT_EQ(s.spellPowerAdjustment, 0);
  EXPECT_EQ(s.physicalBonus, 0);
}

TEST(TruncateTowardZero, WholeNumbersWithoutNegativeZero) {
  const std::pair<double, double> cases[] = {
      {11.84, 11}, {112.32, 112}, {-79.2, -79}, {-0.5, 0}, {-0.0, 0}, {1724.9999999999998, 1724}};
  for (auto [x, expected] : cases) {
    EXPECT_EQ(TruncateTowardZero(x), expected) << x;
    EXPECT_EQ(std::signbit(TruncateTowardZero(x)), expected < 0) << x;
  }
  EXPECT_EQ(TruncateTowardZero(-224.00000000000003), -224);
}

}  // namespace
}  // namespace catalog
