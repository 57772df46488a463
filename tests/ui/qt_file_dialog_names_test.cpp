// Names typed in the Qt file dialog that name no one file, and the keys of
// the dialog: a pattern filters the list; text that is not one name and a
// folder that is not there are answered in the dialog, which stays open
// with the text selected in its field; the replace question names a file
// outside the folder shown by its path; every confirmation asks; after a
// question, the focus is in the name field; Enter in the list with no entry
// current is Enter in the field; Enter with nothing chosen in コンピュータ
// chooses nothing, and the button is grey there; Enter that ends a
// folder's new name in the list ends only the name. What the user does is
// done with real keys and clicks.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_fixture.h"
#include "tests/ui/qt_file_dialog_keys.h"
#include "tests/ui/qt_file_dialog_questions.h"
#include "tests/ui/qt_file_dialog_user.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

class QtFileDialogNames : public QtFileDialogFixture {
 protected:
  QtFileDialogNames() : QtFileDialogFixture("ui_file_dialog_names_qt_test") {}

  QString Path(const QString& name) const { return QDir(folder.filePath(name)).absolutePath(); }
  bool MakeFolder(const QString& name) const { return QDir(folder.path()).mkpath(name); }
  // The files of the folder, names only.
  QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

QLineEdit* NameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// The list or detail view the dialog shows.
QAbstractItemView* ShownView(QFileDialog* dialog) {
  for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
    auto* view = dialog->findChild<QAbstractItemView*>(name);
    if (view != nullptr && view->isVisible()) return view;
  }
  return nullptr;
}

// Whether the dialog comes to list exactly names (sorted), in time; what it
// listed last goes to seen.
bool ComesToList(QFileDialog* dialog, QStringList names, QStringList* seen) {
  names.sort();
  return QTest::qWaitFor(
      [&] {
        seen->clear();
        QAbstractItemView* view = ShownView(dialog);
        if (view == nullptr || view->model() == nullptr) return false;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
          *seen << view->model()->index(row, 0, root).data().toString();
        }
        seen->sort();
        return *seen == names;
      },
      kWindowWaitMs);
}

// Presses key as the window system hands it to the dialog: to its focus
// widget.
void Press(QFileDialog* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(dialog->windowHandle(), key, modifiers);
}

// Whether the focus of the dialog comes to the name field, with all of its
// text selected (the dialog's window may not be the active one yet).
bool NameSelectedInField(QFileDialog* dialog) {
  QLineEdit* field = NameField(dialog);
  return QTest::qWaitFor([dialog, field] { return dialog->focusWidget() == field; }, kWindowWaitMs) &&
         field->hasSelectedText() && field->selectedText() == field->text();
}

QString NotOneFile(const QString& typed) { return QString::fromStdString(NotOneFileMessage(typed.toStdString())); }
QString NoSuchFolder(const QString& typed) {
  return QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.").arg(typed);
}

