#pragma once
// A test of the Qt file dialog as Save and Load run it, on a folder of its
// own: the Qt backend started for the test program, and back to the
// headless one after each test; and a variable of the environment (HOME,
// XDG_DATA_HOME) set for a test (tests/ui/set_variable.h).
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <stdlib.h>

#include <functional>
#include <optional>
#include <string>
#include <gtest/gtest.h>

#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/set_variable.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"

namespace ui::testing {

constexpr const char* kFileDialogFilter = "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|";

class QtFileDialogFixture : public ::testing::Test {
 protected:
  // program: the test program's name, as Qt is started with it.
  explicit QtFileDialogFixture(const char* program) : program_(program) {}

  void SetUp() override {
    StartQt(program_);
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override { headless::UseHeadlessBackend(); }

  std::string InFolder(const QString& name) const { return folder.filePath(name).toStdString(); }
  bool MakeFile(const QString& name) const {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
  }
  // Runs a Save (or Load) dialog on the folder (or in); act does what the
  // user does in it. The file chosen, or "" when none.
  std::string Run(bool open, std::function<void(QFileDialog*)> act, const QString& in = QString()) const {
    WhenShown<QFileDialog>(std::move(act));
    FileDialog dialog(open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileDialogFilter);
    dialog.initialDir = (in.isEmpty() ? folder.path() : in).toStdString();
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
  }

  QTemporaryDir folder;

 private:
  const char* program_;
};

}  // namespace ui::testing
