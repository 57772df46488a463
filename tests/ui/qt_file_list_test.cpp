// The file list of Qt's Save dialog reads in Japanese on a system whose
// locale is C, as a fresh desktop or a bare session has it: sizes, types
// and dates, each whole, the types clear of the dates, in every folder
// shown; the list header's menu names the columns; a file's type is told
// by its name alone, no file opened for it, a namesake in the working
// folder included; and the Japanese default locale this takes leaves the
// program's own figures as they are.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>

#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/opened_files.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_user.h"
#include "tests/ui/test_templates.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/file_dialog/dialog_settings.h"
#include "ui/qt/qt_backend_impl.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

// Set before Qt starts, which reads the locale once: the C locale. Qt's
// settings (where its file dialog keeps column widths and the view it
// showed last) are the test program's own (StartQt), so that no earlier
// run matters.
const bool kCLocaleSession = [] {
  setenv("LC_ALL", "C", 1);
  setenv("LANG", "C", 1);
  unsetenv("LANGUAGE");
  return true;
}();

class QtFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kCLocaleSession);
    StartQt("ui_file_list_test");
    RegisterTestTemplates();
  }
  void TearDown() override { headless::UseHeadlessBackend(); }
};

bool WriteFile(const QString& path, qsizetype bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
}

struct Row {
  QString size, type, date;
};

// The sizes, types and dates of the folder the detail view shows that it
// cannot show whole, each as "name: text".
QStringList CutTexts(const QTreeView& view) {
  const QAbstractItemModel& model = *view.model();
  QStringList texts;
  for (int row = 0; row < model.rowCount(view.rootIndex()); ++row) {
    const QModelIndex name = model.index(row, 0, view.rootIndex());
    for (int column = 1; column < 4; ++column) {
      const QModelIndex cell = name.siblingAtColumn(column);
      if (view.sizeHintForIndex(cell).width() > view.columnWidth(column)) {
        texts << name.data().toString() + ": " + cell.data().toString();
      }
    }
  }
  return texts;
}

