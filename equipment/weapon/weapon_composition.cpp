/*
 * Turns a weapon key (category, weapon, path, level) plus five attributes into every text and
 * figure of a WeaponSelection. The key is validated step by step against the vocabulary's tables
 * and the catalogue, and the first failing check decides the result. Everything is composed into a
 * local copy and written back only at the end, so a failed call leaves the caller's selection
 * untouched.
 */
#include "equipment/weapon/weapon_composition.h"

#include "catalog/weapon_catalog.h"
#include "catalog/weapon_types.h"
#include "equipment/weapon/weapon_lists.h"

namespace equipment {

namespace {

using catalog::DamageType;
using catalog::UpgradeMaterial;
using catalog::UpgradePath;
using catalog::WeaponCategory;

using catalog::TruncateTowardZero;

// Compares a raw category number with a WeaponCategory value.
bool Is(int value, WeaponCategory category) { return value == static_cast<int>(category); }

}  // namespace

Composition ComposeWeapon(const catalog::WeaponCatalog& catalog, const WeaponVocabulary& vocabulary,
                          int category, int weapon, int path, int level,
                          const WeaponAttributes& attributes, WeaponSelection& selection) {
  // Nothing is read outside the vocabulary's tables: the key must be one the
  // picker's lists can show.
  if (category < 0 || category >= static_cast<int>(vocabulary.CategoryNameTable.size()) ||
      weapon < 0 || weapon >= vocabulary.WeaponCountTable[category]) {
    // Checked before the catalogue is asked anything, so the material lookup below only ever sees
    // a category and weapon the lists can show.
    return Composition::OutOfRange;
  }
  const int material = catalog.GetUpgradeMaterial(category, weapon);
  // None is tested before the material range check, so an empty catalogue slot reports EmptyRecord
  // rather than OutOfRange.
  if (material == static_cast<int>(UpgradeMaterial::None)) return Composition::EmptyRecord;
  if (material < 0 || material >= kMaterialCount) return Composition::OutOfRange;
  const bool normal = material == static_cast<int>(UpgradeMaterial::Normal);
  // A Normal-material weapon offers kPathsPerMaterial paths; any other material offers only path
  // 0.
  if (path < 0 || path >= (normal ? kPathsPerMaterial : 1)) return Composition::OutOfRange;
  if (normal && LacksPathData(category, path)) return Composition::NoPathData;
  // A NotUpgradable weapon has exactly one level, +0. Level 1 on such a weapon, for example,
  // returns OutOfRange.
  const int levels =
      material == static_cast<int>(UpgradeMaterial::NotUpgradable)
          ? 1
          : vocabulary.LevelCountTable[material][path];
  if (level < 0 || level >= levels) return Composition::OutOfRange;

  const auto field = [&](int number) { return catalog.GetRecordField(category, weapon, number); };
  const int strength = attributes[0], dexterity = attributes[1], intelligence = attributes[2],
            faith = attributes[3], humanity = attributes[4];

  // Starting from a copy keeps the key fields and anything else the composition does not write.
  WeaponSelection s = selection;

  // Only a Normal-material weapon on a path other than Normal gets the path's name and "の" before
  // its name. Level 0 adds no suffix, and level 3 adds "+3".
  std::string prefix;
  if (normal && path != static_cast<int>(UpgradePath::Normal)) {
    prefix = vocabulary.PathNameTable[material][path] + "の";
  }
  const std::string suffix = level == 0 ? "" : "+" + std::to_string(level);
  s.name = prefix + vocabulary.WeaponNameTable[category][weapon] + suffix;
  // Record field 3 is the attack type, used as a row of the vocabulary's text table.
  s.attackType = vocabulary.AttackTypeTextTable[static_cast<int>(field(3))];
  s.weaponType = vocabulary.CategoryNameTable[category];
  s.materialText = vocabulary.MaterialTextTable[material];

  // Only crossbows and shields show their range; bows carry one they never show.
  s.range = Is(category, WeaponCategory::Crossbow) || Is(category, WeaponCategory::Shield)
                ? static_cast<int>(field(4))
                : 0;
  // The same bonuses and spell-power adjustment the sheet's weapon refresh
  // writes, so a refresh with unchanged attributes changes nothing.
  const auto bonuses = catalog.ComputeAttributeBonuses(category, weapon, path, level, strength,
                                                       dexterity, intelligence, faith, humanity);
  s.spellPowerAdjustment = bonuses.spellPowerAdjustment;

  // One grade letter for each of the four scaling attributes, looked up for this path and level.
  for (int a = 0; a < 4; ++a) {
    s.gradeLetters[a] =
        vocabulary.GradeLetterTable[catalog.GetScalingGrade(category, weapon, path, level, a)];
  }

  s.bleedEffect = field(14);
  s.poisonEffect = field(15);
  s.whiteEffect = field(16);
  s.blackEffect = field(17);
  s.physicalCut = field(18);
  s.magicCut = catalog.GetMagicCut(category, weapon, path, level);
  s.fireCut = catalog.GetFireCut(category, weapon, path, level);
  s.lightningCut = catalog.GetLightningCut(category, weapon, path, level);
  s.stability = catalog.GetStability(category, weapon, path, level);
  // Fields 23 to 26 are the four attribute requirements, in the same order as gradeLetters.
  for (int a = 0; a < 4; ++a) s.requirements[a] = static_cast<int>(field(23 + a));
  s.durability = field(27);
  s.weight = field(28);

  const auto multiplier = [&](DamageType type) {
    return catalog.GetUpgradeMultiplier(category, weapon, path, level, static_cast<int>(type));
  };
  const double mP = multiplier(DamageType::Physical);
  const double mM = multiplier(DamageType::Magic);
  const double mF = multiplier(DamageType::Fire);
  const double mL = multiplier(DamageType::Lightning);
  // Each part is truncated separately before the parts are summed. For example, field(6) = 40 and
  // mP = 1.5 give 60, and field(5) = 100 and mM = 0.25 give 25, so the magic attack is 85.
  s.physicalAttack = TruncateTowardZero(field(5) * mP);
  s.magicAttack = TruncateTowardZero(field(6) * mP) + TruncateTowardZero(field(5) * mM);
  // The fire base is scaled but not truncated, and the lightning base is
  // added unscaled: a fire attack can hold a fraction, and a lightning base
  // does not grow with the level.
  s.fireAttack = field(7) * mP + TruncateTowardZero(field(5) * mF);
  s.lightningAttack = field(8) + TruncateTowardZero(field(5) * mL);
  s.critical = field(9);

  s.physicalBonus = bonuses.physical;
  s.magicBonus = bonuses.magic;
  s.fireBonus = bonuses.fire;
  s.lightningBonus = bonuses.lightning;

  // Reached only on success; the early returns above never touch selection.
  selection = s;
  return Composition::Composed;
}

}  // namespace equipment
