// The bow, crossbow, shield, staff, flame, talisman and lantern records as the
// data files write them, read directly through the record macros.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalog/data/record_source.h"

namespace catalog::data {
#include "catalog/data/rows_ranged.inc"

namespace {

// Every ranged record, in the order the included data lists them. Each carries its category,
// index, material, main figures, a grade string and a pointer to coefficient rows that several
// records can share. The tests below read these fields directly, never through the catalogue.
constexpr RecordSource kRanged[] = {
#include "catalog/data/records_ranged.inc"
};

using C = WeaponCategory;
using M = UpgradeMaterial;
using T = AttackType;

// Attribute columns in the order each grade group and coefficient row stores them: strength,
// dexterity, intelligence, faith.
constexpr int kStr = 0, kDex = 1, kInt = 2, kFai = 3;

// Linear search by category and index. On a miss it adds a non-fatal failure and returns the first
// record, so the caller still holds a valid reference and the test carries on, making its later
// checks against that record.
const RecordSource& Find(WeaponCategory category, int index) {
  for (const RecordSource& r : kRanged) {
    if (r.category == category && r.index == index) return r;
  }
  ADD_FAILURE() << "no record " << static_cast<int>(category) << "/" << index;
  return kRanged[0];
}

// The grade string holds 22 groups of four letters, each followed by one space except the last, so
// group g starts at g * 5; row 2, attribute 1 is character 11.
char Grade(const RecordSource& r, int row, int attribute) { return r.grades[row * 5 + attribute]; }
// Copies the four letters of a group without its separator.
std::string GradeRow(const RecordSource& r, int row) { return std::string(r.grades + row * 5, 4); }
// Coefficient rows are four doubles each, in the attribute order of the grades, so row 2,
// attribute 1 is cell 9.
double Coef(const RecordSource& r, int row, int attribute) {
  return r.rows->cells[row * 4 + attribute];
}

// Two rows are the same only if their four letters and all four coefficients match exactly. Rows
// of different records can be compared, which is how shared rows are checked.
bool SameRow(const RecordSource& a, int rowA, const RecordSource& b, int rowB) {
  if (GradeRow(a, rowA) != GradeRow(b, rowB)) return false;
  for (int at = 0; at < 4; ++at) {
    if (Coef(a, rowA, at) != Coef(b, rowB, at)) return false;
  }
  return true;
}

// The coefficient rows a lookup can reach, by material; a shield of material
// Normal is not upgraded on the Crude, Heretic and Mana paths.
std::vector<int> RowsRead(const RecordSource& r) {
  std::vector<int> rows;
  // Appends every row from `from` through `to`, both ends included.
  auto add = [&rows](int from, int to) {
    for (int g = from; g <= to; ++g) rows.push_back(g);
  };
  // Normal shields reach 13 rows (0 to 6, 8 to 10, 13 to 15) and every other Normal record all 22.
  // Shining, De and evolved-flame records reach rows 0 to 5, one per level, and the plain flame
  // rows 0 to 15. Anything else, such as NotUpgradable, reaches row 0 only.
  switch (r.material) {
    case M::Normal:
      if (r.category == C::Shield) {
        add(0, 6), add(8, 10), add(13, 15);
      } else {
        add(0, 21);
      }
      break;
    case M::Shining:
    case M::De:
    case M::EvolvedFlame:
      add(0, 5);
      break;
    case M::Flame:
      add(0, 15);
      break;
    default:
      add(0, 0);
  }
  return rows;
}

TEST(RangedRecords, EachCategoryFillsItsIndicesOnce) {
  // Expected count per category; indices must run 0 to count - 1 with none repeated.
  const struct {
    WeaponCategory category;
    int count;
  } cases[] = {{C::Bow, 6},   {C::Crossbow, 4}, {C::Shield, 42}, {C::Staff, 9},
               {C::Flame, 2}, {C::Talisman, 7}, {C::Lantern, 1}};
  // Sum of the counts, 71, which the size check below compares with the whole array.
  int total = 0;
  for (const auto& c : cases) {
    // A multiset, so a duplicated index shows as an extra entry instead of collapsing into one.
    std::multiset<int> seen;
    for (const RecordSource& r : kRanged) {
      if (r.category == c.category) seen.insert(r.index);
    }
    std::multiset<int> expected;
    for (int i = 0; i < c.count; ++i) expected.insert(i);
    EXPECT_EQ(seen, expected) << "category " << static_cast<int>(c.category);
    total += c.count;
  }
  EXPECT_EQ(std::size(kRanged), static_cast<size_t>(total));  // no record of another category
}

TEST(RangedRecords, GradeRowsAreTwentyTwoGroupsOfFourLetters) {
  for (const RecordSource& r : kRanged) {
    SCOPED_TRACE(r.grades);
    // 22 groups of 4 letters plus 21 spaces is 109 characters. The length is asserted first
    // because the loop indexes up to that length, so a wrong length ends the test before any read
    // runs past the string.
    ASSERT_EQ(std::strlen(r.grades), 22u * 5 - 1);
    for (int g = 0; g < 22; ++g) {
      for (int at = 0; at < 4; ++at) EXPECT_NE(std::strchr("SABCDE-", Grade(r, g, at)), nullptr);
      // Group 21 ends the string and has no space after it.
      if (g < 21) {
        EXPECT_EQ(r.grades[g * 5 + 4], ' ');
      }
    }
  }
}

// Every main figure of every record, as the weapon tables give them.
TEST(RangedRecords, MainFigures) {
  // One case per record holding every main figure; each four-entry array is compared entry by
  // entry with the record's own array.
  const struct {
    WeaponCategory category;
    int index;
    UpgradeMaterial material;
    AttackType attackType;
    double range;
    double attack[4];
    double critical;
    double effects[4];
    double cuts[4];
    double stability;
    double requirements[4];
    double durability;
    double weight;
  } cases[] = {
      // clang-format off
      {C::Bow,      0,  M::Normal,        T::None,   50, {31, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {7, 12, 0, 0},   100, 0.5}, // ショートボウ
      {C::Bow,      1,  M::Normal,        T::None,   50, {36, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {9, 14, 0, 0},   100, 1},   // ロングボウ
      {C::Bow,      2,  M::Normal,        T::None,   38, {55, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {11, 12, 0, 0},  100, 1},   // コンポジットボウ
      {C::Bow,      3,  M::Normal,        T::None,   65, {34, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {9, 18, 0, 0},   100, 1},   // ファリスの黒弓
      {C::Bow,      4,  M::De,            T::None,   50, {85, 85, 0, 0},   100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {7, 16, 0, 16},  400, 1},   // 暗月の弓
      {C::Bow,      5,  M::Shining,       T::None,   50, {90, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {20, 20, 0, 0},  100, 10},  // 竜狩りの大弓
      {C::Crossbow, 0,  M::Normal,        T::None,   50, {50, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {10, 8, 0, 0},   150, 3},   // ライトクロスボウ
      {C::Crossbow, 1,  M::Normal,        T::None,   50, {55, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {14, 8, 0, 0},   150, 5},   // ヘビークロスボウ
      {C::Crossbow, 2,  M::Normal,        T::None,   70, {52, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {20, 16, 0, 0},  150, 8},   // スナイパークロス
      {C::Crossbow, 3,  M::Normal,        T::None,   50, {37, 0, 0, 0},    100, {0, 0, 0, 0},   {0, 0, 0, 0},      0,  {16, 14, 0, 0},  150, 6},   // アヴェリン
      {C::Shield,   0,  M::Normal,        T::Strike, 0,  {60, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 70, 50}, 55, {8, 0, 0, 0},    250, 2},   // ヒーターシールド
      {C::Shield,   1,  M::Normal,        T::Strike, 0,  {64, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 70, 50}, 58, {10, 0, 0, 0},   250, 3},   // 塔のカイトシールド
      {C::Shield,   2,  M::Normal,        T::Strike, 0,  {46, 0, 0, 0},    100, {0, 0, 0, 0},   {91, 35, 60, 60},  52, {7, 0, 0, 0},    200, 1.5}, // ラージレザーシールド
      {C::Shield,   3,  M::Normal,        T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 72, 48}, 56, {10, 0, 0, 0},   230, 3},   // 蜘蛛の盾
      {C::Shield,   4,  M::Normal,        T::Strike, 0,  {52, 0, 0, 0},    100, {0, 0, 0, 0},   {88, 40, 30, 65},  44, {6, 0, 0, 0},    160, 1},   // 双鳥の木盾
      {C::Shield,   5,  M::Normal,        T::Strike, 0,  {52, 0, 0, 0},    100, {0, 0, 0, 0},   {93, 40, 30, 65},  52, {7, 0, 0, 0},    160, 1.5}, // ウッドシールド
      {C::Shield,   6,  M::Normal,        T::Strike, 0,  {66, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 75, 50}, 56, {11, 0, 0, 0},   250, 3.5}, // 亡者兵士の盾
      {C::Shield,   7,  M::Normal,        T::Strike, 0,  {64, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 70, 50}, 58, {10, 0, 0, 0},   250, 3},   // 双蛇のカイトシールド
      {C::Shield,   8,  M::Normal,        T::Strike, 0,  {68, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 60, 40}, 56, {10, 0, 0, 0},   200, 5.5}, // ナイトシールド
      {C::Shield,   9,  M::NotUpgradable, T::Strike, 0,  {70, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 60, 80, 80}, 60, {14, 0, 0, 0},   250, 5},   // 結晶の盾
      {C::Shield,   10, M::Shining,       T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 20, 85, 45}, 55, {10, 0, 0, 0},   300, 3},   // 竜紋章の盾
      {C::Shield,   11, M::Shining,       T::None,   0,  {68, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 25, 95, 65}, 62, {16, 0, 0, 0},   250, 6},   // 黒騎士の盾
      {C::Shield,   12, M::Normal,        T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {95, 42, 70, 50},  51, {10, 0, 0, 0},   200, 3},   // 草紋の盾
      {C::Shield,   13, M::Normal,        T::None,   0,  {66, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 20, 60, 50}, 63, {12, 0, 0, 0},   220, 4},   // バルデルの盾
      {C::Shield,   14, M::Normal,        T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {85, 40, 75, 75},  56, {12, 0, 0, 0},   300, 4},   // ガーゴイルの盾
      {C::Shield,   15, M::Shining,       T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 80, 55, 45}, 55, {10, 0, 0, 0},   300, 3},   // 紋章の盾
      {C::Shield,   16, M::Shining,       T::None,   0,  {66, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 40, 75, 65}, 64, {14, 0, 0, 0},   250, 5},   // 銀騎士の盾
      {C::Shield,   17, M::Normal,        T::Strike, 0,  {78, 0, 0, 0},    100, {300, 0, 0, 0}, {90, 28, 69, 40},  48, {12, 10, 0, 0},  160, 3},   // トゲの盾
      {C::Shield,   18, M::Normal,        T::Strike, 0,  {82, 0, 0, 0},    100, {0, 0, 0, 0},   {95, 30, 70, 34},  49, {11, 14, 0, 0},  180, 3.5}, // ピアスシールド
      {C::Shield,   19, M::Normal,        T::Strike, 0,  {68, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 72, 46}, 52, {14, 0, 0, 0},   280, 5},   // 鉄の円盾
      {C::Shield,   20, M::Normal,        T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 70, 50}, 53, {10, 0, 0, 0},   240, 3},   // 血の盾
      {C::Shield,   21, M::Normal,        T::Strike, 0,  {64, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 30, 75, 50}, 60, {12, 0, 0, 0},   280, 4},   // 太陽の盾
      {C::Shield,   22, M::Normal,        T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {95, 40, 70, 50},  51, {10, 0, 0, 18},  410, 3},   // サンクトゥス
      {C::Shield,   23, M::Normal,        T::Strike, 0,  {40, 0, 0, 0},    100, {0, 0, 0, 0},   {80, 35, 60, 60},  40, {5, 0, 0, 0},    200, 0.5}, // スモールレザーシールド
      {C::Shield,   24, M::Normal,        T::Strike, 0,  {46, 0, 0, 0},    100, {0, 0, 0, 0},   {65, 55, 10, 45},  30, {6, 0, 0, 0},    60,  1},   // 壊れかけの木盾
      {C::Shield,   25, M::Normal,        T::Strike, 0,  {42, 0, 0, 0},    100, {0, 0, 0, 0},   {85, 35, 60, 60},  45, {6, 0, 0, 0},    200, 1},   // レザーシールド
      {C::Shield,   26, M::Normal,        T::Strike, 0,  {55, 0, 0, 0},    100, {0, 0, 0, 0},   {76, 32, 65, 53},  40, {7, 13, 0, 0},   140, 1.5}, // バックラー
      {C::Shield,   27, M::Normal,        T::Strike, 0,  {52, 0, 0, 0},    100, {0, 0, 0, 0},   {75, 40, 20, 55},  45, {7, 0, 0, 0},    120, 1.5}, // 木板の盾
      {C::Shield,   28, M::Normal,        T::Strike, 0,  {50, 0, 0, 0},    100, {0, 0, 0, 0},   {85, 65, 30, 65},  40, {6, 0, 0, 0},    180, 1},   // 双蛇の円盾
      {C::Shield,   29, M::Normal,        T::Strike, 0,  {50, 0, 0, 0},    100, {0, 0, 0, 0},   {85, 65, 30, 65},  40, {6, 0, 0, 0},    180, 1},   // 戦士の円盾
      {C::Shield,   30, M::Normal,        T::Strike, 0,  {56, 0, 0, 0},    100, {0, 0, 0, 0},   {78, 30, 65, 50},  45, {8, 11, 0, 0},   150, 2},   // ターゲットシールド
      {C::Shield,   31, M::Normal,        T::Strike, 0,  {50, 0, 0, 0},    100, {0, 0, 0, 0},   {85, 65, 30, 65},  40, {6, 0, 0, 0},    180, 1},   // 紅白の円盾
      {C::Shield,   32, M::De,            T::Strike, 0,  {0, 100, 0, 0},   100, {0, 0, 0, 0},   {70, 90, 70, 40},  40, {10, 0, 0, 0},   120, 3},   // 結晶輪の盾
      {C::Shield,   33, M::Normal,        T::Strike, 0,  {60, 0, 0, 0},    100, {0, 0, 0, 0},   {90, 40, 70, 90},  45, {10, 0, 0, 16},  180, 3},   // 邪神の盾
      {C::Shield,   34, M::Shining,       T::Strike, 0,  {82, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 80, 75, 65}, 80, {38, 0, 0, 0},   400, 20},  // 石の大盾
      {C::Shield,   35, M::Normal,        T::Strike, 0,  {62, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 55, 45, 75}, 70, {16, 0, 0, 0},   300, 6},   // 大鷲の盾
      {C::Shield,   36, M::Normal,        T::Strike, 0,  {80, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 40, 75, 50}, 72, {30, 0, 0, 0},   300, 13},  // タワーシールド
      {C::Shield,   37, M::Normal,        T::Strike, 0,  {80, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 40, 90, 50}, 71, {34, 0, 0, 0},   230, 16},  // 黒鉄の大盾
      {C::Shield,   38, M::Shining,       T::Strike, 0,  {84, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 90, 80, 80}, 84, {50, 0, 0, 0},   500, 26},  // ハベルの大盾
      {C::Shield,   39, M::Normal,        T::Strike, 0,  {80, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 60, 75, 75}, 68, {36, 0, 0, 0},   300, 18},  // 巨人の盾
      {C::Shield,   40, M::Normal,        T::Strike, 0,  {80, 0, 0, 0},    100, {0, 0, 0, 0},   {90, 30, 30, 51},  66, {30, 0, 0, 0},   200, 120}, // 骸骨車輪の盾
      {C::Shield,   41, M::De,            T::Strike, 0,  {80, 0, 0, 0},    100, {0, 0, 0, 0},   {100, 50, 80, 40}, 88, {34, 0, 0, 0},   600, 16},  // アルトリウスの大盾
      {C::Staff,    0,  M::NotUpgradable, T::Strike, 0,  {40, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {6, 0, 10, 0},   90,  2},   // 魔術師の杖
      {C::Staff,    1,  M::NotUpgradable, T::Strike, 0,  {40, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {6, 0, 10, 0},   90,  2},   // ビアトリスの杖
      {C::Staff,    2,  M::NotUpgradable, T::Strike, 0,  {46, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {6, 0, 24, 0},   90,  2},   // ローガンの杖
      {C::Staff,    3,  M::NotUpgradable, T::Strike, 0,  {24, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {3, 0, 12, 0},   30,  0.5}, // ウーラシールの白枝
      {C::Staff,    4,  M::NotUpgradable, T::Thrust, 0,  {110, 0, 170, 0}, 100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {12, 10, 10, 0}, 300, 4},   // デーモンの杖
      {C::Staff,    5,  M::NotUpgradable, T::Strike, 0,  {40, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {6, 0, 14, 0},   300, 2},   // イザリスの杖
      {C::Staff,    6,  M::NotUpgradable, T::Thrust, 0,  {145, 0, 0, 0},   100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {10, 10, 12, 0}, 160, 3},   // 封印の錫杖
      {C::Staff,    7,  M::NotUpgradable, T::Thrust, 0,  {240, 0, 0, 0},   100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {7, 0, 32, 0},   90,  2.5}, // 結晶の錫杖
      {C::Staff,    8,  M::NotUpgradable, T::Strike, 0,  {44, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 16},   60,  1},   // 暗月の錫杖
      {C::Flame,    0,  M::Flame,         T::None,   0,  {0, 0, 40, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 0},    30,  0},   // 呪術の火
      {C::Flame,    1,  M::EvolvedFlame,  T::None,   0,  {0, 0, 60, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 0},    30,  0},   // 呪術の火(進化)
      {C::Talisman, 0,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 14},   50,  0.3}, // 粗布のタリスマン
      {C::Talisman, 1,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 10},   50,  0.3}, // タリスマン
      {C::Talisman, 2,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 10},   50,  0.3}, // ソルロンドのタリスマン
      {C::Talisman, 3,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 16, 0},   50,  0.3}, // ベルカのタリスマン
      {C::Talisman, 4,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 14},   50,  0.3}, // 太陽のタリスマン
      {C::Talisman, 5,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 16},   50,  0.3}, // 白のタリスマン
      {C::Talisman, 6,  M::NotUpgradable, T::Strike, 0,  {14, 0, 0, 0},    100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {4, 0, 0, 24},   50,  0.3}, // 暗月のタリスマン
      {C::Lantern,  0,  M::NotUpgradable, T::None,   0,  {30, 0, 75, 0},   100, {0, 0, 0, 0},   {26, 8, 20, 20},   16, {5, 0, 0, 0},    60,  0.5}, // 頭蓋ランタン
      // clang-format on
  };
  // The case table must have as many entries as there are records, and Find fails on any case
  // naming an absent record.
  ASSERT_EQ(std::size(cases), std::size(kRanged));
  for (const auto& c : cases) {
    const RecordSource& r = Find(c.category, c.index);
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.category) << "/" << c.index);
    EXPECT_EQ(r.material, c.material);
    EXPECT_EQ(r.attackType, c.attackType);
    EXPECT_EQ(r.range, c.range);
    EXPECT_EQ(r.critical, c.critical);
    EXPECT_EQ(r.stability, c.stability);
    EXPECT_EQ(r.durability, c.durability);
    EXPECT_EQ(r.weight, c.weight);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(r.attack[k], c.attack[k]) << "attack " << k;
      EXPECT_EQ(r.effects[k], c.effects[k]) << "effect " << k;
      EXPECT_EQ(r.cuts[k], c.cuts[k]) << "cut " << k;
      EXPECT_EQ(r.requirements[k], c.requirements[k]) << "requirement " << k;
    }
  }
}

// Grade and coefficient rows the weapon tables fix cell by cell.
TEST(RangedRecords, FixedRows) {
  const struct {
    // Each case pins one grade group and its coefficient row. Coefficients are compared with exact
    // double equality, so each literal must parse to exactly the stored value.
    WeaponCategory category;
    int index;
    int row;
    const char* grades;
    double coef[4];
  } cases[] = {
      // ショートボウ on the Mana path at +5
      {C::Bow, 0, 21, "EDS-", {0.001453125, 0.00523125, 0.0286135039090263, 0}},
      {C::Bow, 0, 8, "EC-A", {0.00260417538873371, 0.0102083675238361, 0, 0.0221131969017161}},
      {C::Bow, 1, 7, "DA--", {0.00673341271359048, 0.0234426229508197, 0, 0}},
      {C::Bow, 2, 5, "CC--", {0.0186776859504132, 0.0186776859504132, 0, 0}},
      {C::Bow, 2, 6, "CC--", {0.0186776859504132, 0.0186776859504132, 0, 0}},
      {C::Bow, 3, 4, "ES--", {0.0031, 0.042, 0, 0}},
      {C::Bow, 3, 5, "ES--", {0.0031, 0.042, 0, 0}},
      {C::Bow, 3, 6, "ES--", {0.00313, 0.043, 0, 0}},
      // ファリスの黒弓 on the Heretic path at +0 to +3: INT 0.025 under grade None
      {C::Bow, 3, 11, "ED-S", {0.0036, 0.011, 0.025, 0.0264968822411414}},
      // 暗月の弓: FAI 0.0107 under grade None, grades change with the level
      {C::Bow, 4, 0, "DA--", {0.003, 0.007, 0, 0.0107}},
      {C::Bow, 4, 3, "DS--", {0.003, 0.007, 0, 0.0107}},
      {C::Bow, 4, 5, "DS--", {0.003, 0.007, 0, 0.0107}},
      {C::Bow, 5, 0, "CC--", {0.0165050505050505, 0.0165050505050505, 0, 0}},
      {C::Bow, 5, 5, "CC--", {0.0165050505050505, 0.0165050505050505, 0, 0}},
      {C::Crossbow, 2, 0, "----", {0, 0, 0, 0}},
      {C::Staff, 0, 0, "E-A-", {0.002, 0, 0, 0}},
      {C::Staff, 2, 0, "E-S-", {0.002, 0, 0, 0}},
      {C::Staff, 3, 0, "E-C-", {0.002, 0, 0, 0}},
      {C::Staff, 4, 0, "DDB-", {0.00517857142857143, 0.00710714285714286, 0.0202415222783481, 0}},
      {C::Staff, 6, 0, "EDA-", {0.001, 0.01, 0, 0}},
      {C::Staff, 8, 0, "E--A", {0.002, 0, 0, 0}},
      {C::Talisman, 2, 0, "---C", {0, 0, 0, 0}},
      {C::Talisman, 3, 0, "--A-", {0, 0, 0, 0}},
      {C::Lantern, 0, 0, "E---", {0.00231, 0, 0, 0}},
      // shields: row set 1 as ヒーターシールド shows it
      {C::Shield, 0, 0, "D---", {0.00606060606060606, 0, 0, 0}},
      {C::Shield, 0, 8, "E--D", {0.00171159263555681, 0, 0, 0.00559404839030744}},
      {C::Shield, 0, 15, "E-D-", {0.00125934065934066, 0, 0.00350109179474259, 0}},
      {C::Shield, 9, 0, "D---", {0.00606060606060606, 0, 0, 0}},
      {C::Shield, 10, 5, "D---", {0.00616131708270711, 0, 0, 0}},
      {C::Shield, 38, 0, "D---", {0.00606060606060606, 0, 0, 0}},
      {C::Shield, 41, 13, "E-D-", {0.0012439742670921, 0, 0.0034565469558329, 0}},
      // row set 2: graded rows the Shining material never reads hold 0
      {C::Shield, 11, 5, "D---", {0.00677245586324878, 0, 0, 0}},
      {C::Shield, 16, 0, "D---", {0.00677245586324878, 0, 0, 0}},
      {C::Shield, 16, 8, "E--D", {0, 0, 0, 0}},
      // row set 3
      {C::Shield, 17, 0, "DC--", {0.00493980904939809, 0.0143452054794521, 0, 0}},
      {C::Shield, 18, 4, "DB--", {0.006, 0.017424, 0, 0}},
      {C::Shield, 17, 6, "DB--", {0.006, 0.017437037037037, 0, 0}},
      {C::Shield, 18, 21, "EEA-", {0.000766666666666667, 0.00282575, 0.0178734939759036, 0}},
  };
  for (const auto& c : cases) {
    const RecordSource& r = Find(c.category, c.index);
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.category) << "/" << c.index << " row " << c.row);
    EXPECT_EQ(GradeRow(r, c.row), c.grades);
    for (int at = 0; at < 4; ++at) EXPECT_EQ(Coef(r, c.row, at), c.coef[at]) << "attribute " << at;
  }
}

