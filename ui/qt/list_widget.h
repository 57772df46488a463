#pragma once
// A list widget that reports every item the user clicks, the one already
// selected included, as the platform's list boxes do, and that shows when
// it has the focus.
#include <QListWidget>
#include <functional>

namespace ui::qt {

class ListWidget : public QListWidget {
 public:
  explicit ListWidget(QWidget* parent) : QListWidget(parent) {}
  // Called with the row the user chose (by mouse or keyboard); cleared
  // when the window goes, so that a dying list reports nothing.
  std::function<void(int)> onUserSelect;

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Report(int row);
};

}  // namespace ui::qt
