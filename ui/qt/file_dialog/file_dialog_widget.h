#pragma once
// The file dialog of the Qt backend: Qt's own dialog, never the desktop's,
// a dialog of the window it belongs to, speaking Japanese with a file list
// in Japanese, reading a typed name in its own folder, and passing on a
// name too long for its folder for the save or load to report. The file
// chosen is the one the user confirmed, fixed at that moment.
#include <optional>
#include <string>

class QWidget;

namespace ui {
struct FileDialogRequest;
}

namespace ui::qt {

// Runs the dialog modally as a dialog of owner (null: none); the file
// chosen (a full path), or nothing when cancelled.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request, QWidget* owner);

}  // namespace ui::qt
