// The file list of Qt's Save dialog reads in Japanese on a system whose
// locale is C, as a fresh desktop or a bare session has it: sizes, types
// and dates, each whole, the types clear of the dates; the list header's
// menu names the columns; a file's type is told by its name alone, no file
// opened for it, a namesake in the working folder included; and the
// Japanese default locale this takes leaves the program's own figures as
// they are.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ostream>

#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/opened_files.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/test_templates.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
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
    // Sizes, types and dates the view cannot show whole.
    const auto cutTexts = [&] {
      QStringList texts;
      for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        for (int column = 1; column < 4; ++column) {
          if (view->sizeHintForIndex(cell(row, column)).width() > view->columnWidth(column)) {
            texts << cell(row, 0).data().toString() + ": " + cell(row, column).data().toString();
          }
        }
      }
      return texts;
    };
    listed = QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 3; }, 10000);
    // The columns widen once the folder is read; what stays cut is reported below.
    static_cast<void>(QTest::qWaitFor([&] { return cutTexts().isEmpty(); }, 2000));
    cut = cutTexts();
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
