/*
 * Window keeps its placement, visibility, enabled state and text as plain fields, and every setter
 * does nothing without a window. The show, enable and text setters call Changed only when the
 * value differs, while MoveWindow calls it on every successful call. Placement is stored relative
 * to the parent's client area and turned into screen coordinates on read.
 */
#include "ui/window.h"

#include "ui/dialog.h"

namespace ui {

bool Window::MoveWindow(int x, int y, int width, int height, bool /*repaint*/) {
  if (!HasWindow()) return false;
  // Stored as left, top, right, bottom: MoveWindow(10, 20, 100, 50) stores {10, 20, 110, 70}.
  placement_ = Rect{x, y, x + width, y + height};
  Changed();
  return true;
}

bool Window::MoveWindow(const Rect& rect, bool repaint) {
  return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

bool Window::ShowWindow(int command) {
  bool wasVisible = visible_;
  if (!HasWindow()) return false;
  // Any command other than SW_HIDE shows the window.
  bool show = command != SW_HIDE;
  if (show != visible_) {
    visible_ = show;
    Changed();
  }
  return wasVisible;
}

bool Window::IsWindowVisible() const {
  if (!HasWindow() || !visible_) return false;
  return parent_ == nullptr || parent_->IsWindowVisible();
}

bool Window::EnableWindow(bool enable) {
  // Unlike ShowWindow, the previous state is returned even when there is no window.
  bool wasDisabled = !enabled_;
  if (HasWindow() && enable != enabled_) {
    enabled_ = enable;
    Changed();
  }
  return wasDisabled;
}

bool Window::IsWindowEnabled() const { return HasWindow() && enabled_; }

void Window::SetWindowText(const std::string& text) {
  if (!HasWindow() || text == text_) return;
  text_ = text;
  Changed();
}

std::string Window::GetWindowText() const { return HasWindow() ? text_ : std::string(); }

Point Window::ParentClientOrigin() const {
  return parent_ != nullptr ? parent_->ClientOrigin() : Point{};
}

void Window::GetWindowRect(Rect* rect) const { *rect = GetWindowRect(); }

Rect Window::GetWindowRect() const {
  Rect rect = placement_;
  Point origin = ParentClientOrigin();
  // A placement of {10, 20, 110, 70} in a parent whose client origin is (100, 200) gives {110,
  // 220, 210, 270}.
  rect.Offset(origin.x, origin.y);
  return rect;
}

}  // namespace ui
