#pragma once
// The widget of one dialog: a window for a top-level dialog, a plain child
// widget for a child dialog. Enter, Esc and the close box of a top-level
// window become the layer's keyboard and close handling.
#include <QWidget>

namespace ui {
class Dialog;
}

namespace ui::qt {

class QtBackend;

class DialogWidget : public QWidget {
 public:
  DialogWidget(QtBackend& backend, Dialog& dialog, QWidget* parent);
  Dialog& GetDialog() const { return dialog_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QtBackend& backend_;
  Dialog& dialog_;
};

}  // namespace ui::qt