// Text that names no one file writes nothing and is answered in the dialog:
// text that is not one name, and a folder that is not there (named as
// typed), with a word, after which the dialog stays with the text selected
// in its field and the focus there; a pattern and blanks in silence, the
// text left in the field.
TEST_F(QtFileDialogNames, TextThatNamesNoOneFileIsAnsweredInTheDialog) {
  ASSERT_TRUE(MakeFile(QStringLiteral("file.txt")));
  struct Case {
    bool open;
    QString typed;
    QString said;  // "": nothing
  };
  const QString quotedTwo = QStringLiteral("\"a\" \"b\"");
  const QString quotedAndNot = QStringLiteral("\"q1\" q2");
  const QString unclosed = QStringLiteral("\"a\" \"b");
  const Case cases[] = {
      {false, quotedTwo, NotOneFile(quotedTwo)},
      {false, QStringLiteral("\"\""), QStringLiteral("\"\"\nファイル名が無効です。\n引用符の中のファイル名が空です。")},
      {true, QStringLiteral(" \"\" "), QStringLiteral(" \"\" \nファイル名が無効です。\n引用符の中のファイル名が空です。")},
      {false, quotedAndNot, NotOneFile(quotedAndNot)},
      {true, unclosed, NotOneFile(unclosed)},
      {false, QStringLiteral("nosuchdir/"), NoSuchFolder(QStringLiteral("nosuchdir/"))},
      {true, QStringLiteral("file.txt/"), NoSuchFolder(QStringLiteral("file.txt/"))},
      {false, QStringLiteral("nosuchdir/*.txt"), NoSuchFolder(QStringLiteral("nosuchdir/"))},
      {false, QStringLiteral("*.*"), QString()},
      {true, QStringLiteral("*"), QString()},
      {false, QStringLiteral("   "), QString()},
  };
  // The dialog stays for each: one Save dialog and one Load dialog take them in turn.
  for (const bool open : {false, true}) {
    const std::string chosen = Run(open, [&](QFileDialog* dialog) {
      for (const Case& c : cases) {
        if (c.open != open) continue;
        SCOPED_TRACE((c.open ? "Load " : "Save ") + c.typed.toStdString());
        Question question;
        {
          std::optional<NoQuestion> none;
          if (c.said.isEmpty()) {
            none.emplace();
          } else {
            AnswerQuestion(QMessageBox::Ok, &question);
          }
          TypeAndEnter(dialog, c.typed);
          if (!c.said.isEmpty()) WaitUntilAnswered(question);
          QTest::qWait(20);  // time to close, were it to
        }
        ASSERT_TRUE(dialog->isVisible()) << "the dialog closed";
        EXPECT_EQ(question.text, c.said);
        EXPECT_EQ(NameField(dialog)->text(), c.typed);
        if (!c.said.isEmpty()) {
          EXPECT_TRUE(NameSelectedInField(dialog)) << "the text is not selected in the field with the focus";
        }
      }
      dialog->reject();
    });
    EXPECT_EQ(chosen, "");
  }
  EXPECT_EQ(Files(), QStringList{QStringLiteral("file.txt")}) << "a file was written";
}

// A pattern typed shows only the files it matches, every folder still
// listed, and stays in the field; with a folder before it, it opens that
// folder. Choosing the type in the type list again shows the type's files.
TEST_F(QtFileDialogNames, APatternFiltersTheListOfTheFolderShown) {
  for (const char* name : {"a.txt", "b.log", "sub/c.log", "sub/d.txt"}) {
    ASSERT_TRUE(MakeFolder(QStringLiteral("sub")) && MakeFile(QString::fromLatin1(name)));
  }
  QStringList seen;
  bool filtered = false, filteredInSub = false, typeAgain = false;
  QString field, fieldInSub, shown;
  const std::string chosen = Run(false, [&](QFileDialog* dialog) {
    NoQuestion none;
    TypeAndEnter(dialog, QStringLiteral("*.log"));
    filtered = ComesToList(dialog, {QStringLiteral("b.log"), QStringLiteral("sub")}, &seen);
    field = NameField(dialog)->text();
    if (!filtered) return dialog->reject();
    TypeAndEnter(dialog, QStringLiteral("sub/?.log"));
    shown = dialog->directory().absolutePath();
    filteredInSub = ComesToList(dialog, {QStringLiteral("c.log")}, &seen);
    fieldInSub = NameField(dialog)->text();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types == nullptr || types->view() == nullptr) return dialog->reject();
    types->showPopup();
    QTest::keyClick(types->view(), Qt::Key_Return);
    typeAgain = ComesToList(dialog, {QStringLiteral("d.txt")}, &seen);
    dialog->reject();
  });
  EXPECT_EQ(chosen, "");
  EXPECT_TRUE(filtered) << "listed: " << seen.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(field, QStringLiteral("*.log"));
  EXPECT_EQ(shown, Path(QStringLiteral("sub")));
  EXPECT_TRUE(filteredInSub) << "listed: " << seen.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(fieldInSub, QStringLiteral("?.log"));
  EXPECT_TRUE(typeAgain) << "listed: " << seen.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.log")})) << "a file was written";
}

