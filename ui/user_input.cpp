/*
 * Simulates user actions on dialogs and controls. Each public action first checks through
 * TakesInput that the target is shown and enabled, with every parent dialog enabled. It then
 * changes the control's state and sends the parent the notification a real user action would.
 * Handlers run through Deliver, so an exception they throw becomes a stop-icon message box and the
 * action still returns true. The Dialog overloads look the control up by ID and return false when
 * it is missing.
 */
#include "ui/user_input.h"

#include <exception>
#include <functional>

#include "ui/dialog.h"
#include "ui/message_box.h"

namespace ui::user {
namespace {

// A dialog takes input while it is shown and neither it nor a parent is disabled.
bool TakesInput(const Dialog& dialog) {
  // A dialog without a window or not visible refuses input; the walk up GetParent then fails at
  // the first disabled dialog in the chain.
  if (!dialog.HasWindow() || !dialog.IsWindowVisible()) return false;
  for (const Dialog* d = &dialog; d != nullptr; d = d->GetParent()) {
    if (!d->IsWindowEnabled()) return false;
  }
  return true;
}

bool TakesInput(const Control& control) {
  // Only the control's own visible flag is read here, because the parent dialog's check covers the
  // visibility of the dialog and its parents; the parent is dereferenced, so the control must have
  // one.
  return control.IsVisibleFlag() && control.IsWindowEnabled() && TakesInput(*control.GetParent());
}

// Runs what the input triggers as the platform would: an error escaping a
// handler is shown to the user and goes no further.
void Deliver(const std::function<void()>& send) {
  try {
    send();
  } catch (const std::exception& error) {
    MessageBox(error.what(), MB_OK | MB_ICONSTOP);
  }
}

void Notify(Control& control, int notification) {
  Dialog& parent = *control.GetParent();
  int id = control.GetDlgCtrlID();
  // The ID and notification are copied into the lambda but the parent is captured by reference,
  // which holds only because Deliver runs the call at once.
  Deliver([&parent, notification, id] { parent.OnCommand(notification, id); });
}

}  // namespace

bool Click(Control& button) {
  if (!button.IsPushButton() || !TakesInput(button)) return false;
  button.SetFocus();
  Notify(button, BN_CLICKED);
  return true;
}

bool Click(Dialog& dialog, int controlId) {
  Control* control = dialog.GetDlgItem(controlId);
  return control != nullptr && Click(*control);
}

bool Select(Control& control, int index) {
  if ((!control.IsList() && !control.IsCombo()) || !TakesInput(control)) return false;
  if (index < 0 || index >= control.GetCount()) return false;
  control.SetFocus();
  control.SetCurSel(index);
  if (control.IsCombo()) {
    Notify(control, CBN_SELCHANGE);
  } else if (control.HasStyle(kNotify)) {
    Notify(control, LBN_SELCHANGE);
  }
  return true;
}

bool Select(Dialog& dialog, int controlId, int index) {
  Control* control = dialog.GetDlgItem(controlId);
  return control != nullptr && Select(*control, index);
}

bool Type(Control& control, const std::string& text) {
  bool edit = control.Kind() == ControlKind::Edit && !control.IsReadOnly();
  if ((!edit && !control.IsEditableCombo()) || !TakesInput(control)) return false;
  control.SetFocus();
  control.SetWindowText(text);
  // Only an edit sends EN_CHANGE; an editable combo gets its text set without any notification.
  if (edit) Notify(control, EN_CHANGE);
  return true;
}

bool Type(Dialog& dialog, int controlId, const std::string& text) {
  Control* control = dialog.GetDlgItem(controlId);
  return control != nullptr && Type(*control, text);
}

bool Focus(Control& control) {
  if (!control.IsTabStop() || !TakesInput(control)) return false;
  control.SetFocus();
  return true;
}

bool PressEnter(Dialog& dialog) {
  if (!TakesInput(dialog)) return false;
  Control* focus = dialog.GetFocus();
  // A focused push button goes through Click, which rechecks it and gives it focus; otherwise the
  // first default push button in Controls order gets BN_CLICKED without taking focus, and with
  // none, IDOK is sent whether or not such a control exists.
  if (focus != nullptr && focus->IsPushButton()) return Click(*focus);
  for (const auto& control : dialog.Controls()) {
    if (control->IsPushButton() && control->HasStyle(kDefaultButton)) {
      int id = control->GetDlgCtrlID();
      Deliver([&dialog, id] { dialog.OnCommand(BN_CLICKED, id); });
      return true;
    }
  }
  Deliver([&dialog] { dialog.OnCommand(BN_CLICKED, IDOK); });
  return true;
}

bool PressEscape(Dialog& dialog) {
  if (!TakesInput(dialog)) return false;
  Deliver([&dialog] { dialog.OnCommand(BN_CLICKED, IDCANCEL); });
  return true;
}

bool CloseBox(Dialog& dialog) {
  if (!TakesInput(dialog)) return false;
  Deliver([&dialog] { dialog.SendMessage(WM_CLOSE); });
  return true;
}

}  // namespace ui::user
