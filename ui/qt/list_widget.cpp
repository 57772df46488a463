#include "ui/qt/list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui::qt {

void ListWidget::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton && onUserSelect) onUserSelect(index.row());
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before && currentRow() >= 0 && onUserSelect) onUserSelect(currentRow());
}

}  // namespace ui::qt
