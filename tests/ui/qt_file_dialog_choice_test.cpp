// What the user chose in the Qt file dialog (the entry current and selected
// in its list, the name in its field) changes only by the user's own hand,
// never because the folder changed: when another program removes the entry
// chosen or renames it away, nothing else becomes chosen and the name field
// keeps its name, so that Enter alone confirms that name as any name typed
// and Delete alone deletes nothing; after a delete, the list's frame stays
// where the entry was, nothing selected; the message after a delete's
// question comes with nothing chosen. What the user does is done with real
// keys and clicks; what the other program does, through the file system.
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <stdio.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <tuple>
#include <gtest/gtest.h>

#include "tests/qt_when_shown.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_fixture.h"
#include "tests/ui/qt_file_dialog_questions.h"
#include "tests/ui/qt_file_dialog_user.h"
#include "tests/ui/set_variable.h"

namespace ui::testing {
namespace {

// Whether there is an entry at path, a link that leads nowhere too.
bool There(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QLineEdit* NameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// The names of the entries of the folder shown that are selected in view.
QStringList SelectedIn(const QAbstractItemView& view) {
  QStringList names;
  for (const QModelIndex& row : view.selectionModel()->selectedRows()) {
    if (row.parent() == view.rootIndex()) names << row.data().toString();
  }
  return names;
}

// The name of the entry of the folder shown that is current in view (its
// keyboard frame); empty for none.
QString CurrentIn(const QAbstractItemView& view) {
  const QModelIndex current = view.currentIndex();
  return current.isValid() && current.parent() == view.rootIndex() ? current.sibling(current.row(), 0).data().toString()
                                                                   : QString();
}

// Whether view lists name in the folder shown.
bool Lists(const QAbstractItemView& view, const QString& name) {
  const QAbstractItemModel& files = *view.model();
  return !files.match(files.index(0, 0, view.rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly).isEmpty();
}

class QtFileDialogChoice : public QtFileDialogFixture {
 protected:
  QtFileDialogChoice() : QtFileDialogFixture("ui_file_dialog_choice_test") {}
  void SetUp() override {
    QtFileDialogFixture::SetUp();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("files")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("away")));
    onlyAwaited.emplace();
  }
  void TearDown() override {
    onlyAwaited.reset();
    QtFileDialogFixture::TearDown();
  }

  QString Files(const QString& name = QString()) const { return folder.filePath(QStringLiteral("files/") + name); }
  QString Trash() const { return folder.filePath(QStringLiteral("data/Trash")); }
  // a.txt, b.txt and c.txt in files/, each holding its own name.
  void MakeFiles() const {
    for (const QString& name : kNames) {
      QFile file(Files(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) == name.size());
    }
  }
  // Whether name is in files/ as MakeFiles left it.
  bool Untouched(const QString& name) const {
    QFile file(Files(name));
    return file.open(QIODevice::ReadOnly) && file.readAll() == name.toUtf8();
  }
  void RemoveAll() const {
    for (const QString& made : {Files(), folder.filePath(QStringLiteral("away")), Trash()}) QDir(made).removeRecursively();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("files")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("away")));
  }

  const QStringList kNames = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
  SetVariable home{"HOME", folder.path()};
  SetVariable data{"XDG_DATA_HOME", folder.filePath(QStringLiteral("data"))};
  std::optional<OnlyQuestionsAwaited> onlyAwaited;  // a message unawaited fails at once
};

// Chooses name in the dialog's shown view: by a click, or by keys (Home,
// then Down or Up until it is current and selected, in a folder of files
// alone), with the focus in the view then; the view, or null when the
// dialog does not list it.
QAbstractItemView* Choose(QFileDialog* dialog, const QString& name, bool byKeys) {
  const Listed at = WhereListed(dialog, name);
  if (at.view == nullptr) {
    ADD_FAILURE() << "the dialog does not list " << name.toStdString();
    return nullptr;
  }
  if (!byKeys) {
    Select(dialog, name);
    return at.view;
  }
  // Once the list is sorted (it lists entries as it finds them, and sorts
  // them a moment later), Home chooses its first entry, Down the next.
  const auto sorted = [&] {
    const QAbstractItemModel& files = *at.view->model();
    const QModelIndex root = at.view->rootIndex();
    QStringList names;
    for (int row = 0; row < files.rowCount(root); ++row) names << files.index(row, 0, root).data().toString();
    QStringList inOrder = names;
    inOrder.sort();
    return names == inOrder;
  };
  if (!QTest::qWaitFor(sorted, kWindowWaitMs)) ADD_FAILURE() << "the list is not sorted";
  at.view->setFocus();
  if (!QTest::qWaitFor([&] { return at.view->hasFocus(); }, kWindowWaitMs)) ADD_FAILURE() << "the list takes no focus";
  QTest::keyClick(dialog->windowHandle(), Qt::Key_Home);
  for (int down = 0; down < 5 && !(CurrentIn(*at.view) == name && SelectedIn(*at.view) == QStringList{name}); ++down)
    QTest::keyClick(dialog->windowHandle(), CurrentIn(*at.view) > name ? Qt::Key_Up : Qt::Key_Down);
  return at.view;
}