TEST_F(QtFileListTest, TheSaveDialogListsSizesTypesAndDatesInJapaneseOnACLocale) {
  // What the system's locale would show: Qt's file list formats with it.
  ASSERT_EQ(QLocale::system().formattedDataSize(443), QStringLiteral("443 bytes"));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("記録")));
  const QString small = folder.filePath(QStringLiteral("a.txt"));
  ASSERT_TRUE(WriteFile(small, 443));
  ASSERT_TRUE(WriteFile(folder.filePath(QStringLiteral("big.txt")), 5000));
  {
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
  }

  QStringList headers;
  QMap<QString, Row> rows;
  QStringList cut;
  QStringList menu;  // the header's menu, "✓" after a ticked entry
  int typeGap = 0, characterWidth = 0;
  bool listed = false;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    const auto cell = [&](int row, int column) { return model->index(row, column, view->rootIndex()); };
    listed = QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 3; }, 10000);
    // The columns widen once the folder is read; what stays cut is reported below.
    static_cast<void>(QTest::qWaitFor([&] { return CutTexts(*view).isEmpty(); }, 2000));
    cut = CutTexts(*view);
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const int dateEnd = view->header()->sectionViewportPosition(3) + view->sizeHintForIndex(cell(row, 3)).width();
      if (dateEnd > view->viewport()->width()) cut << cell(row, 0).data().toString() + ": the date lies out of view";
    }
    // Between the longest type ("平文テキストドキュメント") and the dates
    // beside it, at least a full-width character's room.
    int widestType = 0;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      widestType = std::max(widestType, view->fontMetrics().horizontalAdvance(cell(row, 2).data().toString()));
    }
    typeGap = view->columnWidth(2) - widestType;
    characterWidth = view->fontMetrics().horizontalAdvance(QChar(0x3000));
    for (QAction* action : view->header()->actions()) {
      menu << action->text() + (action->isCheckable() && action->isChecked() ? "✓" : "");
    }
    for (int column = 0; column < 4; ++column) headers << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      rows[cell(row, 0).data().toString()] =
          Row{cell(row, 1).data().toString(), cell(row, 2).data().toString(), cell(row, 3).data().toString()};
    }
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(PLANNER_TEST_OUTPUT_DIR "/save_dialog_file_list_c_locale.png")));
    dialog->reject();
  });
  FileDialog save(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "ビルドファイル(*.txt)|*.txt|");
  save.initialDir = folder.path().toStdString();
  EXPECT_EQ(save.DoModal(), IDCANCEL);

  ASSERT_TRUE(listed) << "the folder was not listed";
  EXPECT_EQ(headers, (QStringList{"名前", "サイズ", "タイプ", "更新日"}));
  ASSERT_TRUE(rows.contains("記録") && rows.contains("a.txt") && rows.contains("big.txt")) << rows.keys().join('|').toStdString();
  EXPECT_EQ(rows["記録"].type, QStringLiteral("フォルダ"));
  EXPECT_EQ(rows["記録"].size, QString());
  EXPECT_EQ(rows["a.txt"].size, QStringLiteral("443 バイト"));
  EXPECT_EQ(rows["big.txt"].size, QStringLiteral("4.88 KB"));
  EXPECT_EQ(rows["a.txt"].date, QStringLiteral("2024/03/05 9:07"));
  static const QRegularExpression japaneseDate(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"));
  EXPECT_TRUE(japaneseDate.match(rows["記録"].date).hasMatch()) << rows["記録"].date.toStdString();
  // The type of a text file is the MIME database's Japanese name for it.
  static const QRegularExpression latinLetters(QStringLiteral("[A-Za-z]"));
  for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("big.txt")}) {
    EXPECT_FALSE(rows[name].type.isEmpty());
    EXPECT_FALSE(rows[name].type.contains(latinLetters)) << rows[name].type.toStdString();
  }
  EXPECT_TRUE(cut.isEmpty()) << "cut: " << cut.join(" | ").toStdString();
  EXPECT_GE(typeGap, characterWidth) << "the types run into the dates";
  // The columns' names alone, not "表示サイズ", each ticked while it shows.
  EXPECT_EQ(menu, (QStringList{"サイズ✓", "タイプ✓", "更新日✓"}));
}

// The list names a file's type by its name alone: a name read as a path
// would be read in the working folder, and a file there of the same name
// as one listed (a namesake) opened in its place. Neither the folder
// listed nor the working folder, which holds a namesake of each file
// listed, has a file opened while the list names the types.
TEST_F(QtFileListTest, TheTypesAreToldByTheNamesAloneWithANamesakeInTheWorkingFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("listed")) && QDir(root.path()).mkdir(QStringLiteral("work")));
  const QString listed = root.filePath(QStringLiteral("listed"));
  const QString work = root.filePath(QStringLiteral("work"));
  const QStringList names = {"notes", "build-old", "a.txt"};
  for (const QString& name : names) {
    ASSERT_TRUE(WriteFile(listed + '/' + name, 3));
    ASSERT_TRUE(WriteFile(work + '/' + name, 3));
  }
  const QString wasWorking = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work));
  struct Back {
    const QString& folder;
    ~Back() { QDir::setCurrent(folder); }
  } back{wasWorking};
  OpenedFiles openedListed(listed);
  OpenedFiles openedWorking(work);
  ASSERT_TRUE(openedListed.Watching() && openedWorking.Watching()) << std::strerror(errno);

  QMap<QString, QString> types;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    // Every name shown (the *.txt filter hides the others).
    dialog->setNameFilter(QStringLiteral("*"));
    const QAbstractItemModel* model = view->model();
    static_cast<void>(QTest::qWaitFor(
        [&] {
          types.clear();
          for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QString type = model->index(row, 2, view->rootIndex()).data().toString();
            if (!type.isEmpty()) types[model->index(row, 0, view->rootIndex()).data().toString()] = type;
          }
          return types.size() == names.size();
        },
        kWindowWaitMs));
    dialog->reject();
  });
  FileDialog save(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "ビルドファイル(*.txt)|*.txt|");
  save.initialDir = listed.toStdString();
  EXPECT_EQ(save.DoModal(), IDCANCEL);

  ASSERT_EQ(types.size(), names.size()) << "the list did not name every file's type: "
                                        << QStringList(types.keys()).join('|').toStdString();
  EXPECT_EQ(openedListed.Names(), QStringList()) << "files listed were opened";
  EXPECT_EQ(openedWorking.Names(), QStringList()) << "namesakes in the working folder were opened";
}

