#pragma once

// The read-only catalogue of every weapon-side item and of the tables its
// figure operations read. Built complete by its constructor, never changed,
// never copied; every owner builds its own.
//
// Queries take the four parts of a WeaponKey (category, weapon, path, level)
// as ints. Any int is safe: a key that names no slot reads an empty record, a
// level is taken to the nearest level that the table holds, and an
// attribute to the nearest value the curves hold (see README.md).

#include <memory>

#include "catalog/catalog_tables.h"

namespace catalog {

class WeaponCatalog {
 public:
  WeaponCatalog();
  virtual ~WeaponCatalog();
  WeaponCatalog(const WeaponCatalog&) = delete;
  WeaponCatalog& operator=(const WeaponCatalog&) = delete;

  // Field 2 of the record, truncated: an UpgradeMaterial code, -1 (None)
  // for an empty slot. A negative category reads as category 0.
  int GetUpgradeMaterial(int category, int weapon) const;
  // Field 0 to 205 of the record as stored (0 for another field number). A
  // negative category reads as category 0.
  double GetRecordField(int category, int weapon, int field) const;

  double GetStability(int category, int weapon, int path, int level) const;
  double GetMagicCut(int category, int weapon, int path, int level) const;
  double GetFireCut(int category, int weapon, int path, int level) const;
  double GetLightningCut(int category, int weapon, int path, int level) const;
  // A whole number for Staff, Flame and Talisman weapons; 0 for every other
  // category. The path is not used.
  double GetSpellPowerAdjustment(int category, int weapon, int path, int level,
                                 int intelligence, int faith) const;

  // ScalingGrade code 0 to 6 of a ScalingAttribute (6, None, for a path
  // without scaling rows or another attribute value).
  int GetScalingGrade(int category, int weapon, int path, int level, int attribute) const;
  // Bonus per attribute point of a ScalingAttribute; 6.0 on the Lightning,
  // Fire and Chaos paths, which have no scaling rows.
  double GetScalingCoefficient(int category, int weapon, int path, int level,
                               int attribute) const;
  // The ScalingGroup of (path, level); 8 for a path without scaling rows.
  int GetScalingGroup(int category, int weapon, int path, int level) const;
  // Factor on a base attack for a DamageType; 0.0 where the path has no
  // slice for it, 1.0 for every Flame weapon.
  double GetUpgradeMultiplier(int category, int weapon, int path, int level,
                              int damageType) const;

  // The attribute bonuses in DamageType order, untruncated; negative where a
  // requirement is failed. The lightning bonus is always 0.
  void ComputeAttackBonus(int category, int weapon, int path, int level, int strength,
                          int dexterity, int intelligence, int faith, int humanity,
                          double (&out)[kDamageTypeCount]) const;

  // Rewrites the four attribute bonuses (truncated toward zero) and the
  // spell-power adjustment of a weapon selection from its own key. Any
  // record with the fields categoryIndex, weaponIndex, pathIndex,
  // levelIndex (ints) and physicalBonus, magicBonus, fireBonus,
  // lightningBonus, spellPowerAdjustment (doubles) will do.
  template <class Selection>
  void ApplyAttributeBonuses(Selection& selection, int strength, int dexterity,
                             int intelligence, int faith, int humanity) const {
    const AttributeBonuses b =
        ComputeAttributeBonuses(selection.categoryIndex, selection.weaponIndex,
                                selection.pathIndex, selection.levelIndex, strength, dexterity,
                                intelligence, faith, humanity);
    selection.spellPowerAdjustment = b.spellPowerAdjustment;
    selection.physicalBonus = b.physical;
    selection.magicBonus = b.magic;
    selection.fireBonus = b.fire;
    selection.lightningBonus = b.lightning;
  }

  // What ApplyAttributeBonuses writes, for callers without a selection.
  struct AttributeBonuses {
    double physical, magic, fire, lightning;  // truncated toward zero
    double spellPowerAdjustment;              // 0 outside Staff, Flame, Talisman
  };
  AttributeBonuses ComputeAttributeBonuses(int category, int weapon, int path, int level,
                                           int strength, int dexterity, int intelligence,
                                           int faith, int humanity) const;

 private:
  const WeaponRecord& RecordAt(int category, int weapon) const;
  // The cut row of a shield of material Normal; nullptr for any other key.
  const ShieldCutRow* NormalShieldCuts(int category, int weapon) const;
  const UpgradeMultiplierTable& MultiplierTableFor(int category, int weapon) const;
  double CurveValue(const AttributeCurve& curve, int attribute) const;

  std::unique_ptr<CategorySlots[]> weaponRecords;          // [21 categories][16 slots]
  std::unique_ptr<WeaponRecord[]> shieldRecords;           // [42]
  std::unique_ptr<ShieldStabilityRow[]> shieldStability;   // [42][42]
  std::unique_ptr<ShieldCutRow[]> shieldCuts;              // [42][28]
  std::unique_ptr<SpellPowerAdjustmentTable> spellPowerTable;  // [2][9][43]
  UpgradeMultiplierTable defaultMultipliers;
  UpgradeMultiplierTable bowMultipliers;
  UpgradeMultiplierTable bow2Multipliers;
  UpgradeMultiplierTable crossbowMultipliers;
  UpgradeMultiplierTable hammer2Multipliers;
  UpgradeMultiplierTable shieldMultipliers;
  HumanityTable humanityTables[kHumanityTableCount];
  AttributeCurve curveA;
  AttributeCurve curveB;
  AttributeCurve curveC;
  BowFlatBonusTable bowFlatBonus;
  double staffFlatBonus;
  CutMultiplierTable cutMultipliers;
};

// x truncated toward zero, as a double; never -0.
double TruncateTowardZero(double x);

}  // namespace catalog
