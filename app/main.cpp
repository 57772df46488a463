// Start-up: the one application object, the window system, the program's
// resources, then the main window until it closes; then the window system
// ends in order.
#include <string>

#include "app/planner_app.h"
#include "resources/resources.h"
#include "ui/application.h"
#include "ui/qt/qt_backend.h"

namespace {

PlannerApp theApp;

// Message boxes are captioned with the program's file name, and a start
// without a display is reported under it.
std::string ProgramName(const char* path)
{
    const std::string full = path ? path : "";
    const auto slash = full.find_last_of('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    // Named first: a start without a display is reported under the name.
    ui::SetApplicationName(ProgramName(argc > 0 ? argv[0] : nullptr));
    ui::UseQtBackend(argc, argv);
    RegisterResources();
    theApp.InitInstance();
    // The main window is gone; the rest of Qt goes before the program's end
    // takes the window system away.
    ui::EndQtBackend();
    return 0;
}
