// The Save dialog's replace question on the Qt backend: the file chosen is
// the one the question named, whatever the dialog shows once it is
// answered; いいえ goes back to the dialog; the question shows a name as it
// is (never as markup) and whole. A name that needs no question, and a
// Load, give the name accepted; a folder's name opens the folder. A typed
// name is read in the dialog's folder and is what Enter confirms; a dialog
// opens where the user last chose a file, and belongs to the window the
// user works in. The questions Qt's dialog asks itself (deleting a file)
// show a name as it is too, and so does every other message box of the
// program.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_fixture.h"
#include "tests/ui/qt_file_dialog_keys.h"
#include "tests/ui/qt_file_dialog_questions.h"
#include "tests/ui/qt_file_dialog_user.h"
#include "tests/ui/test_templates.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/file_dialog/dialog_settings.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/qt/file_dialog/trashing_delete.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

class QtFileDialogTest : public QtFileDialogFixture {
 protected:
  QtFileDialogTest() : QtFileDialogFixture("ui_file_dialog_qt_test") {}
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

// いいえ leaves the dialog open for another name, whether the name was typed
// as it is or in quotes; a name no file has, or a Load, is taken without a
// question.
TEST_F(QtFileDialogTest, NoGoesBackToTheDialogAndANameWithoutAFileNeedsNoQuestion) {
  ASSERT_TRUE(MakeFile("x.txt"));
  std::string chosen;
  for (const QString& typed : {QStringLiteral("x.txt"), QStringLiteral("\"x.txt\"")}) {
    SCOPED_TRACE(typed.toStdString());
    Question question;
    bool openAfterNo = false;
    chosen = Run(false, [&](QFileDialog* dialog) {
      AnswerQuestion(QMessageBox::No, &question);
      TypeAndEnter(dialog, typed);
      WaitUntilAnswered(question);
      openAfterNo = dialog->isVisible();
      NoQuestion none;
      TypeAndEnter(dialog, QStringLiteral("new"));
      RequireClosedInTime(dialog, "the Save dialog, a new name confirmed");
    });
    EXPECT_EQ(question.text, QStringLiteral("x.txt は既に存在します。\n置き換えますか?"));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(chosen, InFolder("new.txt"));
  }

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

// A name in double quotes is the very name between them, in Save's dialog
// and in Load's: no ".txt" is added, a "*" is a character of it, and Save
// asks before it replaces a file so named (はい). A quote that does not
// wrap the whole name is a character of the name; two names in quotes name
// no one file, which the dialog says, and it stays open.
TEST_F(QtFileDialogTest, ANameInQuotesIsTheVeryName) {
  ASSERT_TRUE(MakeFile("x.txt") && MakeFile("zz.txt"));
  const QString replace = QStringLiteral("x.txt は既に存在します。\n置き換えますか?");
  const QString notOne = QStringLiteral("\"a\" \"b\"\nファイル名が無効です。\n一度に指定できるファイルは 1 つだけです。");
  struct Case {
    bool open;
    QString typed;
    QString said;        // what a question or message says, answered by its default (はい, OK); "": none comes
    const char* chosen;  // "": none, the dialog stays
  };
  const Case cases[] = {
      {false, QStringLiteral("\"x.txt\""), replace, "x.txt"},
      {false, QStringLiteral("\"zz\""), QString(), "zz"},
      {true, QStringLiteral("\"zz\""), QString(), "zz"},
      {false, QStringLiteral("\"a*b\""), QString(), "a*b"},
      {false, QStringLiteral("a\"b"), QString(), "a\"b.txt"},
      {false, QStringLiteral("\"a\" \"b\""), notOne, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.open ? "Load " : "Save ") + c.typed.toStdString());
    Question question;
    bool stayed = false;
    const std::string chosen = Run(c.open, [&](QFileDialog* dialog) {
      std::optional<NoQuestion> none;
      if (!c.said.isEmpty()) {
        AnswerQuestion(c.said == replace ? QMessageBox::Yes : QMessageBox::Ok, &question);
      } else {
        none.emplace();
      }
      TypeAndEnter(dialog, c.typed);
      if (*c.chosen != '\0') return RequireClosedInTime(dialog, "the file dialog, a name in quotes confirmed");
      WaitUntilAnswered(question);
      QTest::qWait(50);  // time to close, were it to
      stayed = dialog->isVisible();
      dialog->reject();
    });
    EXPECT_EQ(chosen, *c.chosen == '\0' ? std::string() : InFolder(QString::fromUtf8(c.chosen)));
    EXPECT_EQ(question.text, c.said);
    if (*c.chosen == '\0') {
      EXPECT_TRUE(stayed) << "the dialog closed";
    }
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
      if (!open) return;  // it took the name for a file
      shown = dialog->directory().absolutePath();
      TypeAndEnter(dialog, QStringLiteral("new"));
      RequireClosedInTime(dialog, "the Save dialog, a new name confirmed");
    });
    EXPECT_TRUE(open) << "the dialog closed";
    EXPECT_EQ(shown, QDir(folder.filePath(name)).absolutePath());
    EXPECT_EQ(chosen, InFolder(name + QStringLiteral("/new.txt")));
  }
}

