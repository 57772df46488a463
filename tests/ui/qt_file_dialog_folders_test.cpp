// The folders of the Qt file dialog: listing one opens none of its files,
// so that no file whose read blocks can stall the program; a dialog opens
// in the folder of the file last chosen in either dialog, in this start or
// an earlier one, a cancelled dialog moving nothing, another program's
// dialog neither; and no settings file, nor a place named in one, can
// stop, slow or harm it. What an earlier start leaves is seen by running
// this program again, as a later start, with the same settings folder.
#include <QDataStream>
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
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <string>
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
#include "ui/qt/dialog_settings.h"
#include "ui/qt/last_file_folder.h"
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
void KeepForTheNextStart(const QString& settings, const QVariant& folder) {
  QSettings(ProgramSettingsIn(settings), QSettings::IniFormat)
      .setValue(QStringLiteral("FileDialog/lastFileFolder"), folder);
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
  KeepForTheNextStart(settings, root.filePath(QStringLiteral("third/notes")));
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

// In place of each settings file (the program's own and Qt's dialog's), or
// of the lock file beside it, what the program never writes: a FIFO, whose
// open would wait for good; a link, through which Qt would read and then
// replace what it leads to (here a file; a device in the wild); a folder;
// a file of 50 MB, whose reading took seconds. A start saves by a dialog
// that opens in the working folder, as with no settings, and ends in its
// time; none of them is opened, nor anything made beside them. The starts
// run side by side.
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
    const char* suffix;  // "" for the settings files, ".lock" for their lock files
  };
  const Case cases[] = {
      {"a FIFO", fifo, ""},
      {"a link to a file", link, ""},
      {"a folder", folder, ""},
      {"a file of 50 MB", large, ""},
      {"a FIFO for a lock file", fifo, ".lock"},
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
      ASSERT_TRUE(c.make(path + QLatin1String(c.suffix), p.elsewhere)) << c.what << ": " << std::strerror(errno);
    }
    p.before = entries(p.own);
    p.before.merge(entries(p.elsewhere));
    p.opened = std::make_unique<OpenedFiles>(QStringList{p.own, p.elsewhere}, true);
    ASSERT_TRUE(p.opened->Watching()) << std::strerror(errno);
    prepared.push_back(std::move(p));
  }
  std::vector<std::future<LaterStart>> running;
  for (const Prepared& p : prepared) {
    const QString settings = p.settings;
    running.push_back(std::async(std::launch::async, [&root, &work, settings] {
      return StartAgain("save", root.path(), settings, work);
    }));
  }
  for (size_t i = 0; i < prepared.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    Prepared& p = prepared[i];
    const LaterStart start = running[i].get();
    EXPECT_TRUE(start.ended) << "the start did not end within " << kLaterStartLimit.count() << " s\n" << start.output;
    EXPECT_TRUE(start.passed) << start.output;
    EXPECT_EQ(start.opened, QStringList{work});
    EXPECT_EQ(p.opened->Names(), QStringList()) << "opened";
    std::map<QString, FileState> after = entries(p.own);
    after.merge(entries(p.elsewhere));
    EXPECT_EQ(after, p.before) << "changed, or made beside them";
  }
}

// Qt's dialog reads its sidebar's places, its history and the folder it
// stood in last as it is made, and looks at each with its own icon
// provider, which reads a file whose name tells no type; a start whose
// settings name files there, in Qt's settings of today or of old, opens
// none of them, and keeps the sidebar's folder.
TEST_F(QtFileDialogFolders, BuildingTheDialogOpensNoFileNamedInItsSettings) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  for (const char* name : {"work", "named", "place", "settings"}) ASSERT_TRUE(top.mkpath(QString::fromLatin1(name)));
  const QString work = Path(root.filePath(QStringLiteral("work")));
  const QString named = root.filePath(QStringLiteral("named"));
  const QString settings = root.filePath(QStringLiteral("settings"));
  const auto address = [&](const char* name) {
    return QUrl::fromLocalFile(root.filePath(QString::fromLatin1(name))).toString();
  };
  for (const char* name : {"s1", "h1", "v1", "v2"}) {
    ASSERT_TRUE(WriteFile(named + QLatin1Char('/') + QString::fromLatin1(name), "x\n"));
  }
  {
    QSettings qtSettings(QtDialogSettingsIn(settings), QSettings::IniFormat);
    qtSettings.beginGroup(QStringLiteral("FileDialog"));
    qtSettings.setValue(QStringLiteral("shortcuts"), QStringList{address("named/s1"), address("place")});
    qtSettings.setValue(QStringLiteral("history"), QStringList{address("named/h1"), address("place")});
    qtSettings.setValue(QStringLiteral("lastVisited"), address("named/v1"));
    qtSettings.setValue(QStringLiteral("viewMode"), QStringLiteral("Detail"));
    qtSettings.setValue(QStringLiteral("sidebarWidth"), 100);
  }
  OpenedFiles opened(named);
  ASSERT_TRUE(opened.Watching()) << std::strerror(errno);
  const LaterStart start = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(start.passed) << start.output;
  EXPECT_EQ(start.opened, QStringList{work});
  EXPECT_EQ(opened.Names(), QStringList()) << "files named in Qt's settings were opened";
  const QStringList sidebar = QSettings(QtDialogSettingsIn(settings), QSettings::IniFormat)
                                  .value(QStringLiteral("FileDialog/shortcuts"))
                                  .toStringList();
  EXPECT_EQ(sidebar, QStringList{address("place")}) << "the sidebar Qt kept";

  // Qt's settings of old, one value Qt still reads where the group of today
  // is missing, in the layout Qt wrote it in (version 4): its folder names
  // a file.
  ASSERT_TRUE(QFile::remove(QtDialogSettingsIn(settings)));
  QByteArray old;
  {
    QDataStream stream(&old, QIODevice::WriteOnly);
    stream << qint32(0xbe) << qint32(4) << QByteArray() << QList<QUrl>() << QStringList()
           << QUrl::fromLocalFile(named + QStringLiteral("/v2")) << QByteArray() << qint32(0);
  }
  QSettings(QtDialogSettingsIn(settings), QSettings::IniFormat).setValue(QStringLiteral("Qt/filedialog"), old);
  const LaterStart oldStart = StartAgain("look-and-cancel", root.path(), settings, work);
  ASSERT_TRUE(oldStart.passed) << oldStart.output;
  EXPECT_EQ(opened.Names(), QStringList()) << "a file named in Qt's settings of old was opened";
}

}  // namespace
}  // namespace ui::testing
