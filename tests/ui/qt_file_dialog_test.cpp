// The Save dialog's replace question on the Qt backend: the file chosen is
// the one the question named, whatever the dialog shows once it is
// answered; いいえ goes back to the dialog; the question shows a name as it
// is (never as markup) and whole. A name that needs no question, and a
// Load, give the name accepted; a folder's name opens the folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <string>

#include "tests/qt_when_shown.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/qt_backend.h"
#include <gtest/gtest.h>

// Failures show texts, not their UTF-16 units.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ui::testing {
namespace {

constexpr const char* kFilter = "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|";
// What the message box shows between the characters of a long run, for it
// to wrap; the text less them is the question.
constexpr char16_t kBreakMark = u'\u200B';

class QtFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "ui_file_dialog_qt_test";
    static char* argv[] = {name, nullptr};
    UseQtBackend(argc, argv);
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override { headless::UseHeadlessBackend(); }

  std::string InFolder(const QString& name) const { return folder.filePath(name).toStdString(); }
  bool MakeFile(const QString& name) const {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
  }
  // Runs a Save (or Load) dialog on the folder; act does what the user does
  // in it. The file chosen, or "" when none.
  std::string Run(bool open, std::function<void(QFileDialog*)> act) const {
    WhenShown<QFileDialog>(std::move(act));
    FileDialog dialog(open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    dialog.initialDir = folder.path().toStdString();
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
  }

  QTemporaryDir folder;
};

// Puts name into the dialog's name field (as pasted: no completion list
// comes up) and presses Enter there. When a question comes up, this returns
// once it is answered. The field has the focus first, as when the user
// types: only then does a new name drop the list's selection of the last.
void TypeAndEnter(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  dialog->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kWindowWaitMs)) << "the name field takes no focus";
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

// What a question showed.
struct Question {
  QString title;
  QString text;  // less the break marks
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool noIsDefault = false;
  bool plain = false;  // the text is shown as text, not read as markup
  bool whole = false;  // every line of it inside the box
};

// Answers the next question with answer, after meanwhile has run while it
// is up; what it showed goes to seen.
void AnswerQuestion(QMessageBox::StandardButton answer, Question* seen, std::function<void()> meanwhile = {}) {
  WhenShown<QMessageBox>([=](QMessageBox* box) {
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    seen->title = box->windowTitle();
    seen->text = box->text().remove(QChar(kBreakMark));
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    seen->noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    seen->plain = label->textFormat() == Qt::PlainText ||
                  (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    const QRect room = label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    seen->whole = box->rect().contains(label->geometry()) &&
                  room.contains(label->fontMetrics().boundingRect(room, flags, label->text()));
    if (meanwhile) meanwhile();
    QTest::mouseClick(box->button(answer), Qt::LeftButton);
  });
}

// Fails on any question that comes up while it lives, and closes it.
class NoQuestion {
 public:
  NoQuestion() {
    QObject::connect(&watch_, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a question came up: " << box->text().toStdString();
        box->reject();
      }
    });
    watch_.start(10);
  }

 private:
  QTimer watch_;
};

// While the question about x.txt is up, the dialog changes under it (its
// name and selection, or its folder, as when a folder on its path is
// swapped); はい saves to the x.txt the question named, in the folder it
// was asked in.
TEST_F(QtFileDialogTest, TheFileChosenIsTheOneTheReplaceQuestionNamed) {
  ASSERT_TRUE(MakeFile("x.txt"));
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  struct Case {
    const char* what;
    std::function<void(QFileDialog*)> change;
  };
  const Case cases[] = {
      {"another name, no selection",
       [](QFileDialog* dialog) {
         dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("other.txt"));
         dialog->findChild<QListView*>(QStringLiteral("listView"))->selectionModel()->clearSelection();
       }},
      {"another folder", [&elsewhere](QFileDialog* dialog) { dialog->setDirectory(elsewhere.path()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Question question;
    QString dialogTitle;
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      dialogTitle = dialog->windowTitle();
      AnswerQuestion(QMessageBox::Yes, &question, [&c, dialog] { c.change(dialog); });
      TypeAndEnter(dialog, QStringLiteral("x.txt"));
      RequireClosedInTime(dialog, "the Save dialog, はい answered");
    });
    EXPECT_EQ(chosen, InFolder("x.txt"));
    // Qt's question as it was: its words, the dialog's title, the warning
    // icon, はい and いいえ with いいえ the default.
    EXPECT_EQ(question.text, QStringLiteral("x.txt は既に存在します。\n置き換えますか?"));
    EXPECT_EQ(question.title, dialogTitle);
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(question.noIsDefault);
  }
}

