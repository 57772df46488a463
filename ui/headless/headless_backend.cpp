/*
 * Keeps every scripted input and every record of the headless backend in one State, which the free
 * functions fill and the backend's overrides drain from the front. RunModalLoop takes steps until
 * its dialog ends, and ShowMessageBox and RunFileDialog take answers after recording each request.
 * Whatever finds its queue empty goes to ReportUnscripted. Reset clears the queues and the
 * records, forgets the file dialogs' last folder and installs this backend when another is
 * current, but it keeps the unscripted handler.
 */
#include "ui/headless/headless_backend.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>

#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/user_input.h"

namespace ui::headless {
namespace {

// What the headless file dialog says when a save would replace a file, or
// a folder typed is not there; the words are ours, in the program's
// language, naming the file or folder.
constexpr const char* kSaveDialogTitle = "名前を付けて保存";
constexpr const char* kOpenDialogTitle = "開く";
// Put after the name NameInQuestion gives the file, in a yes/no box.
constexpr const char* kOverwriteQuestion = " は既に存在します。\n上書きしますか?";
// Put after the text the user typed, so it starts on a line of its own.
constexpr const char* kNoFolder = "\nフォルダが見つかりません。";

// One scripted use of the file dialog: confirm false cancels it, else typedName is read against
// the folder the dialog shows.
struct FileAnswer {
  bool confirm = false;
  std::string typedName;
};

// The queues are first in, first out. failCreations counts the creations still to fail for each
// template id. iconic holds the addresses of minimised dialogs.
struct State {
  std::deque<Step> steps;
  std::deque<std::function<int(const MessageBoxRequest&)>> boxAnswers;
  std::deque<FileAnswer> fileAnswers;
  std::vector<MessageBoxRequest> boxesShown;
  std::vector<FileDialogRequest> fileDialogsShown;
  std::vector<IconDraw> iconDraws;
  std::map<int, int> failCreations;
  std::set<const Dialog*> iconic;
  std::function<void(const std::string&)> unscripted;
};

// A function-local static is built on first use, so the free functions and the backend can reach
// it before any test has called Reset.
State& S() {
  static State state;
  return state;
}

// Without a handler the report goes only to stderr, and the run goes on as if cancelled.
void ReportUnscripted(const std::string& what) {
  if (S().unscripted) {
    S().unscripted(what);
  } else {
    std::fprintf(stderr, "headless: %s\n", what.c_str());
  }
}

// The caption counts only when the dialog's template is found and has kCaption, so CreateWindow
// and ClientOrigin agree on the same height.
int CaptionHeight(const Dialog& dialog) {
  const DialogTemplate* t = FindDialogTemplate(dialog.TemplateId());
  return t != nullptr && (t->styles & kCaption) != 0 ? kCaptionHeight : 0;
}

std::string Describe(const Dialog& dialog) { return "dialog " + std::to_string(dialog.TemplateId()); }

// stat follows links, so a link to nothing counts as missing, while a folder counts as existing.
bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The folder a headless dialog shows: the one asked for, else the working
// folder.
std::string ShownFolder(const std::string& initialDir) {
  if (!initialDir.empty()) return initialDir;
  char buffer[4096];
  // When getcwd fails, for instance when the path does not fit in the buffer, "/" is shown
  // instead.
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

// A refused input is reported with the input and the dialog, and the loop then goes on with the
// next step.
Step Checked(std::string what, std::function<bool(Dialog&)> act) {
  return [what, act](Dialog& dialog) {
    if (!act(dialog)) ReportUnscripted(what + " refused in " + Describe(dialog));
  };
}

}  // namespace

void Script(Step step) { S().steps.push_back(std::move(step)); }
size_t PendingSteps() { return S().steps.size(); }

Step Click(int controlId) {
  return Checked("click on " + std::to_string(controlId),
                 [controlId](Dialog& d) { return user::Click(d, controlId); });
}

Step Select(int controlId, int index) {
  return Checked("selection of item " + std::to_string(index) + " in " + std::to_string(controlId),
                 [controlId, index](Dialog& d) { return user::Select(d, controlId, index); });
}

Step Type(int controlId, const std::string& text) {
  return Checked("typing into " + std::to_string(controlId),
                 [controlId, text](Dialog& d) { return user::Type(d, controlId, text); });
}

Step PressEnter() { return Checked("Enter", [](Dialog& d) { return user::PressEnter(d); }); }
Step PressEscape() { return Checked("Esc", [](Dialog& d) { return user::PressEscape(d); }); }
Step CloseBox() { return Checked("close box", [](Dialog& d) { return user::CloseBox(d); }); }

void AnswerMessageBox(int answer) {
  S().boxAnswers.push_back([answer](const MessageBoxRequest&) { return answer; });
}

void AnswerMessageBox(std::function<int(const MessageBoxRequest&)> answer) {
  S().boxAnswers.push_back(std::move(answer));
}

// File answers and box answers sit in separate queues, so a box shown inside a file dialog, such
// as the overwrite question, takes its answer from the box queue.
void AnswerFileDialog(const std::string& typedName) { S().fileAnswers.push_back({true, typedName}); }
void CancelFileDialog() { S().fileAnswers.push_back({false, ""}); }
size_t PendingAnswers() { return S().boxAnswers.size() + S().fileAnswers.size(); }

const std::vector<MessageBoxRequest>& MessageBoxesShown() { return S().boxesShown; }
const std::vector<FileDialogRequest>& FileDialogsShown() { return S().fileDialogsShown; }

// The counts add up, so two calls with times 1 make two creations fail.
void FailWindowCreation(int templateId, int times) { S().failCreations[templateId] += times; }

void SetIconic(Dialog& dialog, bool iconic) {
  if (iconic) {
    S().iconic.insert(&dialog);
  } else {
    S().iconic.erase(&dialog);
  }
}

void Paint(Dialog& dialog) { dialog.SendMessage(WM_PAINT); }
const std::vector<IconDraw>& IconDraws() { return S().iconDraws; }

void SetUnscriptedHandler(std::function<void(const std::string&)> handler) {
  S().unscripted = std::move(handler);
}

// The unscripted handler is not touched here; HeadlessTest sets and clears it itself.
void Reset() {
  State& state = S();
  state.steps.clear();
  state.boxAnswers.clear();
  state.fileAnswers.clear();
  state.boxesShown.clear();
  state.fileDialogsShown.clear();
  state.iconDraws.clear();
  state.failCreations.clear();
  state.iconic.clear();
  ForgetLastFolder();
  if (dynamic_cast<HeadlessBackend*>(&CurrentBackend()) == nullptr) UseHeadlessBackend();
}

void UseHeadlessBackend() { SetBackend(std::make_unique<HeadlessBackend>()); }

DialogBaseUnits HeadlessBackend::BaseUnits(const std::string& /*fontName*/, int /*pointSize*/) {
  return DialogBaseUnits{kBaseUnitX, kBaseUnitY};
}

// Each injected failure is used up once. Only a top-level dialog without a parent gets a frame: a
// 200 by 100 client with a caption gives {40, 30, 246, 158}.
bool HeadlessBackend::CreateWindow(Dialog& dialog) {
  auto failing = S().failCreations.find(dialog.TemplateId());
  if (failing != S().failCreations.end() && failing->second > 0) {
    --failing->second;
    return false;
  }
  if (!dialog.IsChild() && dialog.GetParent() == nullptr) {
    Rect client = dialog.GetClientRect();
    Rect frame{kFrameLeft, kFrameTop, kFrameLeft + client.Width() + 2 * kBorder,
               kFrameTop + client.Height() + CaptionHeight(dialog) + 2 * kBorder};
    dialog.SetFramePlacement(frame);
  }
  return true;
}

// Dropping the address keeps a later dialog created at the same address from starting minimised.
void HeadlessBackend::DestroyWindow(Dialog& dialog) { S().iconic.erase(&dialog); }

void HeadlessBackend::WindowChanged(Window& /*window*/) {}

void HeadlessBackend::FocusChanged(Dialog& /*topLevel*/, FocusMove /*move*/) {}

void HeadlessBackend::Reactivate(Dialog& /*topLevel*/) {}

// For the frame {40, 30, 246, 158} with a caption, the client origin is (43, 55).
Point HeadlessBackend::ClientOrigin(const Dialog& topLevel) {
  const Rect& frame = topLevel.Placement();
  return Point{frame.left + kBorder, frame.top + kBorder + CaptionHeight(topLevel)};
}

bool HeadlessBackend::IsIconic(const Dialog& topLevel) { return S().iconic.count(&topLevel) != 0; }

// A step that opens a nested modal dialog runs that dialog's loop from the same queue before
// control comes back here. An empty queue ends the dialog with IDCANCEL.
void HeadlessBackend::RunModalLoop(Dialog& dialog) {
  while (dialog.HasWindow() && !dialog.IsModalLoopEnded()) {
    if (S().steps.empty()) {
      ReportUnscripted("modal loop of " + Describe(dialog) + " found no scripted step; cancelled");
      dialog.EndDialog(IDCANCEL);
      break;
    }
    Step step = std::move(S().steps.front());
    S().steps.pop_front();
    step(dialog);
  }
}

void HeadlessBackend::EndModalLoop(Dialog& /*dialog*/) {}

// The request is recorded before it is answered, so answered boxes appear in MessageBoxesShown
// too. A queued answer is used even for an OK-only box.
int HeadlessBackend::ShowMessageBox(const MessageBoxRequest& request) {
  S().boxesShown.push_back(request);
  if (!S().boxAnswers.empty()) {
    auto answer = std::move(S().boxAnswers.front());
    S().boxAnswers.pop_front();
    return answer(request);
  }
  if ((request.type & MB_BUTTONS_MASK) == MB_OK) return IDOK;
  ReportUnscripted("message box \"" + request.text + "\" found no scripted answer");
  // An unscripted yes/no box counts as a refusal.
  return IDNO;
}

std::optional<std::string> HeadlessBackend::RunFileDialog(const FileDialogRequest& request, Dialog* /*owner*/) {
  S().fileDialogsShown.push_back(request);
  const char* title = request.open ? kOpenDialogTitle : kSaveDialogTitle;
  const std::string shown = ShownFolder(request.initialDir);
  // Each pass takes one answer, and a rejected answer keeps the dialog open for the next one, just
  // as a user would choose again.
  while (true) {
    if (S().fileAnswers.empty()) {
      ReportUnscripted("file dialog found no scripted answer; cancelled");
      return std::nullopt;
    }
    FileAnswer answer = S().fileAnswers.front();
    S().fileAnswers.pop_front();
    if (!answer.confirm) return std::nullopt;
    // Read as the Qt dialog reads a name typed; one that names no file
    // leaves the dialog open for the next answer, with a word where the
    // Qt dialog says one. (A folder named is passed on, for the save or
    // load to refuse.)
    const TypedName typed = ReadTypedName(answer.typedName, shown);
    if (typed.kind == TypedName::Kind::kNotValid) {
      MessageBox(NotOneFileMessage(answer.typedName), title, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    // Nothing typed, or a pattern, uses up the answer without closing the dialog.
    if (typed.kind != TypedName::Kind::kName) continue;
    // A trailing "/" names a folder, so it is rejected unless that folder exists.
    if (typed.path.back() == '/' && !IsFolder(typed.path)) {
      MessageBox(answer.typedName + kNoFolder, title, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    // A quoted name is taken exactly, without the default extension.
    std::string path = typed.exact ? typed.path : ChosenFile(request, typed.path);
    // The question is asked only for a save with OFN_OVERWRITEPROMPT when the file exists. Any
    // answer but IDYES, including the IDNO of an unscripted box, goes back for the next file
    // answer.
    if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) != 0 && FileExists(path)) {
      if (MessageBox(NameInQuestion(path, shown) + kOverwriteQuestion, title, MB_YESNO | MB_ICONEXCLAMATION) !=
          IDYES) {
        continue;  // back in the dialog: the user chooses again
      }
    }
    return path;
  }
}

void HeadlessBackend::DrawIcon(Dialog& dialog, int x, int y, Icon icon) {
  S().iconDraws.push_back(IconDraw{&dialog, x, y, icon});
}

}  // namespace ui::headless