// Makes the folder the program's working folder while it lives.
class WorkingFolder {
 public:
  explicit WorkingFolder(const QString& path) : before_(QDir::currentPath()) { QDir::setCurrent(path); }
  ~WorkingFolder() { QDir::setCurrent(before_); }

 private:
  QString before_;
};

// A name typed in Save's dialog names a file or folder in the dialog's own
// folder, never in the program's working folder: a name without an
// extension gets ".txt" though the working folder holds a folder of that
// name, and a folder's name opens the folder though a file of that name
// and ".txt" stands beside it. A path is read as the dialog shows it: in
// elsewhere/link, a link to real/inner, ".." is elsewhere, never real.
// Once a folder opens, its name is gone from the field and no completion
// list is left up, so that the next name typed is the file saved there.
TEST_F(QtFileDialogTest, ATypedNameNamesAFileOrFolderInTheDialogsFolderOnly) {
  const QDir top(folder.path());
  ASSERT_TRUE(top.mkpath(QStringLiteral("zzz")) && top.mkpath(QStringLiteral("sub/x")));
  ASSERT_TRUE(MakeFile(QStringLiteral("sub/x.txt")));
  ASSERT_TRUE(top.mkpath(QStringLiteral("real/inner")) && top.mkpath(QStringLiteral("elsewhere/sub")));
  ASSERT_EQ(::symlink("../real/inner", folder.filePath(QStringLiteral("elsewhere/link")).toLocal8Bit().constData()), 0);
  const WorkingFolder workingFolder(folder.path());
  struct Case {
    QString in;  // the folder the dialog opens in
    QString typed;
    QString opened;  // the folder the name opens, or "" for none
    QString saved;
  };
  const QString sub = QStringLiteral("sub"), link = QStringLiteral("elsewhere/link");
  const Case cases[] = {
      {sub, QStringLiteral("zzz"), QString(), QStringLiteral("sub/zzz.txt")},
      {sub, QStringLiteral("x"), QStringLiteral("sub/x"), QStringLiteral("sub/x/kb2.txt")},
      {link, QStringLiteral("../x"), QString(), QStringLiteral("elsewhere/x.txt")},
      {link, QStringLiteral("../sub"), QStringLiteral("elsewhere/sub"), QStringLiteral("elsewhere/sub/kb2.txt")},
      {link, QStringLiteral(".."), QStringLiteral("elsewhere"), QStringLiteral("elsewhere/kb2.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.in + QStringLiteral(": ") + c.typed).toStdString());
    QString shown, field;
    bool listUp = false;
    const std::string chosen = Run(
        false,
        [&](QFileDialog* dialog) {
          {
            NoQuestion none;
            FocusNameField(dialog);
            TypeKeysAndEnter(dialog, c.typed);
          }
          if (c.opened.isEmpty() || !dialog->isVisible()) return;
          shown = dialog->directory().absolutePath();
          auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          field = edit->text();
          listUp = edit->completer() != nullptr && edit->completer()->popup()->isVisible();
          TypeKeysAndEnter(dialog, QStringLiteral("kb2"));
          RequireClosedInTime(dialog, "the Save dialog, a name typed in the folder opened");
        },
        folder.filePath(c.in));
    EXPECT_EQ(chosen, InFolder(c.saved));
    if (!c.opened.isEmpty()) {
      EXPECT_EQ(shown, QDir(folder.filePath(c.opened)).absolutePath());
      EXPECT_EQ(field, QString()) << "the folder's name stayed in the field";
      EXPECT_FALSE(listUp) << "a completion list was left up";
    }
  }
}

// A name typed, then a folder chosen in the list: the folder opens, by a
// double click or by a click and the dialog's button, the name typed stays
// in the field, and Enter there saves it in that folder, read there (not
// in the working folder, which holds a folder of that name).
TEST_F(QtFileDialogTest, AFolderChosenInTheListKeepsTheNameTyped) {
  const QDir top(folder.path());
  ASSERT_TRUE(top.mkpath(QStringLiteral("mybuild")) && top.mkpath(QStringLiteral("sub/inner")));
  const WorkingFolder workingFolder(folder.path());
  for (const bool doubleClick : {true, false}) {
    SCOPED_TRACE(doubleClick ? "double click" : "click and the button");
    QString shown, field;
    const std::string chosen = Run(
        false,
        [&](QFileDialog* dialog) {
          NoQuestion none;
          TypeName(dialog, QStringLiteral("mybuild"));
          auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          QAbstractItemView* view = nullptr;
          const QModelIndex inner = RowNamed(dialog, QStringLiteral("inner"), &view);
          ASSERT_TRUE(inner.isValid()) << "the list shows no folder inner";
          const QPoint at = view->visualRect(inner).center();
          if (doubleClick) {
            // A double click is a press and a release, then the second
            // press, which Qt takes as the double click.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
          } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
          }
          ASSERT_TRUE(QTest::qWaitFor(
              [&] { return dialog->directory().absolutePath() == QDir(folder.filePath(QStringLiteral("sub/inner"))).absolutePath(); },
              kWindowWaitMs))
              << "the folder did not open; the dialog shows " << dialog->directory().absolutePath().toStdString();
          shown = dialog->directory().absolutePath();
          field = edit->text();
          FocusNameField(dialog);
          QTest::keyClick(edit, Qt::Key_Return);
          RequireClosedInTime(dialog, "the Save dialog, the name typed confirmed");
        },
        folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(field, QStringLiteral("mybuild")) << "the name typed is gone";
    EXPECT_EQ(chosen, InFolder(QStringLiteral("sub/inner/mybuild.txt")));
  }
}

// Back returns to the folder left and selects again the folder that was
// opened from it: a selection Qt makes, no choice of the user's, so the
// name typed after the user's own last choice (the double click) is the
// file Enter saves, in the folder shown.
TEST_F(QtFileDialogTest, ANameTypedStaysTheFileAfterBack) {
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("c")));
  const auto shows = [](QFileDialog* dialog, const QString& path) {
    return QTest::qWaitFor([&] { return dialog->directory().absolutePath() == QDir(path).absolutePath(); }, kWindowWaitMs);
  };
  QString opened;
  const std::string chosen = Run(false, [&](QFileDialog* dialog) {
    NoQuestion none;
    ASSERT_TRUE(DoubleClick(dialog, QStringLiteral("c"), QDir(folder.filePath(QStringLiteral("c"))).absolutePath()))
        << "the double click opened no folder c";
    TypeName(dialog, QStringLiteral("back6"));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* back = dialog->findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(shows(dialog, folder.path())) << "Back did not go back";
    // The button says what Enter does.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
    QTest::qWait(50);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QFileDialog::tr("&Save"));
    FocusNameField(dialog);
    QTest::keyClick(edit, Qt::Key_Return);
    if (!dialog->isVisible()) return;
    opened = dialog->directory().absolutePath();
    dialog->reject();
  });
  EXPECT_EQ(chosen, InFolder(QStringLiteral("back6.txt"))) << "Enter opened " << opened.toStdString();
}

