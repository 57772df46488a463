#pragma once
// A combo box that turns with the mouse wheel only while it has the keyboard
// focus, as on a desktop where the wheel goes to the focused control. A
// stray notch over a box the user is not working in changes nothing; a
// click or the keyboard chooses as always, and a dropped list scrolls.
#include <QComboBox>

namespace ui::qt {

class ComboWidget : public QComboBox {
 public:
  explicit ComboWidget(QWidget* parent);

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace ui::qt
