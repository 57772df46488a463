// The folders of the Qt file dialog: listing one opens none of its files,
// so that no file whose read blocks can stall the program; and a dialog
// opens in the folder of the file last chosen in either dialog, in this
// start or an earlier one, a cancelled dialog moving nothing. What an
// earlier start leaves is seen by running this program again, as a later
// start, with the same settings folder.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/opened_files.h"
#include "tests/ui/qt_file_dialog_keys.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/last_file_folder.h"
#include <gtest/gtest.h>

extern char** environ;

// Failures show texts, not their UTF-16 units.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ui::testing {
namespace {

constexpr const char* kFilter = "ビルドファイル(*.txt)|*.txt|";

// What a later start does, and the folder its fixture lies in; set only in
// a run of this program that a test starts.
constexpr const char* kStepVariable = "PLANNER_TEST_LATER_START";
constexpr const char* kFolderVariable = "PLANNER_TEST_LATER_START_FOLDER";
// How a later start says where a dialog opened, a line of its own.
constexpr const char* kOpenedMark = "@opened ";

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a Save (or Load) dialog as Save and Load run it, naming no folder
// unless in is given; act does what the user does in it. The file chosen,
// or "" when none.
std::string RunDialog(bool open, std::function<void(QFileDialog*)> act, const QString& in = QString()) {
  WhenShown<QFileDialog>(std::move(act));
  FileDialog dialog(open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  dialog.initialDir = in.toStdString();
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

// A later start's report of where a dialog stood when it came up.
void SayWhereItOpened(QFileDialog* dialog) {
  std::cout << kOpenedMark << dialog->directory().absolutePath().toStdString() << std::endl;
}

QString Path(const QString& folder) { return QDir(folder).absolutePath(); }

class QtFileDialogFolders : public ::testing::Test {
 protected:
  void SetUp() override { StartQt("ui_file_dialog_folders_qt_test"); }
  void TearDown() override { headless::UseHeadlessBackend(); }
};

// What a later start printed, and how it ended.
struct LaterStart {
  bool ended = false;   // within its time
  bool passed = false;  // its steps went as they should
  std::string output;
  QStringList opened;  // where its dialogs opened, in turn
};

// Far longer than a start takes, and short enough that a start that hangs
// fails the test within its time.
constexpr std::chrono::seconds kLaterStartLimit{10};

// Runs this program again for the step named, with Qt's settings in
// settings (empty: a folder of its own) and folder as its fixture, in the
// working folder given; the start is ended when it outruns its time.
LaterStart StartAgain(const std::string& step, const QString& folder, const QString& settings,
                      const QString& workingFolder, const std::map<std::string, std::string>& more = {}) {
  LaterStart start;
  std::map<std::string, std::string> added = {{kStepVariable, step}, {kFolderVariable, folder.toStdString()}};
  added.insert(more.begin(), more.end());
  if (!settings.isEmpty()) added[kQtSettingsVariable] = settings.toStdString();
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (added.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
  }
  for (const auto& [name, value] : added) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return start;
  const as_nobody::Spawned run =
      as_nobody::SpawnAndWait({std::string(self, static_cast<size_t>(length)), "--gtest_filter=LaterStart.Step"},
                              envp.data(), QFile::encodeName(workingFolder).toStdString(), kLaterStartLimit);
  start.ended = run.error == 0 && run.ended;
  start.output = run.output;
  start.passed = start.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 &&
                 start.output.find("[       OK ] LaterStart.Step") != std::string::npos;
  for (const QString& line : QString::fromStdString(start.output).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String(kOpenedMark))) start.opened << line.mid(int(std::strlen(kOpenedMark)));
  }
  return start;
}

// The steps of a later start, on the fixture of the test that started it.

// The first start that chooses a file: Save's dialog, standing in the
// working folder, takes the full path of third/c3 typed; Load's dialog then
// opens, is taken to other/ and is cancelled there.
void ChooseThenBrowse(const QString& root) {
  const std::string saved = RunDialog(false, [&](QFileDialog* dialog) {
    SayWhereItOpened(dialog);
    TypeAndEnter(dialog, root + QStringLiteral("/third/c3"));
    RequireClosedInTime(dialog, "the Save dialog, a full path confirmed");
  });
  EXPECT_EQ(saved, (root + QStringLiteral("/third/c3.txt")).toStdString());
  const std::string loaded = RunDialog(true, [&](QFileDialog* dialog) {
    SayWhereItOpened(dialog);
    dialog->setDirectory(root + QStringLiteral("/other"));
    dialog->reject();
  });
  EXPECT_EQ(loaded, "");
}

// A start that opens Load's dialog and cancels it.
void LookAndCancel() {
  const std::string loaded = RunDialog(true, [](QFileDialog* dialog) {
    SayWhereItOpened(dialog);
    dialog->reject();
  });
  EXPECT_EQ(loaded, "");
}

// A file in /proc whose read never waits, opened by Qt's own open before
// the dialog: a log of opens that lacks it sees none of Qt's.
constexpr const char* kOpenSeen = "/proc/version";

// Root's start: /proc/ typed into Save's dialog opens /proc there; once the
// dialog has listed it, Esc closes the dialog.
void ProcTypedThenEsc(const QString& root) {
  QFile seen(QString::fromLatin1(kOpenSeen));
  EXPECT_TRUE(seen.open(QIODevice::ReadOnly)) << kOpenSeen;
  bool listed = false;
  bool closed = false;
  RunDialog(
      false,
      [&](QFileDialog* dialog) {
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog, [&listed](const QString& path) {
          if (QDir::cleanPath(path) == QStringLiteral("/proc")) listed = true;
        });
        TypeAndEnter(dialog, QStringLiteral("/proc/"));
        EXPECT_TRUE(QTest::qWaitFor([&listed] { return listed; }, kWindowWaitMs)) << "/proc was not listed";
        QWidget* focused = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
        QTest::keyClick(focused, Qt::Key_Escape);
        closed = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, kWindowWaitMs);
        if (!closed) dialog->reject();
      },
      root);
  EXPECT_TRUE(closed) << "Esc did not close the dialog";
}

