#include "ui/qt/combo_widget.h"

#include <QWheelEvent>

namespace ui::qt {

ComboWidget::ComboWidget(QWidget* parent) : QComboBox(parent) {
  // Qt's combo box takes the focus by the wheel too, before the wheel event
  // reaches it, so it would always have the focus by then. A click and the
  // Tab key still give it the focus.
  setFocusPolicy(Qt::StrongFocus);
}

void ComboWidget::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

}  // namespace ui::qt
