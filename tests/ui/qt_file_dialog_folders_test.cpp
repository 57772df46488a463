// The folders of the Qt file dialog: listing one opens none of its files,
// so that no file whose read blocks can stall the program; a dialog opens
// in the folder of the file last chosen in either dialog, in this start or
// an earlier one, a cancelled dialog moving nothing, another program's
// dialog neither; no settings file, no lock file beside it, nor a place
// named in one, can stop, slow or harm it; and no settings are read or
// made anywhere but in the program's own folder. What an earlier start
// leaves is seen by running this program again, as a later start, with
// the same settings folder.
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/logged_opens.h"
#include "tests/ui/opened_files.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/qt_file_dialog_keys.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/file_dialog/dialog_settings.h"
#include "ui/qt/file_dialog/last_file_folder.h"
#include <gtest/gtest.h>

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
  std::string output;   // what it printed, then a line of how it ended
  QStringList opened;  // where its dialogs opened, in turn
};

// Far longer than a start takes, on a machine busy with the whole suite
// too (a start that takes half a second alone took over 10 s there), and
// short enough that a start that hangs fails the test within its time.
constexpr std::chrono::seconds kLaterStartLimit{30};

// How a start ended, in words, for a failure to show beside what it
// printed: a start that printed nothing still says how it went.
std::string HowItEnded(const as_nobody::Spawned& run) {
  if (run.error != 0) return std::string("could not be started: ") + std::strerror(run.error);
  std::string how = run.ended ? "" : "outran its time and was killed; ";
  if (WIFEXITED(run.status)) return how + "ended with status " + std::to_string(WEXITSTATUS(run.status));
  if (WIFSIGNALED(run.status)) return how + "was ended by signal " + std::to_string(WTERMSIG(run.status));
  return how + "ended with wait status " + std::to_string(run.status);
}

// Whether a start ended before its step began, for a cause outside the
// program: the system could not start it for want of processes or memory,
// or killed it (SIGKILL, as it kills a process when memory runs out)
// before its test printed that it runs. Such a start never reached the
// program's dialog and tells nothing of it, yet would fail the test at
// once with nothing printed.
bool EndedBeforeItsStep(const as_nobody::Spawned& run) {
  if (run.error == EAGAIN || run.error == ENOMEM) return true;
  return run.error == 0 && run.ended && WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL &&
         run.output.find("[ RUN      ] LaterStart.Step") == std::string::npos;
}

// Runs this program again for the step named, with Qt's settings in
// settings (empty: a folder of its own) and folder as its fixture, in the
// working folder given; the start is ended when it outruns its time, and
// made once more when it ended before its step began.
LaterStart StartAgain(const std::string& step, const QString& folder, const QString& settings,
                      const QString& workingFolder, const std::map<std::string, std::string>& more = {}) {
  LaterStart start;
  std::map<std::string, std::string> added = {{kStepVariable, step}, {kFolderVariable, folder.toStdString()}};
  added.insert(more.begin(), more.end());
  if (!settings.isEmpty()) added[kQtSettingsVariable] = settings.toStdString();
  const auto spawn = [&] {
    return as_nobody::SpawnThisProgram({"--gtest_filter=LaterStart.Step"}, as_nobody::EnvironmentWith(added),
                                       QFile::encodeName(workingFolder).toStdString(), kLaterStartLimit);
  };
  as_nobody::Spawned run = spawn();
  if (EndedBeforeItsStep(run)) {
    start.output = run.output + "(the later start " + HowItEnded(run) + " before its step began: started again)\n";
    run = spawn();
  }
  start.ended = run.error == 0 && run.ended;
  start.output += run.output + "(the later start " + HowItEnded(run) + ")\n";
  start.passed = start.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 &&
                 start.output.find("[       OK ] LaterStart.Step") != std::string::npos;
  for (const QString& line : QString::fromStdString(start.output).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String(kOpenedMark))) start.opened << line.mid(int(std::strlen(kOpenedMark)));
  }
  return start;
}

// Starts for the step named side by side, one for each settings folder,
// as StartAgain does; what each did, in turn.
std::vector<LaterStart> StartSideBySide(const std::string& step, const QString& folder,
                                        const std::vector<QString>& settingsFolders, const QString& workingFolder) {
  std::vector<std::future<LaterStart>> running;
  for (const QString& settings : settingsFolders) {
    running.push_back(std::async(std::launch::async, [=] { return StartAgain(step, folder, settings, workingFolder); }));
  }
  std::vector<LaterStart> starts;
  for (std::future<LaterStart>& start : running) starts.push_back(start.get());
  return starts;
}

// The steps of a later start, on the fixture of the test that started it.

