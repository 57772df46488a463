/*
 * Checks ComposeWeapon against figures worked out by hand. Each test composes a
 * category/weapon/path/level key with a set of attributes into a WeaponSelection, then compares
 * the names, attacks, bonuses, cuts, grade letters and requirements it fills in. One catalogue and
 * one vocabulary are shared by every test. A test counts as skipped when the composition reports
 * an empty record. Further tests check that unusable keys leave an earlier selection untouched,
 * that every key the path and level lists offer will compose, and that the catalogue's own bonus
 * refresh agrees with what the composition set.
 */
#include "equipment/weapon/weapon_composition.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/weapon_catalog.h"
#include "equipment/weapon/weapon_lists.h"

namespace equipment {
namespace {

// Figures worked out by hand from the catalogue's records and tables
// (IEEE double, truncation toward zero where the composition truncates).
class WeaponCompositionTest : public ::testing::Test {
 protected:
  // A function-local static, built on the first call and then reused by every later test in the
  // process.
  static const catalog::WeaponCatalog& Catalog() {
    static const catalog::WeaponCatalog instance;
    return instance;
  }
  // Built lazily and shared in the same way as Catalog(). ComposeWeapon and the list helpers in
  // the walk below both read it.
  static const WeaponVocabulary& Vocabulary() {
    static const WeaponVocabulary instance;
    return instance;
  }

  // Composes the key into a fresh selection; skips the test while the
  // catalogue still lacks the weapon's record.
  WeaponSelection Compose(int category, int weapon, int path, int level,
                          WeaponAttributes attributes = {16, 10, 15, 10, 0}) {
    WeaponSelection s;
    const Composition result =
        ComposeWeapon(Catalog(), Vocabulary(), category, weapon, path, level, attributes, s);
    // Only EmptyRecord leads to a skip. Any other result that is not Composed is reported by the
    // EXPECT below as a failure.
    if (result == Composition::EmptyRecord) {
      skipped_ = true;
      return s;
    }
    EXPECT_EQ(result, Composition::Composed);
    return s;
  }

  // The sheet refreshes a chosen weapon's bonuses through the catalogue on
  // its own; with the attributes the picker used, that refresh must find
  // nothing to change, requirements met or missed.
  void ExpectBonusRefreshKeepsWhatThePickerComposed(int c, int w, int p, int l) {
    // A high set and a low set, so the refresh is compared both where requirements are met and
    // where they are missed.
    const WeaponAttributes cases[] = {{50, 50, 50, 50, 10}, {8, 8, 8, 8, 0}};
    for (const WeaponAttributes& a : cases) {
      // Only the first attribute goes into the trace. That is enough to tell the two cases apart
      // in a failure message.
      SCOPED_TRACE(::testing::Message() << c << "/" << w << "/" << p << "/" << l << " attributes "
                                        << a[0]);
      WeaponSelection picked;
      ASSERT_EQ(ComposeWeapon(Catalog(), Vocabulary(), c, w, p, l, a, picked),
                Composition::Composed);
      // The key is written in by hand so that the copy passed to ApplyAttributeBonuses carries it,
      // whatever ComposeWeapon stores in these fields.
      picked.categoryIndex = c;
      picked.weaponIndex = w;
      picked.pathIndex = p;
      picked.levelIndex = l;
      // Both selections start from the same composed values, so any difference below comes from
      // the refresh alone.
      WeaponSelection refreshed = picked;
      Catalog().ApplyAttributeBonuses(refreshed, a[0], a[1], a[2], a[3], a[4]);
      EXPECT_EQ(refreshed.physicalBonus, picked.physicalBonus);
      EXPECT_EQ(refreshed.magicBonus, picked.magicBonus);
      EXPECT_EQ(refreshed.fireBonus, picked.fireBonus);
      EXPECT_EQ(refreshed.lightningBonus, picked.lightningBonus);
      EXPECT_EQ(refreshed.spellPowerAdjustment, picked.spellPowerAdjustment);
    }
  }