// The replace question names a file outside the folder shown ("../x", "~/x",
// a full path) by its full path, and one in it by its name, however it was
// typed. Asked by a click on 保存 and answered いいえ, it leaves the focus
// in the name field with the name selected.
TEST_F(QtFileDialogNames, TheReplaceQuestionNamesAFileOutsideTheFolderShownByItsPath) {
  ASSERT_TRUE(MakeFolder(QStringLiteral("shown")) && MakeFolder(QStringLiteral("home")));
  ASSERT_TRUE(MakeFile(QStringLiteral("x.txt")) && MakeFile(QStringLiteral("home/h.txt")) &&
              MakeFile(QStringLiteral("shown/y.txt")));
  const SetVariable home("HOME", Path(QStringLiteral("home")));
  struct Case {
    QString typed;
    QString named;
  };
  const Case cases[] = {
      {QStringLiteral("../x"), Path(QStringLiteral("x.txt"))},
      {QStringLiteral("~/h"), Path(QStringLiteral("home/h.txt"))},
      {Path(QStringLiteral("x.txt")), Path(QStringLiteral("x.txt"))},
      {Path(QStringLiteral("shown/y")), QStringLiteral("y.txt")},
      {QStringLiteral("../shown/y"), QStringLiteral("y.txt")},
  };
  // いいえ keeps the dialog: one dialog takes the names in turn.
  const std::string chosen = Run(
      false,
      [&](QFileDialog* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        for (const Case& c : cases) {
          SCOPED_TRACE(c.typed.toStdString());
          FocusNameField(dialog);
          NameField(dialog)->setText(c.typed);
          Question question;
          AnswerQuestion(QMessageBox::No, &question);
          QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
          WaitUntilAnswered(question);
          ASSERT_TRUE(dialog->isVisible()) << "the dialog closed";
          EXPECT_EQ(question.text, c.named + QStringLiteral(" は既に存在します。\n置き換えますか?"));
          EXPECT_EQ(NameField(dialog)->text(), c.typed);
          EXPECT_TRUE(NameSelectedInField(dialog)) << "the name is not selected in the field with the focus";
        }
        dialog->reject();
      },
      Path(QStringLiteral("shown")));
  EXPECT_EQ(chosen, "");
}

// "~/" typed without HOME (unset or empty) opens the home the password
// database gives the user, where the trash and the settings are, never
// the system's top, which Qt takes for the home then.
TEST_F(QtFileDialogNames, TildeTypedWithoutHomeOpensThePasswordDatabasesHome) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user != nullptr && user->pw_dir != nullptr);
  const QString own = QDir::cleanPath(QFile::decodeName(user->pw_dir));
  if (!QFileInfo(own).isDir() || own == QStringLiteral("/")) {
    GTEST_SKIP() << "the password database gives the user no folder apart from the top as home: "
                 << own.toStdString();
  }
  for (const bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "HOME unset" : "HOME empty");
    const SetVariable noHome("HOME", QString());
    if (unset) ::unsetenv("HOME");
    QString shown;
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      NoQuestion none;
      TypeName(dialog, QStringLiteral("~/"));
      Press(dialog, Qt::Key_Return);
      (void)QTest::qWaitFor([&] { return dialog->directory().absolutePath() != Path(QString()); }, kWindowWaitMs);
      shown = dialog->directory().absolutePath();
      dialog->reject();
    });
    EXPECT_EQ(shown, own);
    EXPECT_EQ(chosen, "");
  }
}

// A dialog ended as accepted by a call confirms the name as Enter does: the
// replace question comes, いいえ keeps the dialog, はい chooses the file.
TEST_F(QtFileDialogNames, EveryConfirmationAsks) {
  ASSERT_TRUE(MakeFile(QStringLiteral("x.txt")));
  Question no, yes;
  bool stayed = false;
  const std::string chosen = Run(false, [&](QFileDialog* dialog) {
    NameField(dialog)->setText(QStringLiteral("x"));
    AnswerQuestion(QMessageBox::No, &no);
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // as a call of the program would
    WaitUntilAnswered(no);
    stayed = dialog->isVisible();
    AnswerQuestion(QMessageBox::Yes, &yes);
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // as a call of the program would
    RequireClosedInTime(dialog, "the Save dialog, はい answered");
  });
  EXPECT_EQ(no.text, QStringLiteral("x.txt は既に存在します。\n置き換えますか?"));
  EXPECT_TRUE(stayed) << "いいえ closed the dialog";
  EXPECT_TRUE(yes.answered);
  EXPECT_EQ(chosen, InFolder(QStringLiteral("x.txt")));
}

