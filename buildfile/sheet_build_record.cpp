/*
 * Builds what a save writes from the main window's current state, and the limits a loaded build is
 * checked against. RecordFromSheet copies the class, attributes, log, ring boxes and each panel's
 * selection into a BuildRecord. LimitsFromSheet copies each class's starting attributes and
 * returns two lambdas that ask the equipment lists whether a loaded position exists, the weapon
 * one holding references into the window and the vocabulary.
 */
#include "buildfile/sheet_build_record.h"

#include <algorithm>

#include "equipment/armour/armour_position.h"
#include "equipment/armour/armour_tables.h"
#include "equipment/weapon/weapon_lists.h"
#include "sheet/main_dialog.h"

namespace buildfile {
namespace {

// A ring box's position and the text of that item: -1 and the empty text
// when the box has no selection.
void ReadRingBox(const ui::ComboBox& box, int& position, std::string& name) {
  // GetCurSel gives -1 with no selection; the item text is read only for a real position, so -1
  // keeps the name cleared.
  position = box.GetCurSel();
  name.clear();
  if (position >= 0) box.GetLBText(position, name);
}

// Positions are held as doubles holding whole numbers; the file takes them
// truncated toward zero.
int Truncated(double position) { return static_cast<int>(position); }

}  // namespace

BuildRecord RecordFromSheet(const MainDialog& sheet) {
  BuildRecord b;
  b.classIndex = sheet.classIndex;
  // A class index outside the table gives an empty name instead of indexing classNames.
  b.className = StartingClassTable::IsClass(sheet.classIndex) ? sheet.classNames[sheet.classIndex]
                                                              : std::string();
  b.attributes = {sheet.vitality,  sheet.attunement,   sheet.endurance,
                  sheet.strength,  sheet.dexterity,    sheet.resistance,
                  sheet.intelligence, sheet.faith,     sheet.humanity};

  // An empty log still writes one field: the code left at position 0.
  const LevelUpLog& log = *sheet.levelUpLog;
  b.logCount = log.count;
  // At least one field and at most kCapacity are written while logCount keeps the raw count: a
  // count of 0 still writes entry 0, and a count above kCapacity writes kCapacity entries.
  const int fields = std::clamp(log.count, 1, LevelUpLog::kCapacity);
  b.logFields.assign(log.entries.begin(), log.entries.begin() + fields);

  ReadRingBox(sheet.ring1Box, b.rings[0], b.ringNames[0]);
  ReadRingBox(sheet.ring2Box, b.rings[1], b.ringNames[1]);

  for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
    const WeaponSelection held = sheet.weaponPanels[slot]->GetSelection();
    b.weapons[slot] = {held.categoryIndex, held.weaponIndex, held.pathIndex, held.levelIndex,
                       held.name};
  }
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    const ArmourSelection held = sheet.armourPanels[slot]->GetSelection();
    b.armour[slot] = {Truncated(held.itemIndex), Truncated(held.levelIndex), held.name};
  }
  return b;
}

BuildLimits LimitsFromSheet(const MainDialog& sheet, const equipment::WeaponVocabulary& vocabulary) {
  BuildLimits limits;
  for (int k = 0; k < kClassCount; ++k) {
    const StartingClassRow& row = sheet.startingClassTable.rows[k];
    // Only the levelled attributes are copied; humanity has no class start in the limits.
    std::copy(row.attributes.begin(), row.attributes.begin() + kLevelledAttributes,
              limits.classStart[k].begin());
  }
  limits.maxAttribute = kAttributeMax;
  // Humanity is held to the same ceiling as the levelled attributes.
  limits.maxHumanity = kAttributeMax;

  const catalog::WeaponCatalog& catalog = sheet.weaponCatalog;
  // The check follows the pickers' cascade: the weapon index must fall in the category's list, the
  // weapon's upgrade material then picks the path list, and material, category and path pick the
  // level list; any index outside its list gives false.
  limits.weaponOffered = [&catalog, &vocabulary](int category, int weapon, int path, int level) {
    const auto weapons = equipment::WeaponListItems(vocabulary, category);
    if (weapon < 0 || weapon >= static_cast<int>(weapons.size())) return false;
    const int material = catalog.GetUpgradeMaterial(category, weapon);
    const auto paths = equipment::PathListItems(vocabulary, material);
    if (path < 0 || path >= static_cast<int>(paths.size())) return false;
    const auto levels = equipment::LevelListItems(vocabulary, material, category, path);
    return level >= 0 && level < static_cast<int>(levels.size());
  };
  // The slot is range-checked before BuiltInArmourTable is asked for that slot's rows.
  limits.armourOffered = [](int slot, int item, int level) {
    return slot >= 0 && slot < kArmourSlotCount &&
           equipment::IsArmourPositionOffered(equipment::BuiltInArmourTable(slot).rows, item, level);
  };
  return limits;
}

}  // namespace buildfile
