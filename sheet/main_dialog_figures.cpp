// The derived figures and the ring boxes of the main window. The arithmetic
// lives in the sheet model; these handlers read the panels and ring boxes,
// run it on the window's own figures and bracket it with data exchange.
#include <algorithm>

#include "sheet/main_dialog.h"
#include "sheet/model/weapon_refresh.h"

namespace {

// What the sheet wears, from the panels' kept selections and the ring boxes
// as they stand now.
WornEquipment WornNow(const MainDialog& d)
{
    WornEquipment worn;
    for (int k = 0; k < kArmourSlotCount; ++k) {
        if (!d.armourPanels[k]) continue;
        const ArmourSelection piece = d.armourPanels[k]->GetSelection();
        std::copy(std::begin(piece.figures), std::end(piece.figures), worn.armour[k].begin());
        if (k == Head) worn.headItemIndex = piece.itemIndex;
    }
    for (int k = 0; k < kWeaponSlotCount; ++k) {
        if (d.weaponPanels[k]) worn.weaponWeights[k] = d.weaponPanels[k]->GetSelection().weight;
    }
    worn.ring1 = d.ring1Box.GetCurSel();
    worn.ring2 = d.ring2Box.GetCurSel();
    return worn;
}

// Shows the description of the ring now chosen in `box`; "-" or no choice
// leaves the last description on show.
void ShowChosenRing(MainDialog& d, const ui::ComboBox& box)
{
    d.RecomputeAll();
    d.UpdateData(true);
    const int ring = box.GetCurSel();
    if (ring > 0 && ring <= kRingCount && d.ringDescriptions) {
        d.ringDescriptionText = (*d.ringDescriptions)[ring - 1];
    }
    d.UpdateData(false);
}

}  // namespace

void MainDialog::RecomputeAll()
{
    static const LevelUpLog kNoRaises;  // before start-up has made the log
    UpdateData(true);
    ::RecomputeAll(*this, WornNow(*this), startingClassTable,
                   levelUpLog ? *levelUpLog : kNoRaises);
    UpdateData(false);
}

void MainDialog::UpdateEquipLoad()
{
    UpdateData(true);
    ::UpdateEquipLoad(*this, WornNow(*this));
    UpdateData(false);
}

void MainDialog::RefreshWeapons()
{
    UpdateData(true);
    const WeaponAttributes attributes{strength, dexterity, intelligence, faith, humanity};
    UpdateData(false);
    for (int k = 0; k < kWeaponSlotCount; ++k) {
        if (!weaponPanels[k]) continue;
        WeaponSelection selection = weaponPanels[k]->GetSelection();
        int total = 0;
        if (!RefreshWeapon(weaponCatalog, attributes, selection, total)) continue;
        weaponPanels[k]->ShowSelection(selection);
        UpdateData(true);
        totalAttack[k] = total;
        UpdateData(false);
    }
}

void MainDialog::OnSelchangeRing1() { ShowChosenRing(*this, ring1Box); }
void MainDialog::OnSelchangeRing2() { ShowChosenRing(*this, ring2Box); }
