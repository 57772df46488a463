#pragma once
// Choosing the Qt 6 Widgets backend (library planner_ui_qt). This header
// needs no Qt; everything of Qt stays inside ui/qt/.
namespace ui {

// Creates the Qt application if there is none and makes Qt the backend.
// Call before the first window is made. Without a display to show windows
// on, the program ends here with status 1 and one line on standard error,
// under the application's name (SetApplicationName), that names the display
// it tried.
void UseQtBackend(int& argc, char** argv);

}  // namespace ui
