// The file dialog's Delete (the key in its list, 削除 in the list's menu)
// moves a file or folder to the user's trash after a question that says
// so; where no trash can take it, the question says it is removed for good,
// and it is. いいえ keeps it. The home and its data folder are the test's
// own: the trash is $XDG_DATA_HOME/Trash, or none when that is a place no
// trash can take anything (its Trash a plain file). The trash is chosen by
// mount: the home trash on its own, a disk's on a mount the mount table
// names there and the desktop shows (root mounts a tmpfs, a disk image and
// a bind for the cases, in mount namespaces of their own), by the rules of
// a shared disk.
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <fcntl.h>
#include <pwd.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "system/descriptor.h"
#include "tests/as_nobody.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_fixture.h"
#include "tests/ui/qt_file_dialog_questions.h"
#include "tests/ui/qt_file_dialog_user.h"
#include "tests/ui/trash_disks.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/file_dialog/mount_rule.h"
#include "ui/qt/file_dialog/trash_move.h"
#include "ui/qt/file_dialog/trashing_delete.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

using qt::DeleteEntry;
using qt::Deleted;
using qt::FolderKeptMessage;
using qt::DesktopKeepsATrashOn;
using qt::HomeTrashFolder;
using qt::MoveToTrash;
using qt::NoTrash;
using qt::NotMovedMessage;
using qt::RemoveForGoodQuestion;
using qt::Trash;
using qt::TrashFor;
using qt::TrashQuestion;
using sys::Descriptor;

// Whether there is an entry at path, a link that leads nowhere too.
bool There(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The permission bits of the entry at path; -1 when there is none.
int Mode(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Makes the folder at path one the user may read but not write to.
bool ReadOnly(const QString& path) { return ::chmod(QFile::encodeName(path).constData(), 0555) == 0; }

bool MakeFileAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Removes the entry at path: a folder with all in it, a link as a link.
void RemoveEntry(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) QDir(path).removeRecursively();
  else QFile::remove(path);
}

// The folder a trash was chosen in; empty for none.
QString FolderOf(const std::optional<Trash>& trash) { return trash ? trash->folder : QString(); }

class QtFileDialogTrashTest : public QtFileDialogFixture {
 protected:
  QtFileDialogTrashTest() : QtFileDialogFixture("ui_file_dialog_trash_test") {}
  void SetUp() override {
    QtFileDialogFixture::SetUp();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("files")));
    // A data folder whose trash can take nothing: its Trash is a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("nodata")));
    ASSERT_TRUE(MakeFile(QStringLiteral("nodata/Trash")));
    onlyAwaited.emplace();
  }
  void TearDown() override {
    onlyAwaited.reset();
    QtFileDialogFixture::TearDown();
  }

  // The folder is the home; the dialog's files are in its files/.
  QString Files(const QString& name = QString()) const { return folder.filePath(QStringLiteral("files/") + name); }
  QString Trash(const QString& name) const { return folder.filePath(QStringLiteral("data/Trash/") + name); }
  QString Data(bool trash) const { return folder.filePath(trash ? QStringLiteral("data") : QStringLiteral("nodata")); }
  // Runs a Save dialog on the files; act does what the user does in it.
  // The file chosen, or "" when none.
  std::string Run(std::function<void(QFileDialog*)> act) const {
    return QtFileDialogFixture::Run(false, std::move(act), Files());
  }
  // Selects name in the dialog's list and presses Delete there, the
  // question answered as question says (AnswerQuestion first).
  static void DeleteByKey(QFileDialog* dialog, const QString& name, const Question& question) {
    const Listed at = Select(dialog, name);
    if (at.view == nullptr) return;
    at.view->setFocus();
    QTest::keyClick(at.view, Qt::Key_Delete);
    WaitUntilAnswered(question);
  }
  // Presses Delete on name in a Save dialog on the folder in, where nothing
  // can be deleted: the message it gave, which has OK alone. A question
  // (はい and いいえ) fails the test, and so does any box after it.
  Question DeleteWhereNothingCanBe(const QString& in, const QString& name) const {
    Question message;
    QtFileDialogFixture::Run(
        false,
        [&](QFileDialog* dialog) {
          AnswerQuestion(QMessageBox::Ok, &message);
          DeleteByKey(dialog, name, message);
          dialog->reject();
        },
        in);
    return message;
  }

  // Presses Delete on name in a Save dialog on the folder in, every entry
  // shown (hidden ones as the list's menu shows them), the box that comes
  // answered with answer (a box without it fails the test): what it showed.
  Question DeleteShowingHidden(const QString& in, const QString& name, QMessageBox::StandardButton answer) const {
    Question box;
    QtFileDialogFixture::Run(
        false,
        [&](QFileDialog* dialog) {
          dialog->setFilter(dialog->filter() | QDir::Hidden);
          dialog->setNameFilter(QStringLiteral("*"));
          AnswerQuestion(answer, &box);
          DeleteByKey(dialog, name, box);
          dialog->reject();
        },
        in);
    return box;
  }

  SetVariable homeVariable{"HOME", folder.path()};
  std::optional<OnlyQuestionsAwaited> onlyAwaited;  // a message unawaited fails at once
};

// Every entry under folder, its path from there, hidden ones too, sorted.
QStringList TreeOf(const QString& folder) {
  QStringList tree;
  QDirIterator each(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
  while (each.hasNext()) tree.append(QDir(folder).relativeFilePath(each.next()));
  tree.sort();
  return tree;
}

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
    const SetVariable data("XDG_DATA_HOME", Data(c.trash));
    Question question;
    Run([&](QFileDialog* dialog) {
      AnswerQuestion(c.answer, &question);
      DeleteByKey(dialog, name, question);
      dialog->reject();
    });
    // No trash: its Trash is a file, and the question names it.
    EXPECT_EQ(question.text,
              c.trash ? QStringLiteral("'a b.txt' をゴミ箱に移動しますか?")
                      : QStringLiteral("'a b.txt' はゴミ箱に移動できません。ゴミ箱のフォルダ %1/Trash は使えません。\n"
                                       "完全に削除しますか?")
                            .arg(Data(false)));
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
// whole; where no trash can take it, it is kept (a folder is removed for
// good only when empty), and the message, at once, names it and says why.
TEST_F(QtFileDialogTrashTest, TheMenusDeleteMovesAFolderToTheTrashWhole) {
  const QString name = QStringLiteral("kept");
  ASSERT_TRUE(QDir(Files()).mkdir(name));
  ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name + QStringLiteral("/b.txt")));
  for (const bool trash : {false, true}) {
    SCOPED_TRACE(trash ? "to the trash" : "no trash");
    const SetVariable data("XDG_DATA_HOME", Data(trash));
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
    EXPECT_EQ(box.text, trash ? QStringLiteral("'kept' をゴミ箱に移動しますか?")
                              : QStringLiteral("'kept' はゴミ箱に移動できません。ゴミ箱のフォルダ %1/Trash は使えません。\n"
                                               "フォルダは空のときだけ完全に削除できます。")
                                    .arg(Data(false)));
    EXPECT_EQ(QFile::exists(Files(name + QStringLiteral("/b.txt"))), !trash);
    EXPECT_EQ(QFile::exists(Trash(QStringLiteral("files/") + name + QStringLiteral("/b.txt"))), trash);
  }
}