// The flames' grade rows are their levels, and the strength cell of each
// coefficient row holds the fire bonus at that level.
TEST(RangedRecords, FlameRowsByLevel) {
  const struct {
    // Per level +0 to +15: the plain flame's strength grade and bonus, then the evolved flame's.
    // The evolved flame has levels only to +5, so from +6 its entries are '-' and 0.
    char grade;
    double bonus;
    char evolvedGrade;
    double evolvedBonus;
  } levels[] = {
      {'-', 0, 'B', 57}, {'E', 2, 'A', 61},  {'E', 4, 'A', 64}, {'E', 6, 'A', 68},
      {'E', 8, 'A', 72}, {'D', 10, 'A', 78}, {'D', 12, '-', 0}, {'D', 14, '-', 0},
      {'D', 17, '-', 0}, {'D', 19, '-', 0},  {'C', 22, '-', 0}, {'C', 24, '-', 0},
      {'C', 27, '-', 0}, {'C', 30, '-', 0},  {'B', 33, '-', 0}, {'B', 36, '-', 0},
  };
  const RecordSource& flame = Find(C::Flame, 0);
  const RecordSource& evolved = Find(C::Flame, 1);
  // All 22 rows are checked, so rows 16 to 21, which no flame level reaches, must be '-' and 0 for
  // both flames.
  for (int level = 0; level < 22; ++level) {
    SCOPED_TRACE(level);
    const bool listed = level < 16;
    EXPECT_EQ(Grade(flame, level, kStr), listed ? levels[level].grade : '-');
    EXPECT_EQ(Coef(flame, level, kStr), listed ? levels[level].bonus : 0);
    EXPECT_EQ(Grade(evolved, level, kStr), listed ? levels[level].evolvedGrade : '-');
    EXPECT_EQ(Coef(evolved, level, kStr), listed ? levels[level].evolvedBonus : 0);
    // Dexterity, intelligence and faith are empty in every row of both flames.
    for (int at = kDex; at <= kFai; ++at) {
      EXPECT_EQ(Grade(flame, level, at), '-');
      EXPECT_EQ(Coef(flame, level, at), 0);
      EXPECT_EQ(Grade(evolved, level, at), '-');
      EXPECT_EQ(Coef(evolved, level, at), 0);
    }
  }
}

