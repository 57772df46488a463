// The melee records as the catalogue answers for them: where each category
// ends, the grade and coefficient a path and level read, and the attack bonus
// of weapons of every material. Bonuses are worked out by hand: P the
// upgraded base, X(K, a) = (a x curve K at a) x coefficient, dexterity term
// first; a failed requirement gives -0.8 of the physical base and -0.6 of the
// magic base.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "catalog/weapon_catalog.h"

namespace {

using catalog::WeaponCatalog;
using C = catalog::WeaponCategory;

constexpr int kNormalPath = 0, kCrystalPath = 2, kCrudePath = 3, kDivinePath = 4, kChaosPath = 7,
              kMagicPath = 8, kManaPath = 9;
constexpr int kStr = 0, kDex = 1, kInt = 2, kFai = 3;
constexpr int kS = 0, kA = 1, kB = 2, kC = 3, kD = 4, kE = 5, kNone = 6;

struct Case {
  const char* weapon;
  C category;
  int index, path, level;
  int strength, dexterity, intelligence, faith, humanity;
  double physical, magic, fire;  // as computed, before truncation
};

const Case kCases[] = {
    // Normal material. ロングソード: P = 80, row 0 coefficient 0.0108686507519192 for
    // STR and DEX; +15 takes P = 2.5 x 80 and row 4 (0.0133040816326531).
    {"ロングソード +0", C::StraightSword, 1, kNormalPath, 0, 16, 10, 8, 8, 0, 11.841653771614824, 0, 0},
    {"ロングソード +15", C::StraightSword, 1, kNormalPath, 15, 40, 40, 8, 8, 0, 212.8653061224496, 0, 0},
    {"ロングソード, STR below 10", C::StraightSword, 1, kNormalPath, 0, 9, 10, 8, 8, 0, -64, 0, 0},
    // ダガー +5: P = 1.5 x 56, row 1: STR 0.0026095, DEX 0.01836.
    {"ダガー +5", C::Dagger, 1, kNormalPath, 5, 16, 20, 8, 8, 0, 32.341888000000004, 0, 0},
    // バトルアクス on Magic +10, row 15 on curve C: P = 1.8725 x 95, M = 2.0225 x 95.
    {"バトルアクス Magic +10", C::Axe, 0, kMagicPath, 10, 20, 10, 30, 8, 0, 10.782124652469474,
     74.494331714761145, 0},
    // メイス +0 holds our grade-B strength coefficient 0.018: 91 x (20 x curve A at 20) x 0.018.
    {"メイス +0", C::Hammer, 1, kNormalPath, 0, 20, 8, 8, 8, 0, 31.512, 0, 0},
    // Chaos path +5: P = 2.17875 x 80 and F = 2.51 x 80, each times humanity table 0.
    {"ロングソード Chaos +5, humanity 0", C::StraightSword, 1, kChaosPath, 5, 16, 10, 8, 8, 0, 0, 0, 0},
    {"ロングソード Chaos +5, humanity 10", C::StraightSword, 1, kChaosPath, 5, 16, 10, 8, 8, 10, 37.315309597523296, 0, 42.988606811145594},

    // Shining. アストラの直剣 +3: P' = 1.3 x 80, STR and DEX 0.01056; magic
    // 80 x 1.3 x (20 x curve C at 20) x 0.0106.
    {"アストラの直剣 +3", C::StraightSword, 4, kNormalPath, 3, 16, 12, 10, 20, 0, 18.408594285714287,
     19.328705882352935, 0},
    // バモスのハンマー +2: its fire base joins the physical one, P' = 1.2 x (105 + 64);
    // no INT or FAI coefficient, so no fire bonus.
    {"バモスのハンマー +2", C::Hammer, 7, kNormalPath, 2, 14, 10, 8, 8, 0, 28.976078936423569, 0, 0},

    // De. アルトリウスの大剣 +5: P' = 1.5 x 178, STR and DEX 0.0125; graded INT and
    // FAI with coefficient 0 and no magic base give no magic bonus.
    {"アルトリウスの大剣 +5", C::LargeSword, 7, kNormalPath, 5, 24, 18, 18, 18, 0, 130.92535714285714, 0, 0},
    {"アルトリウスの大剣 +5, STR below 24", C::LargeSword, 7, kNormalPath, 5, 23, 18, 18, 18, 0,
     -213.60000000000002, 0, 0},
    // クラーグの魔剣 +3: P = 1.3 x 60 plus humanity table 1 (28), fire 1.3 x 170 x
    // humanity table 2 (0.207843137254902).
    {"クラーグの魔剣 +3", C::CurvedSword, 4, kNormalPath, 3, 11, 13, 8, 8, 10, 39.233415519497186, 0,
     45.933333333333344},
    // 混沌の刃 +5: (((40 x H3) + H4) + 0.017838489272514 x curve A at 40) x 40 x 1.5 x 144.
    {"混沌の刃 +5, humanity 5", C::Katana, 3, kNormalPath, 5, 16, 40, 8, 8, 5, 202.12454731452064, 0, 0},
    {"混沌の刃 +5, humanity 10", C::Katana, 3, kNormalPath, 5, 16, 40, 8, 8, 10, 232.12454731452098, 0, 0},

    // Dragon. 月光の大剣 +0 reads curve A for its magic: 132 x (28 x 0.985714285714286) x 0.02889.
    {"月光の大剣 +0, INT 27", C::LargeSword, 9, kNormalPath, 0, 16, 10, 27, 8, 0, 0, -79.200000000000003, 0},
    {"月光の大剣 +0, INT 28", C::LargeSword, 9, kNormalPath, 0, 16, 10, 28, 8, 0, 0, 105.25204800000003, 0},
    // 竜骨の拳 +4: P' = 1.4 x 95, STR 0.0292719118353848.
    {"竜骨の拳 +4", C::Fist, 2, kNormalPath, 4, 30, 8, 8, 8, 0, 115.68259557344068, 0, 0},
    // プリシラの短剣 +5: P' = 1.5 x 80, DEX 0.0310416666666667.
    {"プリシラの短剣 +5", C::Dagger, 3, kNormalPath, 5, 10, 20, 8, 8, 0, 71.66190476190485, 0, 0},

    // NotUpgradable. 結晶直剣 +0: P' = 150, STR and DEX 0.0124.
    {"結晶直剣 +0", C::StraightSword, 9, kNormalPath, 0, 16, 10, 8, 8, 0, 25.331428571428578, 0, 0},
    {"結晶直剣 +0, DEX below 10", C::StraightSword, 9, kNormalPath, 0, 16, 9, 8, 8, 0, -120, 0, 0},
};

TEST(MeleeAttackBonus, MatchesHandWorkedFigures) {
  const WeaponCatalog catalog;
  for (const Case& c : kCases) {
    double out[catalog::kDamageTypeCount];
    catalog.ComputeAttackBonus(static_cast<int>(c.category), c.index, c.path, c.level, c.strength,
                               c.dexterity, c.intelligence, c.faith, c.humanity, out);
    EXPECT_NEAR(out[0], c.physical, 1e-9) << c.weapon;
    EXPECT_NEAR(out[1], c.magic, 1e-9) << c.weapon;
    EXPECT_NEAR(out[2], c.fire, 1e-9) << c.weapon;
    EXPECT_EQ(out[3], 0) << c.weapon;

    const WeaponCatalog::AttributeBonuses shown = catalog.ComputeAttributeBonuses(
        static_cast<int>(c.category), c.index, c.path, c.level, c.strength, c.dexterity,
        c.intelligence, c.faith, c.humanity);
    EXPECT_EQ(shown.physical, std::trunc(c.physical)) << c.weapon;
    EXPECT_EQ(shown.magic, std::trunc(c.magic)) << c.weapon;
    EXPECT_EQ(shown.fire, std::trunc(c.fire)) << c.weapon;
  }
}

TEST(MeleeCatalogue, EachCategoryEndsAtItsCount) {
  const WeaponCatalog catalog;
  const std::pair<C, int> counts[] = {
      {C::Dagger, 5},  {C::StraightSword, 13}, {C::LargeSword, 11}, {C::ExtraLargeSword, 5},
      {C::CurvedSword, 6}, {C::LargeCurvedSword, 3}, {C::Katana, 4}, {C::PiercingSword, 5},
      {C::Axe, 10},    {C::Spear, 9},          {C::Halberd, 9},     {C::Hammer, 15},
      {C::Fist, 4},    {C::Whip, 2}};
  for (auto [category, count] : counts) {
    const int c = static_cast<int>(category);
    for (int i = 0; i < 16; ++i) {
      if (i < count) {
        EXPECT_GE(catalog.GetUpgradeMaterial(c, i), 0) << c << " " << i;
      } else {
        EXPECT_EQ(catalog.GetUpgradeMaterial(c, i), -1) << c << " " << i;
      }
    }
  }
}

TEST(MeleeCatalogue, GradeAndCoefficientFollowPathAndLevel) {
  const WeaponCatalog catalog;
  const struct {
    const char* weapon;
    C category;
    int index, path, level, attribute, grade;
    double coefficient;
  } cases[] = {
      {"グレートアクス +5", C::Axe, 6, kNormalPath, 5, kStr, kC, 0.00517045454545455},
      {"グレートアクス +6", C::Axe, 6, kNormalPath, 6, kDex, kE, 0.0159310344827586},
      {"グレートアクス +7", C::Axe, 6, kNormalPath, 7, kStr, kD, 0.0054858934169279},
      {"グレートアクス +11", C::Axe, 6, kNormalPath, 11, kDex, kC, 0.0167084967320261},
      {"亡霊の刃 +1", C::Dagger, 4, kNormalPath, 1, kStr, kE, 0.00225},
      {"亡霊の刃 +2", C::Dagger, 4, kNormalPath, 2, kStr, kNone, 0.00225},
      {"プリシラの短剣 +4", C::Dagger, 3, kNormalPath, 4, kDex, kA, 0.0284518113465482},
      {"プリシラの短剣 +5", C::Dagger, 3, kNormalPath, 5, kDex, kS, 0.0310416666666667},
      {"盗賊の短刀 Mana +5", C::Dagger, 0, kManaPath, 5, kInt, kA, 0.019047689354791},
      {"盗賊の短刀 Magic +7", C::Dagger, 0, kMagicPath, 7, kDex, kD, 0},
      {"アストラの直剣 +5", C::StraightSword, 4, kNormalPath, 5, kFai, kC, 0.0106},
      {"セスタス Divine +5", C::Fist, 0, kDivinePath, 5, kFai, kC, 0.0133809033753496},
      {"セスタス Divine +7", C::Fist, 0, kDivinePath, 7, kFai, kB, 0.0128738530951734},
      {"セスタス Divine +10", C::Fist, 0, kDivinePath, 10, kFai, kB, 0.0133809033753496},
      {"モーニングスター Crude", C::Hammer, 0, kCrudePath, 3, kStr, kNone, 0.0126190476190476},
      {"クラブ Crystal +4", C::Hammer, 2, kCrystalPath, 4, kStr, kA, 0.0281},
      {"ウィップ +14", C::Whip, 0, kNormalPath, 14, kDex, kA, 0.0215},
      {"ウィップ Crystal +5", C::Whip, 0, kCrystalPath, 5, kDex, kB, 0.02159},
      {"大竜牙 +5", C::Hammer, 12, kNormalPath, 5, kStr, kD, 0.00896308602455529},
      {"結晶直剣 +0", C::StraightSword, 9, kNormalPath, 0, kDex, kC, 0.0124},
  };
  for (const auto& c : cases) {
    const int category = static_cast<int>(c.category);
    EXPECT_EQ(catalog.GetScalingGrade(category, c.index, c.path, c.level, c.attribute), c.grade) << c.weapon;
    EXPECT_EQ(catalog.GetScalingCoefficient(category, c.index, c.path, c.level, c.attribute), c.coefficient)
        << c.weapon;
  }
}

}  // namespace