class LaterStartStep : public QtFileDialogFolders {
  void TestBody() override {
    const std::string step = std::getenv(kStepVariable);
    const QString root = QFile::decodeName(std::getenv(kFolderVariable));
    if (step == "choose-then-browse") return ChooseThenBrowse(root);
    if (step == "look-and-cancel") return LookAndCancel();
    if (step == "proc") return ProcTypedThenEsc(root);
    FAIL() << "no step " << step;
  }
};

[[maybe_unused]] const bool laterStartRegistered = [] {
  if (std::getenv(kStepVariable) == nullptr || std::getenv(kFolderVariable) == nullptr) return false;
  ::testing::RegisterTest("LaterStart", "Step", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> QtFileDialogFolders* { return new LaterStartStep; });
  return true;
}();

// Where a dialog opens, from the folder the program asks for and the value
// Qt's settings keep: the folder asked for; else the kept folder while it
// is one; else the working folder.
TEST(FileDialogStartFolder, TheFolderAskedForThenTheKeptFolderThenTheWorkingFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("kept")));
  ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("notes")), "x\n"));
  const QString kept = root.filePath(QStringLiteral("kept"));
  const QString work = QDir::currentPath();
  const auto asQtKeepsIt = [](const QString& path) { return QVariant(QUrl::fromLocalFile(path).toString()); };
  struct Case {
    const char* what;
    std::string asked;
    QVariant lastVisited;
    QString opens;
  };
  const Case cases[] = {
      {"a folder asked for", "/asked", asQtKeepsIt(kept), QStringLiteral("/asked")},
      {"a folder kept", "", asQtKeepsIt(kept), kept},
      {"a file kept", "", asQtKeepsIt(root.filePath(QStringLiteral("notes"))), work},
      {"a folder gone", "", asQtKeepsIt(root.filePath(QStringLiteral("gone"))), work},
      {"nothing kept", "", QVariant(), work},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::StartFolder(c.asked, c.lastVisited), c.opens) << c.what;
  }
}

// Qt's file list names a file's type, and picks its icon, by what the file
// holds whenever its name does not tell; the dialog tells them from the
// name alone, so a folder of files without extensions is listed without
// one of them opened, the .txt beside them included.
TEST_F(QtFileDialogFolders, ListingAFolderOpensNoneOfItsFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QStringList names = {"notes", "data1", "data2", "build-old", "picture", "shown.txt"};
  for (const QString& name : names) {
    const QByteArray bytes = name == QStringLiteral("picture") ? QByteArray("\x89PNG\r\n\x1a\n", 8) : QByteArray("x\n");
    ASSERT_TRUE(WriteFile(folder.filePath(name), bytes));
  }
  OpenedFiles opened(folder.path());
  ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
  bool typed = false;
  RunDialog(
      false,
      [&](QFileDialog* dialog) {
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        // Every name shown (the *.txt filter hides most), for its type to be
        // read off once the list has it.
        dialog->setNameFilter(QStringLiteral("*"));
        typed = QTest::qWaitFor(
            [&] {
              for (const QString& name : names) {
                const QModelIndex row = files->index(folder.filePath(name));
                if (!row.isValid() || files->type(row).isEmpty()) return false;
              }
              return true;
            },
            kWindowWaitMs);
        dialog->reject();
      },
      folder.path());
  ASSERT_TRUE(typed) << "the list did not name the files' types";
  EXPECT_EQ(opened.Names(), QStringList()) << "files opened to list them";
}