// After the question, answered either way, the keys the user types go to
// the name field, whose text they replace; after はい the field no longer
// names the file moved, so Enter alone makes nothing of it again.
TEST_F(QtFileDialogTrashTest, KeysAfterTheQuestionGoToTheNameField) {
  const QString name = QStringLiteral("a.txt");
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const struct {
    const char* what;
    QMessageBox::StandardButton answer;
    QString typed;
    QString chosen;  // in the files; empty for none
  } cases[] = {
      {"いいえ, a name typed", QMessageBox::No, QStringLiteral("typed"), QStringLiteral("typed.txt")},
      {"はい, a name typed", QMessageBox::Yes, QStringLiteral("typed"), QStringLiteral("typed.txt")},
      {"はい, Enter alone", QMessageBox::Yes, QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name));
    Question question;
    const std::string chosen = Run([&](QFileDialog* dialog) {
      AnswerQuestion(c.answer, &question);
      DeleteByKey(dialog, name, question);
      const NoQuestion noMore;  // a name kept would be asked about
      TypeKeysAndEnter(dialog, c.typed);
      if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(question.text, TrashQuestion(name));
    EXPECT_EQ(chosen, c.chosen.isEmpty() ? std::string() : Files(c.chosen).toStdString());
    EXPECT_EQ(QFile::exists(Files(name)), c.answer == QMessageBox::No);
    QFile::remove(Files(name));
  }
}

// After the question, answered either way, nothing is chosen that the user
// did not choose, also once Qt's list drops the entry moved (it notices
// that later, and its view would then make the next entry current and
// choose it), or drops it while the question is up, as another program
// removes it or renames it away (its view then writes the next entry's
// name into the name field): no entry is selected, the frame stays where
// it was (on the entry, or once the list has dropped it, on the entry now
// in its place: the next, or the one before the last), the name
// field, with the focus, holds what it held when Delete was pressed, its
// text selected, less the entry's name (typed without its extension too).
// Enter alone then loads nothing and asks nothing, a name typed is saved
// as typed, and a click of the user's in the list chooses as ever. An entry
// gone from its name, when Delete is pressed or meanwhile, is said so in
// place of a question, or after it.
TEST_F(QtFileDialogTrashTest, AfterTheQuestionNoOtherEntryIsChosen) {
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
  const QString away = folder.filePath(QStringLiteral("away"));
  enum Meanwhile { kNothing, kGoneBefore, kRemoved, kRenamedAway };
  const struct {
    const char* what;
    bool open;
    int deleted;  // of names; 3: a folder, sub
    QFileDialog::ViewMode view;
    QMessageBox::StandardButton answer;
    Meanwhile meanwhile;  // what another program does before the answer
    QString typed;        // in the name field before the entry is chosen
    QString field;        // what the name field holds after the question
    QString said;         // the message after Delete, if any
  } cases[] = {
      {"Save, the first, list, はい", false, 0, QFileDialog::List, QMessageBox::Yes, kNothing, {}, {}, {}},
      {"Save, the last, details, はい", false, 2, QFileDialog::Detail, QMessageBox::Yes, kNothing, {}, {}, {}},
      {"Save, between, list, いいえ", false, 1, QFileDialog::List, QMessageBox::No, kNothing, {}, {}, {}},
      {"Load, between, details, はい", true, 1, QFileDialog::Detail, QMessageBox::Yes, kNothing, {}, {}, {}},
      {"Load, the last, list, はい", true, 2, QFileDialog::List, QMessageBox::Yes, kNothing, {}, {}, {}},
      {"Load, the first, details, いいえ", true, 0, QFileDialog::Detail, QMessageBox::No, kNothing, {}, {}, {}},
      {"Save, the first, list, removed during the question, はい", false, 0, QFileDialog::List, QMessageBox::Yes,
       kRemoved, {}, {}, QStringLiteral("'a.txt' は確認中に削除または移動されたため、削除しませんでした。")},
      {"Load, between, details, renamed away during the question, はい", true, 1, QFileDialog::Detail,
       QMessageBox::Yes, kRenamedAway, {}, {},
       QStringLiteral("'b.txt' は確認中に削除または移動されたため、削除しませんでした。")},
      {"Load, the last, details, gone when Delete is pressed", true, 2, QFileDialog::Detail, QMessageBox::Ok,
       kGoneBefore, {}, {}, QStringLiteral("'c.txt' は見つかりません。既に削除または移動されています。")},
      {"Save, between, list, its name typed without the extension, はい", false, 1, QFileDialog::List,
       QMessageBox::Yes, kNothing, QStringLiteral("b"), {}, {}},
      {"Save, a folder, list, another name typed, removed during the question, はい", false, 3, QFileDialog::List,
       QMessageBox::Yes, kRemoved, QStringLiteral("other.txt"), QStringLiteral("other.txt"),
       QStringLiteral("'sub' は確認中に削除または移動されたため、削除しませんでした。")},
      {"Load, a folder, details, another file's name typed, removed during the question, はい", true, 3,
       QFileDialog::Detail, QMessageBox::Yes, kRemoved, QStringLiteral("c.txt"), QStringLiteral("c.txt"),
       QStringLiteral("'sub' は確認中に削除または移動されたため、削除しませんでした。")},
  };
  for (const auto& c : cases) {
    // Enter alone, then (Load) a neighbour clicked and Enter; or (Save) a
    // name typed and Enter.
    for (const bool typing : {false, true}) {
      if (typing && c.open) continue;
      SCOPED_TRACE(std::string(c.what) + (typing ? ", a name typed" : ", Enter alone"));
      for (const QString& each : names) {
        QFile file(Files(each));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(each.toUtf8()) == each.size());
      }
      const QString name = c.deleted < 3 ? names[c.deleted] : QStringLiteral("sub");
      ASSERT_TRUE(c.deleted < 3 || QDir(Files()).mkdir(name));
      const int listed = c.deleted < 3 ? 3 : 4;
      const QString clicked = names[c.deleted == 0 ? 2 : 0];
      const bool yes = c.answer == QMessageBox::Yes;
      const bool gone = yes || c.meanwhile != kNothing;
      // As the list shows them, folders first; the entry after the one
      // deleted takes its place, or the one before it when it was the last.
      const QStringList shownOrder = c.deleted < 3 ? names : QStringList{QStringLiteral("sub")} + names;
      const int at = static_cast<int>(shownOrder.indexOf(name));
      const QString inItsPlace = at + 1 < shownOrder.size() ? shownOrder[at + 1] : shownOrder[at - 1];
      Question question, message;
      bool stayed = false;
      const std::string chosen = QtFileDialogFixture::Run(
          c.open,
          [&](QFileDialog* dialog) {
            dialog->setViewMode(c.view);
            const Listed shown = WhereListed(dialog, names[(c.deleted + 1) % 3]);
            ASSERT_NE(shown.view, nullptr);
            const QAbstractItemModel& files = *shown.view->model();
            // Qt's model drops the row once its watcher notices.
            const auto dropped = [&] {
              return QTest::qWaitFor([&] { return files.rowCount(shown.view->rootIndex()) == listed - 1; },
                                     kWindowWaitMs);
            };
            const auto meanwhile = [&] {
              if (c.meanwhile == kRenamedAway) {
                EXPECT_TRUE(QDir().rename(Files(name), away));
              } else {
                RemoveEntry(Files(name));
              }
              ++QuestionsAwaited();  // the question up, answered once the list has dropped the entry
              EXPECT_TRUE(dropped()) << "the list still shows " << name.toStdString();
              --QuestionsAwaited();
              AnswerQuestion(QMessageBox::Ok, &message);
            };
            if (c.meanwhile == kGoneBefore) {
              AnswerQuestion(QMessageBox::Ok, &message);
            } else {
              AnswerQuestion(c.answer, &question, c.meanwhile == kNothing ? std::function<void()>() : meanwhile);
            }
            if (!c.typed.isEmpty()) TypeName(dialog, c.typed);  // Qt selects what it names
            const Listed at = WhereListed(dialog, name);
            ASSERT_NE(at.view, nullptr);
            if (!at.view->selectionModel()->isSelected(at.row)) Select(dialog, name);
            if (c.meanwhile == kGoneBefore) RemoveEntry(Files(name));  // the list notices only later
            at.view->setFocus();
            // The frame (a name typed selects without moving it).
            const QModelIndex before = at.view->currentIndex();
            const QString framedBefore = before.isValid() ? before.sibling(before.row(), 0).data().toString() : QString();
            const QString framed = gone && framedBefore == name ? inItsPlace : framedBefore;
            QTest::keyClick(at.view, Qt::Key_Delete);
            WaitUntilAnswered(c.meanwhile == kGoneBefore ? message : question);
            if (!c.said.isEmpty()) WaitUntilAnswered(message);
            EXPECT_TRUE(!gone || dropped()) << "the list still shows " << name.toStdString();
            // Qt may select the folder shown itself (Load selects it for an
            // empty name), which is no entry of the list.
            const QModelIndex root = shown.view->rootIndex();
            for (const QModelIndex& row : shown.view->selectionModel()->selectedRows())
              EXPECT_NE(row.parent(), root) << "chosen: " << row.data().toString().toStdString();
            // The frame stays where the entry was: on it, or on the entry
            // now in its place once the list has dropped it.
            const QModelIndex current = shown.view->currentIndex();
            EXPECT_EQ(current.isValid() && current.parent() == root ? current.sibling(current.row(), 0).data().toString()
                                                                    : QString(),
                      framed);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(dialog->focusWidget(), field);
            EXPECT_EQ(field->text(), c.field);
            {
              const NoQuestion none;
              TypeKeysAndEnter(dialog, typing ? QStringLiteral("typed.txt") : QString());
            }
            stayed = dialog->isVisible();
            if (!stayed || typing) return;
            if (c.open) {
              const Listed at = Select(dialog, clicked);
              if (at.view != nullptr) QTest::keyClick(at.view, Qt::Key_Return);
            }
            if (dialog->isVisible()) dialog->reject();
          },
          Files());
      EXPECT_EQ(question.text, c.meanwhile == kGoneBefore ? QString() : TrashQuestion(name));
      EXPECT_EQ(message.text, c.said);
      EXPECT_EQ(message.title, c.said.isEmpty() ? QString() : QFileDialog::tr("Delete"));
      EXPECT_EQ(stayed, !typing && c.field.isEmpty()) << "Enter alone ended the dialog, or typed a name in vain";
      const QString expected = typing               ? Files(QStringLiteral("typed.txt"))
                               : !c.field.isEmpty() ? Files(c.field)
                               : c.open             ? Files(clicked)
                                                    : QString();
      EXPECT_EQ(chosen, expected.toStdString());
      EXPECT_EQ(There(Files(name)), !gone);
      EXPECT_EQ(There(away), c.meanwhile == kRenamedAway);
      for (const QString& each : names) {
        QFile file(Files(each));
        if (each == name && gone) continue;
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == each.toUtf8()) << each.toStdString();
        file.remove();
      }
      for (const QString& made : {Files(QStringLiteral("sub")), away, Trash(QString())}) RemoveEntry(made);
    }
  }
}

