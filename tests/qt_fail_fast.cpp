// Linked into every test that links the Qt backend (tests/CMakeLists.txt).
//
// An ASSERT that fails inside a modal run, in a QTimer callback or in the
// answer to a file dialog, returns from that callback only: the step that
// was to close the window never comes, and the run waits for ever. So every
// fatal failure (a failed ASSERT, a FAIL, a wait of qt_when_shown.h that
// ran out) ends every modal run there is: Qt's own dialogs (file dialogs,
// message boxes) are rejected and the layer's modal dialogs ended with
// IDCANCEL, as a user's Esc would. The runs return as their callbacks do,
// innermost first, and the test fails at once with its message. A failed
// EXPECT skips nothing, so the test goes on as written and ends its runs
// itself.
#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include "ui/constants.h"
#include "ui/dialog.h"
#include "ui/qt/dialog_widget.h"

namespace {

void EndEveryModalRun() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* qtDialog = qobject_cast<QDialog*>(window)) {
      if (qtDialog->isVisible()) qtDialog->reject();
    } else if (auto* widget = dynamic_cast<ui::qt::DialogWidget*>(window)) {
      ui::Dialog* dialog = widget->GetDialog();
      if (dialog != nullptr && dialog->IsModal() && !dialog->IsModalLoopEnded()) dialog->EndDialog(ui::IDCANCEL);
    }
  }
}

class EndModalRunsOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.fatally_failed()) EndEveryModalRun();
  }
};

// Once per program, before main runs the tests; GoogleTest owns the listener.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndModalRunsOnFailure);
  return true;
}();

}  // namespace