// A name typed, then a folder opened by a double click, or left by Back
// after one: the focus is in the list, with no entry current there, and
// Enter saves the name typed in the folder shown.
TEST_F(QtFileDialogNames, EnterInTheListWithNoEntryCurrentSavesTheNameTyped) {
  ASSERT_TRUE(MakeFolder(QStringLiteral("inner")));
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "double click, then Back" : "double click");
    bool inList = false;
    QString shown;
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      NoQuestion none;
      TypeName(dialog, QStringLiteral("kept"));
      ASSERT_TRUE(DoubleClick(dialog, QStringLiteral("inner"), Path(QStringLiteral("inner"))))
          << "the double click opened no folder inner";
      if (back) {
        auto* backButton = dialog->findChild<QToolButton*>(QStringLiteral("backButton"));
        ASSERT_NE(backButton, nullptr);
        QTest::mouseClick(backButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == Path(QString()); },
                                    kWindowWaitMs))
            << "Back did not go back";
        QTest::qWait(20);  // for what Qt selects as it goes back
      }
      inList = ShownView(dialog) != nullptr && ShownView(dialog)->hasFocus();
      Press(dialog, Qt::Key_Return);
      if (!dialog->isVisible()) return;
      shown = dialog->directory().absolutePath();
      dialog->reject();
    });
    EXPECT_TRUE(inList) << "the focus is not in the list";
    EXPECT_EQ(chosen, InFolder(back ? QStringLiteral("kept.txt") : QStringLiteral("inner/kept.txt")))
        << "the dialog shows " << shown.toStdString();
  }
}

// A name typed, then a folder chosen in the list with the arrow keys: the
// choice is the user's, so Save's button (開く now) opens that folder, the
// name typed staying in the field, and Enter there saves it in the folder.
// (The list makes its first entry current, not chosen, as it takes the
// focus; Down chooses the next, or the first when none was current.)
TEST_F(QtFileDialogNames, AFolderChosenWithTheArrowKeysAfterANameOpens) {
  ASSERT_TRUE(MakeFolder(QStringLiteral("f1")) && MakeFolder(QStringLiteral("f2")));
  QString entry;
  const std::string chosen = Run(false, [&](QFileDialog* dialog) {
    NoQuestion none;
    TypeName(dialog, QStringLiteral("typed"));
    ASSERT_TRUE(WhereListed(dialog, QStringLiteral("f2")).view != nullptr) << "the list shows no f2";
    QAbstractItemView* view = ShownView(dialog);
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }, kWindowWaitMs)) << "the list takes no focus";
    Press(dialog, Qt::Key_Down);
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1) << "Down chose no entry";
    entry = rows.front().data().toString();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == Path(entry); }, kWindowWaitMs))
        << "the folder chosen did not open; the dialog shows " << dialog->directory().absolutePath().toStdString();
    EXPECT_EQ(NameField(dialog)->text(), QStringLiteral("typed"));
    FocusNameField(dialog);
    Press(dialog, Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  EXPECT_EQ(chosen, InFolder(entry + QStringLiteral("/typed.txt")));
}

// An entry chosen in the list, then a name typed while the dialog is not
// the active window (the field has no focus in Qt's eyes): the name typed
// is the file saved, not the entry.
TEST_F(QtFileDialogNames, ANameTypedAfterAChoiceInTheListIsTheFile) {
  ASSERT_TRUE(MakeFile(QStringLiteral("b.txt")));
  QWidget other;
  other.show();
  const std::string chosen = Run(false, [&](QFileDialog* dialog) {
    NoQuestion none;
    FocusNameField(dialog);
    ASSERT_TRUE(Select(dialog, QStringLiteral("b.txt")).view != nullptr);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, kWindowWaitMs))
        << "the other window did not become the active one";
    NameField(dialog)->setFocus();
    Press(dialog, Qt::Key_A, Qt::ControlModifier);
    TypeKeysAndEnter(dialog, QStringLiteral("build"));
    if (dialog->isVisible()) dialog->reject();
  });
  EXPECT_EQ(chosen, InFolder(QStringLiteral("build.txt")));
}

