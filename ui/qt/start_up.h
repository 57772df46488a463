#pragma once
// Making the one Qt application object, and saying why when it cannot be
// made: what Qt says meanwhile is held until the start has succeeded.

namespace ui::qt {

// Makes the QApplication, which lives as long as the program. Without a
// display the program ends here with status 1 and one line of its own on
// standard error, under the application's name; after a good start Qt's
// messages are printed as they came.
void MakeApplication(int& argc, char** argv);

}  // namespace ui::qt