// A start that saves: Save's dialog takes name, in root, typed as a full
// path.
void SaveByFullPath(const QString& root, const QString& name) {
  const std::string saved = RunDialog(false, [&](QFileDialog* dialog) {
    SayWhereItOpened(dialog);
    TypeAndEnter(dialog, root + QLatin1Char('/') + name);
    RequireClosedInTime(dialog, "the Save dialog, a full path confirmed");
  });
  EXPECT_EQ(saved, (root + QLatin1Char('/') + name + QStringLiteral(".txt")).toStdString());
}

// The first start that chooses a file: Save's dialog, standing in the
// working folder, takes the full path of third/c3 typed; Load's dialog then
// opens, is taken to other/ and is cancelled there.
void ChooseThenBrowse(const QString& root) {
  SaveByFullPath(root, QStringLiteral("third/c3"));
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

// How a later start says how wide the detail view's name column is, how
// wide its names need it, and the room beside the other columns (less a
// scroll bar's, which a longer list shows), a line of its own.
constexpr const char* kNameColumnMark = "@name-column ";

// A start that looks at the files of the folder Load's dialog opens in, in
// the view it opens in, then in the detail view, as a click on its button
// shows it, and says how the name column stands there; it goes back to the
// view it opened in, as that is kept, and cancels. The folder holds only
// what the dialog lists.
void LookInDetailAndCancel() {
  const std::string loaded = RunDialog(true, [](QFileDialog* dialog) {
    SayWhereItOpened(dialog);
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* listButton = dialog->findChild<QToolButton*>(QStringLiteral("listModeButton"));
    auto* detailButton = dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton"));
    ASSERT_TRUE(list != nullptr && tree != nullptr && listButton != nullptr && detailButton != nullptr);
    const qsizetype entries = QDir(dialog->directory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == entries; }, kWindowWaitMs))
        << "the folder was not listed";
    QCoreApplication::processEvents();  // what the listing set going
    const QFileDialog::ViewMode opened = dialog->viewMode();
    QTest::mouseClick(detailButton, Qt::LeftButton);
    QWidget* page = tree->parentWidget();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tree->isVisible() && page->geometry() == page->parentWidget()->contentsRect(); }, kWindowWaitMs))
        << "the detail view was not laid out";
    QCoreApplication::processEvents();  // what its coming up set going
    QAbstractItemView& items = *tree;  // the measure of a column's items is public there
    int room = tree->viewport()->width() -
               (tree->verticalScrollBar()->isVisible() ? 0 : tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    for (int column = 1; column < tree->header()->count(); ++column) room -= tree->columnWidth(column);
    const int names = std::max(items.sizeHintForColumn(0), tree->header()->sectionSizeHint(0));  // and its title
    std::cout << kNameColumnMark << tree->columnWidth(0) << ' ' << names << ' ' << room << std::endl;
    QTest::mouseClick(opened == QFileDialog::List ? listButton : detailButton, Qt::LeftButton);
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
    if (step == "look-in-detail-and-cancel") return LookInDetailAndCancel();
    if (step == "save") return SaveByFullPath(root, QStringLiteral("saved/b"));
    if (step == "save-then-killed") {
      SaveByFullPath(root, QStringLiteral("saved/b"));
      std::raise(SIGKILL);  // as a kill or a crash while the build is written
    }
    if (step == "proc") return ProcTypedThenEsc(root);
    FAIL() << "no step " << step;
  }
};

// Set for a start that the system is to kill once before its step
// begins: the first start makes the file it names, then kills itself; the
// next finds the file there and goes on.
constexpr const char* kKilledOnceVariable = "PLANNER_TEST_KILLED_ONCE";
[[maybe_unused]] const bool killedOnce = [] {
  const char* marker = std::getenv(kKilledOnceVariable);
  const int made = marker != nullptr ? ::open(marker, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  if (made < 0) return false;
  ::close(made);
  std::raise(SIGKILL);
  return true;
}();

[[maybe_unused]] const bool laterStartRegistered = [] {
  if (std::getenv(kStepVariable) == nullptr || std::getenv(kFolderVariable) == nullptr) return false;
  ::testing::RegisterTest("LaterStart", "Step", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> QtFileDialogFolders* { return new LaterStartStep; });
  return true;
}();

// Where a dialog opens, from the folder the program asks for and the value
// its settings keep: the folder asked for; else the kept folder while it is
// one; else the working folder.
TEST(FileDialogStartFolder, TheFolderAskedForThenTheKeptFolderThenTheWorkingFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("kept")));
  ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("notes")), "x\n"));
  const QString kept = root.filePath(QStringLiteral("kept"));
  const QString work = QDir::currentPath();
  struct Case {
    const char* what;
    std::string asked;
    QVariant value;
    QString opens;
  };
  const Case cases[] = {
      {"a folder asked for", "/asked", kept, QStringLiteral("/asked")},
      {"a folder kept", "", kept, kept},
      {"a file kept", "", root.filePath(QStringLiteral("notes")), work},
      {"a folder gone", "", root.filePath(QStringLiteral("gone")), work},
      {"nothing kept", "", QVariant(), work},
      {"the folder's address", "", QUrl::fromLocalFile(kept).toString(), work},
      {"another machine's address", "", QStringLiteral("https://example.com/kept"), work},
      {"a path from the working folder", "", QStringLiteral("."), work},
      {"garbage", "", QStringLiteral("\x01\x7f\u00ff"), work},
      {"a list holding the folder", "", QStringList{kept}, work},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::FolderToStartIn(c.asked, c.value), c.opens) << c.what;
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
      << "the dialog opened /proc/kmsg; it opened in /proc: " << opened.join(QLatin1Char(' ')).toStdString() << "\n"
      << start.output;
  ASSERT_TRUE(start.ended) << "the dialog stopped answering: the start did not end within "
                           << kLaterStartLimit.count() << " s\n"
                           << start.output;
  EXPECT_TRUE(start.passed) << start.output;
}