// Another program puts another file in the asked one's place in the very
// instant before the delete takes it (the asked one renamed away), then
// makes the name again before what was taken goes back: the delete puts
// nothing over the new file, puts the one it took beside it, and the
// message after the question says where, under the question's title.
TEST_F(QtFileDialogTrashTest, AnUndoPutBesideItsNameIsSaidWhere) {
  const QString name = QStringLiteral("a.txt");
  for (const bool toTrash : {true, false}) {
    SCOPED_TRACE(toTrash ? "to the trash" : "for good");
    ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name));
    ASSERT_TRUE(MakeFile(QStringLiteral("other")));
    const std::optional<qt::Entry> other = qt::EntryAt(folder.filePath(QStringLiteral("other")));
    std::optional<qt::Entry> made;
    const SetVariable data("XDG_DATA_HOME", Data(toTrash));
    qt::WatchSteps([&](qt::Step step) {
      if (step == qt::Step::kTake) {
        EXPECT_TRUE(QFile::rename(Files(name), folder.filePath(QStringLiteral("asked"))));
        EXPECT_TRUE(QFile::rename(folder.filePath(QStringLiteral("other")), Files(name)));
      } else if (step == qt::Step::kPutBack) {
        EXPECT_TRUE(MakeFile(QStringLiteral("files/") + name));
        made = qt::EntryAt(Files(name));
      }
    });
    Question question, message;
    Run([&](QFileDialog* dialog) {
      AnswerQuestion(QMessageBox::Yes, &question, [&] { AnswerQuestion(QMessageBox::Ok, &message); });
      DeleteByKey(dialog, name, question);
      WaitUntilAnswered(message);
      dialog->reject();
    });
    qt::WatchSteps({});
    EXPECT_EQ(message.text, QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。"
                                           "その名前に置かれていた別の項目は、同じフォルダに 'a.2.txt' という名前で戻しました。"));
    EXPECT_EQ(message.title, question.title);
    EXPECT_EQ(qt::EntryAt(Files(name)), made) << "the file made at the name was replaced";
    EXPECT_EQ(qt::EntryAt(Files(QStringLiteral("a.2.txt"))), other);
    EXPECT_TRUE(QDir(Trash(QStringLiteral("files"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    for (const QString& made : {Files(name), Files(QStringLiteral("a.2.txt")), folder.filePath(QStringLiteral("asked"))})
      QFile::remove(made);
    QDir(Trash(QString())).removeRecursively();
  }
}

// A trash chosen before the question that can no longer take the file once
// はい is answered (its info/ made a file meanwhile, or a folder the user
// may not write to, as a root-owned one is to a user; or the file's own
// folder one the user may not write to): the file stays where it was, the
// message says so and why, nothing of the trash's goes, no note is left,
// and the dialog answers at once. Root may write anywhere: as root the case runs as
// the user nobody.
TEST_F(QtFileDialogTrashTest, AMoveThatFailsKeepsTheFileAndSaysSo) {
  if (::geteuid() == 0) return as_nobody::RunThisTestAgainAsNobody();
  const QString name = QStringLiteral("a.txt");
  const QString info = Trash(QStringLiteral("info"));
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const struct {
    const char* what;
    std::function<bool()> spoil;
    int cause;  // the errno the message names
  } cases[] = {
      {"info a file", [&] { return QDir(info).removeRecursively() && MakeFileAt(info); }, ENOTDIR},
      {"info the user may not write to", [&] { return ::chmod(QFile::encodeName(info).constData(), 0555) == 0; },
       EACCES},
      {"the file's folder the user may not write to",
       [&] { return ::chmod(QFile::encodeName(Files()).constData(), 0555) == 0; }, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name));
    ASSERT_TRUE(QDir().mkpath(Trash(QStringLiteral("files"))) && QDir().mkpath(info));
    Question question, message;
    Run([&](QFileDialog* dialog) {
      AnswerQuestion(QMessageBox::Yes, &question, [&] {
        EXPECT_TRUE(c.spoil());
        AnswerQuestion(QMessageBox::Ok, &message);
      });
      DeleteByKey(dialog, name, question);
      WaitUntilAnswered(message);
      dialog->reject();
    });
    EXPECT_EQ(question.text, TrashQuestion(name));
    EXPECT_EQ(message.text, NotMovedMessage(name, c.cause));
    EXPECT_TRUE(message.text.endsWith(QLatin1Char('\n') + qt::CauseOf(c.cause))) << "no cause on a line of its own";
    EXPECT_TRUE(QFile::exists(Files(name))) << "the file is gone";
    EXPECT_TRUE(QDir(Trash(QStringLiteral("files"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(There(info)) << "the trash's info went";
    EXPECT_TRUE(QDir(info).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << "a note is left";
    ::chmod(QFile::encodeName(info).constData(), 0755);
    ::chmod(QFile::encodeName(Files()).constData(), 0755);
    QDir(Trash(QString())).removeRecursively();
    QFile::remove(info);
  }
}

// A file in a folder the user may not write to can be neither moved nor
// removed: no question is asked (Qt's own would ask whether to delete it
// anyway), a message under the question's title says why, naming the file
// as it is (never as markup), and nothing changes. Root may delete from any
// folder on a disk that is not read-only: as root the case runs as the user
// nobody.
TEST_F(QtFileDialogTrashTest, InAFolderTheUserMayNotWriteToNothingIsAsked) {
  if (::geteuid() == 0) return as_nobody::RunThisTestAgainAsNobody();
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const QString name = QStringLiteral("a<br>b<i>y.txt");
  ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name) && MakeFile(QStringLiteral("files/b.txt")));
  ASSERT_TRUE(ReadOnly(Files()));
  const Question message = DeleteWhereNothingCanBe(Files(), name);
  ::chmod(QFile::encodeName(Files()).constData(), 0755);
  EXPECT_EQ(message.text, QStringLiteral("'a<br>b<i>y.txt' を削除できません。フォルダ ") + Files().chopped(1) +
                              QStringLiteral(" に書き込めません。"));
  EXPECT_EQ(message.buttons, QMessageBox::Ok);
  EXPECT_EQ(message.title, QFileDialog::tr("Delete"));
  EXPECT_TRUE(message.plain) << "the name is read as markup";
  EXPECT_EQ(QDir(Files()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({name, QStringLiteral("b.txt")}));
  EXPECT_FALSE(There(Trash(QString()))) << "a trash made for nothing";
}

// Set for the run as nobody of the sticky folder's case: the folder root
// made its folders in.
constexpr const char* kStickyPlaceVariable = "PLANNER_TEST_STICKY_PLACE";

// A user other than nobody and root, whose entries root makes.
constexpr uid_t kAnotherUser = 4242;

// In a sticky folder (mode 1777, as /tmp) the kernel lets an entry be
// renamed or removed only by its owner, the folder's owner or root: Delete
// by a user (nobody) on another user's file or folder there, the folder
// not the user's either, is answered by one message under the question's
// title, naming the folder, and nothing is asked or changes. The user's
// own entry there, and another's in a sticky folder of the user's or in a
// folder that is not sticky, are asked about as anywhere (いいえ keeps
// them); so is another's entry there when root, neither's owner either,
// presses Delete. Root makes the folders and the other user's entries,
// then runs the cases as nobody.
TEST_F(QtFileDialogTrashTest, InAStickyFolderAnotherUsersEntryIsNotAsked) {
  const SetVariable data("XDG_DATA_HOME", Data(true));
  // Delete on name in the folder in: what the dialog said, a question
  // answered いいえ, or a message OK (any other box fails the test).
  const auto deleted = [&](const QString& in, const QString& name, bool asked) {
    Question said;
    QtFileDialogFixture::Run(
        false,
        [&](QFileDialog* dialog) {
          AnswerQuestion(asked ? QMessageBox::No : QMessageBox::Ok, &said);
          DeleteByKey(dialog, name, said);
          dialog->reject();
        },
        in);
    return said;
  };
  if (const char* placed = std::getenv(kStickyPlaceVariable)) {  // the run as nobody
    const QString place = QFile::decodeName(placed);
    ASSERT_TRUE(MakeFileAt(place + QStringLiteral("/sticky/mine.txt")));
    const QString kept = QStringLiteral("他のユーザーのもので、フォルダ %1/sticky では持ち主かフォルダの持ち主しか移動も削除もできません。")
                             .arg(place);
    const struct {
      const char* what;
      QString in, name;
      QString said;  // empty: the question to the trash
    } cases[] = {
        {"another's file", "sticky", "theirs.txt", QStringLiteral("'theirs.txt' を削除できません。") + kept},
        {"another's folder", "sticky", "theirs", QStringLiteral("'theirs' を削除できません。") + kept},
        {"the user's own file", "sticky", "mine.txt", QString()},
        {"another's file in a sticky folder of the user's", "own", "theirs.txt", QString()},
        {"another's file in a folder that is not sticky", "open", "theirs.txt", QString()},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const Question said = deleted(place + QLatin1Char('/') + c.in, c.name, c.said.isEmpty());
      EXPECT_EQ(said.text, c.said.isEmpty() ? TrashQuestion(c.name) : c.said);
      EXPECT_EQ(said.buttons, c.said.isEmpty() ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
      EXPECT_EQ(said.title, QFileDialog::tr("Delete"));
      EXPECT_TRUE(There(place + QLatin1Char('/') + c.in + QLatin1Char('/') + c.name));
    }
    EXPECT_FALSE(There(Trash(QString()))) << "a trash made for nothing";
    return;
  }
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make another user's entries in a sticky folder";
  std::string why;
  const std::optional<as_nobody::Ids> nobody = as_nobody::Nobody(why);
  if (!nobody) GTEST_SKIP() << why;
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);  // for nobody to reach the folders
  const auto made = [&](const QString& path, mode_t mode, uid_t owner, bool folder) {
    const QByteArray native = QFile::encodeName(place.filePath(path));
    return (folder ? ::mkdir(native.constData(), mode) == 0 : MakeFileAt(place.filePath(path))) &&
           ::chmod(native.constData(), mode) == 0 && ::chown(native.constData(), owner, owner) == 0;
  };
  ASSERT_TRUE(made(QStringLiteral("sticky"), 01777, kAnotherUser, true) && made(QStringLiteral("sticky/theirs.txt"), 0644, kAnotherUser, false) &&
              made(QStringLiteral("sticky/theirs"), 0755, kAnotherUser, true) &&
              made(QStringLiteral("own"), 01777, nobody->uid, true) &&
              made(QStringLiteral("own/theirs.txt"), 0644, kAnotherUser, false) &&
              made(QStringLiteral("open"), 0777, 0, true) && made(QStringLiteral("open/theirs.txt"), 0644, kAnotherUser, false))
      << std::strerror(errno);
  const Question asked = deleted(place.filePath(QStringLiteral("sticky")), QStringLiteral("theirs.txt"), true);
  EXPECT_EQ(asked.text, TrashQuestion(QStringLiteral("theirs.txt"))) << "root is not asked";
  {
    const SetVariable placed(kStickyPlaceVariable, place.path());
    as_nobody::RunThisTestAgainAsNobody();
  }
  for (const char* left : {"sticky/theirs.txt", "sticky/theirs", "own/theirs.txt", "open/theirs.txt"})
    EXPECT_TRUE(There(place.filePath(QLatin1String(left)))) << left;
}

// "/", the one entry コンピュータ lists, is a folder a disk is mounted on,
// or, in a root entered with chroot, the system's top all the same:
// neither is renamed or removed, and a message says so in place of a
// question.
TEST_F(QtFileDialogTrashTest, TheTopInTheComputerIsNotAskedAbout) {
  const SetVariable data("XDG_DATA_HOME", Data(true));
  Question message;
  Run([&](QFileDialog* dialog) {
    auto* sidebar = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    const QModelIndexList places = sidebar->model()->match(sidebar->model()->index(0, 0), Qt::UserRole + 1,
                                                          QUrl(QStringLiteral("file:")), 1, Qt::MatchExactly);
    ASSERT_EQ(places.size(), 1) << "the sidebar has no コンピュータ";
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(places.front()).center());
    AnswerQuestion(QMessageBox::Ok, &message);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, kWindowWaitMs))
        << "the dialog is not the active window";
    DeleteByKey(dialog, QStringLiteral("/"), message);
    dialog->reject();
  });
  EXPECT_EQ(message.text, QStringLiteral("'/' を削除できません。ディスクのマウント先のフォルダです。"));
  EXPECT_EQ(message.buttons, QMessageBox::Ok);
}

// An entry that another took the place of while its question was up (a
// link, a folder, an editor's save that renames a new file over it) is not
// deleted, to the trash or for good, and the message says it changed during
// the question. The same file renamed away and back is the entry asked
// about, and goes; one removed meanwhile is said gone.
TEST_F(QtFileDialogTrashTest, AnEntryReplacedDuringTheQuestionIsKeptAndSaid) {
  const QString name = QStringLiteral("a.txt");
  const QByteArray entry = QFile::encodeName(Files(name));
  const QByteArray aside = QFile::encodeName(Files(QStringLiteral("a.saved")));
  const auto savedOver = [&] {
    return MakeFileAt(QFile::decodeName(aside)) && ::rename(aside.constData(), entry.constData()) == 0;
  };
  enum End { kKept, kMoved, kGone };
  const struct {
    const char* what;
    bool trash;
    std::function<bool()> meanwhile;
    End end;
  } cases[] = {
      {"a link in its place", true, [&] { return QFile::remove(Files(name)) && QFile::link("b.txt", Files(name)); },
       kKept},
      {"an editor's save: a new file renamed over it", true, savedOver, kKept},
      {"an editor's save, no trash", false, savedOver, kKept},
      {"a folder in its place, no trash", false,
       [&] { return QFile::remove(Files(name)) && QDir(Files()).mkdir(name); }, kKept},
      {"renamed away and back", true,
       [&] {
         return ::rename(entry.constData(), aside.constData()) == 0 && ::rename(aside.constData(), entry.constData()) == 0;
       },
       kMoved},
      {"removed", true, [&] { return QFile::remove(Files(name)); }, kGone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MakeFile(QStringLiteral("files/") + name));
    const SetVariable data("XDG_DATA_HOME", Data(c.trash));
    Question question, message;
    std::optional<qt::Entry> replacement;
    Run([&](QFileDialog* dialog) {
      AnswerQuestion(QMessageBox::Yes, &question, [&] {
        EXPECT_TRUE(c.meanwhile());
        replacement = qt::EntryAt(Files(name));
        if (c.end != kMoved) AnswerQuestion(QMessageBox::Ok, &message);  // any other fails at once
      });
      DeleteByKey(dialog, name, question);
      if (c.end != kMoved) WaitUntilAnswered(message);
      dialog->reject();
    });
    EXPECT_EQ(question.text,  // no trash: its Trash a file
              c.trash ? TrashQuestion(name)
                      : QStringLiteral("'a.txt' はゴミ箱に移動できません。ゴミ箱のフォルダ %1/Trash は使えません。\n"
                                       "完全に削除しますか?")
                            .arg(Data(false)));
    EXPECT_EQ(message.text, c.end == kKept   ? QStringLiteral("'a.txt' は確認中に変更されたため、削除しませんでした。")
                            : c.end == kGone ? QStringLiteral("'a.txt' は確認中に削除または移動されたため、削除しませんでした。")
                                             : QString());
    if (c.end == kKept) {
      EXPECT_TRUE(replacement && qt::EntryAt(Files(name)) == replacement) << "what took its place went";
    } else {
      EXPECT_FALSE(There(Files(name)));
    }
    EXPECT_EQ(There(Trash(QStringLiteral("files/") + name)), c.end == kMoved);
    RemoveEntry(Files(name));
    QDir(Trash(QString())).removeRecursively();
  }
}

// The trash is never put into itself. Its own folders (the trash folder,
// files/, info/) and what is in them are neither moved nor removed: a
// message under the question's title, with no question, says that this is
// the trash, which the desktop's trash restores or empties; so too through
// a link to the trash (the link itself is asked about as any entry). A
// folder that holds the trash (the data folder, as XDG_DATA_HOME names it,
// also through a link, or ~/.local without it) is an entry no trash can
// take: with anything in it, it is kept, and the message says why; empty,
// where the trash would be made, the question is the one for good, which
// the delete then does, making no trash. Nothing in the trash moves.
TEST_F(QtFileDialogTrashTest, TheTrashIsNeverPutIntoItself) {
  const QString data = Data(true);
  const QString trash = data + QStringLiteral("/Trash");
  const QString local = folder.filePath(QStringLiteral(".local"));
  ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")) && QDir().mkpath(trash + QStringLiteral("/info")));
  ASSERT_TRUE(MakeFileAt(trash + QStringLiteral("/files/a.txt")) &&
              MakeFileAt(trash + QStringLiteral("/info/a.txt.trashinfo")));
  ASSERT_TRUE(QFile::link(trash, folder.filePath(QStringLiteral("link"))));
  ASSERT_TRUE(QDir().mkpath(local + QStringLiteral("/share/Trash/files")) &&
              MakeFileAt(local + QStringLiteral("/share/Trash/files/b.txt")));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("empty")));
  // A data folder named through a link to the folder that holds it.
  const QString held = folder.filePath(QStringLiteral("held"));
  ASSERT_TRUE(QDir().mkpath(held + QStringLiteral("/data/Trash/files")) &&
              MakeFileAt(held + QStringLiteral("/data/Trash/files/c.txt")));
  ASSERT_TRUE(QFile::link(held, folder.filePath(QStringLiteral("toheld"))));
  const QStringList inTrash = TreeOf(trash), inLocal = TreeOf(local), inHeld = TreeOf(held);
  const QString own = QStringLiteral("' を削除できません。ゴミ箱 %1 のフォルダです。"
                                     "ゴミ箱の中身は、デスクトップのゴミ箱から元に戻すか空にしてください。")
                          .arg(trash);
  const QString inside = QStringLiteral("' を削除できません。ゴミ箱 %1 の中にあります。"
                                        "ゴミ箱の中身は、デスクトップのゴミ箱から元に戻すか空にしてください。")
                             .arg(trash);
  const struct {
    const char* what;
    QString dataHome;  // XDG_DATA_HOME; empty: the home's .local/share
    QString in, name;
    QString said;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {"info", data, trash, QStringLiteral("info"), QStringLiteral("'info") + own, QMessageBox::Ok},
      {"files", data, trash, QStringLiteral("files"), QStringLiteral("'files") + own, QMessageBox::Ok},
      {"the trash folder", data, data, QStringLiteral("Trash"), QStringLiteral("'Trash") + own, QMessageBox::Ok},
      {"a note in info", data, trash + QStringLiteral("/info"), QStringLiteral("a.txt.trashinfo"),
       QStringLiteral("'a.txt.trashinfo") + inside, QMessageBox::Ok},
      {"a file in files", data, trash + QStringLiteral("/files"), QStringLiteral("a.txt"),
       QStringLiteral("'a.txt") + inside, QMessageBox::Ok},
      {"info through a link to the trash", data, folder.filePath(QStringLiteral("link")), QStringLiteral("info"),
       QStringLiteral("'info") + own, QMessageBox::Ok},
      {"a link to the trash, which is no part of it", data, folder.path(), QStringLiteral("link"),
       QStringLiteral("'link' をゴミ箱に移動しますか?"), QMessageBox::No},
      {"the data folder, in the folder shown", data, folder.path(), QStringLiteral("data"),
       QStringLiteral("'data' はゴミ箱に移動できません。ゴミ箱 %1 はこのフォルダの中にあります。\n"
                      "フォルダは空のときだけ完全に削除できます。")
           .arg(trash),
       QMessageBox::Ok},
      {"~/.local, no XDG_DATA_HOME", QString(), folder.path(), QStringLiteral(".local"),
       QStringLiteral("'.local' はゴミ箱に移動できません。ゴミ箱 %1/share/Trash はこのフォルダの中にあります。\n"
                      "フォルダは空のときだけ完全に削除できます。")
           .arg(local),
       QMessageBox::Ok},
      {"a folder that holds the trash named through a link to it", folder.filePath(QStringLiteral("toheld/data")),
       folder.path(), QStringLiteral("held"),
       QStringLiteral("'held' はゴミ箱に移動できません。ゴミ箱 %1/data/Trash はこのフォルダの中にあります。\n"
                      "フォルダは空のときだけ完全に削除できます。")
           .arg(folder.filePath(QStringLiteral("toheld"))),
       QMessageBox::Ok},
      {"an empty folder the trash would be made in", folder.filePath(QStringLiteral("empty/data")), folder.path(),
       QStringLiteral("empty"),
       QStringLiteral("'empty' はゴミ箱に移動できません。ゴミ箱 %1/data/Trash はこのフォルダの中にあります。\n"
                      "完全に削除しますか?")
           .arg(folder.filePath(QStringLiteral("empty"))),
       QMessageBox::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SetVariable dataHome("XDG_DATA_HOME", c.dataHome);
    const Question box = DeleteShowingHidden(c.in, c.name, c.answer);
    EXPECT_EQ(box.text, c.said);
    EXPECT_EQ(box.title, QFileDialog::tr("Delete"));
    EXPECT_EQ(TreeOf(trash), inTrash) << "the trash changed";
    EXPECT_EQ(TreeOf(local), inLocal) << "the trash in ~/.local changed";
    EXPECT_EQ(TreeOf(held), inHeld) << "the trash named through a link changed";
    // The question for good removes the empty folder, and makes no trash.
    EXPECT_EQ(There(c.in + QLatin1Char('/') + c.name), c.answer != QMessageBox::Yes);
  }
}

// A cause the program does not expect is said in Japanese, as every other
// is, with the system's name for it, never in the system's English
// sentence; the ones it expects keep their own words.
TEST(TheCauseOfAFailure, IsSaidInJapaneseEvenWhenUnexpected) {
  EXPECT_EQ(qt::CauseOf(EINVAL), QStringLiteral("予期しないエラーが起きました (EINVAL)。"));
  EXPECT_EQ(qt::CauseOf(ELOOP), QStringLiteral("予期しないエラーが起きました (ELOOP)。"));
  EXPECT_EQ(qt::CauseOf(EACCES), QStringLiteral("アクセスが拒否されました。"));
  EXPECT_EQ(qt::CauseOf(ENOTEMPTY), QStringLiteral("フォルダが空ではありません。"));
  EXPECT_EQ(qt::CauseOf(0), QString());
  for (int error = 1; error < 134; ++error) {
    const QString cause = qt::CauseOf(error);
    EXPECT_TRUE(cause.contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"))))
        << error << ": " << cause.toStdString();
    EXPECT_FALSE(cause.contains(QString::fromLocal8Bit(std::strerror(error)))) << error << ": " << cause.toStdString();
  }
}

// A home and its data folder of the test's own.
class TrashInHome : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }
  QString In(const QString& name) const { return home.filePath(name); }

  QTemporaryDir home;
  SetVariable homeVariable{"HOME", home.path()};
};

