/*
 * Turns a dialog widget's key, close, paint and move events into backend calls and the layer's
 * user input handlers. Each handler does nothing for the dialog once the widget has been detached
 * from it.
 */
#include "ui/qt/dialog_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/dialog.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/user_input.h"

namespace ui::qt {

DialogWidget::DialogWidget(QtBackend& backend, Dialog& dialog, QWidget* parent)
    : QWidget(parent), backend_(backend), dialog_(&dialog) {}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  // Keys not taken by a control reach the top-level dialog.
  if (dialog_ == nullptr || (parentWidget() != nullptr && !isWindow())) {
    event->ignore();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      backend_.Input([this] { user::PressEnter(*dialog_); });
      break;
    case Qt::Key_Escape:
      backend_.Input([this] { user::PressEscape(*dialog_); });
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The window goes only when the dialog's code destroys it.
  event->ignore();
  if (dialog_ != nullptr) backend_.Input([this] { user::CloseBox(*dialog_); });
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (dialog_ == nullptr) return;
  QPainter painter(this);
  backend_.Paint(*this, painter);
}

void DialogWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only a window's move is reported; a child widget moving inside its parent does not move the
  // frame.
  if (dialog_ != nullptr && isWindow()) backend_.FrameMoved(*dialog_);
}

}  // namespace ui::qt