// Back with the field empty: Qt selects again the folder left, the button
// says 開く, and Enter opens it again, as the button says; a name typed then
// is saved there.
TEST_F(QtFileDialogNames, BackWithAnEmptyFieldThenEnterOpensTheFolderSelected) {
  ASSERT_TRUE(MakeFolder(QStringLiteral("c")));
  QString shown, button;
  const std::string chosen = Run(false, [&](QFileDialog* dialog) {
    NoQuestion none;
    ASSERT_TRUE(DoubleClick(dialog, QStringLiteral("c"), Path(QStringLiteral("c"))));
    auto* backButton = dialog->findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_NE(backButton, nullptr);
    QTest::mouseClick(backButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == Path(QString()); }, kWindowWaitMs));
    QTest::qWait(20);  // for what Qt selects as it goes back
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    button = buttons->button(QDialogButtonBox::Save)->text();
    Press(dialog, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return dialog->directory().absolutePath() == Path(QStringLiteral("c")); },
                          kWindowWaitMs);
    shown = dialog->directory().absolutePath();
    if (!dialog->isVisible()) return;
    TypeAndEnter(dialog, QStringLiteral("kb"));
    RequireClosedInTime(dialog, "the Save dialog, a name typed in the folder opened");
  });
  EXPECT_EQ(button, QFileDialog::tr("&Open"));
  EXPECT_EQ(shown, Path(QStringLiteral("c")));
  EXPECT_EQ(chosen, InFolder(QStringLiteral("c/kb.txt")));
}

// The sidebar's コンピュータ, in which the dialog shows the machine's top
// folder "/" as its one entry and no folder of files.
QAbstractItemView* Sidebar(QFileDialog* dialog) {
  return dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
}
bool ShowsTheComputer(QFileDialog* dialog) {
  QAbstractItemView* view = ShownView(dialog);
  return view != nullptr && !view->rootIndex().isValid() && view->model()->rowCount(view->rootIndex()) > 0;
}

// コンピュータ, reached by its place in the sidebar or by Backspace in the
// list up past "/", holds no file: with nothing chosen and the name field
// empty, Enter in the list or in the field chooses nothing, in Save and in
// Load, and the dialog stays there (Qt names the place by an empty path,
// which a Save took for the file and asked for again until the stack ran
// out, and a Load closed on as ".txt"). A folder listed there opens as any
// folder does, and a name typed there is read in "/", never in the
// working folder.
TEST_F(QtFileDialogNames, EnterWithNothingChosenInTheComputerChoosesNothing) {
  const QString top = Path(QString()).section(QLatin1Char('/'), 1, 1);  // a folder in "/"
  for (const bool open : {false, true}) {
    for (const bool bySidebar : {true, false}) {
      for (const bool inList : {true, false}) {
        SCOPED_TRACE(std::string(open ? "Load" : "Save") + (bySidebar ? ", the sidebar" : ", Backspace") +
                     (inList ? ", Enter in the list" : ", Enter in the name field"));
        bool there = false, nothingChosen = false, stayed = false, topOpened = false, typedOpened = false;
        const std::string chosen = Run(open, [&](QFileDialog* dialog) {
          NoQuestion none;
          QAbstractItemView* view = ShownView(dialog);
          ASSERT_NE(view, nullptr);
          if (bySidebar) {
            QAbstractItemView* sidebar = Sidebar(dialog);
            ASSERT_NE(sidebar, nullptr);
            const QModelIndexList places = sidebar->model()->match(sidebar->model()->index(0, 0), Qt::UserRole + 1,
                                                                  QUrl(QStringLiteral("file:")), 1, Qt::MatchExactly);
            ASSERT_EQ(places.size(), 1) << "the sidebar has no コンピュータ";
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(places.front()).center());
          } else {
            view->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }, kWindowWaitMs)) << "the list takes no focus";
            for (int up = Path(QString()).count(QLatin1Char('/')); up >= 0; --up) Press(dialog, Qt::Key_Backspace);
          }
          there = QTest::qWaitFor([dialog] { return ShowsTheComputer(dialog); }, kWindowWaitMs);
          ASSERT_TRUE(there) << "the dialog shows " << dialog->directory().absolutePath().toStdString();
          view = ShownView(dialog);
          if (inList && bySidebar) {
            // A click in the list below its entry, in the active window, as the
            // user clicks there: the list makes no entry current (given the
            // focus another way, it would make "/" current, and Enter opens it).
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, kWindowWaitMs))
                << "the dialog is not the active window";
            const QPoint below = view->viewport()->rect().bottomLeft() + QPoint(5, -5);
            ASSERT_FALSE(view->indexAt(below).isValid()) << "no room below the entries";
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
            ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }, kWindowWaitMs)) << "the list takes no focus";
          } else if (!inList) {
            FocusNameField(dialog);
          }
          nothingChosen = !view->selectionModel()->hasSelection() && !view->currentIndex().isValid() &&
                          NameField(dialog)->text().isEmpty();
          Press(dialog, Qt::Key_Return);
          QCoreApplication::processEvents();
          stayed = dialog->isVisible() && ShowsTheComputer(dialog);
          if (!dialog->isVisible()) return;
          // Then, in Load, "/" chosen in the list and Enter open it; in Save, a
          // folder's name typed opens that folder of "/".
          if (open) {
            ASSERT_NE(Select(dialog, QStringLiteral("/")).view, nullptr);
            Press(dialog, Qt::Key_Return);
            topOpened = QTest::qWaitFor([dialog] { return dialog->directory().absolutePath() == "/"; }, kWindowWaitMs);
          } else {
            TypeAndEnter(dialog, top);
            typedOpened = QTest::qWaitFor(
                [&] { return dialog->directory().absolutePath() == QLatin1Char('/') + top; }, kWindowWaitMs);
          }
          if (dialog->isVisible()) dialog->reject();
        });
        EXPECT_TRUE(nothingChosen) << "an entry or a name was chosen in コンピュータ before Enter";
        EXPECT_TRUE(stayed) << "Enter left コンピュータ";
        EXPECT_EQ(chosen, "");
        if (open) {
          EXPECT_TRUE(topOpened) << "\"/\" chosen there and Enter did not open it";
        } else {
          EXPECT_TRUE(typedOpened) << top.toStdString() << " typed there did not open /" << top.toStdString();
        }
      }
    }
  }
}

