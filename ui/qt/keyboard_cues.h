#pragma once
// Focus frames in a window opened from the keyboard.

namespace ui::qt {

// A window shown while the user works with the keyboard (the last key or
// click the application had was a key: Space on a button, Enter in a
// field) draws the focus frame of its focused control from the start, as
// the platform shows focus cues in a window reached from the keyboard; a
// window opened with the mouse shows them once the user moves the focus
// with Tab, as Qt has it. Qt's style draws a button's frame, and that of a
// list's current item, only in a window so marked. Every window of the
// application counts, Qt's own dialogs and message boxes included. Call
// once the application is made (a second call adds nothing); the rule
// lasts as long as the application.
void ShowFocusInWindowsOpenedFromTheKeyboard();

}  // namespace ui::qt