enum class Meanwhile { kRemoved, kRenamedAway, kRenamedInFolder };

struct Row {
  bool open;
  QFileDialog::ViewMode view;
  bool byKeys;
  Meanwhile meanwhile;
};

std::string Describe(const Row& row) {
  const char* meanwhile = row.meanwhile == Meanwhile::kRemoved       ? "removed"
                          : row.meanwhile == Meanwhile::kRenamedAway ? "renamed away"
                                                                     : "renamed to b2.txt";
  return std::string(row.open ? "Load" : "Save") + (row.view == QFileDialog::List ? ", list" : ", details") +
         (row.byKeys ? ", chosen by keys" : ", chosen by a click") + ", " + meanwhile;
}

// Save or Load (true), the list or the detail view, and the entry chosen
// by a click or by keys (true).
using Shown = std::tuple<bool, QFileDialog::ViewMode, bool>;
class EntryChosenGoes : public QtFileDialogChoice, public ::testing::WithParamInterface<Shown> {};

// b.txt chosen (by a click or by keys), then removed or renamed by another
// program while the dialog shows it, no question up: once the list has
// dropped it, nothing is selected, the frame is on another entry, the name
// field still holds b.txt; Enter alone then gives b.txt, as a name typed
// (a Save saves it, a Load loads it, and the load says it is missing),
// without a question; Delete alone asks nothing and deletes nothing. No
// other entry is named, asked about, replaced or moved. One CTest entry for
// each of Save and Load, view and way of choosing.
TEST_P(EntryChosenGoes, NothingElseBecomesChosen) {
  const auto [open, view, byKeys] = GetParam();
  for (const Meanwhile meanwhile : {Meanwhile::kRemoved, Meanwhile::kRenamedAway, Meanwhile::kRenamedInFolder}) {
    for (const bool enter : {true, false}) {
      const Row row{open, view, byKeys, meanwhile};
      SCOPED_TRACE(Describe(row) + (enter ? ", Enter alone" : ", Delete alone"));
      MakeFiles();
      const QString movedTo = meanwhile == Meanwhile::kRenamedAway       ? folder.filePath(QStringLiteral("away/b.txt"))
                              : meanwhile == Meanwhile::kRenamedInFolder ? Files(QStringLiteral("b2.txt"))
                                                                         : QString();
      bool stayed = false;
      const std::string chosen = Run(
          open,
          [&](QFileDialog* dialog) {
            dialog->setViewMode(view);
            QAbstractItemView* list = Choose(dialog, QStringLiteral("b.txt"), byKeys);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(SelectedIn(*list), QStringList{QStringLiteral("b.txt")})
                << "b.txt was not chosen; the frame is on " << CurrentIn(*list).toStdString();
            ASSERT_EQ(NameField(dialog)->text(), QStringLiteral("b.txt"));
            if (meanwhile == Meanwhile::kRemoved) {
              ASSERT_TRUE(QFile::remove(Files(QStringLiteral("b.txt"))));
            } else {
              ASSERT_TRUE(QDir().rename(Files(QStringLiteral("b.txt")), movedTo));
            }
            // Qt's model drops the row once its watcher notices (and
            // lists the new name).
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                  return !Lists(*list, QStringLiteral("b.txt")) &&
                         (meanwhile != Meanwhile::kRenamedInFolder || Lists(*list, QStringLiteral("b2.txt")));
                },
                kWindowWaitMs))
                << "the list still shows b.txt";
            QTest::qWait(50);  // and has sorted what it lists
            EXPECT_EQ(SelectedIn(*list), QStringList()) << "chosen in b.txt's stead";
            // The frame on the entry now in b.txt's place (the new
            // name may have been listed before the old one went).
            const QString framed = CurrentIn(*list);
            EXPECT_TRUE(framed == QStringLiteral("c.txt") ||
                        (meanwhile == Meanwhile::kRenamedInFolder && framed == QStringLiteral("b2.txt")))
                << "the frame is on " << framed.toStdString();
            EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("b.txt"));
            {
              const NoQuestion none;
              QTest::keyClick(dialog->windowHandle(), enter ? Qt::Key_Return : Qt::Key_Delete);
              QTest::qWait(50);
            }
            stayed = dialog->isVisible();
            if (!stayed) return;
            EXPECT_EQ(SelectedIn(*list), QStringList());
            EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("b.txt"));
            dialog->reject();
          },
          Files());
      EXPECT_EQ(chosen, enter ? Files(QStringLiteral("b.txt")).toStdString() : std::string());
      EXPECT_EQ(stayed, !enter);
      EXPECT_TRUE(Untouched(QStringLiteral("a.txt")));
      EXPECT_TRUE(Untouched(QStringLiteral("c.txt")));
      EXPECT_FALSE(There(Files(QStringLiteral("b.txt"))));
      EXPECT_TRUE(movedTo.isEmpty() || There(movedTo));
      EXPECT_FALSE(There(Trash())) << "something went to the trash";
      RemoveAll();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SaveAndLoad, EntryChosenGoes,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(QFileDialog::List, QFileDialog::Detail),
                                            ::testing::Values(false, true)),
                         [](const ::testing::TestParamInfo<Shown>& info) {
                           return std::string(std::get<0>(info.param) ? "Load" : "Save") +
                                  (std::get<1>(info.param) == QFileDialog::List ? "InTheList" : "InTheDetailView") +
                                  (std::get<2>(info.param) ? "ByKeys" : "ByAClick");
                         });

