#pragma once
// What dialogs and controls have in common as windows: a place in the
// parent's client area, visibility, enabled state and a text.
#include <string>

#include "ui/geometry.h"

namespace ui {

class Dialog;

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() = default;

  // True while the window exists (a dialog between its creation and its
  // destruction; a control for its whole life).
  virtual bool HasWindow() const = 0;

  // Moves and sizes in pixels of the parent's client area (of the screen for
  // a top-level dialog). False when there is no window.
  bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
  bool MoveWindow(const Rect& rect, bool repaint = true);
  // SW_SHOW or SW_HIDE; returns whether the window was visible before.
  bool ShowWindow(int command);
  // Visible itself and every parent visible.
  bool IsWindowVisible() const;
  // Returns whether the window was disabled before.
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void GetWindowText(std::string& text) const { text = GetWindowText(); }
  // The window's rectangle in screen pixels.
  void GetWindowRect(Rect* rect) const;
  Rect GetWindowRect() const;

  // The dialog this window lies in; null for a top-level dialog.
  Dialog* GetParent() const { return parent_; }
  // Position in the parent's client area (screen for a top-level dialog).
  const Rect& Placement() const { return placement_; }
  bool IsVisibleFlag() const { return visible_; }

  // The backend's counterpart of this window, if it keeps one.
  void* peer = nullptr;

 protected:
  // Tells the backend that something shown changed.
  virtual void Changed() = 0;
  // Screen position of the parent's client origin (0,0 for a top-level dialog).
  Point ParentClientOrigin() const;

  Dialog* parent_ = nullptr;
  Rect placement_;
  bool visible_ = false;
  bool enabled_ = true;
  std::string text_;

  friend class Dialog;
};

}  // namespace ui
