// The eight "×" buttons that empty an equipment slot.
#include "sheet/main_dialog.h"

void MainDialog::OnClearRightWeapon1() {}
void MainDialog::OnClearRightWeapon2() {}
void MainDialog::OnClearLeftWeapon1() {}
void MainDialog::OnClearLeftWeapon2() {}
void MainDialog::OnClearHead() {}
void MainDialog::OnClearChest() {}
void MainDialog::OnClearHands() {}
void MainDialog::OnClearLegs() {}
