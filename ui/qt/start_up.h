#pragma once
// Making the one Qt application object, and saying why when it cannot be
// made: what Qt says meanwhile is held until the start has succeeded; and
// deleting it again before the program ends.

namespace ui::qt {

// Makes the QApplication, which lives until EndApplication, having first
// taken a UTF-8 character type where the user's locale has none
// (ui/qt/utf8_locale.h). After a good start Qt's messages are printed as
// they came. A start that fails ends the program here with status 1, never
// an abort, and a line of its own on standard error under the application's
// name: when no display could be reached, that line alone, naming the
// display tried; when the X server at DISPLAY is there but refused the
// connection, after the reason X prints itself, a line that says so, naming
// DISPLAY and XAUTHORITY; otherwise (a platform plugin that would not load
// or does not exist, a platform without a screen) after Qt's lines that name
// the cause and the platforms there are, less its advice to reinstall, and
// one that names the platform asked for (QT_QPA_PLATFORM) without blaming
// the display.
void MakeApplication(int& argc, char** argv);

// Deletes the QApplication MakeApplication made, if it is there. Call it
// once nothing is left to a deferred delete (ui::EndQtBackend sends those
// first) and before the program's end starts (before main returns): Qt's
// own exit handlers and static destructors take parts of the window system
// away, and an application object or a widget deleted after them crashes.
// A later MakeApplication makes a new one.
void EndApplication();

}  // namespace ui::qt