// On the home's file system the home trash, when it can take the entry:
// there, or to be made (its folders made for the user alone); never a
// relative data folder; none when its files/ or info/ are no folders the
// user may write to, or are to be made where the user may not write; and
// the question then says why, naming the folder it means. Root may write
// anywhere: as root the case runs as the user nobody.
TEST_F(TrashInHome, IsTheHomeTrashWhereItCanTakeTheEntry) {
  if (::geteuid() == 0) return as_nobody::RunThisTestAgainAsNobody();
  const struct {
    const char* what;
    QString data;                // XDG_DATA_HOME
    std::function<bool()> make;  // what is there besides the file
    QString trash;               // the trash chosen; empty for none
    QString said = {};           // with none: why, as the question says it
  } cases[] = {
      {"a trash to make", In(QStringLiteral("not/yet/data")), [] { return true; },
       In(QStringLiteral("not/yet/data/Trash"))},
      {"a relative data folder", QStringLiteral("reldata"), [] { return true; },
       In(QStringLiteral(".local/share/Trash"))},
      {"info a file", In(QStringLiteral("data")),
       [&] {
         return QDir().mkpath(In(QStringLiteral("data/Trash"))) && MakeFileAt(In(QStringLiteral("data/Trash/info")));
       },
       QString(), QStringLiteral("ゴミ箱のフォルダ %1 は使えません。").arg(In(QStringLiteral("data/Trash/info")))},
      {"info the user may not write to", In(QStringLiteral("data")),
       [&] {
         return QDir().mkpath(In(QStringLiteral("data/Trash/info"))) &&
                ::chmod(QFile::encodeName(In(QStringLiteral("data/Trash/info"))).constData(), 0555) == 0;
       },
       QString(), QStringLiteral("ゴミ箱のフォルダ %1 に書き込めません。").arg(In(QStringLiteral("data/Trash/info")))},
      {"a trash to make in a folder the user may not write to", In(QStringLiteral("data")),
       [&] {
         return QDir().mkpath(In(QStringLiteral("data"))) &&
                ::chmod(QFile::encodeName(In(QStringLiteral("data"))).constData(), 0555) == 0;
       },
       QString(), QStringLiteral("ゴミ箱のフォルダ %1 を作れません。").arg(In(QStringLiteral("data/Trash")))},
      {"files and info to make in a trash the user may not write to", In(QStringLiteral("data")),
       [&] { return QDir().mkpath(In(QStringLiteral("data/Trash"))) && ReadOnly(In(QStringLiteral("data/Trash"))); },
       QString(), QStringLiteral("ゴミ箱のフォルダ %1 に書き込めません。").arg(In(QStringLiteral("data/Trash")))},
      {"files a link to a folder", In(QStringLiteral("data")),
       [&] {
         return QDir().mkpath(In(QStringLiteral("data/Trash"))) && QDir().mkpath(In(QStringLiteral("elsewhere"))) &&
                QFile::link(In(QStringLiteral("elsewhere")), In(QStringLiteral("data/Trash/files")));
       },
       QString(), QStringLiteral("ゴミ箱のフォルダ %1 は使えません。").arg(In(QStringLiteral("data/Trash/files")))},
  };
  const QString file = In(QStringLiteral("a.txt"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MakeFileAt(file));
    const SetVariable data("XDG_DATA_HOME", c.data);
    ASSERT_TRUE(c.make());
    NoTrash why;
    const std::optional<Trash> trash = TrashFor(file, &why);
    EXPECT_EQ(FolderOf(trash), c.trash);
    if (!trash) {
      EXPECT_EQ(RemoveForGoodQuestion(QStringLiteral("a.txt"), why),
                QStringLiteral("'a.txt' はゴミ箱に移動できません。") + c.said + QStringLiteral("\n完全に削除しますか?"));
    }
    if (trash && !c.trash.isEmpty() && trash->folder == c.trash) {  // a wrong trash is left alone
      ASSERT_TRUE(MoveToTrash(file, *trash));
      EXPECT_TRUE(There(c.trash + QStringLiteral("/files/a.txt")));
      // Every folder made, from the first that was missing down.
      for (QString made = c.trash; made != home.path(); made = QFileInfo(made).path())
        EXPECT_EQ(Mode(made), 0700) << made.toStdString();
      for (const char* sub : {"/files", "/info"}) EXPECT_EQ(Mode(c.trash + QLatin1String(sub)), 0700) << sub;
    }
    for (const char* made : {"data", "data/Trash"}) ::chmod(QFile::encodeName(In(QLatin1String(made))).constData(), 0755);
    for (const char* made : {"not", ".local", "data", "elsewhere"}) RemoveEntry(In(QLatin1String(made)));
  }
}

// A relative HOME, with no full XDG_DATA_HOME beside it, names no home
// trash: it would be a folder of whichever folder the program started in.
TEST_F(TrashInHome, IsNoneForARelativeHome) {
  const QString file = In(QStringLiteral("a.txt"));
  ASSERT_TRUE(MakeFileAt(file));
  const SetVariable relativeHome("HOME", QStringLiteral("relhome"));
  for (const QString& data : {QString(), QStringLiteral("reldata")}) {
    SCOPED_TRACE(data.toStdString());
    const SetVariable dataVariable("XDG_DATA_HOME", data);
    EXPECT_EQ(HomeTrashFolder(), QString());
    const std::optional<Trash> trash = TrashFor(file);
    EXPECT_TRUE(!trash || trash->kind != Trash::Kind::kHome) << trash->folder.toStdString();
  }
  const SetVariable fullData("XDG_DATA_HOME", In(QStringLiteral("data")));
  EXPECT_EQ(HomeTrashFolder(), In(QStringLiteral("data/Trash")));
  EXPECT_EQ(FolderOf(TrashFor(file)), In(QStringLiteral("data/Trash")));
}

// An entry whose folder went while its question was up (a file in the
// folder's place) is gone: the delete, to the trash or for good, does
// nothing and says nothing, and what took the folder's place, and the
// folder where it went, stay as they are.
TEST_F(TrashInHome, AnEntryWhoseFolderWentIsGone) {
  const SetVariable data("XDG_DATA_HOME", In(QStringLiteral("data")));
  const QString folder = In(QStringLiteral("folder"));
  const QString entry = folder + QStringLiteral("/a.txt");
  for (const bool toTrash : {true, false}) {
    SCOPED_TRACE(toTrash ? "to the trash" : "for good");
    ASSERT_TRUE(QDir().mkpath(folder) && MakeFileAt(entry));
    const std::optional<qt::Entry> asked = qt::EntryAt(entry);
    const std::optional<Trash> trash = toTrash ? TrashFor(entry) : std::nullopt;
    ASSERT_EQ(trash.has_value(), toTrash);
    const QString aside = In(QStringLiteral("aside"));
    ASSERT_TRUE(QDir().rename(folder, aside));
    ASSERT_TRUE(MakeFileAt(folder));
    const Deleted deleted = DeleteEntry(entry, trash, asked);
    EXPECT_EQ(deleted.outcome, Deleted::Outcome::kGone) << std::strerror(deleted.error);
    EXPECT_TRUE(There(aside + QStringLiteral("/a.txt")));
    EXPECT_TRUE(QFileInfo(folder).isFile());
    RemoveEntry(folder);
    QDir(aside).removeRecursively();
  }
}

