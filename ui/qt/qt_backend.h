#pragma once
// Choosing the Qt 6 Widgets backend (library planner_ui_qt). This header
// needs no Qt; everything of Qt stays inside ui/qt/.
namespace ui {

// Creates the Qt application if there is none and makes Qt the backend.
// Call before the first window is made. When Qt cannot start, the program
// ends here with status 1 and says why on standard error, under the
// application's name (SetApplicationName): without a display, in one line
// that names the display it tried; otherwise after Qt's lines that name the
// cause (ui/qt/start_up.h).
void UseQtBackend(int& argc, char** argv);

}  // namespace ui
