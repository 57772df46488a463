// The "選\n択" button of the armour slots: runs the armour picker seeded with
// the four slots and, when the user confirms it, puts its four pieces into
// the slots and recomputes every figure.
#include "equipment/armour/armour_picker_dialog.h"
#include "sheet/main_dialog.h"

void MainDialog::OnSelectArmour() {
  ArmourPickerDialog picker(nullptr);
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    picker.SetArmour(armourPanels[slot]->GetSelection(), slot);
  }
  // Esc, the close box or a window that could not be made change nothing.
  if (picker.DoModal() != ui::IDOK) return;

  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    armourPanels[slot]->ShowSelection(picker.GetArmour(slot));
  }
  UpdateData(true);
  for (int slot = 0; slot < kArmourSlotCount; ++slot) {
    armourNames[slot] = armourPanels[slot]->GetSelection().name;
  }
  UpdateData(false);
  RecomputeAll();
}
