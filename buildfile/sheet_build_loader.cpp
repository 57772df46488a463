#include "buildfile/sheet_build_loader.h"

#include <memory>

#include "buildfile/build_check.h"
#include "equipment/armour/armour_picker_dialog.h"
#include "equipment/armour/armour_picker_template.h"
#include "equipment/weapon/weapon_lists.h"
#include "equipment/weapon/weapon_picker_dialog.h"
#include "equipment/weapon/weapon_picker_template.h"
#include "sheet/main_dialog.h"

namespace buildfile {
namespace {

// A picker window made hidden under the sheet, destroyed with its object.
template <class Picker>
struct HiddenPicker {
  ~HiddenPicker() {
    if (picker) picker->DestroyWindow();
  }
  bool Create(int templateId, MainDialog& sheet) {
    if (!picker->Create(templateId, &sheet)) return false;
    picker->ShowWindow(ui::SW_HIDE);
    return true;
  }
  std::unique_ptr<Picker> picker = std::make_unique<Picker>(nullptr);
};

void ApplyClass(MainDialog& d, int classIndex) {
  d.UpdateData(true);
  d.classBox.SetCurSel(classIndex);
  d.classIndex = classIndex;
  d.UpdateData(false);
  d.OnSelchangeClass();
}

// The level follows the eight levelled attributes: the class's level plus
// the points each stands above the class's start. Humanity does not count.
void ApplyAttributes(MainDialog& d, const BuildRecord& b) {
  const StartingClassRow& row = d.startingClassTable.rows[b.classIndex];
  int level = row.level;
  d.UpdateData(true);
  int* const levelled[kLevelledAttributes] = {&d.vitality, &d.attunement, &d.endurance,
                                              &d.strength, &d.dexterity,  &d.resistance,
                                              &d.intelligence, &d.faith};
  for (int i = 0; i < kLevelledAttributes; ++i) {
    *levelled[i] = b.attributes[i];
    level += b.attributes[i] - row.attributes[i];
  }
  d.level = level;
  d.levelCost = d.levelCostTable->Cost(level);
  d.humanity = b.attributes[kLevelledAttributes];
  d.UpdateData(false);
}

// An empty log drops the filler: the log stays empty and keeps the codes
// behind its count.
void ApplyLog(MainDialog& d, const BuildRecord& b) {
  LevelUpLog& log = *d.levelUpLog;
  log.count = b.logCount;
  for (int i = 0; i < b.logCount; ++i) log.entries[i] = b.logFields[i];
}

// Only the box selections change: the ring description keeps its text, and
// a number the box does not hold selects no ring.
void ApplyRings(MainDialog& d, const BuildRecord& b) {
  d.ring1Box.SetCurSel(b.rings[0]);
  d.ring2Box.SetCurSel(b.rings[1]);
}

void ApplyWeapons(MainDialog& d, const BuildRecord& b, WeaponPickerDialog& picker) {
  for (int slot = 0; slot < kWeaponSlotCount; ++slot) {
    const WeaponEntry& w = b.weapons[slot];
    int total = 0;
    // A crossbow or shield on a path without figures (older files can hold
    // one) has nothing to show: it loads as an empty slot.
    if (w.IsEmpty() || equipment::LacksPathData(w.category, w.path)) {
      d.weaponPanels[slot]->ShowWithLabel(kWeaponSlotLabels[slot], WeaponSelection());
    } else {
      const WeaponSelection chosen = picker.SelectAndCompute(w.category, w.weapon, w.path, w.level);
      d.weaponPanels[slot]->ShowSelection(chosen);
      total = static_cast<int>(chosen.GetTotalAttack());
    }
    d.UpdateData(true);
    d.totalAttack[slot] = total;
    d.UpdateData(false);
  }
  d.UpdateEquipLoad();
}

void ApplyArmour(MainDialog& d, const BuildRecord& b, ArmourPickerDialog& picker) {
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    const ArmourEntry& a = b.armour[slot];
    if (a.IsEmpty()) {
      d.armourPanels[slot]->ShowWithLabel(kArmourSlotLabels[slot], ArmourSelection());
    } else {
      d.armourPanels[slot]->ShowSelection(picker.SelectAndCompute(slot, a.item, a.level));
    }
  }
  d.UpdateData(true);
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    d.armourNames[slot] = d.armourPanels[slot]->GetSelection().name;
  }
  d.UpdateData(false);
}

}  // namespace

bool ApplyBuildToSheet(MainDialog& d, const BuildRecord& b) {
  HiddenPicker<WeaponPickerDialog> weapons;
  auto loaded = [&b](Attribute a) { return b.attributes[static_cast<int>(a)]; };
  weapons.picker->SetAttributes(loaded(Attribute::Strength), loaded(Attribute::Dexterity),
                                loaded(Attribute::Intelligence), loaded(Attribute::Faith),
                                loaded(Attribute::Humanity));
  if (!weapons.Create(kWeaponPickerTemplateId, d)) return false;
  HiddenPicker<ArmourPickerDialog> armour;
  if (!armour.Create(kArmourPickerTemplateId, d)) return false;

  ApplyClass(d, b.classIndex);
  ApplyAttributes(d, b);
  ApplyLog(d, b);
  ApplyRings(d, b);
  ApplyWeapons(d, b, *weapons.picker);
  ApplyArmour(d, b, *armour.picker);
  d.RecomputeAll();
  return true;
}

}  // namespace buildfile
