/*
 * Keeps application-wide state in one function-local static: the backend, the main window pointer
 * and the message-box caption. The backend is made headless on the first request when none was
 * installed.
 */
#include "ui/application.h"

#include "ui/backend.h"
#include "ui/headless/headless_backend.h"

namespace ui {
namespace {

struct AppState {
  std::unique_ptr<Backend> backend;
  Dialog* mainWindow = nullptr;
  std::string name = "planner";
};

AppState& State() {
  static AppState state;
  return state;
}

}  // namespace

Backend& CurrentBackend() {
  AppState& state = State();
  if (!state.backend) state.backend = std::make_unique<headless::HeadlessBackend>();
  return *state.backend;
}

// Replacing the backend destroys the one held before.
void SetBackend(std::unique_ptr<Backend> backend) { State().backend = std::move(backend); }

void SetMainWindow(Dialog* dialog) { State().mainWindow = dialog; }
Dialog* GetMainWindow() { return State().mainWindow; }

void SetApplicationName(const std::string& name) { State().name = name; }
const std::string& ApplicationName() { return State().name; }

}  // namespace ui
