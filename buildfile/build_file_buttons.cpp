// The "Save" and "Load" buttons of the main window.
#include "sheet/main_dialog.h"

void MainDialog::OnSaveBuild() {}
void MainDialog::OnLoadBuild() {}
