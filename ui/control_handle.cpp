/*
 * Forwards each call to the control its dialog holds under the stored id, looking it up again on
 * every call, so controls of a recreated window are reached; when the handle is unattached or the
 * dialog has no such control, calls do nothing and return false, an empty string or an empty
 * rectangle.
 */
#include "ui/control_handle.h"

#include "ui/dialog.h"

namespace ui {

void ControlHandle::Attach(Dialog& dialog, int id) {
  dialog_ = &dialog;
  id_ = id;
}

Control* ControlHandle::GetControl() const {
  // Attach only stores the dialog and id; GetDlgItem finds nothing once the dialog's window is
  // destroyed, because its controls are cleared then.
  return dialog_ != nullptr ? dialog_->GetDlgItem(id_) : nullptr;
}

void ControlHandle::SetWindowText(const std::string& text) {
  if (Control* c = GetControl()) c->SetWindowText(text);
}

std::string ControlHandle::GetWindowText() const {
  Control* c = GetControl();
  return c != nullptr ? c->GetWindowText() : std::string();
}

bool ControlHandle::EnableWindow(bool enable) {
  Control* c = GetControl();
  return c != nullptr && c->EnableWindow(enable);
}

bool ControlHandle::ShowWindow(int command) {
  Control* c = GetControl();
  return c != nullptr && c->ShowWindow(command);
}

bool ControlHandle::MoveWindow(int x, int y, int width, int height, bool repaint) {
  Control* c = GetControl();
  return c != nullptr && c->MoveWindow(x, y, width, height, repaint);
}

void ControlHandle::GetWindowRect(Rect* rect) const {
  Control* c = GetControl();
  *rect = c != nullptr ? c->GetWindowRect() : Rect{};
}

void ControlHandle::SetFocus() {
  if (Control* c = GetControl()) c->SetFocus();
}

}  // namespace ui