// In every row a lookup reaches, a coefficient is positive exactly where its
// grade is not None, apart from the cells the weapon tables name.
TEST(RangedRecords, CoefficientsFollowGradesInRowsRead) {
  auto exception = [](const RecordSource& r, int row, int at) {
    // True for a cell where the rule flips. Bow 3 holds intelligence 0.025 in row 11 under grade
    // None. Bow 4 holds faith 0.0107 under grade None in the rows it reads.
    if (r.category == C::Bow && r.index == 3) return row == 11 && at == kInt;  // 0.025 under None
    if (r.category == C::Bow && r.index == 4) return at == kFai;               // 0.0107 under None
    // the magic grade of a staff or talisman comes with no coefficient,
    // デーモンの杖 aside
    if (r.category == C::Staff || r.category == C::Talisman) {
      // For a staff or talisman, a graded intelligence or faith cell has coefficient 0, so the
      // rule is inverted there; staff 4 keeps the plain rule. Staff 0 row 0 reads E-A- with
      // coefficients 0.002, 0, 0, 0: intelligence has grade A, the exception applies, and 0 is
      // expected.
      return (at == kInt || at == kFai) && Grade(r, row, at) != '-' &&
             !(r.category == C::Staff && r.index == 4);
    }
    return false;
  };
  // Only rows that RowsRead lists are held to the rule. A row no lookup reaches is not checked,
  // such as row 8 of shield 16, graded E--D with all coefficients 0.
  for (const RecordSource& r : kRanged) {
    for (int row : RowsRead(r)) {
      for (int at = 0; at < 4; ++at) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(r.category) << "/" << r.index << " row "
                                        << row << " attribute " << at);
        const double c = Coef(r, row, at);
        EXPECT_GE(c, 0);
        // Comparing two bools with != is an exclusive or. A coefficient is expected positive when
        // its cell is graded, unless the cell is an exception, and then the other way round.
        EXPECT_EQ(c > 0, (Grade(r, row, at) != '-') != exception(r, row, at));
      }
    }
  }
}

