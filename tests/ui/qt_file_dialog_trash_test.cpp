// The file dialog's Delete (the key in its list, 削除 in the list's menu)
// moves a file or folder to the user's trash after a question that says
// so; where no trash can take it, the question says it is removed for good,
// and it is. いいえ keeps it. The home and its data folder are the test's
// own: the trash is $XDG_DATA_HOME/Trash, or none when that is a place no
// trash can be made (in /proc, another file system).
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_fixture.h"
#include "tests/ui/qt_file_dialog_questions.h"
#include "tests/ui/qt_file_dialog_user.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/trashing_delete.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

using qt::RemoveForGoodQuestion;
using qt::TrashQuestion;
using qt::TrashThatTakes;

// Where no trash can be made: /proc is a file system of its own.
const QString kNoTrashData = QStringLiteral("/proc/no-such-folder/data");

class QtFileDialogTrashTest : public QtFileDialogFixture {
 protected:
  QtFileDialogTrashTest() : QtFileDialogFixture("ui_file_dialog_trash_test") {}
  void SetUp() override {
    QtFileDialogFixture::SetUp();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("files")));
  }

  // The folder is the home; the dialog's files are in its files/.
  QString Files(const QString& name = QString()) const { return folder.filePath(QStringLiteral("files/") + name); }
  QString Trash(const QString& name) const { return folder.filePath(QStringLiteral("data/Trash/") + name); }
  // Runs a Save dialog on the files; act does what the user does in it.
  void Run(std::function<void(QFileDialog*)> act) const {
    WhenShown<QFileDialog>(std::move(act));
    FileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileDialogFilter);
    dialog.initialDir = Files().toStdString();
    EXPECT_NE(dialog.DoModal(), IDOK);
  }

  SetVariable homeVariable{"HOME", folder.path()};
};

// The Delete key on a file: to the trash on はい, with a note of where it
// was; kept on いいえ; removed for good on はい where no trash can take it.
// The question says which, in Qt's title and buttons, いいえ the default.
TEST_F(QtFileDialogTrashTest, TheDeleteKeyMovesAFileToTheTrashAfterItsQuestion) {
  const QString name = QStringLiteral("a b.txt");
  const struct {
    const char* what;
    bool trash;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {"to the trash, はい", true, QMessageBox::Yes},
      {"to the trash, いいえ", true, QMessageBox::No},
      {"no trash, いいえ", false, QMessageBox::No},
      {"no trash, はい", false, QMessageBox::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name));
    const SetVariable data("XDG_DATA_HOME", c.trash ? folder.filePath(QStringLiteral("data")) : kNoTrashData);
    Question question;
    Run([&](QFileDialog* dialog) {
      const Listed at = Select(dialog, name);
      if (at.view != nullptr) {
        AnswerQuestion(c.answer, &question);
        at.view->setFocus();
        QTest::keyClick(at.view, Qt::Key_Delete);
        WaitUntilAnswered(question);
      }
      dialog->reject();
    });
    EXPECT_EQ(question.text, c.trash ? TrashQuestion(name) : RemoveForGoodQuestion(name));
    EXPECT_EQ(question.title, QFileDialog::tr("Delete"));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(question.noIsDefault);
    const bool yes = c.answer == QMessageBox::Yes;
    EXPECT_EQ(QFile::exists(Files(name)), !yes);
    EXPECT_EQ(QFile::exists(Trash(QStringLiteral("files/") + name)), yes && c.trash);
    EXPECT_EQ(QFile::exists(Trash(QStringLiteral("info/") + name + QStringLiteral(".trashinfo"))), yes && c.trash);
    QDir(Trash(QString())).removeRecursively();
  }
}

// 削除 in the list's menu on a folder with a file in it: to the trash
// whole; where no trash can take it, Qt's own rule holds (a folder is
// removed for good only when empty): it is said at once, and nothing goes.
TEST_F(QtFileDialogTrashTest, TheMenusDeleteMovesAFolderToTheTrashWhole) {
  const QString name = QStringLiteral("kept");
  ASSERT_TRUE(QDir(Files()).mkdir(name));
  ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name + QStringLiteral("/b.txt")));
  for (const bool trash : {false, true}) {
    SCOPED_TRACE(trash ? "to the trash" : "no trash");
    const SetVariable data("XDG_DATA_HOME", trash ? folder.filePath(QStringLiteral("data")) : kNoTrashData);
    Question box;
    Run([&](QFileDialog* dialog) {
      const Listed at = Select(dialog, name);
      if (at.view != nullptr) {
        AnswerQuestion(trash ? QMessageBox::Yes : QMessageBox::Ok, &box);
        DeleteThroughMenu(at);
        WaitUntilAnswered(box);
      }
      dialog->reject();
    });
    EXPECT_EQ(box.text, trash ? TrashQuestion(name) : QFileDialog::tr("Could not delete directory."));
    EXPECT_EQ(QFile::exists(Files(name + QStringLiteral("/b.txt"))), !trash);
    EXPECT_EQ(QFile::exists(Trash(QStringLiteral("files/") + name + QStringLiteral("/b.txt"))), trash);
  }
}

// Where a trash can take an entry on the home's file system: the home's
// trash, made when it is not there yet; none when the data folder is on
// another file system.
TEST(TrashThatTakes, IsTheTrashQtMovesToWhereItCanBeMade) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const SetVariable homeVariable("HOME", home.path());
  const QString file = home.filePath(QStringLiteral("a.txt"));
  QFile made(file);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  {
    const SetVariable data("XDG_DATA_HOME", home.filePath(QStringLiteral("not/yet/data")));
    EXPECT_EQ(TrashThatTakes(file), home.filePath(QStringLiteral("not/yet/data/Trash"))) << "a trash to make";
  }
  {
    const SetVariable data("XDG_DATA_HOME", kNoTrashData);
    EXPECT_EQ(TrashThatTakes(file), std::nullopt) << "a home trash on another file system";
  }
}

}  // namespace
}  // namespace ui::testing