// Without HOME (unset or empty) and XDG_DATA_HOME, the home trash is in
// the home the password database gives the user, as GLib finds it, never
// at the system's top, where Qt's home ("/") would put it.
TEST(TheHomeTrash, WithoutHomeIsInTheHomeOfThePasswordDatabase) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user != nullptr && user->pw_dir != nullptr);
  const SetVariable noData("XDG_DATA_HOME", QString());
  for (const bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "HOME unset" : "HOME empty");
    const SetVariable noHome("HOME", QString());
    if (unset) ::unsetenv("HOME");
    EXPECT_EQ(HomeTrashFolder(), QDir::cleanPath(QFile::decodeName(user->pw_dir) + QStringLiteral("/.local/share/Trash")));
  }
}

// Which mounts of the tables (the mount table, /proc/self/mountinfo; utab;
// fstab) the desktop keeps a trash at the top of: a whole disk it shows,
// as GLib 2.84's trash rules it, with the options libmount gives it; the
// options as each GLib reads them: x-gvfs-trash from 2.82 on (2.74, Debian
// 12's, passes it over), x-gvfs-notrash from 2.66 on.
TEST(DesktopsTrash, IsKeptOnlyOnAMountTheDesktopShows) {
  const auto line = [](const char* point, const char* type = "ext4", const char* source = "/dev/sdb1",
                       const char* root = "/", const char* options = "rw,nosuid,nodev", const char* super = "rw",
                       const char* id = "36") {
    return QByteArray(id) + " 35 8:17 " + root + ' ' + point + ' ' + options + " shared:1 - " + type + ' ' + source +
           ' ' + super + '\n';
  };
  const QByteArray notrash = "x-gvfs-notrash";
  const struct {
    const char* what;
    qt::MountTables tables;  // the mount asked about: the one of id 36
    bool kept;
    qt::GlibVersion glib = {2, 84};  // the desktop's
  } cases[] = {
      {"a disk the desktop mounted", line("/media/u/DISK", "vfat"), true},
      {"under /run/media", line("/run/media/u/DISK"), true},
      {"a folder of the user's", line("/home/u/disk"), true},
      {"a folder in /tmp", line("/tmp/x/disk"), true},
      {"no tags", QByteArray("36 35 8:17 / /mnt/data rw - ext4 /dev/sdb1 rw"), true},
      {"a FUSE disk", line("/home/u/remote", "fuse.sshfs", "u@host:"), true},
      {"a loop device", line("/srv/image", "ext4", "/dev/loop0"), true},
      {"x-gvfs-show", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-show"), true},
      {"tmpfs", line("/media/u/DISK", "tmpfs", "tmpfs"), false},
      {"proc", line("/srv/proc", "proc", "proc"), false},
      {"sysfs", line("/srv/sys", "sysfs", "sysfs"), false},
      {"devpts", line("/srv/pts", "devpts", "devpts"), false},
      {"autofs", line("/srv/auto", "autofs", "systemd-1"), false},
      {"cgroup2", line("/srv/cg", "cgroup2", "cgroup2"), false},
      {"overlay", line("/srv/ov", "overlay", "overlay"), false},
      {"the desktop's own FUSE", line("/srv/gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse"), false},
      {"source none", line("/srv/data", "ext4", "none"), false},
      {"/", line("/"), false},
      {"/tmp", line("/tmp"), false},
      {"/var/tmp", line("/var/tmp"), false},
      {"/home", line("/home"), false},
      {"/usr", line("/usr"), false},
      {"/boot", line("/boot"), false},
      {"/var", line("/var"), false},
      {"/run", line("/run"), false},
      {"/opt", line("/opt"), false},
      {"/mnt", line("/mnt"), false},
      {"/media", line("/media"), false},
      {"/media, its name escaped", line("/medi\\141"), false},
      {"under /dev", line("/dev/shm"), false},
      {"under /proc", line("/proc/fs/x"), false},
      {"under /sys", line("/sys/fs/x"), false},
      {"a .gvfs", line("/home/u/.gvfs", "fuse", "gvfs"), false},
      {"x-gvfs-notrash", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-notrash"), false},
      {"x-gvfs-notrash of the file system", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw", "rw,x-gvfs-notrash"),
       false},
      {"a folder of a disk bound", line("/srv/data", "ext4", "/dev/sdb1", "/data"), false},
      {"the whole disk, a folder of it bound elsewhere after it",
       line("/media/u/DISK") + line("/srv/data", "ext4", "/dev/sdb1", "/data", "rw", "rw", "37"), true},
      {"a folder bound, the whole disk mounted elsewhere after it",
       line("/srv/data", "ext4", "/dev/sdb1", "/data") + line("/media/u/DISK", "ext4", "/dev/sdb1", "/", "rw", "rw", "37"),
       false},
      {"no line", QByteArray(), false},
      {"no type", QByteArray("36 35 8:17 / /srv/data rw shared:1 -"), false},
      // The options mount(8) keeps in utab, which the mount table never
      // holds, by the mount's id, or, with none, by its source, mount point
      // and root (escaped as the mount table's); the last line for a mount
      // the mount table names last.
      {"x-gvfs-notrash in utab", {line("/srv/data"), "ID=36 SRC=/dev/sdb1 TARGET=/srv/data ROOT=/ OPTS=" + notrash}, false},
      {"x-gvfs-notrash in utab for another mount", {line("/srv/data"), "ID=37 SRC=/dev/sdb1 TARGET=/srv/data ROOT=/ OPTS=" + notrash}, true},
      {"x-gvfs-notrash in an old utab line",
       {line("/srv/my\\040data"), "SRC=/dev/sdb1 TARGET=/srv/my\\040data/ ROOT=/ OPTS=" + notrash}, false},
      {"an old utab line for another source",
       {line("/srv/data"), "SRC=/dev/sdc1 TARGET=/srv/data ROOT=/ OPTS=" + notrash}, true},
      {"an old utab line for another root",
       {line("/srv/data"), "SRC=/dev/sdb1 TARGET=/srv/data ROOT=/x OPTS=" + notrash}, true},
      {"a utab line without its root", {line("/srv/data"), "ID=36 SRC=/dev/sdb1 TARGET=/srv/data OPTS=" + notrash}, true},
      {"an old utab line, the mount point mounted over after it",
       {line("/srv/data") + line("/srv/data", "ext4", "/dev/sdb1", "/", "rw", "rw", "37"),
        "SRC=/dev/sdb1 TARGET=/srv/data ROOT=/ OPTS=" + notrash},
       true},
      {"two old utab lines, each mount its own",
       {line("/srv/data") + line("/srv/data", "ext4", "/dev/sdb1", "/", "rw", "rw", "37"),
        "SRC=/dev/sdb1 TARGET=/srv/data ROOT=/ OPTS=" + notrash + "\nSRC=/dev/sdb1 TARGET=/srv/data ROOT=/ OPTS=x-a\n"},
       false},
      // x-gvfs-trash keeps a trash where none would be, and wins over
      // x-gvfs-notrash, as GLib 2.84 reads them.
      {"x-gvfs-trash on a tmpfs", {line("/srv/t", "tmpfs", "tmpfs"), "ID=36 SRC=tmpfs TARGET=/srv/t ROOT=/ OPTS=x-gvfs-trash"}, true},
      {"x-gvfs-trash on a folder of a disk bound", line("/srv/data", "ext4", "/dev/sdb1", "/data", "rw,x-gvfs-trash"), true},
      {"x-gvfs-trash and x-gvfs-notrash", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-notrash,x-gvfs-trash"), true},
      {"x-gvfs-trash on a tmpfs, GLib 2.74", line("/srv/t", "tmpfs", "tmpfs", "/", "rw,x-gvfs-trash"), false, {2, 74}},
      {"x-gvfs-trash on a tmpfs, GLib 2.81", line("/srv/t", "tmpfs", "tmpfs", "/", "rw,x-gvfs-trash"), false, {2, 81}},
      {"x-gvfs-trash on a tmpfs, GLib 2.82", line("/srv/t", "tmpfs", "tmpfs", "/", "rw,x-gvfs-trash"), true, {2, 82}},
      {"x-gvfs-trash on a tmpfs, GLib 3.0", line("/srv/t", "tmpfs", "tmpfs", "/", "rw,x-gvfs-trash"), true, {3, 0}},
      {"x-gvfs-trash on a folder of a disk bound, GLib 2.74",
       line("/srv/data", "ext4", "/dev/sdb1", "/data", "rw,x-gvfs-trash"), false, {2, 74}},
      {"x-gvfs-trash and x-gvfs-notrash, GLib 2.74",
       line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-notrash,x-gvfs-trash"), false, {2, 74}},
      {"x-gvfs-trash on a disk, GLib 2.74", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-trash"), true, {2, 74}},
      {"x-gvfs-notrash, GLib 2.74", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-notrash"), false, {2, 74}},
      {"x-gvfs-notrash, GLib 2.66", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-notrash"), false, {2, 66}},
      {"x-gvfs-notrash, GLib 2.64", line("/srv/data", "ext4", "/dev/sdb1", "/", "rw,x-gvfs-notrash"), true, {2, 64}},
      // fstab's options count only for a mount with none of its own, as
      // GLib reads them (which a kernel's mount table never gives).
      {"x-gvfs-notrash in fstab", {line("/srv/data"), "", "/dev/sdb1 /srv/data ext4 rw," + notrash + " 0 2\n"}, true},
      {"x-gvfs-notrash in fstab, the mount with no options",
       {QByteArray("36 35 8:17 / /srv/my\\040data  - ext4 /dev/sdb1 "),
        "", "# a comment\n/dev/sdc1\t/srv/my\\040data ext4 rw 0 2\n/dev/sdb1  /srv/my\\040data  ext4  " + notrash + "  0 2\n"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QList<qt::Mount> mounts = qt::MountsOf(c.tables);
    const auto asked = std::find_if(mounts.begin(), mounts.end(), [](const qt::Mount& m) { return m.id == 36; });
    EXPECT_EQ(asked != mounts.end() && DesktopKeepsATrashOn(*asked, c.tables.fstab, c.glib), c.kept)
        << c.tables.mountInfo.toStdString();
  }
  // The mount table's paths as the kernel writes them.
  const std::optional<qt::Mount> escaped =
      qt::ParsedMount("36 35 8:17 /a\\134b /media/u/my\\040disk\\011\\012 rw - vfat /dev/sdb1 rw");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->point, "/media/u/my disk\t\n");
  EXPECT_EQ(escaped->root, "/a\\b");
  // The disks whose folders take the mount's modes and owner, or their
  // FUSE driver's.
  for (const char* type : {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "fuseblk.ntfs-3g", "fuse",
                           "fuse.fusefat", "fuse.sshfs"}) {
    EXPECT_FALSE(qt::KeepsModes(type)) << type;
  }
  for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "fusectl"}) EXPECT_TRUE(qt::KeepsModes(type)) << type;
}

// The GLib the rules follow is the system's, as it is at run time: the
// version its own gio tool gives (where installed: Debian's
// libglib2.0-bin).
TEST(DesktopsTrash, FollowsTheGlibTheSystemHas) {
  const std::string gio = as_nobody::Program("gio");
  if (gio.empty()) GTEST_SKIP() << "no gio to ask the system's GLib its version (Debian's libglib2.0-bin)";
  const as_nobody::Spawned run = as_nobody::SpawnAndWait({gio, "version"}, environ, "/", std::chrono::seconds(30));
  ASSERT_TRUE(run.error == 0 && run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  const qt::GlibVersion system = qt::SystemGlib();
  EXPECT_EQ(QByteArray::fromStdString(run.output).trimmed().split('.').mid(0, 2).join('.'),
            QByteArray::number(system.major) + '.' + QByteArray::number(system.minor))
      << run.output;
}

// A time zone (TZ) for as long as it lives, which the C library reads again
// (localtime_r may read TZ once only).
class SetTimeZone {
 public:
  explicit SetTimeZone(const QString& zone) : zone_(std::in_place, "TZ", zone) { ::tzset(); }
  ~SetTimeZone() {
    zone_.reset();
    ::tzset();
  }

 private:
  std::optional<SetVariable> zone_;
};

// The entries of a folder, hidden ones too.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The note of each entry moved names where it was, escaped as in a URL so
// that it reads back as that path whatever the name holds ("%", a space, a
// line break, Japanese: no byte above 0x7F), with the time of the delete in
// local time (here a zone nine hours east of UTC, the time the zone string
// sets with no zone files). Each entry is kept under a name free in both
// files/ and info/, and what the trash held stays as it was: an entry there
// without its note, a note without its entry, the notes of earlier entries
// of the same name. A name taken is numbered; one too long for its note is
// cut to fit, on a character's boundary (an extension too long to keep is
// cut with it); where the thousand numbered names are taken, a random
// number stands in their place.
TEST_F(TrashInHome, TheNoteReadsBackAsThePath) {
  const SetVariable data("XDG_DATA_HOME", In(QStringLiteral("data")));
  const SetTimeZone zone(QStringLiteral("JST-9"));
  const QString trash = In(QStringLiteral("data/Trash"));
  const auto exactly = [](const QString& name) { return QRegularExpression::escape(name); };
  const QString longName = QString(251, QLatin1Char('a')) + QStringLiteral(".txt");  // 255 bytes
  const QString longJapanese = QString(83, QChar(u'あ')) + QStringLiteral(".txt");   // 253 bytes
  const QString longExtension = QStringLiteral("a.") + QString(253, QLatin1Char('x'));  // 255 bytes
  QStringList thousand;  // c.txt, c.2.txt ... c.1000.txt, each in files/ or in info/
  for (int n = 1; n <= 1000; ++n) {
    const QString name = n == 1 ? QStringLiteral("c.txt") : QStringLiteral("c.%1.txt").arg(n);
    thousand << (n % 2 == 1 ? QStringLiteral("info/") + name + QStringLiteral(".trashinfo")
                            : QStringLiteral("files/") + name);
  }
  const struct {
    QString name;
    QString inTrash;      // the name in the trash, a pattern
    QStringList already;  // what the trash holds besides, in files/ and info/
  } cases[] = {
      {QStringLiteral("50%.txt"), exactly(QStringLiteral("50%.txt")), {}},
      {QStringLiteral("b%41 x.txt"), exactly(QStringLiteral("b%41 x.txt")), {}},
      {QStringLiteral("line\nbreak.txt"), exactly(QStringLiteral("line\nbreak.txt")), {}},
      {QStringLiteral("日本語 の名前.txt"), exactly(QStringLiteral("日本語 の名前.txt")), {}},
      {QStringLiteral("50%.txt"), exactly(QStringLiteral("50%.2.txt")), {}},
      {QStringLiteral("50%.txt"), exactly(QStringLiteral("50%.3.txt")), {}},
      {QStringLiteral(".hidden"), exactly(QStringLiteral(".hidden")), {}},
      {QStringLiteral(".hidden"), exactly(QStringLiteral(".hidden.2")), {}},
      {QStringLiteral("b.txt"), exactly(QStringLiteral("b.2.txt")), {QStringLiteral("files/b.txt")}},
      {QStringLiteral("e.txt"), exactly(QStringLiteral("e.2.txt")), {QStringLiteral("info/e.txt.trashinfo")}},
      {longName, exactly(QString(241, QLatin1Char('a')) + QStringLiteral(".txt")), {}},
      {longName, exactly(QString(239, QLatin1Char('a')) + QStringLiteral(".2.txt")), {}},
      {longJapanese, exactly(QString(80, QChar(u'あ')) + QStringLiteral(".txt")), {}},
      {longExtension, exactly(QStringLiteral("a.") + QString(243, QLatin1Char('x'))), {}},
      {QStringLiteral("c.txt"), QStringLiteral("c\\.[0-9a-f]+\\.txt"), thousand},
  };
  const QRegularExpression date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));
  // The time there, give or take a second (time() may read a coarser clock
  // than Qt, a moment behind).
  const auto eastern = [](int give) {
    return QDateTime::currentDateTimeUtc().addSecs(9 * 3600 + give).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
  };
  ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")) && QDir().mkpath(trash + QStringLiteral("/info")));
  QMap<QString, QByteArray> kept;  // in the trash: what each entry there holds
  const auto read = [&](const QString& inTrash) {
    QFile file(trash + QLatin1Char('/') + inTrash);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inTrash.toStdString());
    for (const QString& entry : c.already) {
      ASSERT_TRUE(MakeFileAt(trash + QLatin1Char('/') + entry));
      kept[entry] = read(entry);
    }
    const QString file = In(c.name);
    ASSERT_TRUE(MakeFileAt(file));
    const std::optional<Trash> chosen = TrashFor(file);
    ASSERT_EQ(FolderOf(chosen), trash);
    const QStringList before = EntriesOf(trash + QStringLiteral("/files"));
    const QString from = eastern(-1);
    ASSERT_TRUE(MoveToTrash(file, *chosen));
    const QString to = eastern(0);
    EXPECT_FALSE(There(file));
    QStringList made = EntriesOf(trash + QStringLiteral("/files"));
    for (const QString& was : before) made.removeOne(was);
    ASSERT_EQ(made.size(), 1) << "not one entry more in files/";
    const QString inTrash = made.front();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(c.inTrash)).match(inTrash).hasMatch())
        << inTrash.toStdString();
    for (auto was = kept.cbegin(); was != kept.cend(); ++was)
      EXPECT_EQ(read(was.key()), was.value()) << "changed in the trash: " << was.key().toStdString();
    const QString noteName = QStringLiteral("info/") + inTrash + QStringLiteral(".trashinfo");
    const QList<QByteArray> lines = read(noteName).split('\n');
    kept[noteName] = read(noteName);
    ASSERT_EQ(lines.size(), 4) << "a line break of the name broke the note";
    EXPECT_EQ(lines[0], "[Trash Info]");
    ASSERT_TRUE(lines[1].startsWith("Path="));
    const QByteArray path = lines[1].mid(5);
    EXPECT_EQ(QFile::decodeName(QByteArray::fromPercentEncoding(path)), file);
    EXPECT_FALSE(path.contains(' ')) << "a space is left as it is";
    EXPECT_FALSE(path.contains("%41")) << "\"%\" is left as it is";
    EXPECT_TRUE(std::all_of(path.begin(), path.end(), [](char b) { return b > ' ' && b < 0x7F; }))
        << "a byte not escaped: " << path.toStdString();
    ASSERT_TRUE(lines[2].startsWith("DeletionDate="));
    const QString deleted = QString::fromLatin1(lines[2].mid(13));
    EXPECT_TRUE(date.match(deleted).hasMatch()) << lines[2].toStdString();
    EXPECT_TRUE(from <= deleted && deleted <= to) << "not the local time: " << deleted.toStdString() << ", not "
                                                  << from.toStdString() << " to " << to.toStdString();
    EXPECT_EQ(lines[3], "");
  }
}

// On a mount the desktop keeps no trash on, no trash at its top: the
// question is the one for good, which says the disk keeps none (or, for a
// folder of a disk bound there whose whole disk keeps one elsewhere, that
// the folder cannot reach it; with x-gvfs-notrash, none again, wherever
// else the disk keeps one), and no .Trash-0 is made. A real tmpfs (its
// folder's name with a space, which the mount table escapes) with the
// system's tables, then with tables of the test's own, which the choice
// reads in place of them (through GLib 2.84 unless a row says otherwise):
// the tmpfs named an ext4 disk, or named a tmpfs with x-gvfs-trash in utab,
// has its trash there (through GLib 2.74, which passes x-gvfs-trash over,
// none); named with no line, as a folder of a disk bound there, with
// x-gvfs-notrash (in the mount table or in utab), or mounted at a folder
// that is not its top (one of the disk above it, one within it), none.
// GLib's own trash, where installed, refuses the tmpfs too.
TEST_F(TrashInHome, OnADiskIsThereOnlyWhereTheMountTableKeepsOne) {
  if (!MountsOfItsOwn()) return;
  const SetVariable data("XDG_DATA_HOME", In(QStringLiteral("data")));
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  const QString d = place.filePath(QStringLiteral("my disk"));
  const SecondDisk disk(d);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  const QString name = QStringLiteral("a.txt");
  const QString entry = d + QStringLiteral("/") + name;
  const QString own = d + QStringLiteral("/.Trash-0");
  const QString within = d + QStringLiteral("/within");
  ASSERT_TRUE(QDir().mkpath(within));
  // utab's line for the tmpfs, by its source, mount point and root.
  const auto utab = [&](const QByteArray& options) {
    return "SRC=/dev/sdz1 TARGET=" + AsMountTableWritesIt(QFile::encodeName(d)) + " ROOT=/ OPTS=" + options + '\n';
  };
  // The same device's whole disk mounted elsewhere, where the desktop
  // keeps a trash.
  QByteArray wholeDisk = MountLineFor(d, "ext4", "/", "rw", QStringLiteral("/media/u/DISK"));
  wholeDisk = "999999" + wholeDisk.mid(wholeDisk.indexOf(' '));
  const QString none = QStringLiteral("このディスクにはゴミ箱がありません。");
  const struct {
    const char* what;
    std::optional<qt::MountTables> tables;  // none: the system's
    QString said;                           // with no trash: why, as the question says it; else empty
    qt::GlibVersion glib = {2, 84};         // the desktop's, with tables of the test's own
  } cases[] = {
      {"the system's tables: tmpfs", std::nullopt, none},
      {"named an ext4 disk", MountLineFor(d, "ext4"), QString()},
      {"no line", QByteArray(), none},
      {"a folder of a disk bound", MountLineFor(d, "ext4", "/folder"), none},
      {"a folder of a disk bound, the whole disk mounted elsewhere", MountLineFor(d, "ext4", "/folder") + wholeDisk,
       QStringLiteral("このフォルダからはディスクのゴミ箱を使えません。")},
      {"x-gvfs-notrash", MountLineFor(d, "ext4", "/", "rw,x-gvfs-notrash"), none},
      {"x-gvfs-notrash in utab", qt::MountTables(MountLineFor(d, "ext4"), utab("x-gvfs-notrash")), none},
      {"x-gvfs-notrash, the whole disk mounted elsewhere",
       MountLineFor(d, "ext4", "/", "rw,x-gvfs-notrash") + wholeDisk, none},
      {"x-gvfs-notrash in utab, the whole disk mounted elsewhere",
       qt::MountTables(MountLineFor(d, "ext4") + wholeDisk, utab("x-gvfs-notrash")), none},
      {"a folder of a disk bound with x-gvfs-notrash, the whole disk mounted elsewhere",
       MountLineFor(d, "ext4", "/folder", "rw,x-gvfs-notrash") + wholeDisk, none},
      {"a tmpfs with x-gvfs-trash in utab", qt::MountTables(MountLineFor(d, "tmpfs"), utab("x-gvfs-trash")),
       QString()},
      {"a tmpfs with x-gvfs-trash in utab, GLib 2.74",
       qt::MountTables(MountLineFor(d, "tmpfs"), utab("x-gvfs-trash")), none, {2, 74}},
      {"named at a folder of the disk above", MountLineFor(d, "ext4", "/", "rw", place.path()), none},
      {"named at a folder within it", MountLineFor(d, "ext4", "/", "rw", within), none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MakeFileAt(entry));
    std::optional<qt::MountTables> tables = c.tables;
    if (tables) tables->glib = c.glib;
    NoTrash why;
    const std::optional<Trash> trash = TrashFor(entry, &why, tables);
    ASSERT_EQ(FolderOf(trash), c.said.isEmpty() ? own : QString());
    if (!trash) {
      EXPECT_EQ(RemoveForGoodQuestion(name, why),
                QStringLiteral("'a.txt' はゴミ箱に移動できません。") + c.said + QStringLiteral("\n完全に削除しますか?"));
    }
    EXPECT_TRUE(DeleteEntry(entry, trash));
    EXPECT_FALSE(There(entry));
    EXPECT_EQ(There(own), c.said.isEmpty()) << "a trash where the desktop shows none";
    RemoveEntry(own);
  }
  ASSERT_TRUE(MakeFileAt(entry));
  if (const std::optional<bool> moved = TrashedByGio(entry)) {
    EXPECT_FALSE(*moved) << "GLib keeps a trash on the tmpfs";
    EXPECT_FALSE(There(own));
  }
}

// Set for the run as nobody of a test that mounts: the top of the disk
// root mounted for it.
constexpr const char* kDiskTopVariable = "PLANNER_TEST_DISK_TOP";

// A trash to make at the top of a disk the desktop shows, where the user
// may not write (a disk whose top is root's, as a user): none, and the
// question names the trash folder that cannot be made there; nothing is
// made there. Root mounts the disk, in a namespace of its own, and the
// choice runs as nobody.
TEST_F(TrashInHome, AtTheTopOfADiskTheUserMayNotWriteToIsNone) {
  if (const char* top = std::getenv(kDiskTopVariable)) {  // the run as nobody
    const QString d = QFile::decodeName(top);
    NoTrash why;
    const std::optional<Trash> trash = TrashFor(d + QStringLiteral("/a.txt"), &why, MountLineFor(d, "ext4"));
    EXPECT_EQ(FolderOf(trash), QString());
    EXPECT_EQ(RemoveForGoodQuestion(QStringLiteral("a.txt"), why),
              QStringLiteral("'a.txt' はゴミ箱に移動できません。ゴミ箱のフォルダ %1/.Trash-%2 を作れません。\n"
                             "完全に削除しますか?")
                  .arg(d)
                  .arg(::getuid()));
    return;
  }
  if (!MountsOfItsOwn()) return;
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);  // for nobody to reach the disk
  const QString d = place.filePath(QStringLiteral("disk"));
  const SecondDisk disk(d);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  ASSERT_TRUE(MakeFileAt(d + QStringLiteral("/a.txt")));
  {
    const SetVariable top(kDiskTopVariable, d);
    as_nobody::RunThisTestAgainAsNobody();
  }
  EXPECT_EQ(EntriesOf(d), QStringList{QStringLiteral("a.txt")}) << "a trash made where the user may not write";
}

// A folder bound at another folder, as mount --bind makes it, for as long
// as it lives (errno says why when ok() is false).
class Bound {
 public:
  Bound(const QString& folder, const QString& at) : at_(QFile::encodeName(at)) {
    ok_ = ::mount(QFile::encodeName(folder).constData(), at_.constData(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~Bound() {
    if (ok_) ::umount2(at_.constData(), MNT_DETACH);
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  bool ok() const { return ok_; }

 private:
  QByteArray at_;
  bool ok_ = false;
};

// An entry in a folder of the home's file system bound elsewhere is on
// another mount than the home trash, which no rename leaves: the home
// trash is not offered, nor a trash at the top of the bound folder (no
// whole disk is mounted there); the question is the one for good, saying
// that the folder cannot reach the disk's trash, and the delete does what
// it said.
TEST_F(TrashInHome, InAFolderOfTheHomesDiskBoundElsewhereIsNone) {
  if (!MountsOfItsOwn()) return;
  const SetVariable data("XDG_DATA_HOME", In(QStringLiteral("data")));
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  const QString bound = place.filePath(QStringLiteral("bound"));
  ASSERT_TRUE(QDir().mkpath(In(QStringLiteral("folder"))) && QDir().mkpath(bound));
  const Bound bind(In(QStringLiteral("folder")), bound);
  ASSERT_TRUE(bind.ok()) << std::strerror(errno);
  // The same folder through the home's own mount has the home trash.
  ASSERT_TRUE(MakeFileAt(In(QStringLiteral("folder/a.txt"))));
  EXPECT_EQ(FolderOf(TrashFor(In(QStringLiteral("folder/a.txt")))), In(QStringLiteral("data/Trash")));
  const QString entry = bound + QStringLiteral("/a.txt");
  NoTrash why;
  const std::optional<Trash> trash = TrashFor(entry, &why);
  EXPECT_EQ(FolderOf(trash), QString());
  EXPECT_EQ(RemoveForGoodQuestion(QStringLiteral("a.txt"), why),
            QStringLiteral("'a.txt' はゴミ箱に移動できません。このフォルダからはディスクのゴミ箱を使えません。\n"
                           "完全に削除しますか?"));
  EXPECT_TRUE(DeleteEntry(entry, trash)) << "the delete the question promised failed";
  EXPECT_FALSE(There(entry));
  EXPECT_FALSE(There(In(QStringLiteral("data/Trash/files/a.txt"))));
}

// The dialog's tests whose cases mount: each runs in a copy of the test
// program with a mount namespace of its own (StartWithMountsOfItsOwn),
// taken before Qt starts its threads, as a process with threads may take
// none; skipped with the reason where none can be had.
class QtFileDialogOnItsOwnMountsTest : public QtFileDialogTrashTest {
 protected:
  void SetUp() override {
    StartWithMountsOfItsOwn(here);
    if (here) QtFileDialogTrashTest::SetUp();
  }
  void TearDown() override {
    if (here) QtFileDialogTrashTest::TearDown();
  }

  bool here = false;  // the rest of the test runs in this process
};

// A read-only disk (a file system remounted read-only, or a read-only bind
// of a folder of a disk that is not) keeps every entry, for root too: no
// question is asked, neither Qt's nor the one for good, and a message
// under the question's title says why; nothing changes.
TEST_F(QtFileDialogOnItsOwnMountsTest, OnAReadOnlyDiskNothingIsAsked) {
  if (!here) return;
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const QString d = folder.filePath(QStringLiteral("disk"));
  const SecondDisk disk(d);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  const QString bound = folder.filePath(QStringLiteral("bound"));
  ASSERT_TRUE(QDir().mkpath(bound));
  const Bound bind(Files(), bound);
  ASSERT_TRUE(bind.ok()) << std::strerror(errno);
  const struct {
    const char* what;
    QString in;
    unsigned long remount;  // the flags that make it read-only
  } cases[] = {
      {"a tmpfs remounted read-only", d, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV},
      {"a read-only bind", bound, MS_REMOUNT | MS_BIND | MS_RDONLY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* each : {"/a.txt", "/b.txt"}) ASSERT_TRUE(MakeFileAt(c.in + QLatin1String(each)));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(c.in).constData(), nullptr, c.remount, nullptr), 0)
        << std::strerror(errno);
    const Question message = DeleteWhereNothingCanBe(c.in, QStringLiteral("a.txt"));
    EXPECT_EQ(message.text, QStringLiteral("'a.txt' を削除できません。ディスクは読み取り専用です。"));
    EXPECT_EQ(message.buttons, QMessageBox::Ok);
    EXPECT_EQ(message.title, QFileDialog::tr("Delete"));
    EXPECT_EQ(EntriesOf(c.in), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(There(Trash(QString()))) << "a trash made for nothing";
  }
}

// A folder a disk is mounted on (as the machine's top, listed in
// コンピュータ, is) is neither renamed nor removed while the disk is there,
// empty or not: a message says so in place of a question, and the disk
// stays mounted. So is a folder of the same disk bound there, which has
// the device of the folder it is in.
TEST_F(QtFileDialogOnItsOwnMountsTest, AFolderADiskIsMountedOnIsNotAskedAbout) {
  if (!here) return;
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const SecondDisk disk(folder.filePath(QStringLiteral("disk")));
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  const QString bound = folder.filePath(QStringLiteral("bound"));
  ASSERT_TRUE(QDir().mkpath(bound) && QDir().mkpath(Files(QStringLiteral("sub"))));
  ASSERT_TRUE(MakeFileAt(Files(QStringLiteral("sub/b.txt"))));
  const Bound bind(Files(QStringLiteral("sub")), bound);
  ASSERT_TRUE(bind.ok()) << std::strerror(errno);
  ASSERT_TRUE(MakeFileAt(folder.filePath(QStringLiteral("a.txt"))));
  const auto mountId = [](const QString& path) {
    struct statx got {};
    return ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &got) == 0
               ? got.stx_mnt_id
               : 0;
  };
  for (const char* name : {"disk", "bound"}) {
    SCOPED_TRACE(name);
    const QString at = folder.filePath(QLatin1String(name));
    const quint64 mounted = mountId(at);
    const Question message = DeleteWhereNothingCanBe(folder.path(), QLatin1String(name));
    EXPECT_EQ(message.text, QStringLiteral("'%1' を削除できません。ディスクのマウント先のフォルダです。").arg(QLatin1String(name)));
    EXPECT_EQ(message.buttons, QMessageBox::Ok);
    EXPECT_EQ(message.title, QFileDialog::tr("Delete"));
    EXPECT_NE(mounted, mountId(folder.path()));
    EXPECT_EQ(mountId(at), mounted) << "no longer mounted there";
  }
  EXPECT_TRUE(There(bound + QStringLiteral("/b.txt")));
  EXPECT_FALSE(There(Trash(QString()))) << "a trash made for nothing";
}

// A disk the desktop shows (an ext4 image, loop-mounted in a folder of the
// test's own): the entry goes into its .Trash-0, and its note gives its
// path from the disk's top, escaped, as GLib's own trash (where installed)
// writes it for an entry beside it.
TEST_F(TrashInHome, OnALoopMountedDiskIsItsOwnWithPathsFromItsTop) {
  if (!MountsOfItsOwn()) return;
  const std::string mkfs = SystemProgram("mkfs.ext4");
  if (mkfs.empty()) GTEST_SKIP() << "no mkfs.ext4 to make the disk (Debian's e2fsprogs)";
  const SetVariable data("XDG_DATA_HOME", In(QStringLiteral("data")));
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  const QString image = place.filePath(QStringLiteral("disk.img"));
  ASSERT_EQ(MadeImage(image, 16 * 1024 * 1024, {mkfs, "-q", "-F"}), "");
  const QString d = place.filePath(QStringLiteral("disk"));
  const LoopDisk disk(image, d);
  if (!disk.why().empty()) GTEST_SKIP() << disk.why();
  ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/sub dir")));
  const QString entry = d + QStringLiteral("/sub dir/a b.txt");
  ASSERT_TRUE(MakeFileAt(entry));
  const std::optional<Trash> trash = TrashFor(entry);
  ASSERT_EQ(FolderOf(trash), d + QStringLiteral("/.Trash-0"));
  ASSERT_TRUE(MoveToTrash(entry, *trash));
  EXPECT_TRUE(There(d + QStringLiteral("/.Trash-0/files/a b.txt")));
  const auto pathLine = [&](const QString& name) {
    QFile note(d + QStringLiteral("/.Trash-0/info/") + name + QStringLiteral(".trashinfo"));
    return note.open(QIODevice::ReadOnly) ? note.readAll().split('\n').value(1) : QByteArray();
  };
  EXPECT_EQ(pathLine(QStringLiteral("a b.txt")), "Path=sub%20dir/a%20b.txt");
  const QString beside = d + QStringLiteral("/sub dir/c d.txt");
  ASSERT_TRUE(MakeFileAt(beside));
  if (const std::optional<bool> moved = TrashedByGio(beside)) {
    ASSERT_TRUE(*moved) << "GLib keeps no trash on the disk";
    EXPECT_EQ(pathLine(QStringLiteral("c d.txt")), "Path=sub%20dir/c%20d.txt");
  }
}

// Another user, as the second file system's folders name him.
constexpr uid_t kOtherUser = 4242;

// Makes the folder at path with mode, of owner (as root).
bool FolderOfOwner(const QString& path, mode_t mode, uid_t owner = 0) {
  const QByteArray native = QFile::encodeName(path);
  return ::mkdir(native.constData(), mode) == 0 && ::chmod(native.constData(), mode) == 0 &&
         ::chown(native.constData(), owner, 0) == 0;
}

// Makes a link at `at` that leads to `to`.
bool LinkTo(const QString& to, const QString& at) {
  return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
}

// Fills the file system the folder is on, until no byte more fits.
bool FillUp(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  static const char block[4096] = {};
  while (::write(fd, block, sizeof block) > 0) {
  }
  const bool full = errno == ENOSPC;
  return ::close(fd) == 0 && full;
}

// A trash on a file system other than the home's, chosen before the
// question, that can no longer take the entry once はい is answered: a
// folder of the trash made meanwhile by another user or open to others,
// or a link planted in its place (its owner and mode are checked again as
// it is opened for the move), a shared .Trash without its sticky bit now;
// or the disk full, so that the note cannot be written. The entry stays
// where it was, nothing lands in what was planted, no note is left, and
// the move names the system's cause.
TEST_F(TrashInHome, AMoveOnAnotherFileSystemChecksItsTrashAgain) {
  if (!MountsOfItsOwn()) return;
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  using Maker = std::function<bool(const QString& d)>;
  const Maker nothing = [](auto) { return true; };
  const Maker sharedTrash = [](auto d) { return FolderOfOwner(d + "/.Trash", 01777); };
  const struct {
    const char* what;
    Trash::Kind kind;
    Maker before;     // on the disk d, before the trash is chosen
    Maker meanwhile;  // once it is chosen, before the move
    int error;        // the cause the move gives
    QString kept;     // what stays empty, on the disk
  } cases[] = {
      {".Trash-0 made by another user", Trash::Kind::kOwn, nothing,
       [](auto d) { return FolderOfOwner(d + "/.Trash-0", 0700, kOtherUser); }, EPERM, "/.Trash-0"},
      {".Trash-0 made open to others", Trash::Kind::kOwn, nothing,
       [](auto d) { return FolderOfOwner(d + "/.Trash-0", 0777); }, EPERM, "/.Trash-0"},
      {".Trash-0 a link to another user's folder", Trash::Kind::kOwn, nothing,
       [](auto d) { return FolderOfOwner(d + "/theirs", 0777, kOtherUser) && LinkTo(d + "/theirs", d + "/.Trash-0"); },
       ENOTDIR, "/theirs"},
      {".Trash without its sticky bit now", Trash::Kind::kShared, sharedTrash,
       [](auto d) { return ::chmod(QFile::encodeName(d + "/.Trash").constData(), 0777) == 0; }, EPERM, "/.Trash"},
      {".Trash/0 made by another user", Trash::Kind::kShared, sharedTrash,
       [](auto d) { return FolderOfOwner(d + "/.Trash/0", 0700, kOtherUser); }, EPERM, "/.Trash/0"},
      {"the disk full", Trash::Kind::kOwn,
       [](auto d) {
         return FolderOfOwner(d + "/.Trash-0", 0700) && FolderOfOwner(d + "/.Trash-0/files", 0700) &&
                FolderOfOwner(d + "/.Trash-0/info", 0700);
       },
       [](auto d) { return FillUp(d); }, ENOSPC, "/.Trash-0/info"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString d = place.filePath(QString::number(++number));
    const SecondDisk disk(d);
    ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
    const QString entry = d + QStringLiteral("/a.txt");
    ASSERT_TRUE(MakeFileAt(entry) && c.before(d));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0);
    Trash trash;  // as the choice before the question made it
    trash.kind = c.kind;
    trash.folder = d + (c.kind == Trash::Kind::kOwn ? QStringLiteral("/.Trash-0") : QStringLiteral("/.Trash/0"));
    trash.device = st.st_dev;
    trash.top = d;
    ASSERT_TRUE(c.meanwhile(d));
    const Deleted moved = MoveToTrash(entry, trash);
    EXPECT_EQ(moved.outcome, Deleted::Outcome::kFailed);
    EXPECT_EQ(moved.error, c.error) << std::strerror(moved.error);
    EXPECT_TRUE(There(entry)) << "the entry is gone";
    EXPECT_TRUE(There(d + c.kept));
    EXPECT_TRUE(EntriesOf(d + c.kept).isEmpty()) << "the entry landed in " << c.kept.toStdString();
  }
}

// An entry on a file system other than the home's: the trash of that file
// system, by the rules of a shared disk, never one another user planted
// there; an entry that is a link by the link, whatever it leads to. Each
// is deleted as the question then says: moved into the trash chosen, or,
// with none, removed for good (a link as a link, what it leads to left
// alone).
TEST_F(TrashInHome, OnAnotherFileSystemIsThatFileSystemsOwn) {
  if (!MountsOfItsOwn()) return;
  const SetVariable data("XDG_DATA_HOME", In(QStringLiteral("data")));
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  const auto folderOf = [](const QString& path, mode_t mode, uid_t owner = 0) { return FolderOfOwner(path, mode, owner); };
  const auto link = &LinkTo;
  // Each case on a disk of its own: d is its top, h the home.
  using Maker = std::function<bool(const QString& d, const QString& h)>;
  const struct {
    const char* what;
    Maker make;
    QString entry;  // "d/..." on the disk, "h/..." in the home
    QString trash;  // the trash chosen, as entry; empty for none
    QString kept;   // what must stay as it was, as entry (a link's target, a folder planted)
  } cases[] = {
      {"nothing made yet", [](auto, auto) { return true; }, "d/a.txt", "d/.Trash-0", ""},
      {"a deeper folder", [&](auto d, auto) { return QDir().mkpath(d + "/x/y"); }, "d/x/y/a.txt", "d/.Trash-0", ""},
      {".Trash with the sticky bit", [&](auto d, auto) { return folderOf(d + "/.Trash", 01777); }, "d/a.txt",
       "d/.Trash/0", ""},
      {".Trash without the sticky bit", [&](auto d, auto) { return folderOf(d + "/.Trash", 0777); }, "d/a.txt",
       "d/.Trash-0", ""},
      {".Trash a link",
       [&](auto d, auto) { return folderOf(d + "/shared", 01777) && link(d + "/shared", d + "/.Trash"); }, "d/a.txt",
       "d/.Trash-0", "d/shared"},
      {".Trash-0 a link planted",
       [&](auto d, auto) { return folderOf(d + "/theirs", 0777, kOtherUser) && link(d + "/theirs", d + "/.Trash-0"); },
       "d/a.txt", "", "d/theirs"},
      {".Trash-0 a link to a folder of the user's",
       [&](auto d, auto) { return folderOf(d + "/mine", 0700) && link(d + "/mine", d + "/.Trash-0"); }, "d/a.txt", "",
       "d/mine"},
      {".Trash-0 another user's",
       [&](auto d, auto) { return folderOf(d + "/.Trash-0", 0700, kOtherUser); }, "d/a.txt", "", "d/.Trash-0"},
      {".Trash-0 open to others", [&](auto d, auto) { return folderOf(d + "/.Trash-0", 0755); }, "d/a.txt", "",
       "d/.Trash-0"},
      {"a link in the home to the disk",
       [&](auto d, auto h) { return MakeFileAt(d + "/t.txt") && link(d + "/t.txt", h + "/a.txt"); }, "h/a.txt",
       "h/data/Trash", "d/t.txt"},
      {"a link on the disk to the home",
       [&](auto d, auto h) { return MakeFileAt(h + "/t.txt") && link(h + "/t.txt", d + "/a.txt"); }, "d/a.txt",
       "d/.Trash-0", "h/t.txt"},
      {"a link that leads nowhere", [&](auto d, auto) { return link(d + "/nowhere", d + "/a.txt"); }, "d/a.txt",
       "d/.Trash-0", ""},
      {"a link to a folder, no trash",
       [&](auto d, auto h) {
         return folderOf(d + "/theirs", 0777, kOtherUser) && link(d + "/theirs", d + "/.Trash-0") &&
                QDir().mkpath(h + "/full") && MakeFileAt(h + "/full/b.txt") && link(h + "/full", d + "/a.txt");
       },
       "d/a.txt", "", "h/full/b.txt"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString d = place.filePath(QString::number(++number));
    const SecondDisk disk(d);
    ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
    const auto at = [&](const QString& path) { return (path.startsWith('d') ? d : home.path()) + path.mid(1); };
    ASSERT_TRUE(c.make(d, home.path()));
    const QString entry = at(c.entry);
    if (!There(entry)) {
      ASSERT_TRUE(MakeFileAt(entry));
    }
    // The tmpfs named a disk the desktop shows, as the cases are about
    // the trash at a disk's top.
    const std::optional<Trash> trash = TrashFor(entry, nullptr, MountLineFor(d, "ext4"));
    // A wrong trash is left alone: it may be anywhere.
    ASSERT_EQ(FolderOf(trash), c.trash.isEmpty() ? QString() : at(c.trash));
    EXPECT_TRUE(DeleteEntry(entry, trash));
    EXPECT_FALSE(There(entry));
    EXPECT_TRUE(!trash || There(trash->folder + QStringLiteral("/files/a.txt"))) << "not in the trash chosen";
    EXPECT_TRUE(!trash || !trash->folder.endsWith(QStringLiteral("/.Trash-0")) || Mode(trash->folder) == 0700);
    const QString kept = c.kept.isEmpty() ? QString() : at(c.kept);
    EXPECT_TRUE(kept.isEmpty() || There(kept)) << "gone: " << kept.toStdString();
    EXPECT_TRUE(!QFileInfo(kept).isDir() || QDir(kept).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "the entry landed in " << kept.toStdString();
    for (const char* made : {"data", "t.txt", "full"}) RemoveEntry(In(QLatin1String(made)));
  }
}

// At the top of a disk (a tmpfs of the test's own) the trashes the
// desktops keep there, .Trash-$uid of any user and the shared .Trash with
// each user's folder in it, their own folders and what is in them, are
// neither moved nor removed, whoever owns them: a message says that this is
// the trash, with no question, and nothing there changes. A folder of that
// name elsewhere on the disk is no trash, and is asked about as any.
TEST_F(QtFileDialogOnItsOwnMountsTest, ADisksTrashIsNeverPutIntoItself) {
  if (!here) return;
  const SetVariable data("XDG_DATA_HOME", Data(true));
  const QString d = folder.filePath(QStringLiteral("disk"));
  const SecondDisk disk(d);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  const QString own = d + QStringLiteral("/.Trash-%1").arg(::getuid());
  const QString shared = d + QStringLiteral("/.Trash");
  const QString users = shared + QStringLiteral("/%1").arg(::getuid());
  for (const QString& each : {own + QStringLiteral("/files"), own + QStringLiteral("/info"),
                              users + QStringLiteral("/files"), d + QStringLiteral("/sub/.Trash-0")}) {
    ASSERT_TRUE(QDir().mkpath(each));
  }
  ASSERT_TRUE(MakeFileAt(own + QStringLiteral("/files/a.txt")) && MakeFileAt(users + QStringLiteral("/files/c.txt")));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  ASSERT_TRUE(FolderOfOwner(d + QStringLiteral("/.Trash-4242"), 0700, 4242));
  const QStringList onDisk = TreeOf(d);
  const auto said = [](const QString& name, const QString& trash, bool ownFolder) {
    return QStringLiteral("'%1' を削除できません。ゴミ箱 %2 %3。ゴミ箱の中身は、デスクトップのゴミ箱から元に戻すか空にしてください。")
        .arg(name, trash, ownFolder ? QStringLiteral("のフォルダです") : QStringLiteral("の中にあります"));
  };
  const QString ownName = QStringLiteral(".Trash-%1").arg(::getuid());
  const QString uid = QString::number(::getuid());
  const struct {
    const char* what;
    QString in, name;
    QString said;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {"the user's .Trash-$uid", d, ownName, said(ownName, own, true), QMessageBox::Ok},
      {"its info", own, QStringLiteral("info"), said(QStringLiteral("info"), own, true), QMessageBox::Ok},
      {"a file in its files", own + QStringLiteral("/files"), QStringLiteral("a.txt"),
       said(QStringLiteral("a.txt"), own, false), QMessageBox::Ok},
      {"another user's .Trash-$uid", d, QStringLiteral(".Trash-4242"),
       said(QStringLiteral(".Trash-4242"), d + QStringLiteral("/.Trash-4242"), true), QMessageBox::Ok},
      {"the shared .Trash", d, QStringLiteral(".Trash"), said(QStringLiteral(".Trash"), shared, true),
       QMessageBox::Ok},
      {"the user's folder in it", shared, uid, said(uid, users, true), QMessageBox::Ok},
      {"a file in that folder's files", users + QStringLiteral("/files"), QStringLiteral("c.txt"),
       said(QStringLiteral("c.txt"), users, false), QMessageBox::Ok},
      {"a folder named so below the top", d + QStringLiteral("/sub"), QStringLiteral(".Trash-0"),
       QStringLiteral("'.Trash-0' はゴミ箱に移動できません。このディスクにはゴミ箱がありません。\n完全に削除しますか?"),
       QMessageBox::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Question box = DeleteShowingHidden(c.in, c.name, c.answer);
    EXPECT_EQ(box.text, c.said);
    EXPECT_EQ(box.title, QFileDialog::tr("Delete"));
    EXPECT_EQ(TreeOf(d), onDisk) << "the disk's trash changed";
  }
}

}  // namespace
}  // namespace ui::testing