// A name typed while another window is the active one (no window manager
// gives the dialog the focus) is the file saved, whatever Qt selected in
// the list on the way: each folder of a path that exists, or a file whose
// name is what was typed so far and ".txt" (which Qt would also write into
// the field in place of the name typed).
TEST_F(QtFileDialogTest, ANameTypedWhileAnotherWindowIsActiveIsTheFileSaved) {
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("sub2/inner")));
  ASSERT_TRUE(MakeFile(QStringLiteral("b.txt")));
  const QString typed[] = {folder.filePath(QStringLiteral("sub2/inner/b.txt")), QStringLiteral("build")};
  const std::string saved[] = {InFolder(QStringLiteral("sub2/inner/b.txt")), InFolder(QStringLiteral("build.txt"))};
  QWidget other;
  other.show();
  for (size_t i = 0; i < std::size(typed); ++i) {
    SCOPED_TRACE(typed[i].toStdString());
    const std::string chosen = Run(false, [&](QFileDialog* dialog) {
      other.activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, kWindowWaitMs))
          << "the other window did not become the active one";
      NoQuestion none;
      TypeKeysAndEnter(dialog, typed[i]);
      if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(chosen, saved[i]);
  }
}

// The folder kept for the next start, in the program's own settings, as an
// earlier run leaves it.
void KeepLastFileFolder(const QString& path) {
  QSettings(qt::ProgramSettingsFile(), QSettings::IniFormat)
      .setValue(QStringLiteral("FileDialog/lastFileFolder"), path);
}

