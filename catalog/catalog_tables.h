#pragma once

// The shapes of the catalogue's tables.

#include <array>
#include <cstdint>

#include "catalog/weapon_record.h"
#include "catalog/weapon_types.h"

namespace catalog {

inline constexpr int kSlotsPerCategory = 16;
inline constexpr int kShieldCount = 42;
inline constexpr int kMultiplierTableSize = 142;
inline constexpr int kMultiplierTableCount = 6;
inline constexpr int kHumanityTableCount = 5;
inline constexpr int kHumanityEntries = 11;     // humanity 0 to 10
inline constexpr int kMinCurveAttribute = 8;    // the curves and the spell-power
inline constexpr int kMaxCurveAttribute = 50;   // rows cover attributes 8 to 50
inline constexpr int kCurveEntries = kMaxCurveAttribute - kMinCurveAttribute + 1;
inline constexpr int kShieldStabilityEntries = 42;
inline constexpr int kShieldCutEntries = 28;
inline constexpr int kCutMultiplierEntries = 23;
inline constexpr int kSpellPowerPlanes = 2;
inline constexpr int kSpellPowerRows = 9;
inline constexpr int kSpellPowerEntries = 43;
inline constexpr int kDamageTypeCount = 4;
inline constexpr int kScalingAttributeCount = 4;

// An attribute value as the curves and spell-power rows read it: values
// outside 8 to 50 count as the nearest of the two.
constexpr int CurveAttribute(int value) {
  return value < kMinCurveAttribute ? kMinCurveAttribute
                                    : (value > kMaxCurveAttribute ? kMaxCurveAttribute : value);
}
constexpr int CurveEntry(int value) { return CurveAttribute(value) - kMinCurveAttribute; }

using CategorySlots = std::array<WeaponRecord, kSlotsPerCategory>;
using UpgradeMultiplierTable = std::array<double, kMultiplierTableSize>;
using AttributeCurve = std::array<double, kCurveEntries>;
using HumanityTable = std::array<double, kHumanityEntries>;
using BowFlatBonusTable = std::array<double, kScalingGroupCount>;
using CutMultiplierTable = std::array<double, kCutMultiplierEntries>;
using ShieldStabilityRow = std::array<std::int32_t, kShieldStabilityEntries>;
using ShieldCutRow = std::array<double, kShieldCutEntries>;
using SpellPowerRow = std::array<std::int32_t, kSpellPowerEntries>;
using SpellPowerAdjustmentTable =
    std::array<std::array<SpellPowerRow, kSpellPowerRows>, kSpellPowerPlanes>;

// The six upgrade multiplier tables, in the order the catalogue fills them.
enum class MultiplierTableId : int { Default, Bow, Bow2, Crossbow, Hammer2, Shield };

}  // namespace catalog
