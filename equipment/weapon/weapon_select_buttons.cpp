// The four "選択" buttons of the weapon slots: each runs a fresh weapon
// picker on the slot's weapon and, only when the user confirms with "決定",
// puts the chosen weapon into the slot.
#include "equipment/weapon/weapon_picker_dialog.h"
#include "sheet/main_dialog.h"

namespace {

void SelectWeapon(MainDialog& sheet, WeaponSlot slot) {
  sheet.UpdateData(true);
  const int strength = sheet.strength, dexterity = sheet.dexterity,
            intelligence = sheet.intelligence, faith = sheet.faith, humanity = sheet.humanity;
  sheet.UpdateData(false);

  WeaponPickerDialog picker(nullptr);
  picker.SetAttributes(strength, dexterity, intelligence, faith, humanity);
  // A cleared slot (-1 in every part) opens on the first entry of each list.
  WeaponSelection seed = sheet.weaponPanels[slot]->GetSelection();
  for (int* part : {&seed.categoryIndex, &seed.weaponIndex, &seed.pathIndex, &seed.levelIndex}) {
    if (*part < 0) *part = 0;
  }
  picker.SetSelection(seed);
  picker.DoModal();
  // Enter outside "決定" ends the picker with OK too, so its result alone
  // does not tell that the user chose; only "決定" changes the slot.
  if (!picker.WasDecided()) return;

  const WeaponSelection chosen = picker.GetSelection();
  sheet.weaponPanels[slot]->ShowSelection(chosen);
  sheet.UpdateData(true);
  sheet.totalAttack[slot] = static_cast<int>(chosen.GetTotalAttack());
  sheet.UpdateData(false);
  sheet.UpdateEquipLoad();
}

}  // namespace

void MainDialog::OnSelectRightWeapon1() { SelectWeapon(*this, RightWeapon1); }
void MainDialog::OnSelectRightWeapon2() { SelectWeapon(*this, RightWeapon2); }
void MainDialog::OnSelectLeftWeapon1() { SelectWeapon(*this, LeftWeapon1); }
void MainDialog::OnSelectLeftWeapon2() { SelectWeapon(*this, LeftWeapon2); }
