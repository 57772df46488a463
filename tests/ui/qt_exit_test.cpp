// How a program on the Qt backend ends: a modal dialog ended during input
// (here from its owner's button, as the pickers are) has its window deleted
// later, and when no event loop runs after it, that window still goes while
// the application object is there; the process then ends with status 0 and
// without a word from the sanitizers, whatever Qt's release does at exit.
//
// The ending is what is tested, so it runs in a process of its own: this
// program again, with PLANNER_QT_EXIT_CHILD set, runs the one case below
// through GoogleTest's own main, as every test does.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/qt_start.h"
#include "tests/ui/test_templates.h"
#include "ui/constants.h"
#include "ui/dialog.h"
#include "ui/message_map.h"
#include "ui/qt/qt_backend_impl.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

constexpr char kChildVariable[] = "PLANNER_QT_EXIT_CHILD";
constexpr char kWentInTime[] = "the ended dialog's window went while the application was there";
constexpr char kWentLate[] = "the ended dialog's window went after the application";

QWidget* WidgetOf(const Window& window) { return qt::QtBackend::WidgetOf(window); }

// Its "適用" runs a modal dialog that the close box ends at once.
class Owner : public Dialog {
 public:
  Owner() : Dialog(kFormTemplate) {}
  int ended = 0;
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Dialog::GetMessageMap(), {MapClicked(kApply, &Owner::OnApply)});
    return map;
  }

 private:
  void OnApply() {
    Dialog modal(kListTemplate, this);
    QTimer::singleShot(0, [&modal] {
      QWidget* window = WidgetOf(modal);
      if (window == nullptr) return;
      QObject::connect(window, &QObject::destroyed, [] {
        std::fprintf(stderr, "%s\n", QCoreApplication::instance() != nullptr ? kWentInTime : kWentLate);
      });
      window->close();
    });
    ended = modal.DoModal();
  }
};

// The child's one case: a click ends a modal dialog, and no event loop runs
// after it before the process ends.
void EndADialogDuringInput() {
  StartQt("ui_qt_exit_test");
  RegisterTestTemplates();
  Owner owner;
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  auto* apply = qobject_cast<QPushButton*>(WidgetOf(*owner.GetDlgItem(kApply)));
  ASSERT_NE(apply, nullptr);
  apply->click();
  EXPECT_EQ(owner.ended, IDCANCEL);
  owner.DestroyWindow();
}

class ChildCase : public ::testing::Test {
  void TestBody() override { EndADialogDuringInput(); }
};

[[maybe_unused]] const bool childRegistered = [] {
  if (std::getenv(kChildVariable) == nullptr) return false;
  ::testing::RegisterTest("QtExitChild", "EndsADialogDuringInput", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* { return new ChildCase; });
  return true;
}();

struct Ended {
  int status = -1;  // the exit status; -1 when the process did not exit by itself
  std::string output;
};

Ended RunChild() {
  Ended ended;
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ended;
  std::string quoted = "'";  // for the shell, whatever the path holds
  for (const char c : std::string(self, static_cast<size_t>(length))) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  quoted += "'";
  const std::string command =
      std::string("exec env ") + kChildVariable + "=1 " + quoted + " --gtest_filter='QtExitChild.*' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return ended;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ended.output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  return ended;
}

TEST(QtExit, ADialogEndedDuringInputLeavesNothingForTheProgramsEnd) {
  const Ended ended = RunChild();
  EXPECT_EQ(ended.status, 0) << ended.output;
  EXPECT_NE(ended.output.find("[  PASSED  ] 1 test."), std::string::npos) << ended.output;
  EXPECT_NE(ended.output.find(kWentInTime), std::string::npos) << ended.output;
  EXPECT_EQ(ended.output.find(kWentLate), std::string::npos) << ended.output;
  for (const char* report : {"Sanitizer", "runtime error"}) {
    EXPECT_EQ(ended.output.find(report), std::string::npos) << ended.output;
  }
}

}  // namespace
}  // namespace ui::testing
