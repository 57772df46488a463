// sheet_snapshot BUILD_FILE [SAVE_TO]
//
// Starts the main window headless, loads BUILD_FILE through its "Load"
// button and prints every control of the main window and of its eight info
// panels (see sheet_controls.h for the lines). With SAVE_TO it then saves
// through the "Save" button to that path.
//
// Exit status: 0 after a completed load, 1 when the file was refused (a
// folder, a pipe or a device at once, without waiting for a writer), 2 when
// the file cannot be read or the arguments are wrong.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/planner_app.h"
#include "buildfile/build_file_io.h"
#include "resources/resources.h"
#include "sheet/main_dialog.h"
#include "tests/sheet_snapshot/sheet_controls.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "ui/user_input.h"

namespace {

constexpr int kSaveButton = 1132;
constexpr int kLoadButton = 1134;

// The file dialog takes full paths; a relative one is taken from here.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: sheet_snapshot BUILD_FILE [SAVE_TO]\n";
    return 2;
  }
  const std::string buildFile = Absolute(argv[1]);
  const std::string saveTo = argc == 3 ? Absolute(argv[2]) : std::string();
  // Read as the Load button reads, so that nothing here waits on a pipe. A
  // folder, a pipe or a device is refused here as the button refuses it:
  // the file dialog would add ".txt" to a name without one.
  switch (buildfile::LoadBuildFileBytes(buildFile).outcome) {
    case buildfile::LoadOutcome::CannotOpen:
      std::cerr << "sheet_snapshot: cannot read " << buildFile << "\n";
      return 2;
    case buildfile::LoadOutcome::NotRegularFile:
      return 1;
    case buildfile::LoadOutcome::Loaded:
    case buildfile::LoadOutcome::TooLarge:
      break;
  }

  ui::headless::UseHeadlessBackend();
  ui::headless::Reset();
  bool unscripted = false;
  ui::headless::SetUnscriptedHandler([&](const std::string& what) {
    std::cerr << "sheet_snapshot: " << what << "\n";
    unscripted = true;
  });
  RegisterResources();

  bool refused = false;
  bool unreadable = false;
  ui::headless::Script([&](ui::Dialog& window) {
    MainDialog& sheet = static_cast<MainDialog&>(window);
    ui::headless::AnswerFileDialog(buildFile);
    ui::user::Click(sheet, kLoadButton);
    // A load shows a box only to refuse the file (the exclamation icon) or
    // to say that it cannot be opened (the stop icon).
    const auto& boxes = ui::headless::MessageBoxesShown();
    if (!boxes.empty()) {
      refused = (boxes[0].type & ui::MB_ICON_MASK) == ui::MB_ICONEXCLAMATION;
      unreadable = !refused;
      if (unreadable) std::cerr << "sheet_snapshot: " << boxes[0].text << "\n";
      return;
    }
    std::cout << sheet_snapshot::SheetSnapshot(sheet);
    if (!saveTo.empty()) {
      ui::headless::AnswerFileDialog(saveTo);
      ui::headless::AnswerMessageBox(ui::IDYES);  // replace an existing file
      ui::user::Click(sheet, kSaveButton);
    }
  });
  ui::headless::Script(ui::headless::CloseBox());
  PlannerApp app;
  app.InitInstance();
  if (unscripted || unreadable) return 2;
  return refused ? 1 : 0;
}