// A start killed before its step began, as a machine short of memory may
// kill one, never reached the program's dialog: it is made once more, and
// says so, rather than fail the test with nothing to show.
TEST_F(QtFileDialogFolders, AStartKilledBeforeItsStepBeganIsMadeAgain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString killed = folder.filePath(QStringLiteral("killed"));
  const LaterStart start = StartAgain("look-and-cancel", folder.path(), QString(), folder.path(),
                                      {{kKilledOnceVariable, QFile::encodeName(killed).toStdString()}});
  EXPECT_TRUE(QFileInfo::exists(killed)) << "the first start was not killed";
  EXPECT_TRUE(start.passed) << start.output;
  EXPECT_NE(start.output.find("was ended by signal 9 before its step began: started again"), std::string::npos)
      << start.output;
}

// The file and key the program keeps the folder of the last file in, under
// a settings folder (XDG_CONFIG_HOME), as an earlier run leaves them.
QString ProgramSettingsIn(const QString& settings) {
  return settings + QStringLiteral("/build-planner/build-planner.conf");
}
QString QtDialogSettingsIn(const QString& settings) {
  return settings + QStringLiteral("/build-planner/QtProject.conf");
}
void KeepForTheNextStart(const QString& settings, const QString& key, const QVariant& value) {
  QSettings(ProgramSettingsIn(settings), QSettings::IniFormat).setValue(QStringLiteral("FileDialog/") + key, value);
}

// A file as ls -i -l would show it, and its bytes: what a write, a rename
// over it or a read-through-the-link harm would change.
struct FileState {
  bool there = false;
  mode_t mode = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  QByteArray bytes;  // a regular file's, when small
  bool operator==(const FileState& other) const {
    return there == other.there && mode == other.mode && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           bytes == other.bytes;
  }
};
FileState StateOf(const QString& path) {
  FileState state;
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return state;
  state = {true, status.st_mode, status.st_ino, status.st_size, status.st_mtim, {}};
  if (S_ISREG(status.st_mode) && status.st_size < 4096) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) state.bytes = file.readAll();
  }
  return state;
}
void PrintTo(const FileState& state, std::ostream* os) {
  *os << (state.there ? "mode " + std::to_string(state.mode) + " inode " + std::to_string(state.inode) + " size " +
                            std::to_string(state.size) + " bytes \"" + state.bytes.toStdString() + "\""
                      : std::string("not there"));
}

// Two starts with the same settings: the first chooses third/c3 by its
// full path in a dialog standing in the working folder, then cancels a
// dialog taken to other/; the next start's first dialog opens in third/,
// though another Qt program's dialog last stood in other/, and its
// cancelled dialog leaves the file all Qt programs share as it was (the
// program neither reads nor writes it). A kept value that names a file is
// passed over for the working folder, and the file is never opened.
TEST_F(QtFileDialogFolders, TheNextStartOpensInTheFolderOfTheLastFileChosen) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "third", "other", "settings"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const QString work = Path(root.filePath(QStringLiteral("work")));
  const QString third = Path(root.filePath(QStringLiteral("third")));
  const QString settings = root.filePath(QStringLiteral("settings"));
  const QString shared = settings + QStringLiteral("/QtProject.conf");

  const LaterStart first = StartAgain("choose-then-browse", root.path(), settings, work);
  ASSERT_TRUE(first.passed) << first.output;
  EXPECT_EQ(first.opened, (QStringList{work, third}));
  EXPECT_FALSE(QFileInfo::exists(shared)) << "the file every Qt program shares was written";

  // Another Qt program's dialog, browsed to other/ and closed.
  {
    QSettings qtSettings(shared, QSettings::IniFormat);
    qtSettings.setValue(QStringLiteral("FileDialog/lastVisited"),
                        QUrl::fromLocalFile(root.filePath(QStringLiteral("other"))).toString());
  }
  const FileState sharedBefore = StateOf(shared);
  const LaterStart next = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(next.passed) << next.output;
  EXPECT_EQ(next.opened, QStringList{third}) << "the next start's first dialog";
  EXPECT_EQ(StateOf(shared), sharedBefore) << "the file every Qt program shares";

  // A value kept as an edit could leave it.
  ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("third/notes")), "x\n"));
  KeepForTheNextStart(settings, QStringLiteral("lastFileFolder"), root.filePath(QStringLiteral("third/notes")));
  OpenedFiles opened(third);
  ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
  const LaterStart fileKept = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(fileKept.passed) << fileKept.output;
  EXPECT_EQ(fileKept.opened, QStringList{work}) << "a kept file, not a folder";
  EXPECT_EQ(opened.Names(), QStringList()) << "the kept file was opened";
}

