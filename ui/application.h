#pragma once
// Application-wide state: the backend in use, the main window (owner of
// dialogs run without a parent) and the name used as message-box caption.
#include <memory>
#include <string>

namespace ui {

class Backend;
class Dialog;

// The backend in use; the headless one unless another was installed.
Backend& CurrentBackend();
void SetBackend(std::unique_ptr<Backend> backend);

void SetMainWindow(Dialog* dialog);
Dialog* GetMainWindow();

// Caption of message boxes that name none (data-exchange errors, errors
// escaping a handler).
void SetApplicationName(const std::string& name);
const std::string& ApplicationName();

}  // namespace ui
