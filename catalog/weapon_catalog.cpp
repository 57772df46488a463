/*
 * Answers figure queries for weapon-side items from tables that the constructor copies once out of
 * the built catalogue image. The constructor must run before any query, and every query shown here
 * is const afterwards. RecordAt turns any (category, weapon) pair into a record: a shield row, a
 * slot of the per-category array, or a shared empty record. The other queries read record fields
 * or the shield, cut, spell-power and multiplier tables. Rows are picked by path and level, with
 * the level passed through ClampLevel before it becomes an index.
 */
#include "catalog/weapon_catalog.h"

#include <cmath>
#include <cstring>

#include "catalog/catalog_image.h"
#include "catalog/upgrade_paths.h"

namespace catalog {

namespace {

// ---- Answers chosen for keys that the tables do not cover ----
// Rule: a key that addresses nothing answers as an empty slot would: no
// material, no figure, no bonus. (Levels and attributes beyond a table are
// instead taken to the nearest entry it holds; see ClampLevel, CurveEntry.)
constexpr double kNoFieldValue = 0.0;     // field number outside 0..205
constexpr double kNoSpellPower = 0.0;     // no spell-power row for the weapon
constexpr double kNoCoefficient = 0.0;    // attribute outside 0..3
constexpr int kNoGrade = static_cast<int>(ScalingGrade::None);  // attribute outside 0..3
// ---- end of chosen answers ----

// What the paths without scaling rows (Lightning, Fire, Chaos) answer.
constexpr double kRowlessCoefficient = 6.0;
constexpr int kRowlessScalingGroup = 8;

constexpr int kShield = static_cast<int>(WeaponCategory::Shield);

// Guards every index into the shield arrays: only category Shield with weapon in 0..kShieldCount-1
// passes, so a shield key out of range falls back to the record path.
bool IsShield(int category, int weapon) {
  return category == kShield && weapon >= 0 && weapon < kShieldCount;
}

// Materials whose scaling rows are chosen by level rather than by path.
bool RowsFollowLevel(int material) {
  switch (static_cast<UpgradeMaterial>(material)) {
    case UpgradeMaterial::Shining:
    case UpgradeMaterial::De:
    case UpgradeMaterial::Dragon:
      return true;
    default:
      return false;
  }
}

// Only GetScalingGrade tests this; GetScalingCoefficient does not, so flame materials take their
// coefficient rows from the path.
bool IsFlameMaterial(int material) {
  return material == static_cast<int>(UpgradeMaterial::Flame) ||
         material == static_cast<int>(UpgradeMaterial::EvolvedFlame);
}

// What a key that names no slot reads: an empty record.
WeaponRecord MakeNoSlotRecord() {
  // The braces zero all 206 fields; only the material is then set to None (-1), which is what
  // GetUpgradeMaterial reports for an empty slot.
  WeaponRecord r{};
  r.fields[field::kMaterial] = static_cast<int>(UpgradeMaterial::None);
  return r;
}

// Allocates exactly N elements and byte-copies the std::array into them, so T must be trivially
// copyable; reset frees any earlier buffer.
template <class T, std::size_t N>
void CopyInto(std::unique_ptr<T[]>& target, const std::array<T, N>& source) {
  target.reset(new T[N]);
  std::memcpy(target.get(), source.data(), sizeof(source));
}

}  // namespace

// For example, 3.7 gives 3.0 and -2.9 gives -2.0.
double TruncateTowardZero(double x) {
  // Adding +0 turns the -0 of a small negative value into 0.
  return std::trunc(x) + 0.0;
}

// The plain tables are assigned by value; the large record, stability and cut arrays go to heap
// buffers through CopyInto.
WeaponCatalog::WeaponCatalog() {
  const CatalogImage& image = BuiltCatalogImage();
  curveA = image.curveA;
  curveB = image.curveB;
  curveC = image.curveC;
  defaultMultipliers = image.multipliers[static_cast<int>(MultiplierTableId::Default)];
  bowMultipliers = image.multipliers[static_cast<int>(MultiplierTableId::Bow)];
  bow2Multipliers = image.multipliers[static_cast<int>(MultiplierTableId::Bow2)];
  crossbowMultipliers = image.multipliers[static_cast<int>(MultiplierTableId::Crossbow)];
  hammer2Multipliers = image.multipliers[static_cast<int>(MultiplierTableId::Hammer2)];
  shieldMultipliers = image.multipliers[static_cast<int>(MultiplierTableId::Shield)];
  bowFlatBonus = image.bowFlatBonus;
  staffFlatBonus = image.staffFlatBonus;
  cutMultipliers = image.cutMultipliers;
  // Built-in arrays cannot be assigned as a whole, so each humanity table is copied in turn.
  for (int t = 0; t < kHumanityTableCount; ++t) humanityTables[t] = image.humanityTables[t];

  CopyInto(weaponRecords, image.weaponRecords);
  CopyInto(shieldRecords, image.shieldRecords);
  CopyInto(shieldStability, image.shieldStability);
  CopyInto(shieldCuts, image.shieldCuts);
  spellPowerTable = std::make_unique<SpellPowerAdjustmentTable>(image.spellPower);
}

WeaponCatalog::~WeaponCatalog() = default;

const WeaponRecord& WeaponCatalog::RecordAt(int category, int weapon) const {
  // Built once, on the first call, and shared by every catalogue; returning it by reference stays
  // valid because it is static.
  static const WeaponRecord kNoSlot = MakeNoSlotRecord();
  // Shields are tested first, so weaponRecords' row for the Shield category is never read through
  // this method.
  if (category == kShield) {
    return IsShield(category, weapon) ? shieldRecords[weapon] : kNoSlot;
  }
  // Any other category or slot out of range reads the empty record rather than indexing past the
  // arrays.
  if (category < 0 || category >= kCategoryCount || weapon < 0 || weapon >= kSlotsPerCategory) {
    return kNoSlot;
  }
  return weaponRecords[category][weapon];
}

int WeaponCatalog::GetUpgradeMaterial(int category, int weapon) const {
  // Unlike RecordAt, which answers an empty slot for a negative category, this reads category 0's
  // slot.
  if (category < 0) category = 0;
  // The cast truncates the stored double to the material code.
  return static_cast<int>(RecordAt(category, weapon).fields[field::kMaterial]);
}

double WeaponCatalog::GetRecordField(int category, int weapon, int fieldNumber) const {
  if (category < 0) category = 0;
  // The field number is checked before it indexes the 206-entry array.
  if (fieldNumber < 0 || fieldNumber >= kRecordFieldCount) return kNoFieldValue;
  return RecordAt(category, weapon).fields[fieldNumber];
}

double WeaponCatalog::GetStability(int category, int weapon, int path, int level) const {
  // A weapon that is not a shield ignores path and level and reads its record's stability field.
  if (!IsShield(category, weapon)) return RecordAt(category, weapon).fields[field::kStability];
  const ShieldStabilityRow& row = shieldStability[weapon];
  switch (static_cast<UpgradePath>(path)) {
    case UpgradePath::Normal:
      // A shield of another material reads its own levels on this path.
      return row[ClampLevel(level, MaterialLevelCount(GetUpgradeMaterial(category, weapon)))];
    case UpgradePath::Crystal:
      // Crystal entries start at 16: level 3, if ClampLevel leaves it unchanged, reads row[19].
      return row[16 + ClampLevel(level, PathLevelCount(path))];
    default:
      // Every other path reads the first entry, the shield's base stability.
      return row[0];
  }
}

const ShieldCutRow* WeaponCatalog::NormalShieldCuts(int category, int weapon) const {
  const bool normalShield =
      IsShield(category, weapon) &&
      GetUpgradeMaterial(category, weapon) == static_cast<int>(UpgradeMaterial::Normal);
  return normalShield ? &shieldCuts[weapon] : nullptr;
}

// Only a Normal-material shield on the Magic path reads its cut row, from entry 17; every other
// key reads record field 19, with no cut multiplier for any category.
double WeaponCatalog::GetMagicCut(int category, int weapon, int path, int level) const {
  const ShieldCutRow* shieldRow = NormalShieldCuts(category, weapon);
  if (shieldRow != nullptr && path == static_cast<int>(UpgradePath::Magic)) {
    return (*shieldRow)[17 + ClampLevel(level, PathLevelCount(path))];
  }
  return RecordAt(category, weapon).fields[field::kCut + 1];
}

// A shield key out of range still takes the shield branch: NormalShieldCuts answers nullptr and
// recordCut is the empty record's 0.
double WeaponCatalog::GetFireCut(int category, int weapon, int path, int level) const {
  const double recordCut = RecordAt(category, weapon).fields[field::kCut + 2];
  const int fire = static_cast<int>(UpgradePath::Fire);
  const int chaos = static_cast<int>(UpgradePath::Chaos);
  if (category == kShield) {
    const ShieldCutRow* shieldRow = NormalShieldCuts(category, weapon);
    if (shieldRow != nullptr && path == fire) {
      return (*shieldRow)[6 + ClampLevel(level, PathLevelCount(path))];
    }
    return recordCut;
  }
  // Non-shield weapons scale the record's cut: Fire uses the multipliers from entry 0, Chaos from
  // entry 11, other paths none.
  if (path == fire) return recordCut * cutMultipliers[ClampLevel(level, PathLevelCount(path))];
  if (path == chaos) {
    return recordCut * cutMultipliers[11 + ClampLevel(level, PathLevelCount(path))];
  }
  return recordCut;
}

// Shields read Lightning cuts from entry 0 of their row; other weapons multiply by cutMultipliers
// starting at entry 17.
double WeaponCatalog::GetLightningCut(int category, int weapon, int path, int level) const {
  const double recordCut = RecordAt(category, weapon).fields[field::kCut + 3];
  const int lightning = static_cast<int>(UpgradePath::Lightning);
  if (category == kShield) {
    const ShieldCutRow* shieldRow = NormalShieldCuts(category, weapon);
    if (shieldRow != nullptr && path == lightning) {
      return (*shieldRow)[ClampLevel(level, PathLevelCount(path))];
    }
    return recordCut;
  }
  if (path == lightning) {
    return recordCut * cutMultipliers[17 + ClampLevel(level, PathLevelCount(path))];
  }
  return recordCut;
}

// Staff rows are indexed by weapon against intelligence; Flame weapons 0 and 1 use rows 7 and 8 of
// table 1 by level, each clamped with its own count; Talisman weapon 3 uses intelligence, weapons
// 0 to 6 otherwise faith.
double WeaponCatalog::GetSpellPowerAdjustment(int category, int weapon, int /*path*/, int level,
                                              int intelligence, int faith) const {
  const auto& table = *spellPowerTable;
  switch (static_cast<WeaponCategory>(category)) {
    case WeaponCategory::Staff:
      if (weapon < 0 || weapon >= kSpellPowerRows) return kNoSpellPower;
      return table[0][weapon][CurveEntry(intelligence)];
    case WeaponCategory::Flame:
      if (weapon == 0) return table[1][7][ClampLevel(level, 16)];
      if (weapon == 1) return table[1][8][ClampLevel(level, 6)];
      return kNoSpellPower;
    case WeaponCategory::Talisman:
      if (weapon == 3) return table[1][3][CurveEntry(intelligence)];
      if (weapon < 0 || weapon >= 7) return kNoSpellPower;
      return table[1][weapon][CurveEntry(faith)];
    default:
      return kNoSpellPower;
  }
}

int WeaponCatalog::GetScalingGrade(int category, int weapon, int path, int level,
                                   int attribute) const {
  if (attribute < 0 || attribute >= kScalingAttributeCount) return kNoGrade;
  const WeaponRecord& record = RecordAt(category, weapon);
  const int material = static_cast<int>(record.fields[field::kMaterial]);
  int row;
  // Level-row and flame materials index grades by the clamped level; an empty slot's material -1
  // falls to GradeRow.
  if (RowsFollowLevel(material) || IsFlameMaterial(material)) {
    row = ClampLevel(level, MaterialLevelCount(material));
  } else {
    row = GradeRow(path, level);
    if (row < 0) return static_cast<int>(ScalingGrade::None);
  }
  // Row g, attribute a is field 30 + 4g + a: row 2, Dexterity (1) reads field 39.
  return static_cast<int>(record.fields[field::GradeField(row, attribute)]);
}

double WeaponCatalog::GetScalingCoefficient(int category, int weapon, int path, int level,
                                            int attribute) const {
  if (attribute < 0 || attribute >= kScalingAttributeCount) return kNoCoefficient;
  const WeaponRecord& record = RecordAt(category, weapon);
  const int material = static_cast<int>(record.fields[field::kMaterial]);
  int row;
  if (RowsFollowLevel(material)) {
    row = ClampLevel(level, MaterialLevelCount(material));
  } else {
    row = CoefficientRow(path, level);
    // A negative CoefficientRow marks a path without scaling rows, which answers the fixed
    // coefficient instead of reading a field.
    if (row < 0) return kRowlessCoefficient;
  }
  // Row 2, Faith (3) reads field 118 + 8 + 3 = 129.
  return record.fields[field::CoefficientField(row, attribute)];
}

// Depends only on path and level; the same row choice as GetScalingCoefficient for materials that
// do not follow level.
int WeaponCatalog::GetScalingGroup(int /*category*/, int /*weapon*/, int path, int level) const {
  const int row = CoefficientRow(path, level);
  return row < 0 ? kRowlessScalingGroup : row;
}

// Bow weapons 0 and 1 share a table and weapon 2 has its own, other bows use the default; every
// crossbow and shield has its category's table; only Hammer weapon 2 differs among hammers.
const UpgradeMultiplierTable& WeaponCatalog::MultiplierTableFor(int category, int weapon) const {
  switch (static_cast<WeaponCategory>(category)) {
    case WeaponCategory::Bow:
      if (weapon == 0 || weapon == 1) return bowMultipliers;
      if (weapon == 2) return bow2Multipliers;
      return defaultMultipliers;
    case WeaponCategory::Crossbow:
      return crossbowMultipliers;
    case WeaponCategory::Shield:
      return shieldMultipliers;
    case WeaponCategory::Hammer:
      return weapon == 2 ? hammer2Multipliers : defaultMultipliers;
    default:
      return defaultMultipliers;
  }
}

double WeaponCatalog::GetUpgradeMultiplier(int category, int weapon, int path, int level,
                                           int damageType) const {
  // Flame weapons skip the slice lookup entirely and always answer 1.0.
  if (category == static_cast<int>(WeaponCategory::Flame)) return 1.0;
  const int start = MultiplierSliceStart(path, damageType);
  // MultiplierSliceStart answers a negative start where the path has no slice for this damage
  // type.
  if (start < 0) return 0.0;
  // The slice start plus the clamped level indexes the table MultiplierTableFor chose.
  return MultiplierTableFor(category, weapon)[start + ClampLevel(level, PathLevelCount(path))];
}

}  // namespace catalog
