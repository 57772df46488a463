/*
 * Checks the weapon vocabulary tables and the list builders of weapon_lists.h against fixed
 * expectations: which name slots each category fills, names at chosen positions, display texts by
 * value, and the path and level lists that a material, category and path produce. All tests read
 * one vocabulary instance.
 */
#include "equipment/weapon/weapon_vocabulary.h"

#include <gtest/gtest.h>

#include "equipment/weapon/weapon_lists.h"

namespace equipment {
namespace {

// A function-local static, built on the first call and kept for the rest of the run.
const WeaponVocabulary& Vocabulary() {
  static const WeaponVocabulary vocabulary;
  return vocabulary;
}

TEST(WeaponVocabularyTest, EveryCategoryHoldsExactlyItsCountOfNames) {
  const auto& v = Vocabulary();
  int total = 0;
  for (int c = 0; c < 21; ++c) {
    for (int i = 0; i < kMaxWeaponsPerCategory; ++i) {
      // A slot is empty exactly when its index is at or past the category's count, so the names
      // fill slots from 0 with no gap: a count of 5 needs slots 0 to 4 filled and 5 onward empty.
      EXPECT_EQ(v.WeaponNameTable[c][i].empty(), i >= v.WeaponCountTable[c])
          << "category " << c << " weapon " << i;
    }
    total += v.WeaponCountTable[c];
  }
  // The counts summed over all 21 categories.
  EXPECT_EQ(total, 172);
  EXPECT_EQ(v.CategoryNameTable.front(), "短剣");
  EXPECT_EQ(v.CategoryNameTable.back(), "ランタン");
}

TEST(WeaponVocabularyTest, NamesSitAtTheirListPositions) {
  struct Case { int category, weapon; const char* name; };
  const Case cases[] = {
      {0, 0, "盗賊の短刀"},        {1, 1, "ロングソード"},        {2, 0, "クレイモア"},
      {2, 8, "アルトリウスの大剣(聖)"}, {11, 7, "バモスのハンマー"}, {16, 0, "ヒーターシールド"},
      {16, 41, "アルトリウスの大盾"}, {18, 0, "呪術の火"},          {18, 1, "呪術の火(進化)"},
      {19, 1, "タリスマン"},         {20, 0, "頭蓋ランタン"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Vocabulary().WeaponNameTable[c.category][c.weapon], c.name);
  }
  // Category 16 lists 42 names, which agrees with the name at index 41 above; a category outside 0
  // to 20 gives an empty list rather than an error.
  EXPECT_EQ(WeaponListItems(Vocabulary(), 16).size(), 42u);
  EXPECT_EQ(WeaponListItems(Vocabulary(), 20), std::vector<std::string>{"頭蓋ランタン"});
  EXPECT_TRUE(WeaponListItems(Vocabulary(), 21).empty());
  EXPECT_TRUE(WeaponListItems(Vocabulary(), -1).empty());
}

TEST(WeaponVocabularyTest, DisplayTextsByValue) {
  const auto& v = Vocabulary();
  EXPECT_EQ(v.AttackTypeTextTable[3], "標準/刺突");
  EXPECT_EQ(v.AttackTypeTextTable[6], "無");
  EXPECT_EQ(v.GradeLetterTable[0], "S");
  EXPECT_EQ(v.GradeLetterTable[6], "-");
  // Materials 5 and 6 share the text "-".
  const char* materials[] = {"通常", "光", "デ", "竜", "不可", "-", "-"};
  for (int m = 0; m < 7; ++m) EXPECT_EQ(v.MaterialTextTable[m], materials[m]) << m;
}

TEST(WeaponListsTest, PathListByMaterial) {
  const std::vector<std::string> normal = {"通常", "雷",   "結晶", "粗製", "神聖",
                                           "邪教", "炎",   "混沌", "魔法", "魔力"};
  EXPECT_EQ(PathListItems(Vocabulary(), 0), normal);
  for (int m : {1, 2, 3, 5, 6}) {
    EXPECT_EQ(PathListItems(Vocabulary(), m), std::vector<std::string>{"-"}) << m;
  }
  EXPECT_EQ(PathListItems(Vocabulary(), 4), std::vector<std::string>{"強化不可"});
  // A material of -1 gets its own single entry rather than the "-" of the other non-normal
  // materials.
  EXPECT_EQ(PathListItems(Vocabulary(), -1), std::vector<std::string>{"作成中"});
}

TEST(WeaponListsTest, LevelListByMaterialCategoryAndPath) {
  struct Case { int material, category, path; std::vector<std::string> first; size_t count; };
  // Each case gives the leading items expected and the total count of the level list.
  const Case cases[] = {
      {0, 1, 0, {"+0", "+1"}, 16},  // straight sword, Normal path
      {0, 1, 1, {"+0"}, 6},         // Lightning
      {0, 1, 3, {"+0"}, 6},         // Crude: only crossbows and shields lack it
      {0, 1, 4, {"+0"}, 11},        // Divine
      {0, 14, 3, {"+0"}, 6},        // a bow on Crude
      {0, 15, 3, {"不可"}, 1},      // crossbow on Crude, Heretic, Chaos, Mana
      {0, 15, 5, {"不可"}, 1},
      {0, 16, 7, {"不可"}, 1},
      {0, 16, 9, {"不可"}, 1},
      {0, 16, 8, {"+0"}, 11},       // shield on Magic
      {0, 15, 2, {"+0"}, 6},        // crossbow on Crystal
      {1, 11, 0, {"+0"}, 6},        // Shining, De, Dragon, EvolvedFlame: +0 to +5
      {6, 18, 0, {"+0"}, 6},
      {5, 18, 0, {"+0"}, 16},       // Flame: +0 to +15
      {4, 17, 0, {"-"}, 1},         // NotUpgradable
      {-1, 0, 0, {}, 0},            // empty catalogue slot
  };
  for (const auto& c : cases) {
    const auto items = LevelListItems(Vocabulary(), c.material, c.category, c.path);
    ASSERT_EQ(items.size(), c.count) << c.material << "/" << c.category << "/" << c.path;
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(items[i], c.first[i]);
    // The last item is checked only for lists longer than one, whose last item must be "+" and the
    // count minus one: 16 items end at "+15" and 6 at "+5". A single item is "不可" or "-" and is
    // not a level.
    if (c.count > 1) {
      EXPECT_EQ(items.back(), "+" + std::to_string(c.count - 1));
    }
  }
}

}  // namespace
}  // namespace equipment