// The folder is kept as the file is chosen: a start killed then, while it
// would write the build, keeps it for the next.
TEST_F(QtFileDialogFolders, AStartKilledOnceAFileIsChosenKeepsItsFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "saved", "settings"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const QString work = Path(root.filePath(QStringLiteral("work")));
  const QString settings = root.filePath(QStringLiteral("settings"));
  const LaterStart killed = StartAgain("save-then-killed", root.path(), settings, work);
  ASSERT_TRUE(killed.ended) << killed.output;
  EXPECT_EQ(killed.opened, QStringList{work});
  const LaterStart afterKill = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(afterKill.passed) << afterKill.output;
  EXPECT_EQ(afterKill.opened, QStringList{Path(root.filePath(QStringLiteral("saved")))}) << "the next start";
}

// In place of the program's settings file, and of the file Qt's dialog
// kept its settings in before, what the program never writes: a FIFO,
// whose open would wait for good; a link, through which a writer would
// read and then replace what it leads to (here a file; a device in the
// wild); a folder; a file of 50 MB, whose reading took seconds. A start
// saves by a dialog that opens in the working folder, as with no settings,
// and ends in its time; none of them is opened, nor anything made beside
// them. The starts run side by side.
TEST_F(QtFileDialogFolders, NoSettingsFileStopsSlowsOrHarmsTheProgram) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "saved"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const QString work = Path(root.filePath(QStringLiteral("work")));
  using Make = std::function<bool(const QString& path, const QString& elsewhere)>;
  const Make fifo = [](const QString& path, const QString&) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
  };
  const Make link = [](const QString& path, const QString& elsewhere) {
    const QString target = elsewhere + QLatin1Char('/') + QFileInfo(path).fileName();
    return WriteFile(target, "[FileDialog]\n") && QFile::link(target, path);
  };
  const Make folder = [](const QString& path, const QString&) { return QDir().mkdir(path); };
  const Make large = [](const QString& path, const QString&) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(50 * 1024 * 1024);
  };
  struct Case {
    const char* what;
    Make make;
  };
  const Case cases[] = {
      {"a FIFO", fifo},
      {"a link to a file", link},
      {"a folder", folder},
      {"a file of 50 MB", large},
  };
  // Each case's settings folder, with a folder beside it for what a link
  // leads to; what is there before the start; the files opened meanwhile.
  struct Prepared {
    QString settings;
    QString own;  // the program's folder in settings
    QString elsewhere;
    std::map<QString, FileState> before;  // every entry of both folders
    std::unique_ptr<OpenedFiles> opened;
  };
  const auto entries = [](const QString& folder) {
    std::map<QString, FileState> states;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(all)) {
      states[folder + QLatin1Char('/') + name] = StateOf(folder + QLatin1Char('/') + name);
    }
    return states;
  };
  std::vector<Prepared> prepared;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Prepared p;
    p.settings = root.filePath(QStringLiteral("settings%1").arg(i));
    p.own = p.settings + QStringLiteral("/build-planner");
    p.elsewhere = root.filePath(QStringLiteral("elsewhere%1").arg(i));
    ASSERT_TRUE(QDir().mkpath(p.own) && QDir().mkpath(p.elsewhere));
    for (const QString& path : {ProgramSettingsIn(p.settings), QtDialogSettingsIn(p.settings)}) {
      ASSERT_TRUE(c.make(path, p.elsewhere)) << c.what << ": " << std::strerror(errno);
    }
    p.before = entries(p.own);
    p.before.merge(entries(p.elsewhere));
    p.opened = std::make_unique<OpenedFiles>(QStringList{p.own, p.elsewhere}, true);
    ASSERT_TRUE(p.opened->Watching()) << std::strerror(errno);
    prepared.push_back(std::move(p));
  }
  std::vector<QString> settingsFolders;
  for (const Prepared& p : prepared) settingsFolders.push_back(p.settings);
  const std::vector<LaterStart> starts = StartSideBySide("save", root.path(), settingsFolders, work);
  for (size_t i = 0; i < prepared.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    Prepared& p = prepared[i];
    const LaterStart& start = starts[i];
    EXPECT_TRUE(start.ended) << "the start did not end within " << kLaterStartLimit.count() << " s\n" << start.output;
    EXPECT_TRUE(start.passed) << start.output;
    EXPECT_EQ(start.opened, QStringList{work});
    EXPECT_EQ(p.opened->Names(), QStringList()) << "opened";
    std::map<QString, FileState> after = entries(p.own);
    after.merge(entries(p.elsewhere));
    EXPECT_EQ(after, p.before) << "changed, or made beside them";
  }
}

