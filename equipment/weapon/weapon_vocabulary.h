#pragma once

// The display texts of the weapon side. The catalogue holds numbers only;
// the picker names categories, weapons, upgrade paths, attack types,
// scaling grades and upgrade materials from these tables. Every list of the
// picker is filled in table order, so a row here is a list position and a
// part of a WeaponKey.

#include <array>
#include <string>

namespace equipment {

inline constexpr int kMaxWeaponsPerCategory = 42;  // the shields
inline constexpr int kMaterialCount = 7;           // UpgradeMaterial 0 to 6
inline constexpr int kPathsPerMaterial = 10;

struct WeaponVocabulary {
  WeaponVocabulary();

  std::array<std::string, 21> CategoryNameTable;
  std::array<int, 21> WeaponCountTable{};
  // Row c holds WeaponCountTable[c] names from index 0; later cells are empty.
  std::array<std::array<std::string, kMaxWeaponsPerCategory>, 21> WeaponNameTable;
  // By UpgradeMaterial: the upgrade-path list texts, PathCountTable of them.
  std::array<std::array<std::string, kPathsPerMaterial>, kMaterialCount> PathNameTable;
  std::array<int, kMaterialCount> PathCountTable{};
  std::array<std::string, 7> AttackTypeTextTable;
  std::array<std::string, 7> GradeLetterTable;
  std::array<std::string, kMaterialCount> MaterialTextTable;
  // By UpgradeMaterial and UpgradePath: the number of upgrade levels.
  std::array<std::array<int, kPathsPerMaterial>, kMaterialCount> LevelCountTable{};
};

}  // namespace equipment