// What the detail view does not show whole: CutTexts, and a name column
// narrower than its names and the room the other columns leave (less a
// scroll bar's), or wider than that room, which pushes the dates out of
// view.
QStringList NotShownWhole(QTreeView& view) {
  QStringList texts = CutTexts(view);
  QAbstractItemView& items = view;  // the measure of a column's items is public there
  int room = view.viewport()->width() -
             (view.verticalScrollBar()->isVisible() ? 0 : view.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  for (int column = 1; column < 4; ++column) room -= view.columnWidth(column);
  const int names = std::max(items.sizeHintForColumn(0), view.header()->sectionSizeHint(0));
  const int width = view.columnWidth(0);
  if (width < std::min(names, room) || width > room) {
    texts << QStringLiteral("the names, %1 px for %2 px with %3 px of room").arg(width).arg(names).arg(room);
  }
  return texts;
}

// A folder on another disk than the folder near, made in /dev/shm (a
// tmpfs, in a plain root too); none where no such folder can be made, and
// why.
std::unique_ptr<QTemporaryDir> FolderOnAnotherDisk(const QString& near, std::string* why) {
  auto other = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/planner_file_list_test-XXXXXX"));
  struct stat there {}, here {};
  if (!other->isValid()) {
    *why = "no folder can be made in /dev/shm: " + other->errorString().toStdString();
  } else if (::stat(QFile::encodeName(other->path()).constData(), &there) != 0 ||
             ::stat(QFile::encodeName(near).constData(), &here) != 0 || there.st_dev == here.st_dev) {
    *why = "/dev/shm is on the disk of the test's temporary folder";
  } else {
    return other;
  }
  return nullptr;
}

// Every time the detail view shows a folder, its columns fit what it
// shows, though the list already holds the folder, so that its rows come
// no more and it is not loaded again: a folder whose path the user typed,
// which the completion listed as it was typed, in the test's temporary
// folder and on another disk. The folder shown first holds a folder; the
// one typed, files of long names, sizes and types; and in a case of their
// own, each holds a name wider than the dialog, which the name column cuts
// to keep the dates in sight, from the first folder's first listing on.
// (In the temporary
// folder, a listing of the folders above it, which the completion lists
// too, coming late or again as other programs' entries come and go there,
// may fit the columns by chance; on a quiet disk nothing else does.)
TEST_F(QtFileListTest, TheColumnsFitEveryFolderShown) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  std::string noOtherDisk;
  const std::unique_ptr<QTemporaryDir> other = FolderOnAnotherDisk(root.path(), &noOtherDisk);
  // A name far wider than the dialog, for both folders of the last case.
  const QString wide =
      QStringLiteral("a-build-whose-name-is-far-wider-than-the-dialog-").repeated(4) + QStringLiteral(".txt");
  struct Case {
    const char* what;
    const QTemporaryDir* in;  // where the folders lie
    const char* sub;          // the folders' folder there
    bool wideNames;           // a file of a name wider than the dialog in each folder
  };
  const Case cases[] = {{"in the temporary folder", &root, "near", false},
                        {"on another disk", other.get(), "far", false},
                        {"names wider than the dialog", &root, "wide", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.in == nullptr) {
      std::cout << "[ SKIPPED  ] a folder " << c.what << ": " << noOtherDisk << std::endl;
      continue;
    }
    const QString first = QDir(c.in->path()).absoluteFilePath(QLatin1String(c.sub) + QStringLiteral("/first"));
    const QString typed = QDir(c.in->path()).absoluteFilePath(QLatin1String(c.sub) + QStringLiteral("/typed"));
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/記録")) && QDir().mkpath(typed));
    ASSERT_TRUE(WriteFile(typed + QStringLiteral("/a-build-of-a-much-longer-name.txt"), 1000) &&
                WriteFile(typed + QStringLiteral("/the-build-with-the-longest-name-of-all.txt"), 5000));
    if (c.wideNames) {
      ASSERT_TRUE(WriteFile(first + QLatin1Char('/') + wide, 10) && WriteFile(typed + QLatin1Char('/') + wide, 10));
    }
    const int inTyped = c.wideNames ? 3 : 2;
    // Each case starts from the columns as Qt makes them, none kept from before.
    QFile::remove(qt::ProgramSettingsFile());
    bool held = false;
    // Set by the model's signal, which may come until the dialog goes, so
    // it lives as long as the dialog.
    bool loaded = false;
    QStringList notWhole;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      auto* files = dialog->findChild<QFileSystemModel*>();
      ASSERT_TRUE(view != nullptr && files != nullptr);
      dialog->setViewMode(QFileDialog::Detail);
      ASSERT_TRUE(QTest::qWaitFor([&] { return NotShownWhole(*view).isEmpty(); }, 2000))
          << "the first folder: " << NotShownWhole(*view).join(" | ").toStdString();
      // The list holds the folder typed, and has done with it, before Enter.
      QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog,
                       [&](const QString& folder) { loaded = loaded || QDir::cleanPath(folder) == typed; });
      TypeName(dialog, typed + QLatin1Char('/'));
      held = QTest::qWaitFor([&] { return loaded && files->rowCount(files->index(typed)) == inTyped; }, kWindowWaitMs);
      ASSERT_TRUE(held) << "the list does not hold the folder typed";
      QCoreApplication::processEvents();  // what its listing set going
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == typed; }, kWindowWaitMs))
          << "the folder typed did not open";
      ASSERT_EQ(WhereListed(dialog, QStringLiteral("a-build-of-a-much-longer-name.txt")).view, view);
      static_cast<void>(QTest::qWaitFor([&] { return NotShownWhole(*view).isEmpty(); }, 2000));
      notWhole = NotShownWhole(*view);
      dialog->reject();
    });
    FileDialog save(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "ビルドファイル(*.txt)|*.txt|");
    save.initialDir = first.toStdString();
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_TRUE(held);
    EXPECT_TRUE(notWhole.isEmpty()) << "not shown whole: " << notWhole.join(" | ").toStdString();
  }
}

