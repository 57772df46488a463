// The melee weapon records as the data files write them: every record's main
// figures, the coefficient cells that the record data pin, the row sets that
// records share, and the rules that every set obeys.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalog/data/record_source.h"

namespace melee_data {
#include "catalog/data/rows_melee.inc"

// The melee record table, one RecordSource per weapon. Both data files are included inside
// melee_data, so whatever the rows file declares stays in that namespace beside the records, and
// the records file expands to this array's initializer list.
const catalog::data::RecordSource kRecords[] = {
#include "catalog/data/records_melee.inc"
};
}  // namespace melee_data

namespace {

using catalog::data::RecordSource;
using C = catalog::WeaponCategory;
using M = catalog::UpgradeMaterial;
using A = catalog::AttackType;

// Attribute column within a grade row or a coefficient row: strength, dexterity, intelligence,
// faith.
constexpr int kStr = 0, kDex = 1, kInt = 2, kFai = 3;

// A record is named by its category and its index within that category, the same pair the
// catalogue queries take.
struct Key {
  C category;
  int index;
};

// Text for failure messages, such as "category 7 index 2".
std::string Describe(Key k) {
  return "category " + std::to_string(static_cast<int>(k.category)) + " index " +
         std::to_string(k.index);
}

// Linear search through all records. A key with no record logs a non-fatal failure and returns the
// first record, so the calling check goes on, comparing against that record, while the missing key
// has already been reported.
const RecordSource& Record(Key k) {
  for (const RecordSource& r : melee_data::kRecords) {
    if (r.category == k.category && r.index == k.index) return r;
  }
  ADD_FAILURE() << "no record for " << Describe(k);
  return melee_data::kRecords[0];
}

// Grade letters take five characters per row, four letters and a space, so row 3 attribute 2 is
// character 17.
char Grade(const RecordSource& r, int row, int attr) { return r.grades[row * 5 + attr]; }
// Coefficients have no separator, four cells per row, so row 3 attribute 2 is cells[14].
double Coef(const RecordSource& r, int row, int attr) { return r.rows->cells[row * 4 + attr]; }

// Shining, De and Dragon records are read by level alone, on a single path of rows 0 to 5.
bool LevelMaterial(const RecordSource& r) {
  return r.material == M::Shining || r.material == M::De || r.material == M::Dragon;
}

// The rows a record's material ever reads.
int LastRowRead(const RecordSource& r) {
  // A NotUpgradable record is read on row 0 only.
  if (r.material == M::NotUpgradable) return 0;
  // Level materials stop at row 5; every other material reads all 22 rows, 0 to 21.
  return LevelMaterial(r) ? 5 : 21;
}

// Cells (row * 4 + attribute) in which two records' coefficients differ.
std::set<int> DifferingCells(Key a, Key b) {
  std::set<int> out;
  // 88 cells are 22 rows of 4 attributes; the result holds cell numbers, so {4} means row 1
  // strength.
  for (int c = 0; c < 88; ++c) {
    if (Record(a).rows->cells[c] != Record(b).rows->cells[c]) out.insert(c);
  }
  return out;
}

// Cell number of a coefficient, e.g. row 6 dexterity is cell 25.
int Cell(int row, int attr) { return row * 4 + attr; }

// ---------------------------------------------------------------- layout

TEST(MeleeRecords, EachCategoryHoldsItsIndicesInOrder) {
  // Record counts per melee category, in the order the records must appear; they equal the first
  // 14 entries of kWeaponCounts in the catalogue checks.
  const std::vector<std::pair<C, int>> counts = {
      {C::Dagger, 5},  {C::StraightSword, 13}, {C::LargeSword, 11}, {C::ExtraLargeSword, 5},
      {C::CurvedSword, 6}, {C::LargeCurvedSword, 3}, {C::Katana, 4}, {C::PiercingSword, 5},
      {C::Axe, 10},    {C::Spear, 9},          {C::Halberd, 9},     {C::Hammer, 15},
      {C::Fist, 4},    {C::Whip, 2}};
  // Counts records consumed; the final check requires it to reach the array's end, so a record
  // missing, extra or out of place fails.
  size_t at = 0;
  for (auto [category, count] : counts) {
    for (int i = 0; i < count; ++i, ++at) {
      // Stops before indexing past the end when the array is shorter than the counts add up to.
      ASSERT_LT(at, std::size(melee_data::kRecords));
      // Category and index are both compared, so two records swapped within a category fail as
      // well as two swapped across categories.
      EXPECT_EQ(melee_data::kRecords[at].category, category) << "record " << at;
      EXPECT_EQ(melee_data::kRecords[at].index, i) << "record " << at;
    }
  }
  EXPECT_EQ(at, std::size(melee_data::kRecords));
}

TEST(MeleeRecords, GradeRowsAreTwentyTwoGroupsOfFourLetters) {
  for (const RecordSource& r : melee_data::kRecords) {
    const Key k{r.category, r.index};
    // 22 groups of 4 letters with a space between groups and none after the last: 22 x 5 - 1 = 109
    // characters.
    ASSERT_EQ(std::strlen(r.grades), 22u * 5 - 1) << Describe(k);
    for (int row = 0; row < 22; ++row) {
      for (int a = 0; a < 4; ++a) {
        // Each letter is a grade from S to E, or '-' for None.
        EXPECT_NE(std::strchr("SABCDE-", Grade(r, row, a)), nullptr) << Describe(k);
      }
      // Row 21 has no trailing separator, so only rows 0 to 20 are checked for the space.
      if (row < 21) {
        EXPECT_EQ(r.grades[row * 5 + 4], ' ') << Describe(k);
      }
    }
  }
}

// ---------------------------------------------------------------- main figures

struct MainFigures {
  C category;
  int index;
  M material;
  A attackType;
  // physical, magic, fire, lightning, critical, bleed, poison, white, black,
  // cut physical, magic, fire, lightning, stability, STR, DEX, INT, FAI,
  // durability, weight
  double figures[20];
};

// One entry per melee record, in record order, with the weapon's name after each. The key finds
// the record, so the order here does not matter to the comparison.
const MainFigures kMainFigures[] = {
    {C::Dagger,           0,  M::Normal,        A::Slash,          {56, 0, 0, 0, 147, 0, 0, 0, 0, 45, 10, 30, 30, 26, 6, 12, 0, 0, 200, 1}},       // 盗賊の短刀
    {C::Dagger,           1,  M::Normal,        A::SlashThrust,    {56, 0, 0, 0, 131, 0, 0, 0, 0, 45, 10, 30, 30, 26, 5, 8, 0, 0, 200, 0.5}},      // ダガー
    {C::Dagger,           2,  M::Normal,        A::Slash,          {54, 0, 0, 0, 131, 0, 0, 0, 0, 45, 10, 30, 30, 26, 5, 14, 0, 0, 200, 0.5}},     // バリングダガー
    {C::Dagger,           3,  M::Dragon,        A::Slash,          {80, 0, 0, 0, 120, 500, 0, 0, 110, 45, 10, 30, 30, 26, 6, 20, 0, 0, 100, 1}},   // プリシラの短剣
    {C::Dagger,           4,  M::Shining,       A::SlashThrust,    {110, 0, 0, 0, 127, 0, 0, 0, 0, 45, 10, 30, 30, 26, 5, 0, 0, 0, 100, 0.5}},     // 亡霊の刃
    {C::StraightSword,    0,  M::Normal,        A::StandardThrust, {78, 0, 0, 0, 147, 0, 0, 0, 0, 50, 10, 35, 35, 32, 8, 10, 0, 0, 200, 2}},       // ショートソード
    {C::StraightSword,    1,  M::Normal,        A::StandardThrust, {80, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 10, 10, 0, 0, 200, 3}},      // ロングソード
    {C::StraightSword,    2,  M::Normal,        A::StandardThrust, {82, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 10, 10, 0, 0, 200, 3}},      // ブロードソード
    {C::StraightSword,    3,  M::Shining,       A::Standard,       {175, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 16, 22, 0, 0, 300, 6}},     // 銀騎士の剣
    {C::StraightSword,    4,  M::Shining,       A::StandardThrust, {80, 80, 0, 0, 100, 0, 0, 120, 0, 50, 10, 35, 35, 32, 10, 10, 0, 0, 160, 3}},   // アストラの直剣
    {C::StraightSword,    5,  M::Dragon,        A::Standard,       {200, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 16, 10, 0, 0, 360, 6}},     // 飛竜の剣
    {C::StraightSword,    6,  M::Normal,        A::StandardThrust, {40, 0, 0, 0, 100, 0, 0, 0, 0, 20, 5, 15, 15, 10, 8, 8, 0, 0, 200, 2}},         // 折れた直剣
    {C::StraightSword,    7,  M::Normal,        A::StandardThrust, {20, 0, 0, 0, 100, 0, 0, 0, 0, 20, 5, 15, 15, 10, 6, 6, 0, 0, 200, 1}},         // 直剣の柄
    {C::StraightSword,    8,  M::Normal,        A::StandardThrust, {80, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 10, 14, 0, 0, 120, 3}},      // バルデルの刺突直剣
    {C::StraightSword,    9,  M::NotUpgradable, A::Standard,       {150, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 16, 10, 0, 0, 60, 6}},      // 結晶直剣
    {C::StraightSword,    10, M::Normal,        A::StandardThrust, {80, 0, 0, 0, 100, 300, 0, 0, 0, 50, 10, 35, 35, 32, 10, 10, 0, 0, 160, 3}},    // トゲの直剣
    {C::StraightSword,    11, M::Normal,        A::StandardThrust, {82, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 12, 12, 0, 0, 240, 4}},      // 太陽の直剣
    {C::StraightSword,    12, M::Normal,        A::Standard,       {82, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 12, 16, 0, 0, 200, 6}},      // ダークソード
    {C::LargeSword,       0,  M::Normal,        A::Standard,       {103, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 16, 10, 0, 0, 200, 6}},     // クレイモア
    {C::LargeSword,       1,  M::Normal,        A::Standard,       {110, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 24, 0, 0, 0, 300, 10}},     // 蛇人の大剣
    {C::LargeSword,       2,  M::Shining,       A::StandardThrust, {220, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 20, 18, 0, 0, 300, 8}},     // 黒騎士の剣
    {C::LargeSword,       3,  M::Normal,        A::Standard,       {105, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 16, 10, 0, 0, 200, 6}},     // バスタードソード
    {C::LargeSword,       4,  M::NotUpgradable, A::Standard,       {190, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 20, 10, 0, 0, 60, 8}},      // 結晶大剣
    {C::LargeSword,       5,  M::Shining,       A::Standard,       {148, 100, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 40, 10, 0, 0, 800, 18}},  // 石の大剣
    {C::LargeSword,       6,  M::Normal,        A::Slash,          {100, 0, 0, 0, 100, 300, 0, 0, 0, 60, 10, 40, 40, 38, 16, 14, 0, 0, 160, 6}},   // フランベルジェ
    {C::LargeSword,       7,  M::De,            A::StandardThrust, {178, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 24, 18, 18, 18, 400, 10}},  // アルトリウスの大剣
    {C::LargeSword,       8,  M::De,            A::StandardThrust, {120, 85, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 24, 18, 20, 20, 400, 10}}, // アルトリウスの大剣(聖)
    {C::LargeSword,       9,  M::Dragon,        A::Standard,       {0, 132, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 38, 16, 10, 28, 0, 300, 6}},    // 月光の大剣
    {C::LargeSword,       10, M::De,            A::Standard,       {256, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 26, 20, 10, 0, 0, 400, 8}},     // 大王の大剣
    {C::ExtraLargeSword,  0,  M::Normal,        A::Standard,       {130, 0, 0, 0, 100, 0, 0, 0, 0, 70, 10, 50, 50, 44, 28, 10, 0, 0, 200, 12}},    // グレートソード
    {C::ExtraLargeSword,  1,  M::Normal,        A::Standard,       {130, 0, 0, 0, 100, 0, 0, 0, 0, 70, 10, 50, 50, 44, 24, 10, 0, 0, 200, 10}},    // ツヴァイヘンダー
    {C::ExtraLargeSword,  2,  M::Dragon,        A::Standard,       {360, 0, 0, 0, 100, 0, 0, 0, 0, 70, 10, 50, 50, 44, 50, 10, 0, 0, 200, 24}},    // 古竜の大剣
    {C::ExtraLargeSword,  3,  M::Shining,       A::StandardThrust, {220, 0, 0, 0, 100, 0, 0, 0, 0, 70, 10, 50, 50, 44, 32, 18, 0, 0, 300, 14}},    // 黒騎士の大剣
    {C::ExtraLargeSword,  4,  M::Normal,        A::Standard,       {133, 0, 0, 0, 100, 0, 0, 0, 0, 70, 10, 50, 50, 44, 40, 0, 0, 0, 600, 18}},     // デーモンの大鉈
    {C::CurvedSword,      0,  M::Normal,        A::Slash,          {80, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 7, 13, 0, 0, 160, 1.5}},     // シミター
    {C::CurvedSword,      1,  M::Normal,        A::Slash,          {82, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 9, 13, 0, 0, 160, 2.5}},     // ファルシオン
    {C::CurvedSword,      2,  M::Normal,        A::Slash,          {82, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 9, 14, 0, 0, 120, 2.5}},     // ショーテル
    {C::CurvedSword,      3,  M::Shining,       A::SlashThrust,    {140, 0, 0, 0, 100, 300, 0, 0, 0, 45, 10, 30, 30, 30, 7, 0, 0, 0, 100, 1.5}},   // 亡霊のギザギザ刃
    {C::CurvedSword,      4,  M::De,            A::Slash,          {60, 0, 170, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 11, 13, 0, 0, 600, 3.5}},  // クラーグの魔剣
    {C::CurvedSword,      5,  M::Normal,        A::Slash,          {76, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 7, 20, 0, 0, 100, 1.5}},     // 絵画守りの曲刀
    {C::LargeCurvedSword, 0,  M::Normal,        A::Slash,          {113, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 36, 28, 13, 0, 0, 180, 12}},    // ムラクモ
    {C::LargeCurvedSword, 1,  M::Normal,        A::Slash,          {107, 0, 0, 0, 100, 0, 0, 0, 0, 60, 10, 40, 40, 36, 24, 13, 0, 0, 140, 10}},    // 生贄刀
    {C::LargeCurvedSword, 2,  M::De,            A::SlashThrust,    {265, 0, 0, 0, 100, 0, 300, 0, 0, 60, 10, 40, 40, 36, 24, 13, 0, 0, 600, 10}},  // 墓王の剣
    {C::Katana,           0,  M::Normal,        A::SlashThrust,    {90, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 14, 14, 0, 0, 80, 5}},       // 打刀
    {C::Katana,           1,  M::Normal,        A::Slash,          {88, 0, 0, 0, 100, 300, 0, 0, 0, 45, 10, 30, 30, 30, 14, 20, 0, 0, 80, 5}},     // 居合い刀
    {C::Katana,           2,  M::Normal,        A::SlashThrust,    {90, 0, 0, 0, 100, 300, 0, 0, 0, 45, 10, 30, 30, 30, 20, 16, 0, 0, 60, 8}},     // 物干し竿
    {C::Katana,           3,  M::De,            A::Slash,          {144, 0, 0, 0, 100, 300, 0, 0, 0, 45, 10, 30, 30, 30, 16, 14, 0, 0, 120, 6}},   // 混沌の刃
    {C::PiercingSword,    0,  M::Normal,        A::Thrust,         {73, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 22, 7, 12, 0, 0, 150, 1.5}},     // レイピア
    {C::PiercingSword,    1,  M::Normal,        A::Thrust,         {73, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 22, 7, 12, 0, 0, 150, 1.5}},     // エストック
    {C::PiercingSword,    2,  M::Normal,        A::Thrust,         {57, 0, 0, 0, 120, 0, 0, 0, 0, 45, 10, 30, 30, 22, 5, 12, 0, 0, 200, 0.5}},     // 鎧貫き
    {C::PiercingSword,    3,  M::Normal,        A::Thrust,         {70, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 22, 8, 20, 0, 0, 100, 2}},       // リカールの刺剣
    {C::PiercingSword,    4,  M::Shining,       A::StandardThrust, {62, 104, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 22, 8, 16, 16, 0, 130, 2}},    // ベルカの刺剣
    {C::Axe,              0,  M::Normal,        A::Standard,       {95, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 12, 8, 0, 0, 250, 4}},       // バトルアクス
    {C::Axe,              1,  M::Normal,        A::Standard,       {80, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 8, 8, 0, 0, 250, 2}},        // ハンドアクス
    {C::Axe,              2,  M::Normal,        A::Standard,       {93, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 14, 14, 0, 0, 150, 5}},      // ガーゴイルの尾斧
    {C::Axe,              3,  M::Normal,        A::Standard,       {90, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 24, 0, 0, 0, 250, 10}},      // 肉断ち包丁
    {C::Axe,              4,  M::Shining,       A::Standard,       {115, 115, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 18, 12, 0, 0, 180, 7}},   // 三日月斧
    {C::Axe,              5,  M::De,            A::Standard,       {170, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 36, 8, 0, 0, 600, 16}},     // ゴーレムアクス
    {C::Axe,              6,  M::Normal,        A::Standard,       {140, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 38, 32, 8, 0, 0, 230, 14}},     // グレートアクス
    {C::Axe,              7,  M::Dragon,        A::Standard,       {380, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 38, 50, 8, 0, 0, 400, 24}},     // 竜王の大斧
    {C::Axe,              8,  M::Normal,        A::Standard,       {114, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 36, 46, 0, 0, 0, 600, 22}},     // デーモンの大斧
    {C::Axe,              9,  M::Shining,       A::Standard,       {229, 0, 0, 0, 100, 0, 0, 0, 0, 55, 10, 40, 40, 38, 36, 18, 0, 0, 300, 16}},    // 黒騎士の大斧
    {C::Spear,            0,  M::Normal,        A::Thrust,         {86, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 26, 13, 15, 0, 0, 140, 4.5}},    // ウィングドスピア
    {C::Spear,            1,  M::Normal,        A::Thrust,         {80, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 11, 10, 0, 0, 180, 3.5}},    // スピア
    {C::Spear,            2,  M::Normal,        A::StandardThrust, {80, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 13, 12, 0, 0, 160, 4.5}},    // パルチザン
    {C::Spear,            3,  M::Shining,       A::StandardThrust, {163, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 16, 22, 0, 0, 300, 6}},     // 銀騎士の槍
    {C::Spear,            4,  M::Shining,       A::Thrust,         {70, 115, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 16, 16, 24, 0, 240, 6}},   // 伝道者の三又槍
    {C::Spear,            5,  M::Shining,       A::Thrust,         {100, 0, 0, 120, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 12, 10, 0, 0, 400, 4}},   // デーモンの槍
    {C::Spear,            6,  M::De,            A::Thrust,         {95, 0, 0, 65, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 24, 24, 0, 0, 300, 10}},    // 竜狩りの槍
    {C::Spear,            7,  M::De,            A::Thrust,         {0, 120, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 12, 0, 14, 0, 160, 4}},     // 月光蝶の角
    {C::Spear,            8,  M::Normal,        A::Thrust,         {86, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 24, 10, 0, 0, 180, 10}},     // パイク
    {C::Halberd,          0,  M::Normal,        A::StandardThrust, {110, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 16, 12, 0, 0, 200, 6}},     // ハルバード
    {C::Halberd,          1,  M::Normal,        A::Slash,          {110, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 14, 12, 0, 0, 150, 5}},     // サイズ
    {C::Halberd,          2,  M::Normal,        A::Slash,          {110, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 15, 12, 0, 0, 200, 5.5}},   // ルッツエルン
    {C::Halberd,          3,  M::Shining,       A::Slash,          {245, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 32, 18, 0, 0, 300, 14}},    // 黒騎士の斧槍
    {C::Halberd,          4,  M::Normal,        A::Standard,       {115, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 16, 12, 0, 0, 200, 6}},     // ガーゴイルの斧槍
    {C::Halberd,          5,  M::Shining,       A::Standard,       {125, 145, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 16, 14, 0, 0, 600, 6}},   // くさびの刺又
    {C::Halberd,          6,  M::Normal,        A::Slash,          {100, 0, 0, 0, 100, 0, 0, 0, 0, 40, 10, 30, 30, 22, 14, 14, 0, 0, 130, 5}},     // 大鎌
    {C::Halberd,          7,  M::Shining,       A::Standard,       {140, 0, 0, 135, 100, 0, 0, 0, 0, 40, 10, 30, 30, 26, 36, 12, 0, 0, 300, 16}},  // 巨人のハルバード
    {C::Halberd,          8,  M::De,            A::Slash,          {180, 0, 0, 0, 100, 500, 0, 0, 0, 40, 10, 30, 30, 22, 16, 14, 0, 0, 100, 6}},   // 生命狩りの鎌
    {C::Hammer,           0,  M::Normal,        A::Strike,         {83, 0, 0, 0, 100, 300, 0, 0, 0, 45, 10, 30, 30, 30, 11, 0, 0, 0, 180, 4}},     // モーニングスター
    {C::Hammer,           1,  M::Normal,        A::Strike,         {91, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 12, 0, 0, 0, 250, 4}},       // メイス
    {C::Hammer,           2,  M::Normal,        A::Strike,         {87, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 10, 0, 0, 0, 250, 3}},       // クラブ
    {C::Hammer,           3,  M::Normal,        A::Strike,         {97, 0, 0, 0, 100, 300, 0, 0, 0, 45, 10, 30, 30, 30, 12, 0, 0, 0, 100, 4}},     // 強化クラブ
    {C::Hammer,           4,  M::Normal,        A::Thrust,         {91, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 11, 10, 0, 0, 220, 3.5}},    // ウォーピック
    {C::Hammer,           5,  M::Shining,       A::Strike,         {120, 0, 0, 200, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 16, 0, 0, 0, 250, 6}},    // 巨人鍛冶の木槌
    {C::Hammer,           6,  M::Normal,        A::Strike,         {87, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 14, 0, 0, 0, 250, 5}},       // 鍛冶屋の金槌
    {C::Hammer,           7,  M::Shining,       A::Strike,         {105, 0, 64, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 14, 10, 0, 0, 250, 5}},    // バモスのハンマー
    {C::Hammer,           8,  M::Normal,        A::Thrust,         {89, 0, 0, 0, 100, 0, 0, 0, 0, 45, 10, 30, 30, 30, 14, 0, 0, 0, 250, 5}},       // つるはし
    {C::Hammer,           9,  M::Normal,        A::Strike,         {138, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 46, 0, 0, 0, 600, 22}},     // デーモンの大槌
    {C::Hammer,           10, M::Normal,        A::Strike,         {120, 0, 0, 0, 120, 0, 180, 0, 0, 55, 10, 40, 40, 32, 26, 0, 0, 0, 250, 11}},   // ラージクラブ
    {C::Hammer,           11, M::Normal,        A::Strike,         {135, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 28, 0, 0, 0, 250, 12}},     // グレートクラブ
    {C::Hammer,           12, M::Dragon,        A::Strike,         {290, 0, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 40, 0, 0, 0, 999, 18}},     // 大竜牙
    {C::Hammer,           13, M::Shining,       A::Strike,         {130, 130, 0, 0, 100, 0, 0, 0, 0, 50, 10, 35, 35, 32, 50, 0, 0, 30, 600, 24}},  // グラント
    {C::Hammer,           14, M::De,            A::Standard,       {300, 0, 0, 0, 100, 0, 0, 0, 0, 100, 50, 10, 35, 35, 68, 0, 0, 0, 600, 28}},    // スモウハンマー
    {C::Fist,             0,  M::Normal,        A::Strike,         {66, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 8, 0, 0, 300, 0.5}},           // セスタス
    {C::Fist,             1,  M::Normal,        A::Slash,          {72, 0, 0, 0, 100, 300, 0, 0, 0, 0, 0, 0, 0, 0, 6, 14, 0, 0, 150, 1}},          // かぎ爪
    {C::Fist,             2,  M::Dragon,        A::Strike,         {95, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 999, 8}},            // 竜骨の拳
    {C::Fist,             3,  M::NotUpgradable, A::Strike,         {200, 0, 0, 0, 100, 0, 0, 0, 0, 80, 80, 80, 80, 30, 0, 0, 0, 0, 999, 0.5}},     // ダークハンド
    {C::Whip,             0,  M::Normal,        A::Standard,       {80, 0, 0, 0, 100, 0, 0, 0, 0, 30, 10, 20, 20, 16, 7, 14, 0, 0, 200, 1.5}},     // ウィップ
    {C::Whip,             1,  M::Normal,        A::Standard,       {76, 0, 0, 0, 100, 300, 0, 0, 0, 30, 10, 20, 20, 16, 8, 16, 0, 0, 200, 2}},     // イバラムチ
};

// Equal sizes, together with one entry per key and the ordering check above, mean every record has
// its figures compared.
TEST(MeleeRecords, MainFiguresAreThoseOfTheRecordTables) {
  ASSERT_EQ(std::size(kMainFigures), std::size(melee_data::kRecords));
  for (const MainFigures& e : kMainFigures) {
    const Key k{e.category, e.index};
    const RecordSource& r = Record(k);
    // Flattens the record's separate fields into the order of MainFigures::figures, so one loop
    // compares all 20.
    const double stored[20] = {r.attack[0], r.attack[1], r.attack[2], r.attack[3], r.critical,
                               r.effects[0], r.effects[1], r.effects[2], r.effects[3],
                               r.cuts[0], r.cuts[1], r.cuts[2], r.cuts[3], r.stability,
                               r.requirements[0], r.requirements[1], r.requirements[2],
                               r.requirements[3], r.durability, r.weight};
    EXPECT_EQ(r.material, e.material) << Describe(k);
    EXPECT_EQ(r.attackType, e.attackType) << Describe(k);
    // The range field is expected to be 0 for every melee record.
    EXPECT_EQ(r.range, 0) << Describe(k);
    // Compared exactly, with no tolerance, so a figure must match the record's value to the last
    // bit.
    for (int f = 0; f < 20; ++f) EXPECT_EQ(stored[f], e.figures[f]) << Describe(k) << " figure " << f;
  }
}

// ---------------------------------------------------------------- pinned cells

struct PinnedRow {
  Key key;
  // Row number, 0 to 21, within the record's grade string and coefficient table.
  int row;
  const char* grades;     // the row's four letters
  double coefficients[4]; // NaN where the record data leave the cell to us
};

// NaN marks a coefficient left unpinned; it has to be tested with isnan, because NaN never
// compares equal, not even to itself.
constexpr double kOpen = NAN;

// Each entry pins one whole row of grades and the coefficients stated for it. Several entries are
// the stated exceptions used by the rules below, e.g. dagger 0 row 14 grades dexterity D over a
// coefficient of 0.
const PinnedRow kPinnedRows[] = {
    // Daggers
    {{C::Dagger, 0}, 0, "EB--", {0.0024867, 0.017496, 0, 0}},
    {{C::Dagger, 0}, 5, "EB--", {0.0028472715, 0.02003292, 0, 0}},
    {{C::Dagger, 0}, 6, "EA--", {0.00307, 0.0216, 0, 0}},
    {{C::Dagger, 0}, 14, "EDB-", {0.000527603297851916, 0, 0.0134091832588379, 0}},
    {{C::Dagger, 0}, 15, "EDB-", {0.000585206595703832, 0.00421495327102804, 0.0122429906542056, 0}},
    {{C::Dagger, 0}, 21, "EEA-", {0.000490654205607477, 0.0031588785046729, 0.019047689354791, 0}},
    {{C::Dagger, 3}, 0, "-A--", {0, 0.0242574257425743, 0, 0}},
    {{C::Dagger, 3}, 4, "-A--", {0, 0.0284518113465482, 0, 0}},
    {{C::Dagger, 3}, 5, "-S--", {0, 0.0310416666666667, 0, 0}},
    {{C::Dagger, 4}, 1, "E---", {0.00225, 0, 0, 0}},
    {{C::Dagger, 4}, 2, "----", {0.00225, 0, 0, 0}},
    // Straight swords
    {{C::StraightSword, 1}, 0, "CC--", {0.0108686507519192, 0.0108686507519192, 0, 0}},
    {{C::StraightSword, 1}, 8, "DD-C", {0.00382350865110542, 0.00382350865110542, 0, 0.0133809033753496}},
    {{C::StraightSword, 1}, 10, "DD-B", {0.00382350865110542, 0.00382350865110542, 0, 0.0133809033753496}},
    {{C::StraightSword, 1}, 21, "EEA-", {0.00183277164295147, 0.00183277164295147, 0.0201377441571638, 0}},
    {{C::StraightSword, 3}, 5, "EC--", {0.00154, 0.01098, 0, 0}},
    {{C::StraightSword, 4}, 5, "CC-C", {0.01056, 0.01056, 0, 0.0106}},
    {{C::StraightSword, 4}, 6, "CC-C", {0, 0, 0, 0}},
    {{C::StraightSword, 5}, 0, "----", {0, 0, 0, 0}},
    {{C::StraightSword, 5}, 5, "----", {0, 0, 0, 0}},
    {{C::StraightSword, 9}, 0, "CC--", {0.0124, 0.0124, 0, 0}},
    {{C::StraightSword, 11}, 5, "CC--", {0.0127494480458183, 0.0127494480458183, 0, 0}},
    {{C::StraightSword, 12}, 6, "CC--", {0.0132726698632778, 0.0132726698632778, 0, 0}},
    // Large swords
    {{C::LargeSword, 1}, 4, "A---", {0.0218, 0, 0, 0}},
    {{C::LargeSword, 1}, 6, "A---", {0.0218, 0, 0, 0}},
    {{C::LargeSword, 2}, 3, "CE--", {0.01217, 0.00145, 0, 0}},
    {{C::LargeSword, 4}, 0, "CC--", {0.0124, 0.0124, 0, 0}},
    {{C::LargeSword, 5}, 0, "CCE-", {0.01305, 0.0107, 0.00295585412667946, 0}},
    {{C::LargeSword, 5}, 1, "CCE-", {0.01305, 0.0107, 0.00293142558017797, 0}},
    {{C::LargeSword, 5}, 2, "CC--", {0.01305, 0.0107, 0.00293142558017797, 0}},
    {{C::LargeSword, 7}, 0, "CCCC", {0.0125, 0.0125, 0, 0}},
    {{C::LargeSword, 7}, 5, "CCCC", {0.0125, 0.0125, 0, 0}},
    {{C::LargeSword, 8}, 0, "CCBB", {0.0115, 0.0115, 0.0175, 0.0175}},
    {{C::LargeSword, 8}, 5, "CCBB", {0.01275, 0.01275, 0.0173, 0.0173}},
    {{C::LargeSword, 9}, 1, "--A-", {0, 0, 0.0304, 0}},
    {{C::LargeSword, 9}, 2, "--A-", {0, 0, 0.0297152746005791, 0}},
    {{C::LargeSword, 9}, 5, "--A-", {0, 0, 0.035, 0}},
    {{C::LargeSword, 10}, 2, "DD--", {0.0048, 0.0048, 0, 0}},
    {{C::LargeSword, 10}, 3, "DC--", {0.0048, 0.0048, 0, 0}},
    // Extra-large swords
    {{C::ExtraLargeSword, 0}, 1, "CD--", {0.0137038445478406, 0.00583333333333333, 0, 0}},
    {{C::ExtraLargeSword, 0}, 16, "EEC-", {0.00213583108715184, 0.00103211612502092, 0.0110436090225564, 0}},
    {{C::ExtraLargeSword, 0}, 21, "EEA-", {0.00223, 0.00107762218306594, 0.017436038961039, 0}},
    {{C::ExtraLargeSword, 1}, 1, "CD--", {0.0134, 0.00583333333333333, 0, 0}},
    {{C::ExtraLargeSword, 2}, 5, "----", {0, 0, 0, 0}},
    {{C::ExtraLargeSword, 3}, 0, "BE--", {0.019, 0.0009, 0, 0}},
    {{C::ExtraLargeSword, 3}, 5, "BE--", {0.019, 0.0009, 0, 0}},
    {{C::ExtraLargeSword, 4}, 4, "A---", {kOpen, 0, 0, 0}},
    // Curved swords
    {{C::CurvedSword, 3}, 0, "E---", {0.0028, 0, 0, 0}},
    {{C::CurvedSword, 3}, 5, "E---", {0.0028, 0, 0, 0}},
    {{C::CurvedSword, 4}, 0, "EB--", {0.00225079459886089, 0.0179266974551505, 0, 0}},
    {{C::CurvedSword, 4}, 3, "EB--", {0.00236148941519831, 0.0200596, 0, 0}},
    {{C::CurvedSword, 4}, 4, "EB--", {0.00236148941519831, 0.0194, 0, 0}},
    {{C::CurvedSword, 4}, 5, "EB--", {0.00247956388595823, 0.02037, 0, 0}},
    // Large curved swords, katanas, piercing swords
    {{C::LargeCurvedSword, 2}, 0, "EE--", {0.00274716981132075, 0.00274716981132075, 0, 0}},
    {{C::LargeCurvedSword, 2}, 5, "EE--", {0.00274716981132075, 0.00274716981132075, 0, 0}},
    {{C::Katana, 0}, 0, "-B--", {0, 0.0180889423076923, 0, 0}},
    {{C::Katana, 0}, 21, "-EA-", {0, 0.00289583333333333, 0.0167051882239382, 0}},
    {{C::Katana, 3}, 0, "-B--", {0, 0.017838489272514, 0, 0}},
    {{C::Katana, 3}, 5, "-B--", {0, 0.017838489272514, 0, 0}},
    {{C::PiercingSword, 0}, 0, "DC--", {0.00493980904939809, 0.0143452054794521, 0, 0}},
    {{C::PiercingSword, 0}, 21, "EEA-", {0.000766666666666667, 0.00282575, 0.0178734939759036, 0}},
    {{C::PiercingSword, 4}, 0, "ECB-", {0.00105, 0.0108859166011015, 0.0205, 0}},
    {{C::PiercingSword, 4}, 5, "ECB-", {0.00105, 0.0108859166011015, 0.0205, 0}},
    // Axes
    {{C::Axe, 0}, 0, "CD--", {0.01285, 0.00634904814113426, 0, 0}},
    {{C::Axe, 0}, 1, "CD--", {0.0134, 0.00673383893756664, 0, 0}},
    {{C::Axe, 3}, 20, "D-A-", {kOpen, 0, 0.0159976742699575, 0}},
    {{C::Axe, 4}, 0, "DD-B", {0.00504, 0.0044, 0, 0.0173}},
    {{C::Axe, 4}, 5, "DD-B", {0.00504, 0.0044, 0, 0.0173}},
    {{C::Axe, 5}, 3, "CE--", {0.0157, 0.0032, 0, 0}},
    {{C::Axe, 6}, 0, "CE--", {0.00493980904939809, 0.0143452054794521, 0, 0}},
    {{C::Axe, 6}, 2, "DC--", {0.0054858934169279, 0.0159310344827586, 0, 0}},
    {{C::Axe, 6}, 6, "DB--", {0.006, 0.017437037037037, 0, 0}},
    {{C::Axe, 7}, 5, "----", {0, 0, 0, 0}},
    {{C::Axe, 8}, 1, "A---", {0.02805, 0, 0, 0}},
    {{C::Axe, 8}, 3, "S---", {0.02805, 0, 0, 0}},
    {{C::Axe, 8}, 16, "D-A-", {0.000669090909090909, 0, kOpen, 0}},
    {{C::Axe, 8}, 19, "D-A-", {0.000747967479674797, 0, kOpen, 0}},
    {{C::Axe, 8}, 20, "D-S-", {0.0044, 0, kOpen, 0}},
    {{C::Axe, 8}, 21, "D-S-", {0.000766666666666667, 0, kOpen, 0}},
    {{C::Axe, 9}, 2, "BE--", {0.019, 0.0009, 0, 0}},
    // Spears
    {{C::Spear, 1}, 0, "DC--", {0.00493980904939809, 0.0132716203127162, 0, 0}},
    {{C::Spear, 1}, 16, "EEC-", {0.000669090909090909, 0.00246610909090909, 0.0114456013710012, 0}},
    {{C::Spear, 3}, 4, "EC--", {0.00102459016393443, 0.0120901639344262, 0, 0}},
    {{C::Spear, 3}, 5, "EC--", {0.00102459016393443, 0.01255, 0, 0}},
    {{C::Spear, 4}, 2, "ECB-", {0.0023417209546451, 0.0113725647596406, 0.0184, 0}},
    {{C::Spear, 5}, 2, "CC--", {0.012932, 0.012932, 0, 0}},
    {{C::Spear, 6}, 2, "CB-B", {0.0123, 0.0214, 0, 0.021}},
    {{C::Spear, 7}, 0, "--B-", {0, 0, 0.02, 0}},
    {{C::Spear, 7}, 5, "--B-", {0, 0, 0.02, 0}},
    // Halberds
    {{C::Halberd, 0}, 0, "DD--", {0.00869180592430972, 0.00987663931963995, 0, 0}},
    {{C::Halberd, 0}, 1, "DC--", {0.00828008194292341, 0.0104021129936224, 0, 0}},
    {{C::Halberd, 0}, 21, "EEA-", {0.00155999002294828, 0.00187559279913761, 0.0175388187157355, 0}},
    {{C::Halberd, 3}, 2, "DE--", {0.00915, 0.0006, 0, 0}},
    {{C::Halberd, 5}, 2, "DDD-", {0.00515, 0.00946, 0.00842911877394636, 0}},
    {{C::Halberd, 7}, 2, "DD--", {0.0084, 0.0095, 0, 0}},
    {{C::Halberd, 8}, 0, "EB--", {0.00225079459886089, 0.0177492054011391, 0, 0}},
    {{C::Halberd, 8}, 1, "EB--", {0.00236148941519831, 0.0186221171421787, 0, 0}},
    {{C::Halberd, 8}, 5, "EB--", {0.00236148941519831, 0.0186221171421787, 0, 0}},
    // Hammers
    {{C::Hammer, 0}, 0, "C---", {0.01572, 0, 0, 0}},
    {{C::Hammer, 0}, 7, "----", {0.0126190476190476, 0, 0, 0}},
    {{C::Hammer, 0}, 13, "----", {0.0036697247706422, 0, 0, 0.00922579483770909}},
    {{C::Hammer, 0}, 21, "----", {0.00274285714285714, 0, 0.0145913553113553, 0}},
    {{C::Hammer, 2}, 0, "A---", {0.0232, 0, 0, 0}},
    {{C::Hammer, 2}, 6, "A---", {0.0281, 0, 0, 0}},
    {{C::Hammer, 2}, 21, "D-A-", {0.00416349206349206, 0, 0.0224263374485597, 0}},
    {{C::Hammer, 5}, 3, "D---", {0.007, 0, 0, 0}},
    {{C::Hammer, 7}, 3, "C---", {0.0153085793197504, 0, 0, 0}},
    {{C::Hammer, 12}, 0, "D---", {0.00740305522914219, 0, 0, 0}},
    {{C::Hammer, 12}, 5, "D---", {0.00896308602455529, 0, 0, 0}},
    {{C::Hammer, 13}, 0, "B--A", {0.018, 0, 0, 0.0245}},
    {{C::Hammer, 13}, 5, "B--A", {0.018, 0, 0, 0.0245}},
    {{C::Hammer, 14}, 3, "D---", {0.01, 0, 0, 0}},
    // Fists and whips
    {{C::Fist, 0}, 8, "DD-C", {0.00377268229734929, 0.00377268229734929, 0, 0.0133809033753496}},
    {{C::Fist, 0}, 9, "DD-B", {0.00359877179981454, 0.00359877179981454, 0, 0.0128738530951734}},
    {{C::Fist, 0}, 10, "DD-B", {0.00377268229734929, 0.00377268229734929, 0, 0.0133809033753496}},
    {{C::Fist, 2}, 4, "A---", {0.0292719118353848, 0, 0, 0}},
    {{C::Fist, 2}, 5, "S---", {0.0308839881393625, 0, 0, 0}},
    {{C::Fist, 3}, 0, "----", {0, 0, 0, 0}},
    {{C::Whip, 0}, 4, "-A--", {0, 0.0215, 0, 0}},
    {{C::Whip, 0}, 6, "-B--", {0, 0.02159, 0, 0}},
    {{C::Whip, 1}, 21, "-EA-", {0, 0.00289583333333333, 0.0167051882239382, 0}},
};

TEST(MeleeRecords, PinnedCellsHoldTheirValues) {
  for (const PinnedRow& p : kPinnedRows) {
    const RecordSource& r = Record(p.key);
    for (int a = 0; a < 4; ++a) {
      EXPECT_EQ(Grade(r, p.row, a), p.grades[a]) << Describe(p.key) << " row " << p.row;
      // Unpinned cells skip only the coefficient; the grade letter is still checked for all four
      // attributes.
      if (!std::isnan(p.coefficients[a])) {
        EXPECT_EQ(Coef(r, p.row, a), p.coefficients[a])
            << Describe(p.key) << " row " << p.row << " attribute " << a;
      }
    }
  }
}

// ---------------------------------------------------------------- shared rows

struct SharedRows {
  // Records whose 88 coefficients must all equal those of the set's first record.
  std::vector<Key> records;
  // Whether the grade strings must match too. A false set shares coefficients under different
  // letters: piercing sword 0 grades row 0 DC-- and axe 6 grades it CE--, over the same
  // 0.00493980904939809 and 0.0143452054794521.
  bool sameGrades;
};

// A record may sit in more than one set, as piercing sword 0 and katana 0 do, which ties both sets
// to the same coefficients. The first set is the same ten records that StatedGradeException groups
// as thiefDaggerRows.
const SharedRows kSharedRows[] = {
    {{{C::Dagger, 0}, {C::Dagger, 1}, {C::Dagger, 2}, {C::StraightSword, 8}, {C::CurvedSword, 0},
      {C::CurvedSword, 1}, {C::LargeCurvedSword, 0}, {C::PiercingSword, 3}, {C::Halberd, 6}, {C::Fist, 1}},
     true},
    {{{C::StraightSword, 0}, {C::StraightSword, 1}, {C::StraightSword, 2}}, true},
    {{{C::StraightSword, 11}, {C::StraightSword, 12}, {C::LargeSword, 0}, {C::LargeSword, 3}, {C::Fist, 0}}, true},
    {{{C::StraightSword, 9}, {C::LargeSword, 4}}, true},
    // The broken and the spiked straight sword and the long katana hold the
    // halberd's grade rows, and so its coefficients.
    {{{C::Halberd, 0}, {C::Halberd, 2}, {C::Halberd, 4}, {C::StraightSword, 6}, {C::StraightSword, 10},
      {C::Katana, 2}},
     true},
    {{{C::PiercingSword, 0}, {C::PiercingSword, 1}, {C::PiercingSword, 2}, {C::LargeSword, 6}, {C::Axe, 2}}, true},
    {{{C::PiercingSword, 0}, {C::Axe, 6}}, false},
    {{{C::Katana, 0}, {C::Katana, 1}}, true},
    {{{C::Whip, 0}, {C::Whip, 1}}, true},
    {{{C::Katana, 0}, {C::Whip, 0}}, false},
    {{{C::Axe, 0}, {C::Axe, 1}, {C::Hammer, 4}}, true},
    {{{C::Spear, 1}, {C::Spear, 2}, {C::Spear, 8}}, true},
    {{{C::CurvedSword, 2}, {C::Spear, 0}, {C::Halberd, 1}}, true},
    // The demon great machete shares the serpent sword's grade rows; it takes
    // its coefficients too.
    {{{C::LargeSword, 1}, {C::Hammer, 1}, {C::Hammer, 8}, {C::Hammer, 11}, {C::ExtraLargeSword, 4}}, true},
    {{{C::Hammer, 0}, {C::Hammer, 3}, {C::Hammer, 6}}, true},
    {{{C::Hammer, 2}, {C::Hammer, 10}}, true},
    {{{C::ExtraLargeSword, 3}, {C::Axe, 9}}, true},
    {{{C::StraightSword, 5}, {C::ExtraLargeSword, 2}, {C::Axe, 7}, {C::Fist, 3}}, true},
};

TEST(MeleeRecords, RecordsThatShareRowsHoldTheSameValues) {
  for (const SharedRows& s : kSharedRows) {
    // Each record is compared with the set's first, so the first is compared with itself and
    // always passes.
    const Key first = s.records.front();
    for (const Key& k : s.records) {
      EXPECT_TRUE(DifferingCells(first, k).empty()) << Describe(k) << " against " << Describe(first);
      if (s.sameGrades) {
        // Grade strings are compared whole, separators included.
        EXPECT_STREQ(Record(k).grades, Record(first).grades) << Describe(k) << " against " << Describe(first);
      }
    }
  }
}

// Cross product of rows and attributes as cell numbers, e.g. Cells({1}, {kStr}) is {4} and
// Cells({0}, {kStr, kDex}) is {0, 1}.
std::set<int> Cells(std::initializer_list<int> rows, std::initializer_list<int> attrs) {
  std::set<int> out;
  for (int r : rows)
    for (int a : attrs) out.insert(Cell(r, a));
  return out;
}

// Each case names a record, the record it copies and the exact set of cells where the two differ:
// every listed cell must differ and no other may. E.g. extra-large sword 1 differs from
// extra-large sword 0 only at row 1 strength, 0.0134 against 0.0137038445478406.
TEST(MeleeRecords, SetsGivenAsAnotherExceptSomeCellsDifferInThoseCellsAlone) {
  const struct {
    Key record, base;
    std::set<int> cells;
  } cases[] = {
      {{C::ExtraLargeSword, 1}, {C::ExtraLargeSword, 0}, Cells({1}, {kStr})},
      {{C::StraightSword, 9}, {C::StraightSword, 11}, Cells({0}, {kStr, kDex})},
      {{C::StraightSword, 11}, {C::StraightSword, 1}, Cells({5, 6, 8, 10}, {kStr, kDex})},
      {{C::Axe, 3}, {C::LargeSword, 1}, Cells({16, 17, 18, 19, 21}, {kInt})},
      {{C::LargeCurvedSword, 1}, {C::CurvedSword, 2}, Cells({16, 17, 18, 19, 21}, {kInt})},
      {{C::Spear, 1}, {C::Axe, 2}, [] {
         // Spear 1 differs from axe 2 in dexterity through rows 0 to 6 and in intelligence through
         // rows 16 to 19; the lambda merges the two cross products into one set within the
         // aggregate.
         std::set<int> c = Cells({0, 1, 2, 3, 4, 5, 6}, {kDex});
         for (int x : Cells({16, 17, 18, 19}, {kInt})) c.insert(x);
         return c;
       }()},
  };
  for (const auto& c : cases) {
    // Sets compare by content, so the message names both records and gtest prints both sets on
    // failure.
    EXPECT_EQ(DifferingCells(c.record, c.base), c.cells) << Describe(c.record) << " against " << Describe(c.base);
  }
  // The battle axe holds the greatsword's rows 5 to 21.
  for (int cell : DifferingCells({C::Axe, 0}, {C::ExtraLargeSword, 0})) EXPECT_LT(cell, Cell(5, 0));
}

TEST(MeleeRecords, GradeRowsSharedAcrossDifferentCoefficients) {
  // These pairs share grade letters while their coefficients differ; the non-empty difference is
  // asserted for three of them.
  EXPECT_STREQ(Record({C::Halberd, 8}).grades, Record({C::CurvedSword, 4}).grades);
  EXPECT_STREQ(Record({C::Spear, 3}).grades, Record({C::StraightSword, 3}).grades);
  EXPECT_STREQ(Record({C::Spear, 4}).grades, Record({C::PiercingSword, 4}).grades);
  EXPECT_STREQ(Record({C::CurvedSword, 5}).grades, Record({C::CurvedSword, 2}).grades);
  // Curved sword 5 shares curved sword 2's letters but not all of its coefficients.
  EXPECT_FALSE(DifferingCells({C::CurvedSword, 5}, {C::CurvedSword, 2}).empty());
  EXPECT_STREQ(Record({C::Hammer, 9}).grades, Record({C::Hammer, 1}).grades);
  EXPECT_FALSE(DifferingCells({C::Hammer, 9}, {C::Hammer, 1}).empty());
  EXPECT_FALSE(DifferingCells({C::Halberd, 8}, {C::CurvedSword, 4}).empty());

  // Whips and katanas differ in two grade cells: DEX of row 6, INT of row 20.
  const char* whip = Record({C::Whip, 0}).grades;
  // Positions are compared in the grade strings, then turned into cell numbers, so the expected
  // set below uses Cell.
  const char* katana = Record({C::Katana, 0}).grades;
  std::set<int> differing;
  for (int row = 0; row < 22; ++row)
    for (int a = 0; a < 4; ++a)
      if (whip[row * 5 + a] != katana[row * 5 + a]) differing.insert(Cell(row, a));
  // Only row 6 dexterity (cell 25) and row 20 intelligence (cell 82) may differ.
  EXPECT_EQ(differing, (std::set<int>{Cell(6, kDex), Cell(20, kInt)}));

  // The great axe reads CE-- in rows 0 and 1 where the gargoyle tail axe reads DC--.
  EXPECT_STREQ(Record({C::Axe, 6}).grades + 10, Record({C::Axe, 2}).grades + 10);
  // With the check above, which compares from character 10, row 2, onward, this places the only
  // difference in rows 0 and 1, the first nine characters.
  EXPECT_EQ(std::string(Record({C::Axe, 6}).grades, 9), "CE-- CE--");
}

// ---------------------------------------------------------------- rules

// Cells where the record data state a coefficient against the rule "zero
// exactly where the grade is None".
bool StatedGradeException(Key k, int row, int attr) {
  // Tests the key under inspection against one category and index.
  auto is = [&](C c, int i) { return k.category == c && k.index == i; };
  // These ten records are the first set in kSharedRows; they state dexterity 0 under a D grade at
  // row 14, as dagger 0's pinned row EDB- shows.
  const bool thiefDaggerRows = is(C::Dagger, 0) || is(C::Dagger, 1) || is(C::Dagger, 2) ||
                               is(C::StraightSword, 8) || is(C::CurvedSword, 0) || is(C::CurvedSword, 1) ||
                               is(C::LargeCurvedSword, 0) || is(C::PiercingSword, 3) || is(C::Halberd, 6) ||
                               is(C::Fist, 1);
  // Intelligence in rows 16 to 19 and 21 is stored as 0 under a grade, while row 20 holds a value,
  // e.g. axe 3 row 20 reads D-A- with intelligence 0.0159976742699575.
  const bool manaIntStoredZero = row >= 16 && row != 20 && attr == kInt;
  if (thiefDaggerRows) return row == 14 && attr == kDex;
  // Dagger 4 keeps a strength coefficient of 0.00225 after its grade drops to None at row 2.
  if (is(C::Dagger, 4)) return row >= 2 && attr == kStr;
  // Large sword 5 keeps intelligence 0.00293142558017797 in row 2 with no intelligence grade.
  if (is(C::LargeSword, 5)) return row >= 2 && attr == kInt;
  // Large sword 7 grades intelligence and faith C in its rows but stores 0 for both.
  if (is(C::LargeSword, 7)) return attr == kInt || attr == kFai;
  if (is(C::Axe, 3) || is(C::LargeCurvedSword, 1)) return manaIntStoredZero;
  // From row 6 these three hammers store coefficients under '-' grades, e.g. hammer 0 row 7 has
  // strength 0.0126190476190476.
  if (is(C::Hammer, 0) || is(C::Hammer, 3) || is(C::Hammer, 6)) return row >= 6;
  // Any record not named above follows the rule in every cell.
  return false;
}

// Every coefficient must be non-negative. Within the rows a material reads, '-' pairs with 0 and
// any letter with a non-zero value, cell by cell, unless StatedGradeException excuses the cell.
TEST(MeleeRecords, CoefficientIsZeroExactlyWhereTheGradeIsNone) {
  for (const RecordSource& r : melee_data::kRecords) {
    const Key k{r.category, r.index};
    for (int row = 0; row < 22; ++row) {
      for (int a = 0; a < 4; ++a) {
        EXPECT_GE(Coef(r, row, a), 0) << Describe(k);
        // Rows past LastRowRead are not bound by the pairing, so a NotUpgradable record is checked
        // on row 0 alone and a level material on rows 0 to 5.
        if (row > LastRowRead(r) || StatedGradeException(k, row, a)) continue;
        EXPECT_EQ(Grade(r, row, a) == '-', Coef(r, row, a) == 0) << Describe(k) << " row " << row << " attr " << a;
      }
    }
    // Level materials must hold zeros in rows 6 to 21, whatever those rows' letters are.
    if (LevelMaterial(r)) {
      for (int row = 6; row < 22; ++row)
        for (int a = 0; a < 4; ++a) EXPECT_EQ(Coef(r, row, a), 0) << Describe(k) << " row " << row;
    }
  }
}

// The rows of one path, as (first, last) row pairs.
std::vector<std::pair<int, int>> Paths(const RecordSource& r) {
  // Level materials have one path, rows 0 to 5. Other records split into six ranges; row 7 lies in
  // none, so no step crosses it.
  if (LevelMaterial(r)) return {{0, 5}};
  return {{0, 4}, {5, 6}, {8, 10}, {11, 12}, {13, 15}, {16, 21}};
}

// Within each path, intelligence and faith coefficients may rise or stay level from one row to the
// next, but not fall.
TEST(MeleeRecords, IntelligenceAndFaithNeverFallAlongAPath) {
  for (const RecordSource& r : melee_data::kRecords) {
    const Key k{r.category, r.index};
    // A NotUpgradable record has only row 0 read, so it has no step to check.
    if (r.material == M::NotUpgradable) continue;
    // The large swords' level rows fall as their tables give them.
    if (k.category == C::LargeSword && LevelMaterial(r)) continue;
    for (auto [first, last] : Paths(r)) {
      for (int row = first; row < last; ++row) {
        for (int a : {kInt, kFai}) {
          // A step with a stated exception on either side is skipped, since the stored zero there
          // would look like a fall.
          if (StatedGradeException(k, row + 1, a) || StatedGradeException(k, row, a)) continue;
          // Two falls are excused by their exact starting value, not by key, so any record holding
          // that value in that cell is excused: intelligence from row 14 (0.0134091832588379 to
          // 0.0122429906542056 in dagger 0) and faith from row 8 (0.0133809033753496 to
          // 0.0128738530951734 in fist 0).
          const bool statedFall =
              (a == kInt && row == 14 && Coef(r, 14, kInt) == 0.0134091832588379) ||   // the thief dagger's rows
              (a == kFai && row == 8 && Coef(r, 8, kFai) == 0.0133809033753496);       // the longsword's and claymore's
          if (statedFall) continue;
          // Compares each row with the next one inside the path; the last row of a path has no
          // successor checked.
          EXPECT_LE(Coef(r, row, a), Coef(r, row + 1, a)) << Describe(k) << " row " << row << " attr " << a;
        }
      }
    }
  }
}

// Normal records grade intelligence exactly in rows 13 to 21 and faith exactly in rows 8 to 12,
// neither more nor fewer rows.
TEST(MeleeRecords, NormalRecordsGradeIntelligenceAndFaithByPath) {
  for (const RecordSource& r : melee_data::kRecords) {
    const Key k{r.category, r.index};
    if (r.material != M::Normal) continue;
    // For hammers 0, 3 and 6 both flags below are false in every row, so neither intelligence nor
    // faith may be graded anywhere.
    const bool gradesStopAtRowFive = k.category == C::Hammer && (k.index == 0 || k.index == 3 || k.index == 6);
    for (int row = 0; row < 22; ++row) {
      const bool intGraded = row >= 13 && !gradesStopAtRowFive;
      const bool faiGraded = row >= 8 && row <= 12 && !gradesStopAtRowFive;
      // Comparing two bools makes a graded row outside the range fail as surely as an ungraded row
      // inside it.
      EXPECT_EQ(Grade(r, row, kInt) != '-', intGraded) << Describe(k) << " row " << row;
      EXPECT_EQ(Grade(r, row, kFai) != '-', faiGraded) << Describe(k) << " row " << row;
    }
  }
}

// For these Normal records, a non-zero strength or dexterity scaling must rise or hold along rows
// 0 to 4 and 5 to 6, drop below row 0 at row 7, and every row from 8 to 21 must sit below every
// row from 0 to 7.
TEST(MeleeRecords, HammerAndFistPhysicalScalingFallsOffTheElementalPaths) {
  const Key normals[] = {{C::Hammer, 0}, {C::Hammer, 1}, {C::Hammer, 2},  {C::Hammer, 3}, {C::Hammer, 4},
                         {C::Hammer, 6}, {C::Hammer, 8}, {C::Hammer, 9},  {C::Hammer, 10}, {C::Hammer, 11},
                         {C::Fist, 0},   {C::Fist, 1},   {C::Whip, 0}};
  for (const Key& k : normals) {
    const RecordSource& r = Record(k);
    for (int a : {kStr, kDex}) {
      // An attribute with a zero row-0 coefficient, such as dexterity on hammers 0 and 2, is
      // skipped.
      if (Coef(r, 0, a) == 0) continue;
      for (auto [first, last] : {std::pair{0, 4}, std::pair{5, 6}}) {
        for (int row = first; row < last; ++row) EXPECT_LE(Coef(r, row, a), Coef(r, row + 1, a)) << Describe(k);
      }
      EXPECT_LT(Coef(r, 7, a), Coef(r, 0, a)) << Describe(k);
      // 14 low rows against 8 high rows gives 112 strict comparisons per attribute.
      for (int low = 8; low < 22; ++low)
        for (int high = 0; high < 8; ++high) EXPECT_LT(Coef(r, low, a), Coef(r, high, a)) << Describe(k);
    }
    // Hammers also keep strength rising or level through rows 8 to 10, and repeat row 4 in row 6
    // in all four coefficients, except hammers 4 and 9, whose row 6 must differ.
    if (k.category == C::Hammer) {
      for (int row = 8; row < 10; ++row) EXPECT_LE(Coef(r, row, kStr), Coef(r, row + 1, kStr)) << Describe(k);
      const bool row6RepeatsRow4 = k.index != 4 && k.index != 9;
      bool same = true;
      for (int a = 0; a < 4; ++a) same = same && Coef(r, 6, a) == Coef(r, 4, a);
      EXPECT_EQ(same, row6RepeatsRow4) << Describe(k);
    }
  }
}

// Rows match only if all four coefficients and all four grade letters do.
bool RowsEqual(const RecordSource& r, int x, int y) {
  for (int a = 0; a < 4; ++a)
    if (Coef(r, x, a) != Coef(r, y, a) || Grade(r, x, a) != Grade(r, y, a)) return false;
  return true;
}

TEST(MeleeRecords, RowsStatedToRepeatOthersDo) {
  // These records repeat row 3 in row 5 and row 4 in row 6.
  for (Key k : {Key{C::Dagger, 0}, Key{C::StraightSword, 8}, Key{C::CurvedSword, 5}, Key{C::Halberd, 6}}) {
    EXPECT_TRUE(RowsEqual(Record(k), 5, 3)) << Describe(k);
    EXPECT_TRUE(RowsEqual(Record(k), 6, 4)) << Describe(k);
  }
  // These repeat only row 4 in row 6.
  for (Key k : {Key{C::LargeSword, 1}, Key{C::Axe, 3}, Key{C::ExtraLargeSword, 4}}) {
    EXPECT_TRUE(RowsEqual(Record(k), 6, 4)) << Describe(k);
  }
  // Spear 1 repeats row 4's coefficients in row 6; its grade letters are not compared.
  const RecordSource& spear = Record({C::Spear, 1});
  for (int a = 0; a < 4; ++a) EXPECT_EQ(Coef(spear, 6, a), Coef(spear, 4, a));

  // The battle axe repeats single cells only: dexterity in rows 5 and 6, strength and dexterity of
  // row 16 through row 19, and row 20 in row 21.
  const RecordSource& battleAxe = Record({C::Axe, 0});
  EXPECT_EQ(Coef(battleAxe, 5, kDex), Coef(battleAxe, 3, kDex));
  EXPECT_EQ(Coef(battleAxe, 6, kDex), Coef(battleAxe, 4, kDex));
  for (int a : {kStr, kDex}) {
    for (int row = 17; row <= 19; ++row) EXPECT_EQ(Coef(battleAxe, row, a), Coef(battleAxe, 16, a));
    EXPECT_EQ(Coef(battleAxe, 21, a), Coef(battleAxe, 20, a));
  }
  // Axes 2 and 6 repeat row 4 strength in row 6.
  for (Key k : {Key{C::Axe, 2}, Key{C::Axe, 6}}) EXPECT_EQ(Coef(Record(k), 6, kStr), Coef(Record(k), 4, kStr));
  // The demon great axe holds row 1's coefficients in rows 2 and 3, though its grades differ: row
  // 1 reads A--- and row 3 S--- over the same 0.02805.
  const RecordSource& demonAxe = Record({C::Axe, 8});
  for (int a = 0; a < 4; ++a) {
    EXPECT_EQ(Coef(demonAxe, 2, a), Coef(demonAxe, 1, a));
    EXPECT_EQ(Coef(demonAxe, 3, a), Coef(demonAxe, 1, a));
  }
  // Katana 2 and piercing sword 0 have all 22 rows distinct; each of the 231 pairs is checked.
  for (Key k : {Key{C::Katana, 2}, Key{C::PiercingSword, 0}}) {
    for (int x = 0; x < 22; ++x)
      for (int y = x + 1; y < 22; ++y) EXPECT_FALSE(RowsEqual(Record(k), x, y)) << Describe(k) << " " << x << " " << y;
  }
}

// Records in the first list use the same strength and dexterity coefficient in every row, zeros
// included.
TEST(MeleeRecords, StrengthAndDexterityCoefficientsMatchOrDifferAsStated) {
  const Key equal[] = {{C::StraightSword, 0},  {C::StraightSword, 1}, {C::StraightSword, 2}, {C::StraightSword, 4},
                       {C::StraightSword, 5},  {C::StraightSword, 7}, {C::StraightSword, 9}, {C::StraightSword, 11},
                       {C::StraightSword, 12}, {C::LargeSword, 0},    {C::LargeSword, 3},    {C::LargeSword, 4},
                       {C::LargeSword, 7},     {C::LargeSword, 8},    {C::LargeSword, 9},    {C::LargeSword, 10},
                       {C::LargeCurvedSword, 2}, {C::Fist, 0}};
  for (const Key& k : equal)
    for (int row = 0; row < 22; ++row) EXPECT_EQ(Coef(Record(k), row, kStr), Coef(Record(k), row, kDex)) << Describe(k);
  // These records differ between strength and dexterity in every row, so none of their 22 rows may
  // hold the same value for both.
  const Key differ[] = {{C::StraightSword, 6}, {C::StraightSword, 8}, {C::StraightSword, 10},
                        {C::LargeSword, 1},    {C::LargeSword, 6}};
  for (const Key& k : differ)
    for (int row = 0; row < 22; ++row) EXPECT_NE(Coef(Record(k), row, kStr), Coef(Record(k), row, kDex)) << Describe(k);
  // Large swords 2 and 5 are Shining, so rows 6 to 21 hold zero for both attributes under the
  // level-material rule; only rows 0 to 5 can differ.
  for (const Key& k : {Key{C::LargeSword, 2}, Key{C::LargeSword, 5}})
    for (int row = 0; row < 6; ++row) EXPECT_NE(Coef(Record(k), row, kStr), Coef(Record(k), row, kDex)) << Describe(k);
}
}  // namespace