// From the name field into the list by Shift+Tab, then up to コンピュータ
// by Backspace, pressed ups times (a folder up each, the last past "/").
::testing::AssertionResult UpToTheComputerByKeys(QFileDialog* dialog, QAbstractItemView* view, int ups) {
  FocusNameField(dialog);
  Press(dialog, Qt::Key_Backtab);
  if (!QTest::qWaitFor([view] { return view->hasFocus(); }, kWindowWaitMs))
    return ::testing::AssertionFailure() << "Shift+Tab left the list";
  for (int up = 0; up < ups; ++up) Press(dialog, Qt::Key_Backspace);
  if (!QTest::qWaitFor([dialog] { return ShowsTheComputer(dialog); }, kWindowWaitMs))
    return ::testing::AssertionFailure() << "the dialog shows " << dialog->directory().absolutePath().toStdString();
  return ::testing::AssertionSuccess();
}

// In コンピュータ, reached by keys (Backspace in the list up past "/"),
// with nothing chosen, the button (保存, 開く) is grey, as it would do
// nothing: in the list and in the detail view, and once the list is left
// and entered again by Tab, which frames "/" without choosing it (Qt left
// 開く enabled then). "/" chosen (Ctrl+Space) enables it.
TEST_F(QtFileDialogNames, TheButtonIsGreyInTheComputerWithNothingChosen) {
  for (const bool open : {false, true}) {
    for (const bool details : {false, true}) {
      SCOPED_TRACE(std::string(open ? "Load" : "Save") + (details ? ", the detail view" : ", the list view"));
      // The button's state there: reached, the list entered again, "/" chosen.
      std::vector<bool> enabled;
      bool framedOnly = false;
      const std::string chosen = Run(open, [&](QFileDialog* dialog) {
        NoQuestion none;
        auto* mode = dialog->findChild<QToolButton*>(details ? QStringLiteral("detailModeButton")
                                                             : QStringLiteral("listModeButton"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(mode != nullptr && buttons != nullptr);
        QPushButton* button = buttons->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(mode, Qt::LeftButton);
        QAbstractItemView* view = ShownView(dialog);
        ASSERT_TRUE(view != nullptr && view->objectName() == (details ? "treeView" : "listView"));
        const auto weigh = [&] {
          QCoreApplication::processEvents();
          enabled.push_back(button->isEnabled());
        };
        ASSERT_TRUE(UpToTheComputerByKeys(dialog, view, Path(QString()).count(QLatin1Char('/')) + 1));
        weigh();
        Press(dialog, Qt::Key_Tab);
        Press(dialog, Qt::Key_Backtab);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }, kWindowWaitMs)) << "Shift+Tab left the list";
        framedOnly = view->currentIndex().data().toString() == QStringLiteral("/") &&
                     !view->selectionModel()->hasSelection() && NameField(dialog)->text().isEmpty();
        weigh();
        Press(dialog, Qt::Key_Space, Qt::ControlModifier);
        weigh();
        dialog->reject();
      });
      EXPECT_TRUE(framedOnly) << "the list entered again by Tab did not frame \"/\" alone";
      EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}))
          << "the button: reached by keys, the list entered again by Tab, \"/\" chosen";
      EXPECT_EQ(chosen, "");
    }
  }
}

