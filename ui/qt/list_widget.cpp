#include "ui/qt/list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui::qt {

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