TEST(RangedRecords, BowRowRelations) {
  // Bows 0 to 5. Each check in the first loop covers all 22 rows, whether or not a lookup reaches
  // them.
  const RecordSource& shortBow = Find(C::Bow, 0);
  const RecordSource& longBow = Find(C::Bow, 1);
  const RecordSource& composite = Find(C::Bow, 2);
  const RecordSource& black = Find(C::Bow, 3);
  const RecordSource& darkMoon = Find(C::Bow, 4);
  const RecordSource& great = Find(C::Bow, 5);
  for (int g = 0; g < 22; ++g) {
    SCOPED_TRACE(g);
    // Bows 0 and 1 share every row exactly. Bow 2 scales strength and dexterity alike. Bows 0 and
    // 3 never have equal strength and dexterity coefficients. Bow 4 shows bow 0's letters and bow
    // 5 shows bow 2's.
    EXPECT_TRUE(SameRow(shortBow, g, longBow, g));
    EXPECT_EQ(Grade(composite, g, kStr), Grade(composite, g, kDex));
    EXPECT_EQ(Coef(composite, g, kStr), Coef(composite, g, kDex));
    EXPECT_NE(Coef(shortBow, g, kStr), Coef(shortBow, g, kDex));
    EXPECT_NE(Coef(black, g, kStr), Coef(black, g, kDex));
    EXPECT_EQ(GradeRow(darkMoon, g), GradeRow(shortBow, g));
    EXPECT_EQ(GradeRow(great, g), GradeRow(composite, g));
  }
  // Crystal rows repeat earlier rows
  EXPECT_TRUE(SameRow(shortBow, 5, shortBow, 3));
  EXPECT_TRUE(SameRow(shortBow, 6, shortBow, 4));
  EXPECT_TRUE(SameRow(composite, 6, composite, 5));
  EXPECT_TRUE(SameRow(black, 5, black, 4));
  // De and Shining bows: one set of coefficients at every level
  for (int g = 1; g < 6; ++g) {
    for (int at = 0; at < 4; ++at) {
      // Row 0's coefficients repeat through row 5, so for these two bows the level changes only
      // the grade letters shown, as bow 4's DA-- at +0 and DS-- at +3 show.
      EXPECT_EQ(Coef(darkMoon, g, at), Coef(darkMoon, 0, at));
      EXPECT_EQ(Coef(great, g, at), Coef(great, 0, at));
    }
  }
  // rows no lookup reaches
  for (int g = 6; g < 22; ++g) {
    for (int at = 0; at < 4; ++at) {
      EXPECT_EQ(Coef(great, g, at), 0) << g;
      // Bow 4's rows 6 and 7 are zero; from row 8 on it holds figures, checked below.
      if (g < 8) {
        EXPECT_EQ(Coef(darkMoon, g, at), 0) << g;
      }
    }
  }
  // Bow 4's rows 8 to 21 hold positive strength and dexterity in every row, faith only up to row
  // 12 and intelligence only from row 13, though its De material reads only rows 0 to 5.
  for (int g = 8; g < 22; ++g) {
    EXPECT_GT(Coef(darkMoon, g, kStr), 0) << g;
    EXPECT_GT(Coef(darkMoon, g, kDex), 0) << g;
    EXPECT_EQ(Coef(darkMoon, g, kFai) > 0, g <= 12) << g;
    EXPECT_EQ(Coef(darkMoon, g, kInt) > 0, g >= 13) << g;
  }
}