// In コンピュータ a name typed in the field and erased again chooses
// nothing: Qt took the empty name for "/", chose it in the list and
// enabled the button, so that Enter opened "/" though the user chose
// nothing there. The button stays grey, and Enter stays in コンピュータ.
TEST_F(QtFileDialogNames, ANameErasedInTheComputerChoosesNothing) {
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Load" : "Save");
    bool chose = true, enabled = true, stayed = false;
    const std::string chosen = Run(open, [&](QFileDialog* dialog) {
      NoQuestion none;
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QPushButton* button = buttons->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
      ASSERT_NE(button, nullptr);
      QAbstractItemView* view = ShownView(dialog);
      ASSERT_NE(view, nullptr);
      ASSERT_TRUE(UpToTheComputerByKeys(dialog, view, Path(QString()).count(QLatin1Char('/')) + 1));
      FocusNameField(dialog);
      Press(dialog, Qt::Key_X);
      Press(dialog, Qt::Key_Backspace);
      QCoreApplication::processEvents();
      ASSERT_TRUE(NameField(dialog)->text().isEmpty());
      chose = view->selectionModel()->hasSelection();
      enabled = button->isEnabled();
      Press(dialog, Qt::Key_Return);
      QCoreApplication::processEvents();
      stayed = dialog->isVisible() && ShowsTheComputer(dialog);
      dialog->reject();
    });
    EXPECT_FALSE(chose) << "an entry is chosen after the name was erased";
    EXPECT_FALSE(enabled) << "the button is enabled with nothing to confirm";
    EXPECT_TRUE(stayed) << "Enter left コンピュータ";
    EXPECT_EQ(chosen, "");
  }
}

// The line edit in which the user types an entry's new name in the list or
// the detail view (F2, or the new-folder button), once one is open there.
QLineEdit* NameEditor(QFileDialog* dialog, QAbstractItemView* view) {
  QLineEdit* editor = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        editor = qobject_cast<QLineEdit*>(dialog->focusWidget());
        return editor != nullptr && editor->parentWidget() == view->viewport();
      },
      kWindowWaitMs);
  return editor != nullptr && editor->parentWidget() == view->viewport() ? editor : nullptr;
}

// Whether the list comes to name no entry called name.
bool ComesToDrop(QAbstractItemView* view, const QString& name) {
  return QTest::qWaitFor(
      [&] {
        const QAbstractItemModel& files = *view->model();
        return files.match(files.index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly).isEmpty();
      },
      kWindowWaitMs);
}

