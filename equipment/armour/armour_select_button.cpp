// The "選\n択" button of the armour slots.
#include "sheet/main_dialog.h"

void MainDialog::OnSelectArmour() {}
