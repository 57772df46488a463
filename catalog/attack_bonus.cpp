// The attribute bonuses of a weapon: what strength, dexterity, intelligence,
// faith and humanity add to its attacks, or take from them where a
// requirement is not met.

#include <cmath>

#include "catalog/upgrade_paths.h"
#include "catalog/weapon_catalog.h"

namespace catalog {

namespace {

constexpr int kPhysical = static_cast<int>(DamageType::Physical);
constexpr int kMagic = static_cast<int>(DamageType::Magic);
constexpr int kFire = static_cast<int>(DamageType::Fire);
constexpr int kStrength = static_cast<int>(ScalingAttribute::Strength);
constexpr int kDexterity = static_cast<int>(ScalingAttribute::Dexterity);
constexpr int kIntelligence = static_cast<int>(ScalingAttribute::Intelligence);
constexpr int kFaith = static_cast<int>(ScalingAttribute::Faith);

// The share of the scaled base that a failed requirement takes away.
constexpr double kPhysicalPenalty = -0.8;
// Magic and fire share this penalty, physical takes kPhysicalPenalty: with a base of 100 a failed
// test gives -60 for an element and -80 for physical.
constexpr double kElementalPenalty = -0.6;

int CategoryOf(WeaponCategory c) { return static_cast<int>(c); }

}  // namespace

// The curve is read at the entry CurveEntry picks for the given attribute value.
double WeaponCatalog::CurveValue(const AttributeCurve& curve, int attribute) const {
  return curve[CurveEntry(attribute)];
}

void WeaponCatalog::ComputeAttackBonus(int category, int weapon, int path, int level, int strength,
                                       int dexterity, int intelligence, int faith, int humanity,
                                       double (&out)[kDamageTypeCount]) const {
  // Every slot starts at 0, so a damage type that no branch below sets stays 0.
  for (double& bonus : out) bonus = 0.0;
  const WeaponRecord& record = RecordAt(category, weapon);
  const double* f = record.fields;
  // The upgrade material, held as a double field, picks which formula family in the switch below
  // applies.
  const int material = static_cast<int>(f[field::kMaterial]);

  const int values[kScalingAttributeCount] = {strength, dexterity, intelligence, faith};
  const auto passes = [&](int attribute) {
    // Requirements are stored as doubles and truncated before comparing; a value equal to the
    // requirement passes.
    return values[attribute] >= std::trunc(f[field::kRequirement + attribute]);
  };
  // twoTest gates physical scaling on strength and dexterity, magicTest gates magic and fire on
  // intelligence and faith, and fourTest needs all four.
  const bool twoTest = passes(kStrength) && passes(kDexterity);
  const bool magicTest = passes(kIntelligence) && passes(kFaith);
  const bool fourTest = twoTest && magicTest;

  // Humanity indexes the humanity tables, so it is clamped to 0..10: -3 reads column 0 and 15
  // reads column 10.
  const int h = humanity < 0 ? 0 : (humanity > 10 ? 10 : humanity);
  const auto u = [&](int p, int damage) {
    // u takes its own path argument so the Chaos fire part can use the Chaos path's multiplier
    // whatever the weapon's path.
    return GetUpgradeMultiplier(category, weapon, p, level, damage);
  };
  const auto c = [&](int attribute) {
    return GetScalingCoefficient(category, weapon, path, level, attribute);
  };
  // The attribute term: (value x curve at value) x coefficient.
  const auto X = [&](const AttributeCurve& curve, int attribute) {
    // The attribute first goes through CurveAttribute, and that same value picks the curve entry:
    // with v = 20, a curve value of 0.5 and a coefficient of 1.2, the term is 20 × 0.5 × 1.2 = 12.
    const int v = CurveAttribute(values[attribute]);
    return (v * CurveValue(curve, v)) * c(attribute);
  };

  double flat = 0.0;
  // The flat bonus is added only to passing physical results; no penalty result includes it, and
  // the curved sword and katana branches below never add it.
  if (category == CategoryOf(WeaponCategory::Bow) && (weapon == 2 || weapon == 5)) {
    flat = bowFlatBonus[GetScalingGroup(category, weapon, path, level)];
  } else if (category == CategoryOf(WeaponCategory::Staff) && weapon == 4) {
    flat = staffFlatBonus;
  }

  switch (static_cast<UpgradeMaterial>(material)) {
    case UpgradeMaterial::Normal: {
      const double P = u(path, kPhysical) * f[field::kAttack + kPhysical];
      const double M = u(path, kMagic) * f[field::kAttack + kPhysical];
      const double F =
          u(static_cast<int>(UpgradePath::Chaos), kFire) * f[field::kAttack + kPhysical];
      switch (static_cast<UpgradePath>(path)) {
        case UpgradePath::Normal:
        case UpgradePath::Crystal:
        case UpgradePath::Crude:
          out[kPhysical] = twoTest ? P * (X(curveA, kDexterity) + X(curveA, kStrength)) + flat
                                   : kPhysicalPenalty * P;
          break;
        case UpgradePath::Lightning:
          // Lightning and Fire paths add no attribute scaling to physical, only the flat bonus
          // when their test passes; Fire needs all four requirements.
          out[kPhysical] = twoTest ? flat : kPhysicalPenalty * P;
          break;
        case UpgradePath::Fire:
          out[kPhysical] = fourTest ? flat : kPhysicalPenalty * P;
          break;
        case UpgradePath::Chaos:
          if (fourTest) {
            // Chaos scales by humanity alone through table 0 for both physical and fire; on a
            // failed test fire stays 0 rather than taking a penalty.
            out[kPhysical] = P * humanityTables[0][h] + flat;
            out[kFire] = F * humanityTables[0][h];
          } else {
            out[kPhysical] = kPhysicalPenalty * P;
          }
          break;
        case UpgradePath::Divine:
        case UpgradePath::Heretic:
        case UpgradePath::Magic:
        case UpgradePath::Mana: {
          const bool divine = path == static_cast<int>(UpgradePath::Divine) ||
                              path == static_cast<int>(UpgradePath::Heretic);
          // Divine and Heretic use curveB, Magic and Mana curveC; the chosen curve scales physical
          // by dexterity and strength and magic by faith and intelligence.
          const AttributeCurve& K = divine ? curveB : curveC;
          if (fourTest) {
            out[kPhysical] = P * (X(K, kDexterity) + X(K, kStrength)) + flat;
            out[kMagic] = M * (X(K, kFaith) + X(K, kIntelligence));
          } else {
            out[kPhysical] = kPhysicalPenalty * P;
            out[kMagic] = kElementalPenalty * M;
          }
          break;
        }
      }
      break;
    }

    case UpgradeMaterial::Flame:
    case UpgradeMaterial::EvolvedFlame: {
      // Flame materials take the fire bonus straight from the strength coefficient field of the
      // clamped level row, truncated, with no requirement test; physical stays 0.
      const int row = ClampLevel(level, MaterialLevelCount(material));
      out[kFire] = TruncateTowardZero(f[field::CoefficientField(row, kStrength)]);
      break;
    }

    case UpgradeMaterial::Shining:
    case UpgradeMaterial::De:
    case UpgradeMaterial::Dragon:
    case UpgradeMaterial::NotUpgradable: {
      const double base = f[field::kAttack + kPhysical];
      const double fireBase = f[field::kAttack + kFire];
      if (category == CategoryOf(WeaponCategory::CurvedSword) && weapon == 4) {
        const double P = u(path, kPhysical) * base;
        // Fire here uses the physical upgrade multiplier as well, and on a failed test stays 0.
        const double F = u(path, kPhysical) * fireBase;
        if (fourTest) {
          // Humanity table 1 is added to physical and table 2 scales fire, both at the clamped
          // humanity.
          out[kPhysical] =
              P * (X(curveA, kDexterity) + X(curveA, kStrength)) + humanityTables[1][h];
          out[kFire] = F * humanityTables[2][h];
        } else {
          out[kPhysical] = kPhysicalPenalty * P;
        }
      } else if (category == CategoryOf(WeaponCategory::Katana) && weapon == 3) {
        const double P = u(path, kPhysical) * base;
        if (fourTest) {
          // Dexterity alone scales this weapon: with dex from CurveAttribute the bonus is (dex ×
          // table 3 + table 4 + dexterity coefficient × curve value) × dex × P.
          const int dex = CurveAttribute(dexterity);
          out[kPhysical] = (((dex * humanityTables[3][h]) + humanityTables[4][h]) +
                            c(kDexterity) * CurveValue(curveA, dex)) *
                           dex * P;
        } else {
          out[kPhysical] = kPhysicalPenalty * P;
        }
      } else {
        // Every other weapon of these materials scales the sum of its physical and fire bases as
        // physical, while magic and fire take defaultMultipliers at the level clamped to path 0's
        // level count.
        const double P = u(path, kPhysical) * (base + fireBase);
        out[kPhysical] = twoTest ? P * (X(curveA, kDexterity) + X(curveA, kStrength)) + flat
                                 : kPhysicalPenalty * P;
        const double N = defaultMultipliers[ClampLevel(level, PathLevelCount(0))];
        const double Mg = f[field::kAttack + kMagic] * N;
        const double Fg = fireBase * N;
        // The two listed large swords scale both elements on curveA; the rest use curveC for magic
        // and curveB for fire.
        const bool moonlight = category == CategoryOf(WeaponCategory::LargeSword) &&
                               (weapon == 8 || weapon == 9);
        const AttributeCurve& KM = moonlight ? curveA : curveC;
        const AttributeCurve& KF = moonlight ? curveA : curveB;
        if (magicTest) {
          out[kMagic] = Mg * (X(KM, kFaith) + X(KM, kIntelligence));
          out[kFire] = Fg * (X(KF, kFaith) + X(KF, kIntelligence));
        } else {
          out[kMagic] = kElementalPenalty * Mg;
          out[kFire] = kElementalPenalty * Fg;
        }
      }
      break;
    }

    // Any other material value leaves every bonus at 0.
    default:  // an empty slot
      break;
  }
}

WeaponCatalog::AttributeBonuses WeaponCatalog::ComputeAttributeBonuses(
    int category, int weapon, int path, int level, int strength, int dexterity,
    int intelligence, int faith, int humanity) const {
  double out[kDamageTypeCount];
  ComputeAttackBonus(category, weapon, path, level, strength, dexterity, intelligence, faith,
                     humanity, out);
  // Spell power is computed only for staff, flame and talisman categories; every other category
  // gets 0.0.
  const bool castsSpells = category == CategoryOf(WeaponCategory::Staff) ||
                           category == CategoryOf(WeaponCategory::Flame) ||
                           category == CategoryOf(WeaponCategory::Talisman);
  AttributeBonuses b;
  b.spellPowerAdjustment =
      castsSpells ? GetSpellPowerAdjustment(category, weapon, path, level, intelligence, faith)
                  : 0.0;
  b.physical = TruncateTowardZero(out[kPhysical]);
  b.magic = TruncateTowardZero(out[kMagic]);
  b.fire = TruncateTowardZero(out[kFire]);
  // No branch of ComputeAttackBonus writes index 3, so lightning is the 0.0 its first loop set.
  b.lightning = TruncateTowardZero(out[3]);
  return b;
}

}  // namespace catalog