// いいえ leaves the dialog open for another name; a name no file has, or a
// Load, is taken without a question.
TEST_F(QtFileDialogTest, NoGoesBackToTheDialogAndANameWithoutAFileNeedsNoQuestion) {
  ASSERT_TRUE(MakeFile("x.txt"));
  Question question;
  bool openAfterNo = false;
  std::string chosen = Run(false, [&](QFileDialog* dialog) {
    AnswerQuestion(QMessageBox::No, &question);
    TypeAndEnter(dialog, QStringLiteral("x.txt"));
    openAfterNo = dialog->isVisible();
    NoQuestion none;
    TypeAndEnter(dialog, QStringLiteral("new"));
    RequireClosedInTime(dialog, "the Save dialog, a new name confirmed");
  });
  EXPECT_EQ(question.text, QStringLiteral("x.txt は既に存在します。\n置き換えますか?"));
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(chosen, InFolder("new.txt"));

  chosen = Run(true, [](QFileDialog* dialog) {
    NoQuestion none;
    TypeAndEnter(dialog, QStringLiteral("x"));
    RequireClosedInTime(dialog, "the Load dialog");
  });
  EXPECT_EQ(chosen, InFolder("x.txt"));
}

// A name that reads as markup shows as typed, and a long name without a
// place to break shows whole; the file chosen is the name.
TEST_F(QtFileDialogTest, TheReplaceQuestionShowsTheNameAsItIsAndWhole) {
  const QString names[] = {
      QStringLiteral("a<b>x.txt"), QStringLiteral("<font color=red>.txt"), QStringLiteral("&lt;b&gt;.txt"),
      QStringLiteral("a<br>b.txt"), QString(246, QLatin1Char('L')) + QStringLiteral(".txt"),
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(MakeFile(name));
    Question question;
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      AnswerQuestion(QMessageBox::Yes, &question);
      TypeAndEnter(dialog, name);
      RequireClosedInTime(dialog, "the Save dialog, はい answered");
    });
    EXPECT_EQ(question.text, name + QStringLiteral(" は既に存在します。\n置き換えますか?"));
    EXPECT_TRUE(question.plain) << "the name is read as markup";
    EXPECT_TRUE(question.whole) << "the name runs out of the box";
    EXPECT_EQ(chosen, InFolder(name));
  }
}

// A folder's name and Enter in the Save dialog open the folder, with no
// question, and the dialog stays open there: a name typed next is saved in
// it. A folder's name with the extension too.
TEST_F(QtFileDialogTest, AFolderNamedInTheSaveDialogOpensIt) {
  for (const QString& name : {QStringLiteral("builds"), QStringLiteral("old.txt")}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(QDir(folder.path()).mkdir(name));
    QString shown;
    bool open = false;
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      {
        NoQuestion none;
        TypeAndEnter(dialog, name);
      }
      open = dialog->isVisible();
      shown = dialog->directory().absolutePath();
      TypeAndEnter(dialog, QStringLiteral("new"));
      RequireClosedInTime(dialog, "the Save dialog, a new name confirmed");
    });
    EXPECT_TRUE(open) << "the dialog closed";
    EXPECT_EQ(shown, QDir(folder.filePath(name)).absolutePath());
    EXPECT_EQ(chosen, InFolder(name + QStringLiteral("/new.txt")));
  }
}

}  // namespace
}  // namespace ui::testing
