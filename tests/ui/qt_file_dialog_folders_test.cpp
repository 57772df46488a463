// The folders of the Qt file dialog: listing one opens none of its files,
// so that no file whose read blocks can stall the program. A dialog that
// could stall is run in a later start of this program, run again.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "ui/file_dialog.h"
#include "ui/headless/headless_backend.h"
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

// The names of the files in a folder that anything opens while this
// watches it (the folder itself and folders in it left out).
class OpenedFiles {
 public:
  explicit OpenedFiles(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
  }
  ~OpenedFiles() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  bool Watching() const { return watching_; }

  // The files opened so far, each once, in order of name.
  QStringList Names() {
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (const char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names_ << QFile::decodeName(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    names_.removeDuplicates();
    names_.sort();
    return names_;
  }

 private:
  int fd_;
  bool watching_ = false;
  QStringList names_;
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Puts name into the dialog's name field and presses Enter there.
void TypeAndEnter(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  dialog->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kWindowWaitMs)) << "the name field takes no focus";
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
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
};

// Far longer than a start takes, and short enough that a start that hangs
// fails the test within its time.
constexpr std::chrono::seconds kLaterStartLimit{10};

// Runs this program again for the step named, with folder as its fixture,
// in the working folder given; the start is ended when it outruns its time.
LaterStart StartAgain(const std::string& step, const QString& folder, const QString& workingFolder) {
  LaterStart start;
  const std::map<std::string, std::string> added = {{kStepVariable, step}, {kFolderVariable, folder.toStdString()}};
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
  std::string program(self, static_cast<size_t>(length));
  std::string filter = "--gtest_filter=LaterStart.Step";
  char* argv[] = {program.data(), filter.data(), nullptr};

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return start;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  const QByteArray where = QFile::encodeName(workingFolder);
  ::posix_spawn_file_actions_addchdir_np(&actions, where.constData());
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  start.ended = spawned == 0 && as_nobody::ReadAll(fds[0], start.output, kLaterStartLimit);
  ::close(fds[0]);
  if (spawned != 0) return start;
  if (!start.ended) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  start.passed = start.ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                 start.output.find("[       OK ] LaterStart.Step") != std::string::npos;
  return start;
}

// The steps of a later start, on the fixture of the test that started it.

// Root's start: /proc/ typed into Save's dialog opens /proc there; once the
// dialog has listed it, Esc closes the dialog.
void ProcTypedThenEsc(const QString& root) {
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

// Root may read /proc/kmsg, whose read waits for the kernel's next
// message: a dialog that read it to list /proc would stall for good. The
// dialog runs in a later start, which is ended when it outruns its time.
TEST_F(QtFileDialogFolders, ProcTypedAsRootLeavesTheDialogAnswering) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may read /proc/kmsg, the file whose read would stall the dialog";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const LaterStart start = StartAgain("proc", folder.path(), folder.path());
  ASSERT_TRUE(start.ended) << "the dialog stopped answering: the start did not end within "
                           << kLaterStartLimit.count() << " s\n"
                           << start.output;
  EXPECT_TRUE(start.passed) << start.output;
}

}  // namespace
}  // namespace ui::testing