// コンポジットボウ with strength and dexterity 20 on the Normal path at +0 has
// physical bonus 112.32: its multiplier there is 1, curve A at 20 is
// 0.961904761904762 and its flat bonus on that path 80.
TEST(RangedRecords, CompositeBowRowZeroGivesItsStatedBonus) {
  const RecordSource& composite = Find(C::Bow, 2);
  // Attack 55 from the main figures times the multiplier 1. The two scaled terms must bring 55
  // times their sum to the 32.32 above the flat 80, and the result must round to the same double
  // as the literal 112.32.
  const double p = 1 * composite.attack[0];
  const double dex = (20 * 0.961904761904762) * Coef(composite, 0, kDex);
  const double str = (20 * 0.961904761904762) * Coef(composite, 0, kStr);
  EXPECT_EQ(p * (dex + str) + 80, 112.32);
}

TEST(RangedRecords, CrossbowsScaleWithNothing) {
  // All four crossbows have None and 0 in every cell of all 22 rows, which is why crossbow 2 shows
  // "----" even at Divine +10.
  for (int i = 0; i < 4; ++i) {
    const RecordSource& r = Find(C::Crossbow, i);
    for (int g = 0; g < 22; ++g) {
      for (int at = 0; at < 4; ++at) {
        EXPECT_EQ(Grade(r, g, at), '-');
        EXPECT_EQ(Coef(r, g, at), 0);
      }
    }
  }
}

