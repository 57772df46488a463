#include "ui/qt/keyboard_cues.h"

#include <QEvent>
#include <QWidget>

#include "ui/qt/application_rule.h"

namespace ui::qt {
namespace {

// Follows whether the user's last input was a key, and marks each window
// shown meanwhile as one whose focus changed by the keyboard.
class KeyboardCues : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        byKeyboard_ = true;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        byKeyboard_ = false;
        break;
      case QEvent::Show:
        if (byKeyboard_ && watched->isWidgetType()) MarkIfAWindow(*static_cast<QWidget*>(watched));
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A window or a dialog, not a popup (a dropped list) or a tooltip.
  static void MarkIfAWindow(QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    if (widget.isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
      widget.setAttribute(Qt::WA_KeyboardFocusChange);
    }
  }

  bool byKeyboard_ = false;
};

}  // namespace

void ShowFocusInWindowsOpenedFromTheKeyboard() {
  KeepApplicationRule<KeyboardCues>(QStringLiteral("ui::qt::KeyboardCues"));
}

}  // namespace ui::qt