// The message after a delete's question (the entry removed, or another
// file put in its place, while the question was up) comes with nothing
// chosen already: neither the entry nor the next one is selected, and the
// name field no longer names the entry, whether or not the list has
// noticed the change by then.
TEST_F(QtFileDialogChoice, TheMessageAfterTheQuestionComesWithNothingChosen) {
  for (const QFileDialog::ViewMode view : {QFileDialog::List, QFileDialog::Detail}) {
    for (const bool replaced : {true, false}) {
      SCOPED_TRACE(std::string(view == QFileDialog::List ? "list" : "details") +
                   (replaced ? ", another file put in its place" : ", removed"));
      MakeFiles();
      Question question, message;
      QStringList selectedThen = {QStringLiteral("(no message)")};
      QString fieldThen;
      Run(
          false,
          [&](QFileDialog* dialog) {
            dialog->setViewMode(view);
            QAbstractItemView* list = Choose(dialog, QStringLiteral("b.txt"), false);
            ASSERT_NE(list, nullptr);
            AnswerQuestion(QMessageBox::Yes, &question, [&] {
              if (replaced) {
                QFile other(Files(QStringLiteral("b.new")));
                EXPECT_TRUE(other.open(QIODevice::WriteOnly) && other.write("new") == 3);
                other.close();
                EXPECT_EQ(::rename(QFile::encodeName(Files(QStringLiteral("b.new"))).constData(),
                                   QFile::encodeName(Files(QStringLiteral("b.txt"))).constData()),
                          0);
              } else {
                EXPECT_TRUE(QFile::remove(Files(QStringLiteral("b.txt"))));
              }
              AnswerQuestion(QMessageBox::Ok, &message, [&] {
                selectedThen = SelectedIn(*list);
                fieldThen = NameField(dialog)->text();
              });
            });
            list->setFocus();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Delete);
            WaitUntilAnswered(question);
            WaitUntilAnswered(message);
            EXPECT_EQ(SelectedIn(*list), QStringList());
            dialog->reject();
          },
          Files());
      EXPECT_EQ(question.text, QStringLiteral("'b.txt' をゴミ箱に移動しますか?"));
      EXPECT_EQ(message.text, replaced ? QStringLiteral("'b.txt' は確認中に変更されたため、削除しませんでした。")
                                       : QStringLiteral("'b.txt' は確認中に削除または移動されたため、削除しませんでした。"));
      EXPECT_EQ(selectedThen, QStringList()) << "chosen while the message was up";
      EXPECT_EQ(fieldThen, QString()) << "the name field while the message was up";
      EXPECT_TRUE(Untouched(QStringLiteral("a.txt")));
      EXPECT_TRUE(Untouched(QStringLiteral("c.txt")));
      EXPECT_EQ(There(Files(QStringLiteral("b.txt"))), replaced);
      EXPECT_FALSE(There(Trash())) << "something went to the trash";
      RemoveAll();
    }
  }
}