// The entries under folder and in its folders, as paths from it, in order.
QStringList EntriesUnder(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << QDir(folder).relativeFilePath(it.next());
  entries.sort();
  return entries;
}

mode_t ModeOf(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// A lock file beside each settings file (the program's own and Qt's), as a
// crash or a full disk leaves one: empty, or kept fresh, as by a run that
// holds it. The program takes no lock: a start saves, and the next start's
// dialog opens in the folder saved in, each within its time; no lock file
// is opened, and none is made. The starts run side by side.
TEST_F(QtFileDialogFolders, NoLockFileMakesTheProgramWait) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "saved"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const QString work = Path(root.filePath(QStringLiteral("work")));
  struct Case {
    const char* what;
    bool fresh;  // touched over and over while the starts run
  };
  const Case cases[] = {{"empty lock files", false}, {"lock files kept fresh", true}};
  std::vector<QString> settingsFolders;
  std::vector<QString> locks;
  std::vector<QString> freshLocks;
  std::vector<std::unique_ptr<OpenedFiles>> opened;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString settings = root.filePath(QStringLiteral("settings%1").arg(i));
    ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("/build-planner")));
    for (const QString& lock : {ProgramSettingsIn(settings) + QStringLiteral(".lock"),
                                QtDialogSettingsIn(settings) + QStringLiteral(".lock"),
                                settings + QStringLiteral("/QtProject.conf.lock")}) {
      ASSERT_TRUE(WriteFile(lock, QByteArray()));
      (cases[i].fresh ? freshLocks : locks).push_back(lock);
    }
    settingsFolders.push_back(settings);
    opened.push_back(std::make_unique<OpenedFiles>(QStringList{settings, settings + QStringLiteral("/build-planner")}));
    ASSERT_TRUE(opened.back()->Watching()) << std::strerror(errno);
  }
  std::atomic<bool> done{false};
  std::thread keepFresh([&done, &freshLocks] {
    while (!done) {
      for (const QString& lock : freshLocks) ::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), nullptr, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const std::vector<LaterStart> saves = StartSideBySide("save", root.path(), settingsFolders, work);
  const std::vector<LaterStart> nexts = StartSideBySide("look-and-cancel", root.path(), settingsFolders, work);
  done = true;
  keepFresh.join();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    for (const LaterStart& start : {saves[i], nexts[i]}) {
      EXPECT_TRUE(start.ended) << "a start did not end within " << kLaterStartLimit.count() << " s\n" << start.output;
      EXPECT_TRUE(start.passed) << start.output;
    }
    EXPECT_EQ(nexts[i].opened, QStringList{Path(root.filePath(QStringLiteral("saved")))}) << "the next start";
    for (const QString& name : opened[i]->Names()) EXPECT_FALSE(name.endsWith(QStringLiteral(".lock"))) << name.toStdString();
    EXPECT_EQ(EntriesUnder(settingsFolders[i]),
              (QStringList{"QtProject.conf.lock", "build-planner", "build-planner/QtProject.conf.lock",
                           "build-planner/build-planner.conf", "build-planner/build-planner.conf.lock"}));
  }
}

