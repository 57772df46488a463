// The catalogue's queries on the figures given for them, worked out from the
// tables by hand.

#include <gtest/gtest.h>

#include "catalog/upgrade_paths.h"
#include "catalog/weapon_record.h"
#include "tests/catalog/catalog_fixture.h"

namespace catalog {
namespace {

using test_support::Cat;
using test_support::Catalog;

// Indices for the damage, attribute and path arguments the queries take. Paths run from Normal 0
// to Mana 9.
constexpr int kPhysical = 0, kMagic = 1, kFire = 2, kLightning = 3;
constexpr int kStr = 0, kDex = 1;
constexpr int kNormal = 0, kLightningPath = 1, kCrystal = 2, kCrude = 3, kDivine = 4,
              kHeretic = 5, kFirePath = 6, kChaos = 7, kMagicPath = 8, kMana = 9;

// On Normal the grade row moves at +1, +7, +12 and +14, and the coefficient row at +1, +6, +11 and
// +14. So at +6 and +11 the coefficient is one row ahead of the grade. Lightning, Fire and Chaos
// have no rows and give -1 for both.
TEST(ScalingRows, GroupOfEachPathAndLevel) {
  struct Case {
    int path, level, gradeRow, coefficientRow;
  };
  const Case cases[] = {
      {kNormal, 0, 0, 0},   {kNormal, 1, 1, 1},   {kNormal, 5, 1, 1},   {kNormal, 6, 1, 2},
      {kNormal, 7, 2, 2},   {kNormal, 10, 2, 2},  {kNormal, 11, 2, 3},  {kNormal, 12, 3, 3},
      {kNormal, 13, 3, 3},  {kNormal, 14, 4, 4},  {kNormal, 15, 4, 4},  {kCrystal, 3, 5, 5},
      {kCrystal, 4, 6, 6},  {kCrude, 0, 7, 7},    {kCrude, 5, 7, 7},    {kDivine, 5, 8, 8},
      {kDivine, 6, 9, 9},   {kDivine, 8, 9, 9},   {kDivine, 9, 10, 10}, {kHeretic, 3, 11, 11},
      {kHeretic, 4, 12, 12}, {kMagicPath, 5, 13, 13}, {kMagicPath, 6, 14, 14},
      {kMagicPath, 8, 14, 14}, {kMagicPath, 10, 15, 15}, {kMana, 0, 16, 16}, {kMana, 3, 19, 19},
      {kMana, 5, 21, 21},   {kLightningPath, 3, -1, -1}, {kFirePath, 7, -1, -1},
      {kChaos, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "path " << c.path << " +" << c.level);
    EXPECT_EQ(GradeRow(c.path, c.level), c.gradeRow);
    EXPECT_EQ(CoefficientRow(c.path, c.level), c.coefficientRow);
    // GetScalingGroup follows the coefficient row and reports 8 where the path has none. Group 8
    // is also Divine +5's row, and it is where the bow flat bonus drops from 80 to 45.
    EXPECT_EQ(Catalog().GetScalingGroup(0, 0, c.path, c.level),
              c.coefficientRow < 0 ? 8 : c.coefficientRow);
  }
}

// A table is chosen by category and weapon, then a slice by path and damage, then an entry by
// level. A damage type the path lacks gives 0, and an unupgradable slice gives -1. Weapons of one
// category can differ: Bow 0, 2 and 5 at their levels, and Hammer 2 (1.092) against Hammer 3 (1.1,
// the Default Normal +1).
TEST(UpgradeMultiplier, TableChosenByCategoryAndWeapon) {
  struct Case {
    WeaponCategory category;
    int weapon, path, level, damage;
    double factor;
  };
  const Case cases[] = {
      {WeaponCategory::StraightSword, 1, kNormal, 5, kPhysical, 1.5},  // ロングソード
      {WeaponCategory::StraightSword, 1, kNormal, 5, kMagic, 0.0},     // no slice
      {WeaponCategory::StraightSword, 1, kLightningPath, 5, kLightning, 2.8},
      {WeaponCategory::StraightSword, 1, kChaos, 2, kFire, 2.21},
      {WeaponCategory::Bow, 0, kNormal, 1, kPhysical, 1.0833},
      {WeaponCategory::Bow, 1, kFirePath, 10, kFire, 4.5},
      {WeaponCategory::Bow, 2, kNormal, 10, kPhysical, 2.0},           // コンポジットボウ
      {WeaponCategory::Bow, 5, kNormal, 3, kPhysical, 1.3},            // 竜狩りの大弓
      {WeaponCategory::Crossbow, 3, kNormal, 1, kPhysical, 1.7},
      {WeaponCategory::Crossbow, 0, kCrude, 0, kPhysical, -1},
      {WeaponCategory::Shield, 41, kNormal, 1, kPhysical, 1.0455},
      {WeaponCategory::Shield, 0, kMana, 5, kMagic, -1},
      {WeaponCategory::Hammer, 2, kNormal, 1, kPhysical, 1.092},       // クラブ
      {WeaponCategory::Hammer, 3, kNormal, 1, kPhysical, 1.1},
      {WeaponCategory::Talisman, 0, kDivine, 10, kMagic, 2.06625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "category " << Cat(c.category) << " weapon " << c.weapon
                                      << " path " << c.path << " +" << c.level);
    EXPECT_EQ(Catalog().GetUpgradeMultiplier(Cat(c.category), c.weapon, c.path, c.level, c.damage),
              c.factor);
  }
  // Flame weapon 0 must answer 1.0 at +3 for every path and every damage type, including slices
  // that other weapons lack.
  for (int damage = 0; damage < 4; ++damage) {
    for (int path = 0; path < kPathCount; ++path) {
      EXPECT_EQ(Catalog().GetUpgradeMultiplier(Cat(WeaponCategory::Flame), 0, path, 3, damage), 1.0);
    }
  }
}

// A flame row is read by level and ignores attributes. Flame 0 +15 gives 190 and the evolved
// weapon 1 starts at 196. Staff and talisman rows are read at one attribute minus 8, and which
// attribute differs by weapon. Faith 50 leaves staves 0 and 8 at 19, the first entry of their
// rows. Talisman 3 gives 166 at intelligence 30 whatever its faith.
TEST(SpellPowerAdjustment, RowAndColumnOfEachCaster) {
  struct Case {
    WeaponCategory category;
    int weapon, level, intelligence, faith;
    double adjustment;
  };
  const Case cases[] = {
      {WeaponCategory::Flame, 0, 0, 8, 8, 100},      {WeaponCategory::Flame, 0, 10, 8, 50, 155},
      {WeaponCategory::Flame, 0, 15, 30, 8, 190},    {WeaponCategory::Flame, 1, 0, 8, 8, 196},
      {WeaponCategory::Flame, 1, 5, 50, 50, 230},    {WeaponCategory::Staff, 0, 0, 8, 50, 19},
      {WeaponCategory::Staff, 0, 0, 9, 8, 47},       {WeaponCategory::Staff, 0, 0, 10, 8, 109},
      {WeaponCategory::Staff, 0, 0, 50, 8, 226},     {WeaponCategory::Staff, 0, 0, 15, 8, 114},
      {WeaponCategory::Staff, 3, 0, 11, 8, 47},      {WeaponCategory::Staff, 3, 0, 12, 8, 180},
      {WeaponCategory::Staff, 8, 0, 12, 50, 19},     {WeaponCategory::Staff, 8, 0, 15, 8, 57},
      {WeaponCategory::Staff, 8, 0, 16, 8, 118},     {WeaponCategory::Staff, 8, 0, 50, 8, 216},
      {WeaponCategory::Talisman, 3, 0, 30, 8, 166},  {WeaponCategory::Talisman, 3, 0, 30, 50, 166},
      {WeaponCategory::Talisman, 3, 0, 16, 8, 127},  {WeaponCategory::Talisman, 5, 0, 50, 16, 102},
      {WeaponCategory::Talisman, 0, 0, 8, 14, 122},  {WeaponCategory::Talisman, 6, 0, 8, 50, 226},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "category " << Cat(c.category) << " weapon " << c.weapon
                                      << " +" << c.level << " int " << c.intelligence << " fai "
                                      << c.faith);
    EXPECT_EQ(Catalog().GetSpellPowerAdjustment(Cat(c.category), c.weapon, 0, c.level,
                                                c.intelligence, c.faith),
              c.adjustment);
  }
}

// Normal levels index the shield's stability row directly (shield 0: 55 at +0, 66 at +10, 68 at
// +15). Crystal continues from Normal +15, so Crystal +0 is 68 again. Other paths keep the +0
// figure. Shields 9 and 17 have constant rows.
TEST(ShieldQueries, StabilityByPathAndLevel) {
  const int shield = Cat(WeaponCategory::Shield);
  struct Case {
    int weapon, path, level;
    double stability;
  };
  const Case cases[] = {
      {0, kNormal, 0, 55},  {0, kNormal, 7, 62},  {0, kNormal, 10, 66}, {0, kNormal, 15, 68},
      {0, kCrystal, 0, 68}, {0, kCrystal, 3, 70}, {0, kCrystal, 5, 71}, {0, kDivine, 10, 55},
      {0, kLightningPath, 5, 55}, {36, kNormal, 10, 80}, {36, kNormal, 15, 86},
      {36, kCrystal, 0, 86}, {36, kCrystal, 5, 89}, {17, kNormal, 15, 48}, {17, kCrystal, 5, 48},
      {40, kMagicPath, 7, 66}, {9, kNormal, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shield " << c.weapon << " path " << c.path << " +" << c.level);
    EXPECT_EQ(Catalog().GetStability(shield, c.weapon, c.path, c.level), c.stability);
  }
}

// Shields 10 and 11 belong to the group whose rows hold six entries read at their level. Shield
// 41's row is 88 throughout.
TEST(ShieldQueries, StabilityOfShieldsOfOtherMaterials) {
  SKIP_UNLESS_RECORD(Shield, 41);
  SKIP_UNLESS_RECORD(Shield, 11);
  SKIP_UNLESS_RECORD(Shield, 10);
  const int shield = Cat(WeaponCategory::Shield);
  EXPECT_EQ(Catalog().GetStability(shield, 11, kNormal, 5), 74);  // 黒騎士の盾, Shining
  EXPECT_EQ(Catalog().GetStability(shield, 10, kNormal, 5), 65);  // 竜紋章の盾, Shining
  EXPECT_EQ(Catalog().GetStability(shield, 41, kNormal, 5), 88);  // アルトリウスの大盾, De
}

// For Normal-material shields on the Lightning, Fire or Magic path, that path's cut comes from the
// cut row: lightning from entries 0-5, fire 6-16, magic 17-27. Other cuts and paths use the
// record. Shield 13's record gives lightning 50 while its row starts at 56, so Normal +3 gives 50
// but Lightning +0 gives 56.
TEST(ShieldQueries, CutsFromRowsOnlyForNormalShieldsOnTheirPath) {
  struct Case {
    int weapon, path, level;
    double magic, fire, lightning;
  };
  const Case cases[] = {
      {0, kLightningPath, 5, 30, 70, 53.6},  // ヒーターシールド
      {0, kFirePath, 10, 30, 91, 50},
      {0, kMagicPath, 10, 36, 70, 50},
      {0, kDivine, 10, 30, 70, 50},
      {13, kNormal, 3, 20, 60, 50},          // バルデルの盾: row begins at 56
      {13, kLightningPath, 0, 20, 60, 56},
      {13, kLightningPath, 5, 20, 60, 60},
      {11, kNormal, 5, 25, 95, 65},          // 黒騎士の盾, Shining: record
      {9, kNormal, 0, 60, 80, 80},           // 結晶の盾, NotUpgradable
      {41, kNormal, 5, 50, 80, 40},          // アルトリウスの大盾, De
  };
  const int shield = Cat(WeaponCategory::Shield);
  // Cases without a shield record are counted and reported as one skip after the rest have been
  // checked.
  int missing = 0;
  for (const Case& c : cases) {
    if (!test_support::HasRecord(WeaponCategory::Shield, c.weapon)) {
      ++missing;
      continue;
    }
    SCOPED_TRACE(::testing::Message() << "shield " << c.weapon << " path " << c.path << " +" << c.level);
    EXPECT_EQ(Catalog().GetMagicCut(shield, c.weapon, c.path, c.level), c.magic);
    EXPECT_EQ(Catalog().GetFireCut(shield, c.weapon, c.path, c.level), c.fire);
    EXPECT_EQ(Catalog().GetLightningCut(shield, c.weapon, c.path, c.level), c.lightning);
  }
  if (missing > 0) GTEST_SKIP() << missing << " cases wait for their shield record";
}

// A weapon's cut is multiplied by its path's cut multiplier: 1.1 for chaos +5 fire, 1.03 for fire
// +3, 1.4 for lightning +5. EXPECT_DOUBLE_EQ allows for the rounding in those products. A cut the
// path does not raise stays at the record figure.
TEST(WeaponQueries, LongswordCutsByPath) {
  SKIP_UNLESS_RECORD(StraightSword, 1);
  const int sword = Cat(WeaponCategory::StraightSword);
  // Record: magic 10, fire 35, lightning 35.
  EXPECT_DOUBLE_EQ(Catalog().GetFireCut(sword, 1, kChaos, 5), 38.5);      // 35 x 1.1
  EXPECT_DOUBLE_EQ(Catalog().GetFireCut(sword, 1, kFirePath, 3), 36.05);  // 35 x 1.03
  EXPECT_EQ(Catalog().GetFireCut(sword, 1, kMagicPath, 10), 35);
  EXPECT_DOUBLE_EQ(Catalog().GetLightningCut(sword, 1, kLightningPath, 5), 49);  // 35 x 1.4
  EXPECT_EQ(Catalog().GetLightningCut(sword, 1, kFirePath, 5), 35);
  EXPECT_EQ(Catalog().GetMagicCut(sword, 1, kMagicPath, 10), 10);
  EXPECT_EQ(Catalog().GetStability(sword, 1, kCrystal, 5), 32);
}

// Material -1 marks an empty slot. A category index of -1 with weapon 1 is expected to report
// Normal material.
TEST(WeaponQueries, MaterialAndEmptySlot) {
  EXPECT_EQ(Catalog().GetUpgradeMaterial(0, 5), -1);
  SKIP_UNLESS_RECORD(Dagger, 1);
  EXPECT_EQ(Catalog().GetUpgradeMaterial(-1, 1), static_cast<int>(UpgradeMaterial::Normal));
}

// Grades follow the grade row, so +5 and +6 share C and E and +7 turns to D and C. The dexterity
// coefficient follows the coefficient row: one value at +5, another across +6 to +10, and a third
// at +11. The Fire path has no strength grade, and Chaos answers 6.0 for the strength coefficient.
TEST(WeaponQueries, GreatAxeGradesAndCoefficientsOnTheNormalPath) {
  SKIP_UNLESS_RECORD(Axe, 6);
  const int axe = Cat(WeaponCategory::Axe);
  const int C = static_cast<int>(ScalingGrade::C), D = static_cast<int>(ScalingGrade::D),
            E = static_cast<int>(ScalingGrade::E);
  for (int level : {5, 6}) {
    EXPECT_EQ(Catalog().GetScalingGrade(axe, 6, kNormal, level, kStr), C) << level;
    EXPECT_EQ(Catalog().GetScalingGrade(axe, 6, kNormal, level, kDex), E) << level;
  }
  EXPECT_EQ(Catalog().GetScalingGrade(axe, 6, kNormal, 7, kStr), D);
  EXPECT_EQ(Catalog().GetScalingGrade(axe, 6, kNormal, 7, kDex), C);
  EXPECT_EQ(Catalog().GetScalingCoefficient(axe, 6, kNormal, 5, kDex), 0.015015);
  for (int level = 6; level <= 10; ++level) {
    EXPECT_EQ(Catalog().GetScalingCoefficient(axe, 6, kNormal, level, kDex), 0.0159310344827586)
        << level;
  }
  EXPECT_EQ(Catalog().GetScalingCoefficient(axe, 6, kNormal, 11, kDex), 0.0167084967320261);
  EXPECT_EQ(Catalog().GetScalingGrade(axe, 6, kFirePath, 5, kStr),
            static_cast<int>(ScalingGrade::None));
  EXPECT_EQ(Catalog().GetScalingCoefficient(axe, 6, kChaos, 5, kStr), 6.0);
}

TEST(WeaponQueries, PyromancyFlameGradeFollowsTheLevel) {
  SKIP_UNLESS_RECORD(Flame, 0);
  const int flame = Cat(WeaponCategory::Flame);
  // Maps a letter to its position in "SABCDE", and '-' to 6.
  const auto grade = [](char letter) {
    return letter == '-' ? 6 : static_cast<int>(std::string("SABCDE").find(letter));
  };
  const char expected[] = "-EEEEDDDDDCCCCBB";  // +0 to +15
  for (int level = 0; level < 16; ++level) {
    EXPECT_EQ(Catalog().GetScalingGrade(flame, 0, kNormal, level, kStr), grade(expected[level]))
        << "+" << level;
  }
}

}  // namespace
}  // namespace catalog
