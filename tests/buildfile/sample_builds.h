#pragma once
// Builds the sheet can hold, made from the class table and the pickers' own
// lists: every slot filled with a position those lists offer, and a level-up
// log whose count matches the attributes. Names are left as "x": a loader
// never reads them.
#include <algorithm>
#include <string>

#include "buildfile/build_record.h"
#include "catalog/weapon_catalog.h"
#include "equipment/armour/armour_levels.h"
#include "equipment/armour/armour_tables.h"
#include "equipment/weapon/weapon_lists.h"
#include "equipment/weapon/weapon_vocabulary.h"
#include "sheet/model/level_up_log.h"
#include "sheet/model/starting_class_table.h"

namespace sample_builds {

// Attributes `raised` points above class k's start (capped at 50), humanity
// `humanity`; the raises are logged round-robin over the attributes so the
// codes mix, humanity last.
inline buildfile::BuildRecord Raised(int k, const int (&raised)[8], int humanity) {
  const StartingClassTable classes;
  const StartingClassRow& row = classes.rows[k];
  buildfile::BuildRecord b;
  b.classIndex = k;
  b.className = "x";
  int left[8];
  for (int i = 0; i < 8; ++i) {
    left[i] = std::min(raised[i], 50 - row.attributes[i]);
    b.attributes[i] = row.attributes[i] + left[i];
  }
  b.attributes[8] = humanity;
  b.logFields.clear();
  for (bool more = true; more;) {
    more = false;
    for (int i = 0; i < 8; ++i) {
      if (left[i] == 0) continue;
      --left[i];
      more = true;
      b.logFields.push_back(i == 7 ? 1 : i == 5 ? 2 : 0);  // faith 1, resistance 2
    }
  }
  b.logFields.insert(b.logFields.end(), humanity, 0);
  b.logCount = static_cast<int>(b.logFields.size());
  if (b.logFields.empty()) b.logFields.push_back(0);
  return b;
}

// Fills the four weapon slots and the four armour slots from the lists,
// spread by `seed`, and sets the rings.
inline void Equip(buildfile::BuildRecord& b, int seed, const catalog::WeaponCatalog& catalog,
                  const equipment::WeaponVocabulary& vocabulary) {
  for (int slot = 0; slot < 4; ++slot) {
    const int category = (seed * 4 + slot * 5) % 21;
    const int weapons = static_cast<int>(equipment::WeaponListItems(vocabulary, category).size());
    const int weapon = (seed * 3 + slot) % weapons;
    const int material = catalog.GetUpgradeMaterial(category, weapon);
    const int paths = static_cast<int>(equipment::PathListItems(vocabulary, material).size());
    int path = (seed + slot) % paths;
    if (equipment::LacksPathData(category, path)) path = 0;
    const int levels =
        static_cast<int>(equipment::LevelListItems(vocabulary, material, category, path).size());
    b.weapons[slot] = {category, weapon, path, (seed * 7 + slot) % levels, "x"};
  }
  for (int slot = 0; slot < 4; ++slot) {
    const auto& rows = equipment::BuiltInArmourTable(slot).rows;
    const int item = (seed * 11 + slot * 13) % static_cast<int>(rows.size());
    const int levels = equipment::ArmourLevelCount(static_cast<int>(rows[item].materialKind));
    b.armour[slot] = {item, (seed * 5 + slot) % levels, "x"};
  }
  b.rings = {(seed * 4 + 1) % 41, (seed * 7) % 42 - 1};  // -1 (no selection) to 40
  b.ringNames = {"x", "x"};
}

}  // namespace sample_builds
