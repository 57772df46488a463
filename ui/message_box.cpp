#include "ui/message_box.h"

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/modal_owner.h"

namespace ui {

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  // The box blocks input to the program's windows itself; once answered,
  // the focus is back where the user left it.
  ModalOwner owner(ModalOwnerOf(nullptr, nullptr), false);
  return CurrentBackend().ShowMessageBox(MessageBoxRequest{text, caption, type});
}

int MessageBox(const std::string& text, unsigned type) {
  return MessageBox(text, ApplicationName(), type);
}

}  // namespace ui
