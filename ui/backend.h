#pragma once
// The one interface between the dialog layer and a window system. The
// layer keeps the state of every dialog and control; a backend shows it,
// turns what the user does into calls of user_input.h, and runs modal loops.
#include <optional>
#include <string>

#include "ui/file_dialog.h"
#include "ui/geometry.h"
#include "ui/icon.h"
#include "ui/message_box.h"

namespace ui {

class Dialog;
class Window;

// Who moved a dialog's focus. The program's SetFocus leaves an edit's text
// as it is; the dialog itself, giving its first tab stop the focus as it
// starts, selects an edit's text, as the Tab key does, so that the user
// sees where the focus is.
enum class FocusMove { kByProgram, kByDialog };

// Pixels of 4 horizontal and 8 vertical dialog units.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  /// Base units of a dialog font (name and point size).
  virtual DialogBaseUnits BaseUnits(const std::string& fontName, int pointSize) = 0;
  /// Makes the on-screen counterpart of a dialog whose controls exist;
  /// false when it cannot.
  virtual bool CreateWindow(Dialog& dialog) = 0;
  /// Removes the counterpart of a dialog about to lose its controls.
  virtual void DestroyWindow(Dialog& dialog) = 0;
  /// Something a window shows changed: text, items, selection, placement,
  /// visibility, enabled state or icon.
  virtual void WindowChanged(Window& window) = 0;
  /// The focus of a top-level dialog moved to another control (or to none):
  /// the platform's focus follows, at once in the active window, else when
  /// the window is next activated. Nothing else moves the platform's focus.
  /// Moved by the dialog, an edit given the focus has its text selected.
  virtual void FocusChanged(Dialog& topLevel, FocusMove move) = 0;
  /// A modal window the top-level dialog belonged to has closed: the dialog's
  /// window is the active one again, with the focus on its focused control.
  virtual void Reactivate(Dialog& topLevel) = 0;
  /// Screen position of a top-level dialog's client area.
  virtual Point ClientOrigin(const Dialog& topLevel) = 0;
  /// Whether a top-level dialog is minimised.
  virtual bool IsIconic(const Dialog& topLevel) = 0;
  /// Runs a modal loop for the dialog until EndDialog ends it.
  virtual void RunModalLoop(Dialog& dialog) = 0;
  /// EndDialog was called on a dialog whose modal loop runs.
  virtual void EndModalLoop(Dialog& dialog) = 0;
  /// Shows a message box until answered; IDOK, IDYES or IDNO.
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  /// Runs a file dialog as a dialog of owner (its window; null: none); the
  /// chosen full path (default extension applied and overwrite confirmed),
  /// or nothing when cancelled.
  virtual std::optional<std::string> RunFileDialog(const FileDialogRequest& request, Dialog* owner) = 0;
  /// Draws an icon into a dialog's client area during its painting.
  virtual void DrawIcon(Dialog& dialog, int x, int y, Icon icon) = 0;
};

}  // namespace ui
