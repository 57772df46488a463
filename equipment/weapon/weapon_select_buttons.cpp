// The four "選択" buttons of the weapon slots.
#include "sheet/main_dialog.h"

void MainDialog::OnSelectRightWeapon1() {}
void MainDialog::OnSelectRightWeapon2() {}
void MainDialog::OnSelectLeftWeapon1() {}
void MainDialog::OnSelectLeftWeapon2() {}
