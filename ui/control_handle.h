#pragma once
// A dialog member that stands for one control of the dialog's window, bound
// by DDX_Control (or Attach) to the control's id. Calls reach the control
// while the window exists; without it they do nothing and return errors.
#include <string>

#include "ui/control.h"
#include "ui/geometry.h"

namespace ui {

class Dialog;

class ControlHandle {
 public:
  ControlHandle() = default;
  ControlHandle(const ControlHandle&) = delete;
  ControlHandle& operator=(const ControlHandle&) = delete;

  void Attach(Dialog& dialog, int id);
  bool IsAttached() const { return dialog_ != nullptr; }
  // The control, or null when not attached or the window is gone.
  Control* GetControl() const;
  int GetDlgCtrlID() const { return id_; }

  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void GetWindowText(std::string& text) const { text = GetWindowText(); }
  bool EnableWindow(bool enable = true);
  bool ShowWindow(int command);
  bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
  void GetWindowRect(Rect* rect) const;
  void SetFocus();

 private:
  Dialog* dialog_ = nullptr;
  int id_ = 0;
};

}  // namespace ui
