#include "ui/qt/list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace ui::qt {

// The style's focus frame around the list, drawn under the style's own rule
// (in a window whose focus the keyboard moved, for most styles). Qt draws
// it only around the current item, where it vanishes in the selection's
// colour: the focused list would look as every other.
bool ListWidget::event(QEvent* event) {
  const bool handled = QListWidget::event(event);
  if (event->type() == QEvent::Paint && hasFocus()) {
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = frameRect();
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
  return handled;
}

// The frame is drawn on the list itself, outside the part that shows the
// items, which alone Qt draws anew when the focus comes or goes.
void ListWidget::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  update();
}

void ListWidget::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  update();
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton) Report(index.row());
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before && currentRow() >= 0) Report(currentRow());
}

void ListWidget::Report(int row) {
  // A copy: the call may end the window, which clears the callback.
  if (std::function<void(int)> select = onUserSelect) select(row);
}

}  // namespace ui::qt
