#include "ui/message_box.h"

#include "ui/application.h"
#include "ui/backend.h"

namespace ui {

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  return CurrentBackend().ShowMessageBox(MessageBoxRequest{text, caption, type});
}

int MessageBox(const std::string& text, unsigned type) {
  return MessageBox(text, ApplicationName(), type);
}

}  // namespace ui