// Where a dialog the program names no folder for (as Save and Load name
// none) opens: in the folder of the file last chosen in this run;
// before the first, in the folder kept from an earlier run; else in the
// working folder. A folder gone since is passed over in silence.
TEST_F(QtFileDialogTest, ADialogOpensWhereTheUserLastChoseAFile) {
  ForgetLastFolder();
  const QDir top(folder.path());
  for (const char* name : {"visited", "saved", "work", "gone"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const WorkingFolder workingFolder(folder.filePath(QStringLiteral("work")));
  const auto path = [this](const char* name) { return QDir(folder.filePath(QString::fromLatin1(name))).absolutePath(); };
  // Runs a dialog with no folder named; where it opened. typed: a name to
  // confirm, or "" to cancel.
  const auto opensIn = [](bool open, const QString& typed) {
    QString shown;
    WhenShown<QFileDialog>([&shown, typed](QFileDialog* dialog) {
      shown = dialog->directory().absolutePath();
      if (typed.isEmpty()) return dialog->reject();
      TypeAndEnter(dialog, typed);
      RequireClosedInTime(dialog, "the file dialog, a name confirmed");
    });
    FileDialog dialog(open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileDialogFilter);
    EXPECT_EQ(dialog.DoModal(), typed.isEmpty() ? IDCANCEL : IDOK);
    return shown;
  };

  KeepLastFileFolder(path("visited"));
  EXPECT_EQ(opensIn(true, QString()), path("visited")) << "the first dialog of a run";
  KeepLastFileFolder(path("gone"));
  ASSERT_TRUE(top.rmdir(QStringLiteral("gone")));
  EXPECT_EQ(opensIn(true, QString()), path("work")) << "the kept folder is gone";
  opensIn(false, path("saved") + QStringLiteral("/b1"));
  EXPECT_TRUE(QFileInfo::exists(path("saved"))) << "nothing is written by the dialog";
  EXPECT_EQ(opensIn(true, QString()), path("saved")) << "after a save";
  EXPECT_EQ(opensIn(false, QString()), path("saved")) << "after a cancel";
  ASSERT_TRUE(top.rmdir(QStringLiteral("saved")));
  KeepLastFileFolder(path("visited"));
  EXPECT_EQ(opensIn(true, QString()), path("visited")) << "the folder saved in is gone";
  ForgetLastFolder();
}

// The dialog is a dialog of the window the user works in: transient for it,
// centred on it; that window takes no input meanwhile and has its focus
// back on the control that had it once the dialog has closed.
TEST_F(QtFileDialogTest, TheDialogBelongsToTheWindowTheUserWorksIn) {
  RegisterTestTemplates();
  Dialog main(kFormTemplate);
  ASSERT_TRUE(main.Create(kFormTemplate));
  main.ShowWindow(SW_SHOW);
  SetMainWindow(&main);
  main.SetFocus(main.GetDlgItem(kTextEdit));
  QWidget* mainWidget = qt::QtBackend::WidgetOf(main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(mainWidget));
  // Off the screen's centre, where a dialog of no window would stand.
  mainWidget->move(mainWidget->pos() + QPoint(40, 30));
  QWidget* parent = nullptr;
  QWindow* transientFor = nullptr;
  QPoint offCentre;
  bool mainEnabled = true;
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Load" : "Save");
    const std::string chosen = Run(open, [&](QFileDialog* dialog) {
      parent = dialog->parentWidget();
      transientFor = dialog->windowHandle() != nullptr ? dialog->windowHandle()->transientParent() : nullptr;
      offCentre = dialog->frameGeometry().center() - mainWidget->frameGeometry().center();
      mainEnabled = main.IsWindowEnabled();
      dialog->reject();
    });
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(parent, mainWidget);
    EXPECT_EQ(transientFor, mainWidget->windowHandle());
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == qt::QtBackend::WidgetOf(*main.GetDlgItem(kTextEdit)); },
                                kWindowWaitMs))
        << "the focus is not back on the edit that had it";
  }
  SetMainWindow(nullptr);
  main.DestroyWindow();
}

