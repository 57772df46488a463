#include "ui/qt/window_placement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui::qt {
namespace {

QMargins MarginsOf(const QWidget& window) {
  const QRect inner = window.geometry(), outer = window.frameGeometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

// From..to within first..last, the start winning where it does not fit.
int Within(int from, int length, int first, int last) { return std::max(first, std::min(from, last - length + 1)); }

}  // namespace

QRect FreeAreaFor(const QWidget* owner) {
  QScreen* screen = owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins FrameOf(const QWidget& window, const QWidget* owner) {
  const QMargins own = MarginsOf(window);
  return own.isNull() && owner != nullptr ? MarginsOf(*owner->window()) : own;
}

QRect PlaceOfWindow(const QSize& size, const QMargins& frame, const QWidget* owner) {
  QRect free = FreeAreaFor(owner);
  QRect placed(QPoint(), size.grownBy(frame));
  if (free.isEmpty()) free = placed;  // no screen: nowhere to keep it
  placed.moveCenter(owner != nullptr ? owner->window()->frameGeometry().center() : free.center());
  placed.moveLeft(Within(placed.left(), placed.width(), free.left(), free.right()));
  placed.moveTop(Within(placed.top(), placed.height(), free.top(), free.bottom()));
  return placed;
}

void PlaceWindow(QWidget& window, const QWidget* owner) {
  const QMargins frame = FrameOf(window, owner);
  const QRect placed = PlaceOfWindow(window.size(), frame, owner);
  if (!window.testAttribute(Qt::WA_WState_Created)) {
    // Qt takes the place of a window not made yet for its frame's corner.
    window.move(placed.topLeft());
    return;
  }
  // Qt takes it for the frame's corner as far as it knows the frame (before
  // the window is first on the screen: not at all, the client area's
  // corner then).
  const QPoint client = placed.topLeft() + QPoint(frame.left(), frame.top());
  window.move(client - (window.geometry().topLeft() - window.pos()));
}

}  // namespace ui::qt
