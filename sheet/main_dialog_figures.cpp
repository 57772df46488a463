// The derived figures and the ring boxes of the main window.
#include "sheet/main_dialog.h"

void MainDialog::RecomputeAll() {}
void MainDialog::UpdateEquipLoad() {}
void MainDialog::RefreshWeapons() {}
void MainDialog::OnSelchangeRing1() {}
void MainDialog::OnSelchangeRing2() {}