// A start whose XDG_CONFIG_HOME is relative (taken as it is, it would put
// the settings in whichever folder the program was started in), and whose
// system-wide settings folder ($XDG_CONFIG_DIRS) holds Qt's settings file,
// saves. Its settings go to $HOME/.config/build-planner, made for the user
// alone, the folder before it too; nothing is made in the working folder,
// nor anything else in the home, nor any settings file in the root folder
// (where Qt's would land if the place it takes them from were ""); the
// system-wide folder is never opened.
TEST_F(QtFileDialogFolders, SettingsAreReadAndMadeOnlyInTheProgramsOwnFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "saved", "home", "system", "other"}) {
    ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  }
  const QString work = Path(root.filePath(QStringLiteral("work")));
  const QString home = root.filePath(QStringLiteral("home"));
  const QString system = root.filePath(QStringLiteral("system"));
  const QString other = root.filePath(QStringLiteral("other"));
  ASSERT_TRUE(WriteFile(system + QStringLiteral("/QtProject.conf"),
                        "[FileDialog]\nviewMode=List\nlastVisited=" +
                            QUrl::fromLocalFile(other).toEncoded() + "\n"));
  OpenedFiles systemOpened(QStringList{system}, true);
  ASSERT_TRUE(systemOpened.Watching()) << std::strerror(errno);
  OpenedFiles madeAtTheTop(QStringList{QStringLiteral("/")}, true, IN_CREATE | IN_MOVED_TO);
  ASSERT_TRUE(madeAtTheTop.Watching()) << std::strerror(errno);
  const LaterStart start = StartAgain("save", root.path(), QStringLiteral("relcfg"), work,
                                      {{"HOME", QFile::encodeName(home).toStdString()},
                                       {"XDG_CONFIG_DIRS", QFile::encodeName(system).toStdString()},
                                       {"XDG_CACHE_HOME", QFile::encodeName(other + "/cache").toStdString()},
                                       {"XDG_DATA_HOME", QFile::encodeName(other + "/data").toStdString()},
                                       {"XDG_STATE_HOME", QFile::encodeName(other + "/state").toStdString()}});
  ASSERT_TRUE(start.passed) << start.output;
  EXPECT_EQ(start.opened, QStringList{work});
  EXPECT_EQ(EntriesUnder(work), QStringList()) << "made in the working folder";
  EXPECT_EQ(EntriesUnder(home),
            (QStringList{".config", ".config/build-planner", ".config/build-planner/build-planner.conf"}));
  EXPECT_EQ(ModeOf(home + QStringLiteral("/.config")), mode_t(0700));
  EXPECT_EQ(ModeOf(home + QStringLiteral("/.config/build-planner")), mode_t(0700));
  EXPECT_EQ(ModeOf(home + QStringLiteral("/.config/build-planner/build-planner.conf")), mode_t(0600));
  EXPECT_EQ(systemOpened.Names(), QStringList()) << "system-wide settings were read";
  for (const QString& name : madeAtTheTop.Names()) {
    EXPECT_FALSE(name.contains(QStringLiteral("QtProject")) || name.contains(QStringLiteral("build-planner")))
        << "made in /: " << name.toStdString();
  }
}

// The state of Qt's dialog as QFileDialog::saveState gives it (its layout
// since Qt 5: a mark, a version, the splitter's state, the sidebar's
// places, the history, the folder it stood in, the header's state, the
// view), and as the program keeps it: in base64, in its own file.
struct DialogState {
  QByteArray splitter;
  QList<QUrl> sidebar;
  QStringList history;
  QUrl folder;
  QByteArray header;
  qint32 view = 0;
};
constexpr qint32 kDialogStateMark = 0xbe;
constexpr qint32 kDialogStateVersion = 4;
QByteArray Saved(const DialogState& state) {
  QByteArray saved;
  QDataStream stream(&saved, QIODevice::WriteOnly);
  stream << kDialogStateMark << kDialogStateVersion << state.splitter << state.sidebar << state.history << state.folder
         << state.header << state.view;
  return saved;
}
std::optional<DialogState> Restored(const QByteArray& saved) {
  QDataStream stream(saved);
  qint32 mark = 0;
  qint32 version = 0;
  DialogState state;
  stream >> mark >> version >> state.splitter >> state.sidebar >> state.history >> state.folder >> state.header >>
      state.view;
  if (stream.status() != QDataStream::Ok || mark != kDialogStateMark || version != kDialogStateVersion) {
    return std::nullopt;
  }
  return state;
}
void KeepDialogState(const QString& settings, const DialogState& state) {
  KeepForTheNextStart(settings, QStringLiteral("qtDialogState"), QString::fromLatin1(Saved(state).toBase64()));
}
std::optional<DialogState> KeptDialogState(const QString& settings) {
  return Restored(QByteArray::fromBase64(QSettings(ProgramSettingsIn(settings), QSettings::IniFormat)
                                             .value(QStringLiteral("FileDialog/qtDialogState"))
                                             .toString()
                                             .toLatin1()));
}

// Qt's dialog looks at each place in its sidebar and its history, and at
// the folder it stood in, with the icon provider in place, which would
// read a file whose name tells no type; a start whose kept state names
// files there opens none of them, keeps the folders and the view, and
// opens in its start folder. The file Qt's dialog kept its settings in
// before (in the layout of today and of old) is not read while the
// program keeps a state of its own.
// The fixture of a start whose kept settings name places: a working
// folder, a folder of a place, files in named/ (s1, h1, v1 and s2, h2, v2)
// that settings name as places, and the settings folder.
class KeptPlaces : public QtFileDialogFolders {
 protected:
  void SetUp() override {
    QtFileDialogFolders::SetUp();
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    for (const char* name : {"work", "named", "place", "settings/build-planner"}) {
      ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
    }
    work = Path(root.filePath(QStringLiteral("work")));
    named = root.filePath(QStringLiteral("named"));
    place = Path(root.filePath(QStringLiteral("place")));
    settings = root.filePath(QStringLiteral("settings"));
    for (const char* name : {"s1", "h1", "v1", "s2", "h2", "v2"}) {
      ASSERT_TRUE(WriteFile(named + QLatin1Char('/') + QString::fromLatin1(name), "x\n"));
    }
  }
  QUrl Address(const char* name) const { return QUrl::fromLocalFile(root.filePath(QString::fromLatin1(name))); }

