#pragma once
// What a user can do to a dialog. Backends turn real input into these
// calls and headless tests call them directly. Each refuses (returns false)
// what a user could not do: a control without a window, hidden or disabled,
// or in a disabled dialog (the owner of a running modal dialog).
// User actions send the notifications that the same change made by code
// does not. An exception leaving a handler is reported in a message box
// (stop icon) and the action counts as handled.
#include <string>

namespace ui {

class Control;
class Dialog;

namespace user {

// A push button: its parent gets BN_CLICKED.
bool Click(Control& button);
bool Click(Dialog& dialog, int controlId);
// An item of a list (LBN_SELCHANGE if the list notifies) or a combo
// (CBN_SELCHANGE).
bool Select(Control& listOrCombo, int index);
bool Select(Dialog& dialog, int controlId, int index);
// Text typed into an edit that is not read-only, or into an editable combo
// (its list selection stays as it was).
bool Type(Control& edit, const std::string& text);
bool Type(Dialog& dialog, int controlId, const std::string& text);
// Keyboard focus onto a tab-stop control.
bool Focus(Control& control);
// Enter: clicks the focused push button, else the default push button,
// else sends IDOK.
bool PressEnter(Dialog& dialog);
// Esc sends IDCANCEL.
bool PressEscape(Dialog& dialog);
// The close box (and any other request to close the window) sends
// WM_CLOSE, which a dialog's map turns into IDCANCEL unless it maps it.
bool CloseBox(Dialog& dialog);

}  // namespace user
}  // namespace ui
