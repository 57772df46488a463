#pragma once

// The weapon vocabularies. Their values are stored in the catalogue's records
// and in build files, and double as list positions in the weapon picker, so
// every value here is part of the program's interface.

namespace catalog {

enum class WeaponCategory : int {
  Dagger = 0,
  StraightSword = 1,
  LargeSword = 2,
  ExtraLargeSword = 3,
  CurvedSword = 4,
  LargeCurvedSword = 5,
  Katana = 6,
  PiercingSword = 7,
  Axe = 8,
  Spear = 9,
  Halberd = 10,
  Hammer = 11,
  Fist = 12,
  Whip = 13,
  Bow = 14,
  Crossbow = 15,
  Shield = 16,
  Staff = 17,
  Flame = 18,
  Talisman = 19,
  Lantern = 20,
};
inline constexpr int kCategoryCount = 21;

enum class UpgradePath : int {
  Normal = 0,
  Lightning = 1,
  Crystal = 2,
  Crude = 3,
  Divine = 4,
  Heretic = 5,
  Fire = 6,
  Chaos = 7,
  Magic = 8,
  Mana = 9,
};
inline constexpr int kPathCount = 10;

enum class UpgradeMaterial : int {
  None = -1,
  Normal = 0,
  Shining = 1,
  De = 2,
  Dragon = 3,
  NotUpgradable = 4,
  Flame = 5,
  EvolvedFlame = 6,
};

enum class AttackType : int {
  Standard = 0,
  Slash = 1,
  Thrust = 2,
  StandardThrust = 3,
  SlashThrust = 4,
  Strike = 5,
  None = 6,
};

enum class ScalingGrade : int { S = 0, A = 1, B = 2, C = 3, D = 4, E = 5, None = 6 };

enum class DamageType : int { Physical = 0, Magic = 1, Fire = 2, Lightning = 3 };

enum class ScalingAttribute : int { Strength = 0, Dexterity = 1, Intelligence = 2, Faith = 3 };

}  // namespace catalog