// The frame left on an entry the user did not choose is no choice: with
// b.txt, the last entry, gone, the frame is on the folder before it, and
// Enter in the list gives the name kept in the field, as Enter there does;
// the folder does not open.
TEST_F(QtFileDialogChoice, EnterWithTheFrameOnAFolderNotChosenGivesTheNameKept) {
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Load, details" : "Save, list");
    ASSERT_TRUE(QDir(Files()).mkdir(QStringLiteral("sub")));
    QFile file(Files(QStringLiteral("b.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("b") == 1);
    file.close();
    QString shown;
    const std::string chosen = Run(
        open,
        [&](QFileDialog* dialog) {
          dialog->setViewMode(open ? QFileDialog::Detail : QFileDialog::List);
          QAbstractItemView* list = Choose(dialog, QStringLiteral("b.txt"), false);
          ASSERT_NE(list, nullptr);
          ASSERT_TRUE(QFile::remove(Files(QStringLiteral("b.txt"))));
          ASSERT_TRUE(QTest::qWaitFor([&] { return !Lists(*list, QStringLiteral("b.txt")); }, kWindowWaitMs))
              << "the list still shows b.txt";
          EXPECT_EQ(CurrentIn(*list), QStringLiteral("sub"));
          EXPECT_EQ(SelectedIn(*list), QStringList());
          EXPECT_EQ(list->focusWidget(), list) << "the focus left the list";
          const NoQuestion none;
          QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
          QTest::qWait(50);
          shown = dialog->directory().absolutePath();
          if (dialog->isVisible()) dialog->reject();
        },
        Files());
    EXPECT_EQ(chosen, Files(QStringLiteral("b.txt")).toStdString()) << "the dialog shows " << shown.toStdString();
    EXPECT_TRUE(There(Files(QStringLiteral("sub"))));
    RemoveAll();
  }
}

// Entries another program adds (one sorted before the entry chosen, one
// after it) or changes change nothing chosen: b.txt stays current and
// selected, its name in the field, and Enter loads it.
TEST_F(QtFileDialogChoice, EntriesAddedOrChangedElsewhereChangeNothingChosen) {
  for (const QFileDialog::ViewMode view : {QFileDialog::List, QFileDialog::Detail}) {
    SCOPED_TRACE(view == QFileDialog::List ? "list" : "details");
    MakeFiles();
    const std::string chosen = Run(
        true,
        [&](QFileDialog* dialog) {
          dialog->setViewMode(view);
          QAbstractItemView* list = Choose(dialog, QStringLiteral("b.txt"), true);
          ASSERT_NE(list, nullptr);
          for (const QString& name : {QStringLiteral("a0.txt"), QStringLiteral("z.txt")}) {
            QFile file(Files(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("new") == 3);
          }
          QFile changed(Files(QStringLiteral("c.txt")));
          ASSERT_TRUE(changed.open(QIODevice::Append) && changed.write(" and more") == 9);
          changed.close();
          ASSERT_TRUE(QTest::qWaitFor(
              [&] {
                const QModelIndex root = list->rootIndex();
                return list->model()->rowCount(root) == 5 &&
                       list->model()->index(0, 0, root).data().toString() == QStringLiteral("a.txt") &&
                       list->model()->index(1, 0, root).data().toString() == QStringLiteral("a0.txt");
              },
              kWindowWaitMs))
              << "the list did not come to show a0.txt sorted";
          QTest::qWait(50);
          EXPECT_EQ(SelectedIn(*list), QStringList{QStringLiteral("b.txt")});
          EXPECT_EQ(CurrentIn(*list), QStringLiteral("b.txt"));
          EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("b.txt"));
          QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
          if (dialog->isVisible()) dialog->reject();
        },
        Files());
    EXPECT_EQ(chosen, Files(QStringLiteral("b.txt")).toStdString());
    RemoveAll();
  }
}

}  // namespace
}  // namespace ui::testing