  // Only ever set, never cleared. Once one Compose in a test finds no record, every later
  // SKIP_IF_NO_RECORD in that test skips too.
  bool skipped_ = false;
};

// A bare if rather than a helper call. GTEST_SKIP returns from the function it appears in, so it
// must sit directly in the test body after each Compose.
#define SKIP_IF_NO_RECORD() \
  if (skipped_) GTEST_SKIP() << "the catalogue has no record for this weapon yet"

TEST_F(WeaponCompositionTest, LongSwordAtPlusZero) {
  const WeaponSelection s = Compose(1, 1, 0, 0);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(s.name, "ロングソード");
  EXPECT_EQ(s.weaponType, "直剣");
  EXPECT_EQ(s.attackType, "標準/刺突");
  EXPECT_EQ(s.materialText, "通常");
  EXPECT_EQ(s.range, 0);
  EXPECT_EQ(s.spellPowerAdjustment, 0.0);
  EXPECT_EQ(s.physicalAttack, 80.0);
  EXPECT_EQ(s.physicalBonus, 11.0);  // 11.84... truncated
  EXPECT_EQ(s.magicAttack + s.fireAttack + s.lightningAttack, 0.0);
  EXPECT_EQ(s.magicBonus + s.fireBonus + s.lightningBonus, 0.0);
  EXPECT_EQ(s.critical, 100.0);
  const std::string grades[] = {"C", "C", "-", "-"};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(s.gradeLetters[a], grades[a]);
  EXPECT_EQ(s.bleedEffect + s.poisonEffect + s.whiteEffect + s.blackEffect, 0.0);
  EXPECT_EQ(s.physicalCut, 50.0);
  EXPECT_EQ(s.magicCut, 10.0);
  EXPECT_EQ(s.fireCut, 35.0);
  EXPECT_EQ(s.lightningCut, 35.0);
  EXPECT_EQ(s.stability, 32.0);
  const int requirements[] = {10, 10, 0, 0};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(s.requirements[a], requirements[a]);
  EXPECT_EQ(s.durability, 200.0);
  EXPECT_EQ(s.weight, 3.0);
  // The expected 91 is the physical attack plus its truncated bonus, 80 + 11, since every other
  // element is zero.
  EXPECT_EQ(s.GetTotalAttack(), 91.0);
}

TEST_F(WeaponCompositionTest, StrengthBelowTheRequirementGivesAPenalty) {
  // Only the first attribute changes from the default, to 9, one below the requirement of 10
  // asserted in the +0 test.
  const WeaponSelection s = Compose(1, 1, 0, 0, {9, 10, 15, 10, 0});
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(s.physicalBonus, -64.0);  // -0.8 x 80
  EXPECT_EQ(s.physicalAttack, 80.0);
  // 80 - 64 = 16: the penalty lowers the total just as a bonus raises it.
  EXPECT_EQ(s.GetTotalAttack(), 16.0);
}

TEST_F(WeaponCompositionTest, LightningLongSwordPlusFive) {
  const WeaponSelection s = Compose(1, 1, 1, 5);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(s.name, "雷のロングソード+5");
  EXPECT_EQ(s.physicalAttack, 220.0);   // 80 x 2.75
  EXPECT_EQ(s.lightningAttack, 224.0);  // 0 + trunc(80 x 2.8)
  EXPECT_EQ(s.magicAttack + s.fireAttack, 0.0);
  EXPECT_EQ(s.lightningCut, 49.0);  // 35 x 1.4
  EXPECT_EQ(s.magicCut, 10.0);
  EXPECT_EQ(s.fireCut, 35.0);
  EXPECT_EQ(s.physicalCut, 50.0);
  // On this path the weapon shows no grade letters, and it also gets no attribute bonus, even with
  // strength 16.
  for (const auto& letter : s.gradeLetters) EXPECT_EQ(letter, "-");
  EXPECT_EQ(s.physicalBonus + s.magicBonus + s.fireBonus + s.lightningBonus, 0.0);
  // The total is compared after conversion to int, which drops any fractional part: 220 + 224 =
  // 444.
  EXPECT_EQ(static_cast<int>(s.GetTotalAttack()), 444);
}

TEST_F(WeaponCompositionTest, ShiningHammersScaleOnlyTheirPhysicalAndFireBase) {
  const WeaponSelection vamos = Compose(11, 7, 0, 1);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(vamos.name, "バモスのハンマー+1");
  EXPECT_EQ(vamos.materialText, "光");
  EXPECT_EQ(vamos.physicalAttack, 115.0);  // trunc(105 x 1.1 = 115.5)
  EXPECT_EQ(vamos.fireAttack, 64 * 1.1);   // 70.4, not truncated

  const WeaponSelection mallet = Compose(11, 5, 0, 5);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(mallet.name, "巨人鍛冶の木槌+5");
  EXPECT_EQ(mallet.physicalAttack, 180.0);    // 120 x 1.5
  EXPECT_EQ(mallet.lightningAttack, 200.0);  // the +0 lightning base, unscaled
}

TEST_F(WeaponCompositionTest, SpellPowerAdjustmentOfCatalysts) {
  const WeaponSelection flame = Compose(18, 0, 0, 15);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(flame.name, "呪術の火+15");
  EXPECT_EQ(flame.spellPowerAdjustment, 190.0);
  EXPECT_EQ(flame.fireAttack, 40.0);
  EXPECT_EQ(flame.physicalAttack + flame.magicAttack + flame.lightningAttack, 0.0);
  EXPECT_EQ(flame.materialText, "-");
  const std::string grades[] = {"B", "-", "-", "-"};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(flame.gradeLetters[a], grades[a]);

  const WeaponSelection staff = Compose(17, 0, 0, 0);  // intelligence 15
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(staff.name, "魔術師の杖");
  EXPECT_EQ(staff.spellPowerAdjustment, 114.0);
  EXPECT_EQ(staff.materialText, "不可");
}

TEST_F(WeaponCompositionTest, OnlyCrossbowsAndShieldsShowTheirRange) {
  const WeaponSelection crossbow = Compose(15, 0, 0, 0);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(crossbow.range, 50);
  const WeaponSelection bow = Compose(14, 1, 0, 0);
  SKIP_IF_NO_RECORD();
  EXPECT_EQ(bow.range, 0);
  // The bow's record still holds 50 in field 4. The zero range therefore comes from the
  // composition hiding it, not from missing data.
  EXPECT_EQ(Catalog().GetRecordField(14, 1, 4), 50.0);
}

TEST_F(WeaponCompositionTest, KeysWithoutFiguresLeaveTheSelectionAlone) {
  WeaponSelection s;
  s.name = "earlier";
  s.categoryIndex = 3;
  struct Case { int category, weapon, path, level; WeaponAttributes attributes; };
  const WeaponAttributes usual = {16, 10, 15, 10, 0};
  // Each case breaks the key in a different way: negative indices, indices past the end of a
  // category, weapon, path or level, and paths that offer no figures.
  const Case cases[] = {
      {15, 0, 3, 0, usual}, {16, 0, 5, 0, usual}, {16, 0, 7, 0, usual}, {15, 0, 9, 0, usual},
      {0, 7, 0, 0, usual},   // an empty catalogue slot, beyond the category's weapons
      {21, 0, 0, 0, usual},  {-1, 0, 0, 0, usual}, {0, -1, 0, 0, usual}, {16, 42, 0, 0, usual},
      {0, 0, 10, 0, usual},  {0, 0, 1, 6, usual},  {0, 0, 0, 16, usual}, {0, 0, 0, -1, usual},
  };
  // The same s is reused across all cases, so each check also shows that no earlier failed call
  // wrote into it.
  for (const auto& c : cases) {
    const Composition result = ComposeWeapon(Catalog(), Vocabulary(), c.category, c.weapon,
                                             c.path, c.level, c.attributes, s);
    EXPECT_NE(result, Composition::Composed) << c.category << "/" << c.weapon << "/" << c.path
                                             << "/" << c.level;
    EXPECT_EQ(s.name, "earlier");
    EXPECT_EQ(s.categoryIndex, 3);
  }
}

TEST_F(WeaponCompositionTest, EveryKeyTheListsOfferComposes) {
  // A walk over every weapon, path and level the picker can show: each must
  // compose (or stop at "不可") with every text drawn from its table.
  int composed = 0;
  // 21 categories, matching the category index 21 that the previous test expects to be rejected.
  for (int c = 0; c < 21; ++c) {
    for (int w = 0; w < Vocabulary().WeaponCountTable[c]; ++w) {
      const int material = Catalog().GetUpgradeMaterial(c, w);
      if (material < 0) continue;  // record not in the catalogue yet
      // The number of paths depends only on the weapon's upgrade material. The levels also depend
      // on the category and the path.
      const int paths = static_cast<int>(PathListItems(Vocabulary(), material).size());
      for (int p = 0; p < paths; ++p) {
        const auto levels = LevelListItems(Vocabulary(), material, c, p);
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
          WeaponSelection s;
          const Composition result =
              ComposeWeapon(Catalog(), Vocabulary(), c, w, p, l, {50, 50, 50, 50, 10}, s);
          // A 不可 item marks a path this weapon cannot take. Composing it must report NoPathData
          // instead of composing.
          if (levels[l] == "不可") {
            EXPECT_EQ(result, Composition::NoPathData);
            continue;
          }
          ASSERT_EQ(result, Composition::Composed) << c << "/" << w << "/" << p << "/" << l;
          EXPECT_FALSE(s.attackType.empty());
          for (const auto& letter : s.gradeLetters) EXPECT_FALSE(letter.empty());
          // Level 0 has no suffix. Level 5, for example, must end in "+5", as in 雷のロングソード+5.
          const std::string suffix = l == 0 ? "" : "+" + std::to_string(l);
          EXPECT_EQ(s.name.substr(s.name.size() - suffix.size()), suffix) << s.name;
          ExpectBonusRefreshKeepsWhatThePickerComposed(c, w, p, l);
          ++composed;
        }
      }
    }
  }
  // A count of zero means every record was missing, so the walk checked nothing and is skipped
  // rather than passed.
  if (composed == 0) GTEST_SKIP() << "the catalogue holds no records yet";
}

}  // namespace
}  // namespace equipment
