#include "ui/message_box.h"

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/dialog.h"

namespace ui {
namespace {

// The window the user works in: the main window, or the modal dialog
// running over it (the innermost, when one opened another).
Dialog* WindowInUse() {
  Dialog* window = GetMainWindow();
  while (window != nullptr) {
    Dialog* above = nullptr;
    for (Dialog* owned : window->Children()) {
      if (!owned->IsChild() && owned->IsModal() && !owned->IsModalLoopEnded()) above = owned;
    }
    if (above == nullptr) break;
    window = above;
  }
  return window;
}

}  // namespace

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  // The box blocks input to the program's windows itself; once answered,
  // the focus is back where the user left it.
  ModalOwner owner(WindowInUse(), false);
  return CurrentBackend().ShowMessageBox(MessageBoxRequest{text, caption, type});
}

int MessageBox(const std::string& text, unsigned type) {
  return MessageBox(text, ApplicationName(), type);
}

}  // namespace ui
