#pragma once
// The Qt 6 Widgets backend: one real window per top-level dialog, child
// dialogs as child widgets, one widget per control. The layer's objects
// keep the state; the widgets follow them (Sync*), and user input on the
// widgets goes back through user_input.h, which sends the notifications.
#include <QHash>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "ui/backend.h"

class QEventLoop;
class QObject;
class QPainter;
class QWidget;

namespace ui {
class Control;
class Dialog;
}  // namespace ui

namespace ui::qt {

class DialogWidget;
class InputBlocker;  // keeps input away from the windows of disabled dialogs

class QtBackend : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;

  DialogBaseUnits BaseUnits(const std::string& fontName, int pointSize) override;
  bool CreateWindow(Dialog& dialog) override;
  void DestroyWindow(Dialog& dialog) override;
  void WindowChanged(Window& window) override;
  void FocusChanged(Dialog& topLevel, FocusMove move) override;
  void Reactivate(Dialog& topLevel) override;
  Point ClientOrigin(const Dialog& topLevel) override;
  bool IsIconic(const Dialog& topLevel) override;
  void RunModalLoop(Dialog& dialog) override;
  void EndModalLoop(Dialog& dialog) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request, Dialog* owner) override;
  void DrawIcon(Dialog& dialog, int x, int y, Icon icon) override;

  // The widget that shows a dialog or a control; null when there is none.
  static QWidget* WidgetOf(const Window& window);
  // The control a widget (or a widget inside it) shows; null for others.
  Control* ControlOf(QWidget* widget) const;

  // What the widgets call: user input (ignored while the backend itself
  // is updating the widgets) and painting.
  void Input(const std::function<void()>& action);
  bool Syncing() const { return syncing_ > 0; }
  void Paint(DialogWidget& widget, QPainter& painter);
  void FrameMoved(Dialog& dialog);

 private:
  QWidget* MakeControlWidget(Control& control, QWidget* parent);
  void SyncControl(Control& control);
  void SyncDialog(Dialog& dialog);

  std::unique_ptr<QObject> focusWatcher_;  // follows the keyboard focus into the layer
  std::unique_ptr<InputBlocker> inputBlocker_;
  QHash<QWidget*, Control*> controls_;
  std::map<const Dialog*, QEventLoop*> loops_;
  QPainter* painter_ = nullptr;
  int inputDepth_ = 0;
  int syncing_ = 0;
};

}  // namespace ui::qt
