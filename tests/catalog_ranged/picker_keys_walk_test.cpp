// Every weapon key the weapon picker can offer (each category's weapons,
// each weapon's paths, each path's levels), put to every catalogue query and
// to the attack bonus. Under the sanitizers a read outside a table fails the
// run; here every answer must also be a figure the tables can give.

#include <gtest/gtest.h>

#include <cmath>

#include "catalog/weapon_catalog.h"
#include "catalog/weapon_types.h"
#include "equipment/weapon/weapon_lists.h"
#include "equipment/weapon/weapon_vocabulary.h"

namespace catalog {
namespace {

struct Attributes {
  int strength, dexterity, intelligence, faith, humanity;
};

// Both ends of the main window's range for each attribute, so that every
// requirement test passes and fails somewhere, and humanity below, at and
// above the tables' last entry.
const Attributes kAttributeSets[] = {
    {8, 8, 8, 8, 0},   {50, 50, 50, 50, 10}, {50, 8, 50, 8, 50},  {8, 50, 8, 50, 5},
    {50, 50, 8, 8, 3}, {8, 8, 50, 50, 0},    {12, 10, 10, 8, 10}, {20, 20, 30, 30, 1},
};

bool IsCaster(int category) {
  return category == static_cast<int>(WeaponCategory::Staff) ||
         category == static_cast<int>(WeaponCategory::Flame) ||
         category == static_cast<int>(WeaponCategory::Talisman);
}

TEST(PickerKeysWalk, EveryOfferedKeyStaysInsideTheTables) {
  const WeaponCatalog catalog;
  const equipment::WeaponVocabulary vocabulary;
  int keys = 0;
  for (int c = 0; c < kCategoryCount; ++c) {
    for (int w = 0; w < vocabulary.WeaponCountTable[c]; ++w) {
      const int material = catalog.GetUpgradeMaterial(c, w);
      ASSERT_GE(material, static_cast<int>(UpgradeMaterial::Normal))
          << "the picker offers category " << c << " weapon " << w << " without a record";
      ASSERT_LE(material, static_cast<int>(UpgradeMaterial::EvolvedFlame));
      for (int field = 0; field < 206; ++field) {
        ASSERT_TRUE(std::isfinite(catalog.GetRecordField(c, w, field)));
      }
      const int paths = static_cast<int>(equipment::PathListItems(vocabulary, material).size());
      for (int p = 0; p < paths; ++p) {
        const int levels =
            static_cast<int>(equipment::LevelListItems(vocabulary, material, c, p).size());
        ASSERT_GE(levels, 1);
        for (int l = 0; l < levels; ++l) {
          SCOPED_TRACE(testing::Message() << "key " << c << ", " << w << ", " << p << ", " << l);
          ++keys;
          EXPECT_TRUE(std::isfinite(catalog.GetStability(c, w, p, l)));
          EXPECT_TRUE(std::isfinite(catalog.GetMagicCut(c, w, p, l)));
          EXPECT_TRUE(std::isfinite(catalog.GetFireCut(c, w, p, l)));
          EXPECT_TRUE(std::isfinite(catalog.GetLightningCut(c, w, p, l)));
          const int group = catalog.GetScalingGroup(c, w, p, l);
          EXPECT_TRUE(group >= 0 && group < 22) << group;
          for (int a = 0; a < 4; ++a) {
            const int grade = catalog.GetScalingGrade(c, w, p, l, a);
            EXPECT_TRUE(grade >= 0 && grade <= 6) << grade;
            const double coefficient = catalog.GetScalingCoefficient(c, w, p, l, a);
            EXPECT_TRUE(std::isfinite(coefficient) && coefficient >= 0) << coefficient;
            EXPECT_TRUE(std::isfinite(catalog.GetUpgradeMultiplier(c, w, p, l, a)));
          }
          if (IsCaster(c)) {
            // Every caster has a spell-power row, all of whose entries it
            // can reach are positive.
            for (int v = 8; v <= 50; v += 7) {
              EXPECT_GT(catalog.GetSpellPowerAdjustment(c, w, p, l, v, 58 - v), 0) << v;
            }
          }
          for (const Attributes& at : kAttributeSets) {
            double out[kDamageTypeCount];
            catalog.ComputeAttackBonus(c, w, p, l, at.strength, at.dexterity, at.intelligence,
                                       at.faith, at.humanity, out);
            for (double bonus : out) EXPECT_TRUE(std::isfinite(bonus));
            EXPECT_EQ(out[static_cast<int>(DamageType::Lightning)], 0);
            const auto shown = catalog.ComputeAttributeBonuses(
                c, w, p, l, at.strength, at.dexterity, at.intelligence, at.faith, at.humanity);
            EXPECT_EQ(shown.physical, TruncateTowardZero(out[0]));
            EXPECT_EQ(shown.spellPowerAdjustment > 0, IsCaster(c));
          }
        }
      }
    }
  }
  // 65 weapons of material Normal outside crossbows and shields with 85 keys
  // each (16 + 6 + 6 + 6 + 11 + 6 + 11 + 6 + 11 + 6); 37 Normal crossbows and
  // shields with 65 (four paths offer the single item "不可"); 48 Shining,
  // De, Dragon and evolved-flame weapons with 6; 呪術の火 with 16; 21
  // weapons that cannot be upgraded with 1.
  EXPECT_EQ(keys, 65 * 85 + 37 * 65 + 48 * 6 + 16 + 21);
}

}  // namespace
}  // namespace catalog