  // A look-and-cancel start opens in the working folder and opens none of
  // the files named; it then keeps the folders of the sidebar and the
  // history, and the view.
  void ExpectStartKeepsFoldersOnly(const LaterStart& start, OpenedFiles& opened, qint32 view) {
    ASSERT_TRUE(start.passed) << start.output;
    EXPECT_EQ(start.opened, QStringList{work});
    EXPECT_EQ(opened.Names(), QStringList()) << "files named in the dialog's settings were opened";
    const std::optional<DialogState> kept = KeptDialogState(settings);
    ASSERT_TRUE(kept) << "no state of the dialog kept";
    EXPECT_EQ(kept->sidebar, QList<QUrl>{Address("place")})
        << "the sidebar kept: " << QUrl::toStringList(kept->sidebar).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(kept->history.contains(place) && !kept->history.contains(named + QStringLiteral("/h1")))
        << "the history kept: " << kept->history.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(kept->view, view) << "the view kept";
  }

  QTemporaryDir root;
  QString work, named, place, settings;
};

TEST_F(KeptPlaces, BuildingTheDialogOpensNoFileNamedInItsSettings) {
  const auto address = [this](const char* name) { return Address(name); };
  // A state as Qt's dialog gives it, naming files, with the view a dialog
  // does not show on its own.
  std::optional<DialogState> state;
  {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    state = Restored(dialog.saveState());
    ASSERT_TRUE(state) << "Qt's dialog saves its state in another layout";
  }
  state->sidebar = {address("named/s1"), address("place")};
  state->history = {named + QStringLiteral("/h1"), place};
  state->folder = address("named/v1");
  state->view = state->view == QFileDialog::Detail ? QFileDialog::List : QFileDialog::Detail;
  KeepDialogState(settings, *state);
  {
    QSettings qtSettings(QtDialogSettingsIn(settings), QSettings::IniFormat);
    qtSettings.beginGroup(QStringLiteral("FileDialog"));
    qtSettings.setValue(QStringLiteral("shortcuts"), QStringList{address("named/s2").toString()});
    qtSettings.setValue(QStringLiteral("history"), QStringList{address("named/h2").toString()});
    qtSettings.setValue(QStringLiteral("lastVisited"), address("named/v2").toString());
    qtSettings.endGroup();
    QByteArray old;
    QDataStream stream(&old, QIODevice::WriteOnly);
    stream << kDialogStateMark << kDialogStateVersion << QByteArray() << QList<QUrl>() << QStringList()
           << address("named/v2") << QByteArray() << qint32(0);
    qtSettings.setValue(QStringLiteral("Qt/filedialog"), old);
  }
  OpenedFiles opened(named);
  ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
  OpenedFiles openedInOwn(settings + QStringLiteral("/build-planner"));
  ASSERT_TRUE(openedInOwn.Watching()) << std::strerror(errno);
  const LaterStart start = StartAgain("look-and-cancel", root.path(), settings, work);
  ExpectStartKeepsFoldersOnly(start, opened, state->view);
  EXPECT_FALSE(openedInOwn.Names().contains(QStringLiteral("QtProject.conf"))) << "the file of before was read";
}

// The detail view's name column as a look-in-detail-and-cancel start
// reported it: its width, what its names need and the room there; none
// where the start reported none.
struct NameColumn {
  int width = 0, names = 0, room = 0;
};
std::optional<NameColumn> NameColumnOf(const LaterStart& start) {
  const size_t mark = start.output.find(kNameColumnMark);
  if (mark == std::string::npos) return std::nullopt;
  NameColumn column;
  std::istringstream(start.output.substr(mark + std::strlen(kNameColumnMark))) >> column.width >> column.names >>
      column.room;
  return column;
}

// The name column a start's dialog showed in the detail view, from its
// report: at least as wide as its names, or the room there, and no wider
// than the room, which would push the dates out of sight.
void ExpectNamesShown(const LaterStart& start) {
  const std::optional<NameColumn> column = NameColumnOf(start);
  ASSERT_TRUE(column) << "no report of the name column\n" << start.output;
  const auto [width, names, room] = *column;
  EXPECT_GE(width, std::min(names, room))
      << "the name column, " << width << " px, cuts its names (" << names << " px) with " << room << " px there";
  EXPECT_LE(width, room) << "the name column, " << width << " px, wider than the room (" << room
                         << " px), with names of " << names << " px";
}

