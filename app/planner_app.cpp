/*
 * Runs the main dialog modally as the main window, and clears that registration before the dialog
 * is destroyed.
 */
#include "app/planner_app.h"

#include "sheet/main_dialog.h"
#include "ui/application.h"

PlannerApp::PlannerApp() = default;

PlannerApp::~PlannerApp() = default;

bool PlannerApp::InitInstance()
{
    MainDialog dialog(nullptr);
    ui::SetMainWindow(&dialog);
    dialog.DoModal();
    ui::SetMainWindow(nullptr);
    return false;
}
