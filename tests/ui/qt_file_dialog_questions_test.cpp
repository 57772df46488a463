// When the Qt Save dialog asks before it replaces a file: only when the
// program asks for the question (OFN_OVERWRITEPROMPT), and only for a file.
// A pipe or a device named in the dialog asks nothing: the dialog gives
// its name, and the save refuses it.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "buildfile/build_file_io.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_fixture.h"
#include "tests/ui/qt_file_dialog_keys.h"
#include "tests/ui/qt_file_dialog_questions.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

class QtFileDialogQuestions : public QtFileDialogFixture {
 protected:
  QtFileDialogQuestions() : QtFileDialogFixture("ui_file_dialog_questions_qt_test") {}
};

// Every message box that comes up while this lives, by its text (less the
// marks where a long run may break), each answered はい as it comes (a
// box without はい closed).
class QuestionsAsked {
 public:
  QuestionsAsked() {
    QObject::connect(&watch_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts_ << box->text().remove(QChar(kBreakMark));
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        QTest::mouseClick(yes, Qt::LeftButton);
      } else {
        box->reject();
      }
    });
    watch_.start(10);
  }
  const QStringList& Texts() const { return texts_; }

 private:
  QTimer watch_;
  QStringList texts_;
};

// A Save of the name typed into the dialog on folder, with the flags
// given; "" when the dialog was left without a file. What it asked goes to
// asked.
std::string SaveTyped(const QString& folder, const QString& typed, unsigned long flags, QStringList& asked) {
  QuestionsAsked questions;
  WhenShown<QFileDialog>([typed](QFileDialog* dialog) {
    TypeAndEnter(dialog, typed);
    RequireClosedInTime(dialog, "the Save dialog, a name confirmed");
  });
  FileDialog dialog(false, "txt", "", flags, "ビルドファイル(*.txt)|*.txt|");
  dialog.initialDir = folder.toStdString();
  const std::string chosen = dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
  asked = questions.Texts();
  return chosen;
}

constexpr unsigned long kAsksToReplace = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// A file there is asked about only with the flag; the question the flag
// brings is the one the watch sees, so that its silence in the other cases
// means no question came.
TEST_F(QtFileDialogQuestions, AFileThereIsAskedAboutOnlyWhenTheProgramAsks) {
  ASSERT_TRUE(MakeFile(QStringLiteral("x.txt")));
  const std::string x = InFolder(QStringLiteral("x.txt"));
  struct Case {
    const char* what;
    unsigned long flags;
    QStringList asked;
  };
  const Case cases[] = {
      {"the replace flag", kAsksToReplace, {QStringLiteral("x.txt は既に存在します。\n置き換えますか?")}},
      {"no replace flag", OFN_HIDEREADONLY, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList asked;
    EXPECT_EQ(SaveTyped(folder.path(), QStringLiteral("x"), c.flags, asked), x);
    EXPECT_EQ(asked, c.asked);
  }
}

// A pipe and a device (a link to /dev/null) named as the file to save ask
// nothing, though the program asks for the question: neither is a file to
// replace. The dialog gives the name; the save refuses it, writing nothing
// there and leaving the pipe a pipe.
TEST_F(QtFileDialogQuestions, APipeOrADeviceAsksNothingAndTheSaveRefusesIt) {
  const QString pipe = folder.filePath(QStringLiteral("pipe.txt"));
  const QString device = folder.filePath(QStringLiteral("device.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0) << std::strerror(errno);
  ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(device).constData()), 0) << std::strerror(errno);
  for (const QString& path : {pipe, device}) {
    SCOPED_TRACE(path.toStdString());
    QStringList asked;
    const std::string chosen = SaveTyped(folder.path(), QFileInfo(path).fileName(), kAsksToReplace, asked);
    EXPECT_EQ(asked, QStringList()) << "a question came before the save";
    EXPECT_EQ(chosen, path.toStdString());
    EXPECT_NE(buildfile::SaveBuildFileBytes(chosen, "x\n").outcome, buildfile::SaveOutcome::Saved);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
}

}  // namespace
}  // namespace ui::testing