// The environment a later start is given for it to log each file it opens
// under the folder named (which ends in "/") to the file log.
std::map<std::string, std::string> LoggingOpens(const QString& log, const std::string& under) {
  // Ahead of any library the run was given to load.
  const char* preloaded = std::getenv("LD_PRELOAD");
  std::string preload = PLANNER_OPEN_LOG_LIBRARY;
  if (preloaded != nullptr && *preloaded != '\0') preload += std::string(":") + preloaded;
  // The sanitizers' library will not run unless it is loaded first, and
  // the log's comes before it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string options = sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":" : std::string();
  options += "verify_asan_link_order=0";
  return {{"LD_PRELOAD", preload},
          {"ASAN_OPTIONS", options},
          {"PLANNER_OPEN_LOG", QFile::encodeName(log).toStdString()},
          {"PLANNER_OPEN_LOG_UNDER", under}};
}

// The files a later start logged as it opened them, each once.
QStringList LoggedOpens(const QString& log) {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList opened = QFile::decodeName(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  opened.removeDuplicates();
  return opened;
}

// Root may read /proc/kmsg, whose read drains the kernel's messages and,
// once they are all read, waits for the next: a dialog that read it to
// list /proc would eat the kernel's log, then stall for good. The dialog
// runs in a later start that logs each file it opens in /proc; it is ended
// when it outruns its time. Whether a read would wait depends on what the
// kernel's log holds, so the open itself is what fails the test.
TEST_F(QtFileDialogFolders, ProcTypedAsRootLeavesTheDialogAnswering) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may read /proc/kmsg, the file whose read would stall the dialog";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString log = folder.filePath(QStringLiteral("opened"));
  const LaterStart start = StartAgain("proc", folder.path(), QString(), folder.path(), LoggingOpens(log, "/proc/"));
  const QStringList opened = LoggedOpens(log);
  ASSERT_TRUE(opened.contains(QString::fromLatin1(kOpenSeen)))
      << "the log of opens saw none of the start's: " << opened.join(QLatin1Char(' ')).toStdString() << "\n"
      << start.output;
  EXPECT_FALSE(opened.contains(QStringLiteral("/proc/kmsg")))
      << "the dialog opened /proc/kmsg; it opened in /proc: " << opened.join(QLatin1Char(' ')).toStdString();
  ASSERT_TRUE(start.ended) << "the dialog stopped answering: the start did not end within "
                           << kLaterStartLimit.count() << " s\n"
                           << start.output;
  EXPECT_TRUE(start.passed) << start.output;
}

// Two starts with the same settings: the first chooses third/c3 by its
// full path in a dialog standing in the working folder, then cancels a
// dialog taken to other/; the next start's first dialog opens in third/.
// A kept value that names a file is passed over for the working folder,
// and the file is never opened.
TEST_F(QtFileDialogFolders, TheNextStartOpensInTheFolderOfTheLastFileChosen) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "third", "other", "settings"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const QString work = Path(root.filePath(QStringLiteral("work")));
  const QString third = Path(root.filePath(QStringLiteral("third")));
  const QString settings = root.filePath(QStringLiteral("settings"));

  const LaterStart first = StartAgain("choose-then-browse", root.path(), settings, work);
  ASSERT_TRUE(first.passed) << first.output;
  EXPECT_EQ(first.opened, (QStringList{work, third}));

  const LaterStart next = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(next.passed) << next.output;
  EXPECT_EQ(next.opened, QStringList{third}) << "the next start's first dialog";

  // Qt's own setting, as another program's dialog or an edit could leave it.
  ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("third/notes")), "x\n"));
  {
    QSettings qtSettings(settings + QStringLiteral("/QtProject.conf"), QSettings::IniFormat);
    qtSettings.setValue(QStringLiteral("FileDialog/lastVisited"),
                        QUrl::fromLocalFile(root.filePath(QStringLiteral("third/notes"))).toString());
  }
  OpenedFiles opened(third);
  ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
  const LaterStart fileKept = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(fileKept.passed) << fileKept.output;
  EXPECT_EQ(fileKept.opened, QStringList{work}) << "a kept file, not a folder";
  EXPECT_EQ(opened.Names(), QStringList()) << "the kept file was opened";
}

}  // namespace
}  // namespace ui::testing
