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
  // The dialog shown; null once the dialog's window is destroyed.
  Dialog* GetDialog() const { return dialog_; }
  // Cuts the widget off from its dialog when the dialog's window goes but
  // the widget must live on a little (its deletion is deferred): events the
  // window system still sends it, such as a move by the window manager,
  // must not reach a dialog that may no longer exist.
  void Detach() { dialog_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QtBackend& backend_;
  Dialog* dialog_;
};

}  // namespace ui::qt
