#include "ui/qt/framed_edit.h"

#include <QPainter>

namespace ui::qt {

FramedEdit::FramedEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  // The edge takes a pixel of the box on every side; Qt's own margin beside
  // the text then stands for the edge and the inset.
  setTextMargins(1 + kFramedEditInset - kLineEditMargin, 1, 1 + kFramedEditInset - kLineEditMargin, 1);
}

void FramedEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);  // the base and the text
  QPainter painter(this);
  // Smoothed, so that at a fractional scale factor the line keeps the width
  // of one pixel of the window, as Qt's own 1-pixel borders do.
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor edge = palette().color(QPalette::Mid);
  const qreal w = width(), h = height();
  painter.fillRect(QRectF(0, 0, w, 1), edge);
  painter.fillRect(QRectF(0, h - 1, w, 1), edge);
  painter.fillRect(QRectF(0, 0, 1, h), edge);
  painter.fillRect(QRectF(w - 1, 0, 1, h), edge);
}

}  // namespace ui::qt