class FiguresDialog : public Dialog {
 public:
  FiguresDialog() : Dialog(kFormTemplate) {}
  int number = 0;
  double figure = 0.0;
  void DoDataExchange(DataExchange& dx) override {
    DDX_Text(dx, kIntEdit, number);
    DDX_Text(dx, kDoubleEdit, figure);
  }
};

// Japanese would group the digits ("1,234,567"); the program's figures are
// written as they always were, and read back.
TEST_F(QtFileListTest, TheProgramsFiguresStayAsTheyWereUnderTheJapaneseDefaultLocale) {
  ASSERT_EQ(QLocale().language(), QLocale::Japanese);
  FiguresDialog dialog;
  ASSERT_TRUE(dialog.Create(kFormTemplate));
  dialog.ShowWindow(SW_SHOW);
  dialog.number = 1234567;
  dialog.figure = 12345.678;
  ASSERT_TRUE(dialog.UpdateData(false));
  auto* intEdit = qobject_cast<QLineEdit*>(qt::QtBackend::WidgetOf(*dialog.GetDlgItem(kIntEdit)));
  auto* doubleEdit = qobject_cast<QLineEdit*>(qt::QtBackend::WidgetOf(*dialog.GetDlgItem(kDoubleEdit)));
  ASSERT_TRUE(intEdit != nullptr && doubleEdit != nullptr);
  EXPECT_EQ(intEdit->text(), QStringLiteral("1234567"));
  EXPECT_EQ(doubleEdit->text(), QStringLiteral("12345.678"));
  dialog.number = 0;
  dialog.figure = 0.0;
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.number, 1234567);
  EXPECT_EQ(dialog.figure, 12345.678);
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace ui::testing