// A file's name that reads as markup: a line break and italics.
const QString kMarkupName = QStringLiteral("a<br>b<i>y.txt");

// The question before a file is deleted (a right click in the list, 削除)
// shows the name as it is, in Save's dialog and in Load's, with Qt's
// title, icon and buttons; いいえ keeps the file.
TEST_F(QtFileDialogTest, QtsDeleteQuestionShowsTheNameAsItIs) {
  ASSERT_TRUE(MakeFile(kMarkupName));
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Load" : "Save");
    Question question;
    const std::string chosen = Run(open, [&](QFileDialog* dialog) {
      const Listed at = Select(dialog, kMarkupName);
      if (at.view != nullptr) {
        AnswerQuestion(QMessageBox::No, &question);
        DeleteThroughMenu(at);
        WaitUntilAnswered(question);
      }
      dialog->reject();
    });
    EXPECT_EQ(chosen, "");
    qt::NoTrash why;
    const bool trash = qt::TrashFor(folder.filePath(kMarkupName), &why).has_value();
    EXPECT_EQ(question.text.toStdString(),
              (trash ? qt::TrashQuestion(kMarkupName) : qt::RemoveForGoodQuestion(kMarkupName, why)).toStdString());
    EXPECT_TRUE(question.plain) << "the name is read as markup";
    EXPECT_EQ(question.title, QFileDialog::tr("Delete"));
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(question.noIsDefault);
    EXPECT_TRUE(QFile::exists(folder.filePath(kMarkupName))) << "いいえ deleted the file";
  }
}

// Every message box the program shows or lets Qt show reads its texts as
// text, the informative text under the main one too; nothing else of the
// box changes.
TEST_F(QtFileDialogTest, EveryMessageBoxShowsItsTextsAsText) {
  Question question;
  bool informativePlain = false;
  AnswerQuestion(QMessageBox::No, &question, [&informativePlain] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* label = box == nullptr ? nullptr : box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    informativePlain =
        label != nullptr && label->textFormat() == Qt::PlainText && label->text() == box->informativeText();
  });
  QMessageBox box(QMessageBox::Warning, QStringLiteral("確認"), kMarkupName, QMessageBox::Yes | QMessageBox::No);
  box.setInformativeText(QStringLiteral("<b>x</b>.txt"));
  box.setDefaultButton(QMessageBox::No);
  EXPECT_EQ(box.exec(), QMessageBox::No);
  EXPECT_EQ(question.text, kMarkupName);
  EXPECT_TRUE(question.plain) << "the text is read as markup";
  EXPECT_TRUE(informativePlain) << "the informative text is read as markup";
  EXPECT_EQ(question.title, QStringLiteral("確認"));
  EXPECT_EQ(question.icon, QMessageBox::Warning);
  EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(question.noIsDefault);
}

}  // namespace
}  // namespace ui::testing
