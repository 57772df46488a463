// The file dialog's Delete (the key in its list, 削除 in the list's menu)
// moves a file or folder to the user's trash after a question that says
// so; where no trash can take it, the question says it is removed for good,
// and it is. いいえ keeps it. The home and its data folder are the test's
// own: the trash is $XDG_DATA_HOME/Trash, or none when that is a place no
// trash can be made (in /proc, another file system).
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/trashing_delete.h"
#include <gtest/gtest.h>

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ui::testing {
namespace {

using qt::RemoveForGoodQuestion;
using qt::TrashQuestion;
using qt::TrashThatTakes;

constexpr const char* kFilter = "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|";
// What the message box shows between the characters of a long run.
constexpr char16_t kBreakMark = u'\u200B';
// Where no trash can be made: /proc is a file system of its own.
const QString kNoTrashData = QStringLiteral("/proc/no-such-folder/data");

// An environment variable set for the test, as it was afterwards.
class SetVariable {
 public:
  SetVariable(const char* name, const QString& value) : name_(name) {
    if (const char* was = ::getenv(name)) was_ = was;
    ::setenv(name, value.toLocal8Bit().constData(), 1);
  }
  ~SetVariable() {
    if (was_) ::setenv(name_, was_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// What a message box showed, and the button pressed on it.
struct Box {
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  bool noIsDefault = false;
  bool answered = false;
};

void Answer(QMessageBox::StandardButton answer, std::shared_ptr<Box> seen) {
  WhenShown<QMessageBox>([=](QMessageBox* box) {
    seen->title = box->windowTitle();
    seen->text = box->text().remove(QChar(kBreakMark));
    seen->buttons = box->standardButtons();
    seen->noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    if (QAbstractButton* button = box->button(answer)) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      ADD_FAILURE() << "the box has not the button to answer with: " << box->text().toStdString();
      box->reject();  // いいえ, where it is asked
    }
    seen->answered = true;
  });
}

void WaitFor(const std::shared_ptr<Box>& box) {
  if (!QTest::qWaitFor([box] { return box->answered || ::testing::Test::HasFatalFailure(); }, kWindowWaitMs + 1000))
    ADD_FAILURE() << "no message box came up and was answered within " << kWindowWaitMs << " ms";
}

// The view the dialog shows and the row of name in it, clicked (chosen).
std::pair<QAbstractItemView*, QModelIndex> Choose(QFileDialog* dialog, const QString& name) {
  std::pair<QAbstractItemView*, QModelIndex> at{};
  const bool listed = QTest::qWaitFor(
      [&] {
        for (const QString& viewName : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
          auto* view = dialog->findChild<QAbstractItemView*>(viewName);
          if (view == nullptr || !view->isVisible() || view->model() == nullptr) continue;
          const QModelIndexList rows = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                            Qt::DisplayRole, name, 1, Qt::MatchExactly);
          if (!rows.isEmpty()) at = {view, rows.front()};
        }
        return at.first != nullptr;
      },
      kWindowWaitMs);
  if (!listed) {
    ADD_FAILURE() << "the dialog does not list " << name.toStdString();
    return at;
  }
  at.first->scrollTo(at.second);
  QTest::mouseClick(at.first->viewport(), Qt::LeftButton, {}, at.first->visualRect(at.second).center());
  return at;
}

// Right-clicks the row and picks 削除 in its menu; returns once the menu is
// done with (Qt 6.4 runs it in a loop of its own, Qt 6.8 returns at once).
void DeleteThroughMenu(QAbstractItemView* view, const QModelIndex& row) {
  auto over = std::make_shared<bool>(false);
  WhenPopupShown<QMenu>([over](QMenu* menu) {
    QAction* remove = nullptr;
    for (QAction* action : menu->actions())
      if (action->objectName() == QStringLiteral("qt_delete_action")) remove = action;
    if (remove == nullptr || !remove->isEnabled()) {
      ADD_FAILURE() << "the menu has no 削除 to choose";
      menu->close();
    } else {
      menu->setActiveAction(remove);
      QTest::keyClick(menu, Qt::Key_Return);
    }
    *over = true;
  });
  const QPoint point = view->visualRect(row).center();
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
  QApplication::sendEvent(view->viewport(), &rightClick);
  if (!QTest::qWaitFor([over] { return *over || ::testing::Test::HasFatalFailure(); }, kWindowWaitMs + 1000))
    ADD_FAILURE() << "the menu was not dealt with within " << kWindowWaitMs << " ms";
}

class QtFileDialogTrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartQt("ui_file_dialog_trash_test");
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("files")));
  }
  void TearDown() override { headless::UseHeadlessBackend(); }

  QString Files(const QString& name = QString()) const { return home.filePath(QStringLiteral("files/") + name); }
  QString Trash(const QString& name) const { return home.filePath(QStringLiteral("data/Trash/") + name); }
  bool MakeFile(const QString& name) const {
    QFile file(Files(name));
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
  }
  // Runs a Save dialog on the files; act does what the user does in it.
  void Run(std::function<void(QFileDialog*)> act) const {
    WhenShown<QFileDialog>(std::move(act));
    FileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    dialog.initialDir = Files().toStdString();
    EXPECT_NE(dialog.DoModal(), IDOK);
  }

  QTemporaryDir home;
  SetVariable homeVariable{"HOME", home.path()};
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
    ASSERT_TRUE(MakeFile(name));
    const SetVariable data("XDG_DATA_HOME", c.trash ? home.filePath(QStringLiteral("data")) : kNoTrashData);
    auto question = std::make_shared<Box>();
    Run([&](QFileDialog* dialog) {
      const auto [view, row] = Choose(dialog, name);
      if (view != nullptr) {
        Answer(c.answer, question);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete);
        WaitFor(question);
      }
      dialog->reject();
    });
    EXPECT_EQ(question->text, c.trash ? TrashQuestion(name) : RemoveForGoodQuestion(name));
    EXPECT_EQ(question->title, QFileDialog::tr("Delete"));
    EXPECT_EQ(question->buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(question->noIsDefault);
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
  ASSERT_TRUE(MakeFile(name + QStringLiteral("/b.txt")));
  for (const bool trash : {false, true}) {
    SCOPED_TRACE(trash ? "to the trash" : "no trash");
    const SetVariable data("XDG_DATA_HOME", trash ? home.filePath(QStringLiteral("data")) : kNoTrashData);
    auto box = std::make_shared<Box>();
    Run([&](QFileDialog* dialog) {
      const auto [view, row] = Choose(dialog, name);
      if (view != nullptr) {
        Answer(trash ? QMessageBox::Yes : QMessageBox::Ok, box);
        DeleteThroughMenu(view, row);
        WaitFor(box);
      }
      dialog->reject();
    });
    EXPECT_EQ(box->text, trash ? TrashQuestion(name) : QFileDialog::tr("Could not delete directory."));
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
