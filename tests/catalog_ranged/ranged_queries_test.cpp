// The bow, shield, staff, flame and talisman records as the catalogue's
// queries read them, and how they line up with the catalogue's shield
// stability, shield cut and spell-power tables.

#include <gtest/gtest.h>

#include <string>

#include "catalog/weapon_catalog.h"
#include "catalog/weapon_types.h"

namespace catalog {
namespace {

// Built on the first call and kept for the life of the process, so every test below shares one
// catalogue instead of building the tables again for each query or test.
const WeaponCatalog& Catalog() {
  static const WeaponCatalog catalog;
  return catalog;
}

// The catalogue's queries take the category as an int, so each WeaponCategory the tests need is
// cast once here.
constexpr int kBow = static_cast<int>(WeaponCategory::Bow);
constexpr int kCrossbow = static_cast<int>(WeaponCategory::Crossbow);
constexpr int kShield = static_cast<int>(WeaponCategory::Shield);
constexpr int kStaff = static_cast<int>(WeaponCategory::Staff);
constexpr int kFlame = static_cast<int>(WeaponCategory::Flame);
constexpr int kTalisman = static_cast<int>(WeaponCategory::Talisman);

// Path indices as the queries take them. The per-path level counts used further down (16, 6, 6, 6,
// 11, 6, 11, 6, 11, 6) give, for example, +0 to +15 on path 0 and +0 to +10 on kDivine, kFire and
// kMagic.
constexpr int kNormalPath = 0, kLightning = 1, kCrystal = 2, kDivine = 4, kHeretic = 5, kFire = 6,
              kMagic = 8, kMana = 9;
// Field indices into a record as GetRecordField reads them: the three stored elemental cuts and
// the stored stability, which the shield tests compare against the path-dependent queries.
constexpr int kCutMagic = 19, kCutFire = 20, kCutLightning = 21, kStabilityField = 22;
// Stored intelligence and faith requirements. The spell-power test takes whichever of the two is
// positive as the value at which power must first reach 100.
constexpr int kReqInt = 25, kReqFai = 26;

// The four grade letters a weapon shows for a key, "-" for None.
std::string Grades(int category, int weapon, int path, int level) {
  std::string letters;
  // One letter per attribute 0 to 3. The grade indexes "SABCDE-", so 0 gives S and 6 gives '-',
  // and grades 3, 2, 6, 6 read "DC--".
  for (int at = 0; at < 4; ++at)
    letters += "SABCDE-"[Catalog().GetScalingGrade(category, weapon, path, level, at)];
  return letters;
}

// True when the record's upgrade material is Normal, the material whose cuts are read per path
// rather than kept at their stored figures.
bool IsNormalMaterial(int category, int weapon) {
  return Catalog().GetUpgradeMaterial(category, weapon) ==
         static_cast<int>(UpgradeMaterial::Normal);
}

// A shield's stored stability is the first entry of its stability row, and
// the first entry of each slice of its cut row is its stored cut, バルデルの盾's
// lightning aside. Shields of other materials keep their stored cuts.
TEST(RangedQueries, ShieldRecordsLineUpWithTheirStabilityAndCutRows) {
  // Shield indices 0 to 41, the 42 shields the records test counts.
  for (int s = 0; s < 42; ++s) {
    SCOPED_TRACE(s);
    const double magic = Catalog().GetRecordField(kShield, s, kCutMagic);
    const double fire = Catalog().GetRecordField(kShield, s, kCutFire);
    const double lightning = Catalog().GetRecordField(kShield, s, kCutLightning);
    // Stability at the Normal path +0 must equal the stored figure for every shield, whatever its
    // material.
    EXPECT_EQ(Catalog().GetStability(kShield, s, kNormalPath, 0),
              Catalog().GetRecordField(kShield, s, kStabilityField));
    // A Normal shield's cut for each element is read at +0 of the path that raises it: Magic for
    // magic, Fire for fire, Lightning for lightning. Shield 13 stores lightning 50, but its
    // Lightning slice starts at 56.
    if (IsNormalMaterial(kShield, s)) {
      EXPECT_EQ(Catalog().GetMagicCut(kShield, s, kMagic, 0), magic);
      EXPECT_EQ(Catalog().GetFireCut(kShield, s, kFire, 0), fire);
      EXPECT_EQ(Catalog().GetLightningCut(kShield, s, kLightning, 0), s == 13 ? 56 : lightning);
    } else {
      // Any other material: levels +0 to +5 on the Normal path, the span a Shining or De record
      // has, must all give the stored cuts unchanged.
      for (int level = 0; level <= 5; ++level) {
        EXPECT_EQ(Catalog().GetMagicCut(kShield, s, kNormalPath, level), magic);
        EXPECT_EQ(Catalog().GetFireCut(kShield, s, kNormalPath, level), fire);
        EXPECT_EQ(Catalog().GetLightningCut(kShield, s, kNormalPath, level), lightning);
      }
    }
  }
}

TEST(RangedQueries, ShieldStabilityAndCutsByPath) {
  // Each case is a key and the four figures expected there. Shield 0 stores stability 55 and cuts
  // 30, 70, 50. Lightning +5 raises only lightning, to 53.6. Fire +10 raises fire to 91, Magic +10
  // raises magic to 36, and Crystal +5 raises stability to 71. Shining shield 11 moves from
  // stability 62 at +0 to 74 at +5 while its cuts stay.
  const struct {
    int shield, path, level;
    double stability, magic, fire, lightning;
  } cases[] = {
      {0, kLightning, 5, 55, 30, 70, 53.6},  // ヒーターシールド
      {0, kFire, 10, 55, 30, 91, 50},
      {0, kMagic, 10, 55, 36, 70, 50},
      {0, kDivine, 10, 55, 30, 70, 50},
      {0, kCrystal, 5, 71, 30, 70, 50},
      {13, kNormalPath, 15, 75, 20, 60, 50},  // バルデルの盾
      {13, kLightning, 0, 63, 20, 60, 56},
      {13, kLightning, 5, 63, 20, 60, 60},
      {13, kMagic, 4, 63, 21.6, 60, 50},
      {11, kNormalPath, 5, 74, 25, 95, 65},  // 黒騎士の盾, Shining
      {11, kNormalPath, 0, 62, 25, 95, 65},
      {10, kNormalPath, 5, 65, 20, 85, 45},   // 竜紋章の盾, Shining
      {9, kNormalPath, 0, 60, 60, 80, 80},    // 結晶の盾, NotUpgradable
      {41, kNormalPath, 5, 88, 50, 80, 40},   // アルトリウスの大盾, De
      {32, kNormalPath, 3, 42, 90, 70, 40},   // 結晶輪の盾, De
      {36, kNormalPath, 10, 80, 40, 75, 50},  // タワーシールド
      {36, kCrystal, 0, 86, 40, 75, 50},
      {17, kCrystal, 5, 48, 28, 69, 40},  // トゲの盾
      {40, kFire, 10, 66, 30, 39, 51},    // 骸骨車輪の盾
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "shield " << c.shield << " path " << c.path << " +" << c.level);
    // Figures are compared exactly, so a table value that differs by any rounding fails here.
    EXPECT_EQ(Catalog().GetStability(kShield, c.shield, c.path, c.level), c.stability);
    EXPECT_EQ(Catalog().GetMagicCut(kShield, c.shield, c.path, c.level), c.magic);
    EXPECT_EQ(Catalog().GetFireCut(kShield, c.shield, c.path, c.level), c.fire);
    EXPECT_EQ(Catalog().GetLightningCut(kShield, c.shield, c.path, c.level), c.lightning);
  }
}

TEST(RangedQueries, GradesShownByPathAndLevel) {
  // The expected letters show which grade row a key reaches. On shield 0, Divine +10 shows the
  // E--D rows and Magic +0 the E-D- rows, while Fire +3 reaches an all-None row. Bow 4 reads the
  // row equal to its level, so +0 and +3 differ. A flame's grade also follows its level, from '-'
  // at +0 to B at +15.
  const struct {
    int category, weapon, path, level;
    const char* grades;
  } cases[] = {
      {kShield, 17, kNormalPath, 13, "DC--"},  // トゲの盾: row 3
      {kShield, 18, kNormalPath, 14, "DB--"},  // ピアスシールド: row 4
      {kShield, 0, kNormalPath, 15, "D---"},
      {kShield, 0, kCrystal, 5, "D---"},
      {kShield, 0, kDivine, 10, "E--D"},
      {kShield, 0, kMagic, 0, "E-D-"},
      {kShield, 0, kFire, 3, "----"},
      {kShield, 17, kMagic, 10, "EDC-"},
      {kShield, 11, kNormalPath, 5, "D---"},  // 黒騎士の盾: row 5
      {kBow, 0, kMana, 5, "EDS-"},            // ショートボウ: row 21
      {kBow, 0, kCrystal, 0, "DS--"},
      {kBow, 3, kHeretic, 3, "ED-S"},     // ファリスの黒弓: row 11
      {kBow, 4, kNormalPath, 0, "DA--"},  // 暗月の弓: the row is the level
      {kBow, 4, kNormalPath, 3, "DS--"},
      {kBow, 5, kNormalPath, 4, "CC--"},  // 竜狩りの大弓
      {kCrossbow, 2, kDivine, 10, "----"},
      {kStaff, 4, kNormalPath, 0, "DDB-"},
      {kStaff, 8, kNormalPath, 0, "E--A"},
      {kTalisman, 3, kNormalPath, 0, "--A-"},
      {static_cast<int>(WeaponCategory::Lantern), 0, kNormalPath, 0, "E---"},
      {kFlame, 0, kNormalPath, 0, "----"},
      {kFlame, 0, kNormalPath, 8, "D---"},
      {kFlame, 0, kNormalPath, 15, "B---"},
      {kFlame, 1, kNormalPath, 0, "B---"},
      {kFlame, 1, kNormalPath, 5, "A---"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Grades(c.category, c.weapon, c.path, c.level), c.grades)
        << "category " << c.category << " weapon " << c.weapon << " path " << c.path << " +"
        << c.level;
  }
}

// トゲの盾 and ピアスシールド hold the rows of レイピア, エストック, 鎧貫き,
// フランベルジェ and ガーゴイルの尾斧, whose data is written apart from theirs.
TEST(RangedQueries, SpikedShieldsScaleAsTheWeaponsThatShareTheirRows) {
  const struct {
    // Each of these five weapons is compared with both shields 17 and 18 at every path and level:
    // 85 keys per pair, 850 in all.
    WeaponCategory category;
    int weapon;
  } sharers[] = {{WeaponCategory::PiercingSword, 0},
                 {WeaponCategory::PiercingSword, 1},
                 {WeaponCategory::PiercingSword, 2},
                 {WeaponCategory::LargeSword, 6},
                 {WeaponCategory::Axe, 2}};
  // Levels available on each of the ten paths, 85 keys in all; path 0 alone has +0 to +15.
  const int levels[] = {16, 6, 6, 6, 11, 6, 11, 6, 11, 6};  // by path
  for (int shield : {17, 18}) {
    for (const auto& other : sharers) {
      const int category = static_cast<int>(other.category);
      for (int path = 0; path < 10; ++path) {
        for (int level = 0; level < levels[path]; ++level) {
          SCOPED_TRACE(testing::Message() << "shield " << shield << " and " << category << "/"
                                          << other.weapon << " path " << path << " +" << level);
          EXPECT_EQ(Grades(kShield, shield, path, level),
                    Grades(category, other.weapon, path, level));
          // Coefficients are compared exactly as well as the letters, since equal grades alone
          // would not show that both read the same rows.
          for (int at = 0; at < 4; ++at) {
            EXPECT_EQ(Catalog().GetScalingCoefficient(kShield, shield, path, level, at),
                      Catalog().GetScalingCoefficient(category, other.weapon, path, level, at));
          }
        }
      }
    }
  }
}

TEST(RangedQueries, FlameFireBonusByLevel) {
  // Expected slot 2 of the attack bonus for the plain flame at +0 to +15 and the evolved flame at
  // +0 to +5. These are the same figures the flame records store in the strength cell of each
  // level's row.
  const double flame[] = {0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 22, 24, 27, 30, 33, 36};
  const double evolved[] = {57, 61, 64, 68, 72, 78};
  for (int level = 0; level < 16; ++level) {
    double out[kDamageTypeCount];
    // The plain flame is queried with every attribute at 8 and humanity 0, and the evolved one at
    // 50 with humanity 10. Both must give the stored per-level figure, and slot 0 must stay 0.
    Catalog().ComputeAttackBonus(kFlame, 0, kNormalPath, level, 8, 8, 8, 8, 0, out);
    EXPECT_EQ(out[2], flame[level]) << "+" << level;
    EXPECT_EQ(out[0], 0);
    // The evolved flame has six levels, so it is only checked up to +5.
    if (level < 6) {
      Catalog().ComputeAttackBonus(kFlame, 1, kNormalPath, level, 50, 50, 50, 50, 10, out);
      EXPECT_EQ(out[2], evolved[level]) << "evolved +" << level;
    }
  }
}

// Each staff's spell power rises to 100 or more exactly at the requirement
// its record holds (暗月の錫杖's faith requirement, though its row follows
// intelligence), and each talisman's likewise; the other attribute plays no
// part.
TEST(RangedQueries, SpellPowerReaches100AtTheRecordsRequirement) {
  // Nine staffs and seven talismans, indices 0 to 8 and 0 to 6.
  const struct { int category, count; } casters[] = {{kStaff, 9}, {kTalisman, 7}};
  for (const auto& c : casters) {
    for (int w = 0; w < c.count; ++w) {
      SCOPED_TRACE(testing::Message() << "category " << c.category << " weapon " << w);
      // Every staff, and talisman 3, is driven by intelligence; every other talisman by faith.
      // Staff 8 stores faith requirement 16 and no intelligence requirement, yet the case table
      // below gives it 118 at intelligence 16.
      const bool byIntelligence = c.category == kStaff || w == 3;
      const double reqInt = Catalog().GetRecordField(c.category, w, kReqInt);
      const double reqFai = Catalog().GetRecordField(c.category, w, kReqFai);
      // The positive stored requirement. Staff 2 stores intelligence 24, so its power must first
      // reach 100 at 24, the 100 the case table lists.
      const double requirement = reqInt > 0 ? reqInt : reqFai;
      // Puts the scanned value in the driving attribute's argument and the fixed one in the other,
      // so one scan serves both kinds of caster.
      auto power = [&](int attribute, int other) {
        return byIntelligence
                   ? Catalog().GetSpellPowerAdjustment(c.category, w, 0, 0, attribute, other)
                   : Catalog().GetSpellPowerAdjustment(c.category, w, 0, 0, other, attribute);
      };
      // Lowest value from 8 to 50 at which power reaches 100. It stays 0 if none does, which then
      // fails against any positive requirement.
      int first = 0;
      for (int v = 8; v <= 50 && first == 0; ++v) {
        if (power(v, 8) >= 100) first = v;
      }
      EXPECT_EQ(first, requirement);
      // With both attributes at the minimum, every staff and talisman gives 19.
      EXPECT_EQ(power(8, 8), 19);
      // At values 8, 14, ..., 50, moving the other attribute from 8 to 50 must leave power
      // unchanged.
      for (int v = 8; v <= 50; v += 6) EXPECT_EQ(power(v, 8), power(v, 50)) << v;
    }
  }
}

TEST(RangedQueries, SpellPowerOfEachCaster) {
  // Spot figures per caster. Staff 7 jumps from 76 at intelligence 31 to 254 at its stored
  // requirement 32. The flames, queried with every attribute at 8, rise with level: 125, 155 and
  // 190 at +5, +10 and +15, and 220 and 230 for the evolved one at +4 and +5.
  const struct {
    int category, weapon, level, intelligence, faith;
    double power;
  } cases[] = {
      {kStaff, 1, 0, 10, 8, 109},    {kStaff, 2, 0, 24, 8, 100},    {kStaff, 2, 0, 46, 8, 235},
      {kStaff, 4, 0, 43, 8, 183},    {kStaff, 4, 0, 45, 8, 185},    {kStaff, 5, 0, 14, 8, 113},
      {kStaff, 6, 0, 12, 8, 109},    {kStaff, 7, 0, 31, 8, 76},     {kStaff, 7, 0, 32, 8, 254},
      {kStaff, 8, 0, 16, 50, 118},   {kTalisman, 1, 0, 8, 10, 112}, {kTalisman, 2, 0, 50, 10, 165},
      {kTalisman, 4, 0, 8, 14, 100}, {kTalisman, 4, 0, 8, 15, 100}, {kTalisman, 5, 0, 8, 16, 102},
      {kTalisman, 6, 0, 8, 24, 100}, {kTalisman, 0, 0, 50, 8, 19},  {kFlame, 0, 5, 8, 8, 125},
      {kFlame, 0, 10, 8, 8, 155},    {kFlame, 0, 15, 8, 8, 190},    {kFlame, 1, 4, 8, 8, 220},
      {kFlame, 1, 5, 8, 8, 230},
  };
  for (const auto& c : cases) {
    // Path is always 0 here; the level varies only for the flames.
    EXPECT_EQ(Catalog().GetSpellPowerAdjustment(c.category, c.weapon, 0, c.level, c.intelligence,
                                                c.faith),
              c.power)
        << "category " << c.category << " weapon " << c.weapon << " +" << c.level << " int "
        << c.intelligence << " fai " << c.faith;
  }
}

}  // namespace
}  // namespace catalog
