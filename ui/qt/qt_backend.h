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

// Ends what UseQtBackend started, before the program ends: the windows
// still left to a deferred delete, the backend (the headless one follows)
// and the Qt application. Call it once the last window is destroyed and no
// event loop runs, before main returns; the tests' main does it after the
// last test (tests/qt_test_end.cpp).
void EndQtBackend();

}  // namespace ui