TEST(RangedRecords, StaffTalismanLanternRowsBeyondRowZeroAreEmpty) {
  // These records are all NotUpgradable, so only row 0 is read; the other 21 rows must be '-' and
  // 0.
  for (const RecordSource& r : kRanged) {
    if (r.category != C::Staff && r.category != C::Talisman && r.category != C::Lantern) continue;
    for (int g = 1; g < 22; ++g) {
      for (int at = 0; at < 4; ++at) {
        EXPECT_EQ(Grade(r, g, at), '-');
        EXPECT_EQ(Coef(r, g, at), 0);
      }
    }
  }
}

TEST(RangedRecords, ShieldRowSets) {
  // The 22 grade groups that every shield but 17 and 18 holds, in row order. Exactly the rows
  // RowsRead gives a Normal shield are graded; rows 7, 11, 12 and 16 to 21 are all None.
  const std::string common =
      "D--- D--- D--- D--- D--- D--- D--- ---- E--D E--D E--D ---- ---- E-D- E-D- E-D- ---- "
      "---- ---- ---- ---- ----";
  // The grade groups of shields 17 and 18, in which every row has at least one grade.
  const std::string spiked =
      "DC-- DC-- DC-- DC-- DB-- DC-- DB-- EC-- ED-C ED-C ED-C ED-B ED-B EDC- EDC- EDC- EEC- "
      "EEB- EEB- EEB- EEA- EEA-";
  for (int i = 0; i < 42; ++i) {
    const RecordSource& r = Find(C::Shield, i);
    const bool isSpiked = i == 17 || i == 18;
    // r.grades is a C string, compared by content with the std::string.
    EXPECT_EQ(r.grades, isSpiked ? spiked : common) << i;
    // every shield holds all 22 rows, and 0 wherever the grade is None
    for (int g = 0; g < 22; ++g) {
      for (int at = 0; at < 4; ++at) {
        if (Grade(r, g, at) == '-') {
          EXPECT_EQ(Coef(r, g, at), 0) << i << " row " << g;
        }
      }
    }
    // each shield refers to the same rows as every other shield of its set
    const RecordSource& first = Find(C::Shield, isSpiked ? 17 : (i == 11 || i == 16) ? 11 : 0);
    for (int g = 0; g < 22; ++g) EXPECT_TRUE(SameRow(r, g, first, g)) << i << " row " << g;
  }
  const RecordSource& standard = Find(C::Shield, 0);
  const RecordSource& knight = Find(C::Shield, 11);
  const RecordSource& spikedSet = Find(C::Shield, 17);
  // In the common set, row 6 repeats row 4, while rows 0 to 5 hold six different strength
  // coefficients, one per level.
  EXPECT_TRUE(SameRow(standard, 6, standard, 4));
  std::set<double> lowRows;
  for (int g = 0; g < 6; ++g) lowRows.insert(Coef(standard, g, kStr));
  EXPECT_EQ(lowRows.size(), 6u);
  for (int g = 0; g < 22; ++g) {
    for (int at = 0; at < 4; ++at) {
      // The set of shields 11 and 16 holds only the strength coefficient 0.00677245586324878 in
      // rows 0 to 5, and 0 everywhere else, even in rows 8 to 10 where faith shows grade D.
      EXPECT_EQ(Coef(knight, g, at), at == kStr && g < 6 ? 0.00677245586324878 : 0);
    }
    // No two of the spiked set's 22 rows are alike; 231 pairs are compared.
    for (int h = g + 1; h < 22; ++h)
      EXPECT_FALSE(SameRow(spikedSet, g, spikedSet, h)) << g << "," << h;
  }
}

}  // namespace
}  // namespace catalog::data