// What Qt's dialog kept for an earlier version of the program, in
// QtProject.conf in the program's folder, is what the first dialog shows
// while the program keeps no state of its own, and what it then keeps: the
// folders of the sidebar and the history, and the view, a list or the
// details. What it names that is no folder is not opened, the dialog opens
// in its start folder, and the file is left as it was. The detail view's
// name column, there and in the next start's dialog in a folder of longer
// names, is as wide as its names, or the room there, and no wider than the
// room: one sized while the detail view stood hidden behind the list, with
// no room to measure, was cut to the names of the first folder, and stayed
// so.
TEST_F(KeptPlaces, WhatQtsDialogKeptForAnEarlierVersionIsTakenOnce) {
  const auto address = [this](const char* name) { return Address(name); };
  ASSERT_TRUE(WriteFile(work + QStringLiteral("/a.txt"), "x\n"));
  const QString longer = Path(root.filePath(QStringLiteral("longer")));
  ASSERT_TRUE(QDir().mkpath(longer));
  for (const char* name : {"a-build-of-a-longer-name.txt", "the-build-with-the-longest-name.txt"}) {
    ASSERT_TRUE(WriteFile(longer + QLatin1Char('/') + QString::fromLatin1(name), "x\n"));
  }
  struct Row {
    const char* what;
    QFileDialog::ViewMode view;
  };
  for (const Row& row : {Row{"list", QFileDialog::List}, Row{"detail", QFileDialog::Detail}}) {
    SCOPED_TRACE(std::string("the view kept: ") + row.what);
    settings = root.filePath(QStringLiteral("settings-") + QString::fromLatin1(row.what));
    ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("/build-planner")));
    // The file as Qt's dialog writes it as it goes; then naming files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFileInfo(QtDialogSettingsIn(settings)).path());
    {
      QFileDialog dialog;
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setViewMode(row.view);
    }
    qt::TakeQtsSettingsFromNowhere();
    {
      QSettings qtSettings(QtDialogSettingsIn(settings), QSettings::IniFormat);
      ASSERT_TRUE(qtSettings.childGroups().contains(QStringLiteral("FileDialog"))) << "Qt's dialog kept nothing";
      qtSettings.beginGroup(QStringLiteral("FileDialog"));
      qtSettings.setValue(QStringLiteral("shortcuts"),
                          QStringList{address("named/s1").toString(), address("place").toString()});
      qtSettings.setValue(QStringLiteral("history"),
                          QStringList{address("named/h1").toString(), address("place").toString()});
      qtSettings.setValue(QStringLiteral("lastVisited"), address("named/v1").toString());
    }
    const FileState before = StateOf(QtDialogSettingsIn(settings));
    OpenedFiles opened(named);
    ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
    const LaterStart start = StartAgain("look-in-detail-and-cancel", root.path(), settings, work);
    ExpectStartKeepsFoldersOnly(start, opened, row.view);
    EXPECT_EQ(StateOf(QtDialogSettingsIn(settings)), before) << "the earlier settings were changed";
    ExpectNamesShown(start);
    const LaterStart next = StartAgain("look-in-detail-and-cancel", root.path(), settings, longer);
    ASSERT_TRUE(next.passed) << next.output;
    ExpectNamesShown(next);
  }
}

// A name column the user widened, within the room, in an earlier version
// whose dialog closed in the list, is kept as it was by the first start
// that takes that over: the detail view, hidden behind the list, has no
// room to measure until it comes up (one never laid out is a hundred
// pixels wide), so the column is fitted only then, not cut to the names of
// the folder listed first.
TEST_F(KeptPlaces, ANameColumnTheUserWidenedIsKeptThroughATakeoverInTheList) {
  constexpr int kWidened = 150;
  ASSERT_TRUE(WriteFile(work + QStringLiteral("/a.txt"), "x\n"));
  // QtProject.conf as Qt's dialog writes it as it closes in the list, the
  // user having widened the name column in the detail view before.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFileInfo(QtDialogSettingsIn(settings)).path());
  {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    tree->setColumnWidth(0, kWidened);
    dialog.setViewMode(QFileDialog::List);
  }
  qt::TakeQtsSettingsFromNowhere();
  const QSettings kept(QtDialogSettingsIn(settings), QSettings::IniFormat);
  ASSERT_TRUE(kept.contains(QStringLiteral("FileDialog/treeViewHeader"))) << "Qt's dialog kept no column widths";
  const LaterStart start = StartAgain("look-in-detail-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(start.passed) << start.output;
  const std::optional<NameColumn> column = NameColumnOf(start);
  ASSERT_TRUE(column) << "no report of the name column\n" << start.output;
  ASSERT_TRUE(column->names < kWidened && kWidened <= column->room)
      << "the names (" << column->names << " px) or the room (" << column->room << " px) leave the user's "
      << kWidened << " px no case to keep";
  EXPECT_EQ(column->width, kWidened) << "the name column the user widened was not kept";
}

}  // namespace
}  // namespace ui::testing
