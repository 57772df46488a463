// Linked into every test that links the Qt backend (tests/CMakeLists.txt).
//
// A check that fails inside a modal run, in a QTimer callback or in the
// answer to a file dialog, returns from that callback only: the step that
// was to close the window never comes, and the run waits for ever. So every
// failed check of a test ends every modal run there is: Qt's own dialogs
// (file dialogs, message boxes) are rejected and the layer's modal dialogs
// ended with IDCANCEL, as a user's Esc would. The runs return as their
// callbacks do, innermost first, and the test fails at once with its
// message.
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
    if (result.failed()) EndEveryModalRun();
  }
};

// Once per program, before main runs the tests; GoogleTest owns the listener.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndModalRunsOnFailure);
  return true;
}();

}  // namespace
