// The eight "×" buttons that empty an equipment slot. A cleared slot always
// shows the window's own blanks, which nothing changes.
#include "sheet/main_dialog.h"

namespace {

// Shows the blank in the panel, zeroes the slot's attack total, then recomputes only the load, the
// one figure that reads weapon weights.
void ClearWeaponSlot(MainDialog& d, WeaponSlot slot)
{
    d.weaponPanels[slot]->ShowWithLabel(kWeaponSlotLabels[slot], d.emptyWeaponSelection);
    // Reading the controls first lets the write-back below keep every other figure as shown.
    d.UpdateData(true);
    d.totalAttack[slot] = 0;
    d.UpdateData(false);
    d.UpdateEquipLoad();
}

// Armour figures feed defences, poise, resistances, the head bonus and the load, so clearing runs
// the full recomputation.
void ClearArmourSlot(MainDialog& d, ArmourSlot slot)
{
    d.armourPanels[slot]->ShowWithLabel(kArmourSlotLabels[slot], d.emptyArmourSelection);
    d.UpdateData(true);
    d.armourNames[slot].clear();
    d.UpdateData(false);
    d.RecomputeAll();
}

}  // namespace

void MainDialog::OnClearRightWeapon1() { ClearWeaponSlot(*this, RightWeapon1); }
void MainDialog::OnClearRightWeapon2() { ClearWeaponSlot(*this, RightWeapon2); }
void MainDialog::OnClearLeftWeapon1() { ClearWeaponSlot(*this, LeftWeapon1); }
void MainDialog::OnClearLeftWeapon2() { ClearWeaponSlot(*this, LeftWeapon2); }
void MainDialog::OnClearHead() { ClearArmourSlot(*this, Head); }
void MainDialog::OnClearChest() { ClearArmourSlot(*this, Chest); }
void MainDialog::OnClearHands() { ClearArmourSlot(*this, Hands); }
void MainDialog::OnClearLegs() { ClearArmourSlot(*this, Legs); }
