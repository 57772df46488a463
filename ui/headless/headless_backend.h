#pragma once
// The backend without a screen, for tests. It keeps no window of its own:
// the layer's objects are the whole state. A test scripts the user:
//  - Script(step) queues a step; each turn of a modal loop takes the next
//    step and runs it with the dialog of that loop, until the dialog ends.
//    Steps that open a nested modal dialog feed it from the same queue, so
//    a script reads in the order the user acts.
//  - AnswerMessageBox / AnswerFileDialog queue the answers of the next
//    message boxes and file dialogs.
// What finds nothing scripted (a modal loop, a yes/no box, a file dialog)
// is reported to the unscripted handler and ends as cancelled; an OK-only
// box is simply answered OK. Every box and file dialog shown is recorded.
#include <functional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"

namespace ui {

class Control;
class Dialog;

namespace headless {

using Step = std::function<void(Dialog&)>;

void Script(Step step);
size_t PendingSteps();

// Steps for the usual inputs (see user_input.h); each fails the script
// loudly when the input is refused.
Step Click(int controlId);
Step Select(int controlId, int index);
Step Type(int controlId, const std::string& text);
Step PressEnter();
Step PressEscape();
Step CloseBox();

// Answers of the next message boxes: an id (IDOK, IDYES, IDNO) or a function.
void AnswerMessageBox(int answer);
void AnswerMessageBox(std::function<int(const MessageBoxRequest&)> answer);
// The user types a name (relative names are taken in the folder the dialog
// opens in: the initial folder, else the last folder, else the current
// one) and confirms, or cancels.
void AnswerFileDialog(const std::string& typedName);
void CancelFileDialog();
// Message box and file dialog answers not yet used.
size_t PendingAnswers();

const std::vector<MessageBoxRequest>& MessageBoxesShown();
const std::vector<FileDialogRequest>& FileDialogsShown();

// The next `times` creations of a window from templateId fail.
void FailWindowCreation(int templateId, int times = 1);
// Minimises (or restores) a top-level dialog.
void SetIconic(Dialog& dialog, bool iconic);
// Paints a dialog (WM_PAINT through its message map); icons drawn meanwhile
// are recorded.
struct IconDraw {
  const Dialog* dialog = nullptr;
  int x = 0;
  int y = 0;
  Icon icon;
};
void Paint(Dialog& dialog);
const std::vector<IconDraw>& IconDraws();

// Called with a description of what found nothing scripted or was refused.
void SetUnscriptedHandler(std::function<void(const std::string&)> handler);
// Clears queues, records and failures to inject, and the file dialogs'
// last folder; installs this backend if another is in use.
void Reset();

// Screen layout chosen for top-level windows: the first at kFrameLeft,
// kFrameTop, with a border and a caption bar around the client area, so
// screen and client coordinates differ as on a real screen.
constexpr int kFrameLeft = 40;
constexpr int kFrameTop = 30;
constexpr int kBorder = 3;
constexpr int kCaptionHeight = 22;
// Dialog base units of every font: the pixels of a 9-point font at 96 dpi
// (12 high, 6 wide on average).
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 12;

class HeadlessBackend : public Backend {
 public:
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
};

// Installs the headless backend (the default when none was chosen).
void UseHeadlessBackend();

}  // namespace headless
}  // namespace ui
