#pragma once

// One weapon-side item of the catalogue as 206 numbers, addressed by field
// number. The numbering is part of the interface: the weapon picker reads
// single fields by number through WeaponCatalog::GetRecordField.

namespace catalog {

inline constexpr int kRecordFieldCount = 206;
inline constexpr int kScalingGroupCount = 22;

struct WeaponRecord {
  double fields[kRecordFieldCount];
};

// Field numbers. Groups of four follow DamageType or ScalingAttribute order.
namespace field {
inline constexpr int kCategory = 0;       // not read by any query
inline constexpr int kIndex = 1;          // not read by any query
inline constexpr int kMaterial = 2;       // UpgradeMaterial code
inline constexpr int kAttackType = 3;     // AttackType code
inline constexpr int kRange = 4;
inline constexpr int kAttack = 5;         // 5..8 by DamageType
inline constexpr int kCritical = 9;
inline constexpr int kBaseGrades = 10;    // 10..13, not read by any query
inline constexpr int kEffects = 14;       // 14..17: bleed, poison, white, black
inline constexpr int kCut = 18;           // 18..21 by DamageType, percent
inline constexpr int kStability = 22;
inline constexpr int kRequirement = 23;   // 23..26 by ScalingAttribute
inline constexpr int kDurability = 27;
inline constexpr int kWeight = 28;
inline constexpr int kReserved = 29;      // not read by any query
inline constexpr int kGradeRows = 30;     // row g, attribute a: 30 + 4g + a
inline constexpr int kCoefficientRows = 118;  // row g, attribute a: 118 + 4g + a

constexpr int GradeField(int row, int attribute) { return kGradeRows + 4 * row + attribute; }
constexpr int CoefficientField(int row, int attribute) {
  return kCoefficientRows + 4 * row + attribute;
}
}  // namespace field

}  // namespace catalog