// Enter or the keypad's Enter that ends a folder's new name in the list or
// the detail view ends only the name, also when another program removes a
// file of the folder shown while the name is typed (Qt's view then forgets
// that a name is being typed, and would open the folder by its old name,
// which is gone): the dialog stays in the folder it shows, with the folder
// renamed there, and a name typed next is saved in the folder shown.
TEST_F(QtFileDialogNames, EnterThatEndsAFoldersNameEndsOnlyTheName) {
  const struct {
    const char* what;
    bool newFolder;  // else F2 on a folder that is there
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QFileDialog::ViewMode view;
  } cases[] = {
      {"the new-folder button, Enter, the list", true, Qt::Key_Return, Qt::NoModifier, QFileDialog::List},
      {"the new-folder button, the keypad's Enter, details", true, Qt::Key_Enter, Qt::KeypadModifier,
       QFileDialog::Detail},
      {"F2, the keypad's Enter, the list", false, Qt::Key_Enter, Qt::KeypadModifier, QFileDialog::List},
      {"F2, Enter, details", false, Qt::Key_Return, Qt::NoModifier, QFileDialog::Detail},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    const QString gone = QStringLiteral("gone%1.txt").arg(round);
    const QString renamed = QStringLiteral("renamed%1").arg(round);
    ASSERT_TRUE(MakeFile(gone));
    ASSERT_TRUE(c.newFolder || MakeFolder(QStringLiteral("old%1").arg(round)));
    QString named, shown;
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      NoQuestion none;
      dialog->setViewMode(c.view);
      const Listed file = WhereListed(dialog, gone);
      ASSERT_NE(file.view, nullptr) << "the dialog does not list " << gone.toStdString();
      if (c.newFolder) {
        auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        ASSERT_NE(newFolder, nullptr);
        QTest::mouseClick(newFolder, Qt::LeftButton);
      } else {
        ASSERT_NE(Select(dialog, QStringLiteral("old%1").arg(round)).view, nullptr);
        Press(dialog, Qt::Key_F2);
      }
      QLineEdit* editor = NameEditor(dialog, file.view);
      ASSERT_NE(editor, nullptr) << "no name is being typed in the list";
      named = editor->text();
      ASSERT_TRUE(QFile::remove(folder.filePath(gone)));
      ASSERT_TRUE(ComesToDrop(file.view, gone)) << "the list still shows " << gone.toStdString();
      Press(dialog, Qt::Key_A, Qt::ControlModifier);
      for (const QChar k : renamed) QTest::keyClick(dialog->windowHandle(), k.toLatin1());
      Press(dialog, c.key, c.modifiers);
      (void)QTest::qWaitFor([&] { return QFileInfo(Path(renamed)).isDir(); }, kWindowWaitMs);
      shown = dialog->directory().absolutePath();
      TypeAndEnter(dialog, QStringLiteral("inside"));
      if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(shown, Path(QString())) << "Enter left the folder shown";
    EXPECT_TRUE(QFileInfo(Path(renamed)).isDir()) << "no folder " << renamed.toStdString();
    EXPECT_FALSE(named.isEmpty() || QFileInfo::exists(Path(named))) << "the folder " << named.toStdString() << " stayed";
    EXPECT_EQ(chosen, InFolder(QStringLiteral("inside.txt")));
  }
}

// What a start of this program as another run does: set (to the working
// folder it runs in) only in that run.
constexpr const char* kCancelRunVariable = "PLANNER_TEST_CANCEL_RUN";

// One run of the program that keeps nothing yet: its dialog opens in the
// working folder; the user opens sub by its name and Enter, and leaves with
// Esc. The run's next dialog opens in the working folder again.
void OpenSubAndCancel(const QString& working) {
  QStringList opened;
  for (int run = 0; run < 2; ++run) {
    WhenShown<QFileDialog>([&opened](QFileDialog* dialog) {
      opened << dialog->directory().absolutePath();
      FocusNameField(dialog);
      TypeKeysAndEnter(dialog, QStringLiteral("sub"));
      ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->directory().dirName() == QStringLiteral("sub"); },
                                  kWindowWaitMs));
      Press(dialog, Qt::Key_Escape);
      RequireClosedInTime(dialog, "the Load dialog, Esc pressed");
    });
    FileDialog dialog(true, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileDialogFilter);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(opened, (QStringList{working, working}));
}

// A cancel with nothing kept before keeps nothing: two runs of the program
// with the same settings, each cancelling a dialog taken to sub/ with Esc;
// every dialog opens in the working folder.
TEST_F(QtFileDialogNames, ACancelWithNothingKeptBeforeKeepsNothing) {
  if (const char* working = std::getenv(kCancelRunVariable)) return OpenSubAndCancel(QString::fromLocal8Bit(working));
  ASSERT_TRUE(MakeFolder(QStringLiteral("work/sub")) && MakeFolder(QStringLiteral("settings")));
  const std::vector<std::string> environment =
      as_nobody::EnvironmentWith({{kQtSettingsVariable, InFolder(QStringLiteral("settings"))},
                                  {kCancelRunVariable, InFolder(QStringLiteral("work"))}});
  const std::string name = "QtFileDialogNames.ACancelWithNothingKeptBeforeKeepsNothing";
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "the first start" : "the next start");
    const as_nobody::Spawned run = as_nobody::SpawnThisProgram(
        {"--gtest_filter=" + name}, environment, InFolder(QStringLiteral("work")), std::chrono::seconds(20));
    ASSERT_EQ(run.error, 0);
    ASSERT_TRUE(run.ended) << "the start did not end in time:\n" << run.output;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("[       OK ] " + name), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace ui::testing
