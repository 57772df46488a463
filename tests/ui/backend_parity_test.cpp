// The same behaviour through both backends: the headless one driven by
// user_input.h, the Qt one driven by real mouse and key events.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/qt_list_click.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "tests/ui/test_templates.h"
#include "ui/application.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/headless/gtest_support.h"
#include "ui/message_box.h"
#include "ui/message_map.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/user_input.h"

namespace ui::testing {
namespace {

using Step = std::function<void(Dialog&)>;

// What a user does, as each backend receives it.
class Driver {
 public:
  // Owned through the std::unique_ptr in BackendTest, so each concrete driver is destroyed through
  // this base.
  virtual ~Driver() = default;
  // Called once in BackendTest::SetUp, before the test templates are registered and before any
  // dialog is created.
  virtual void Install() = 0;
  virtual void Click(Dialog& dialog, int id) = 0;
  virtual void Select(Dialog& dialog, int id, int index) = 0;
  virtual void Type(Dialog& dialog, int id, const std::string& text) = 0;
  virtual void Focus(Dialog& dialog, int id) = 0;
  virtual void PressEnter(Dialog& dialog) = 0;
  virtual void PressEscape(Dialog& dialog) = 0;
  virtual void CloseBox(Dialog& dialog) = 0;
  // Runs the dialog modally while the steps are done in it, in order.
  virtual int RunModal(Dialog& dialog, std::vector<Step> steps) = 0;
  // Types name into the next file dialog and confirms it with Enter.
  virtual void AnswerFileDialog(const std::string& name) = 0;
};

// Each action goes through the user:: helpers and is wrapped in EXPECT_TRUE. An action the
// headless backend reports as not done therefore fails the test, but the test keeps running.
class HeadlessDriver : public Driver {
 public:
  void Install() override { headless::Reset(); }
  void Click(Dialog& d, int id) override { EXPECT_TRUE(user::Click(d, id)); }
  void Select(Dialog& d, int id, int index) override { EXPECT_TRUE(user::Select(d, id, index)); }
  void Type(Dialog& d, int id, const std::string& text) override { EXPECT_TRUE(user::Type(d, id, text)); }
  // The id must name an existing control, because the result of GetDlgItem is dereferenced without
  // a check.
  void Focus(Dialog& d, int id) override { EXPECT_TRUE(user::Focus(*d.GetDlgItem(id))); }
  void PressEnter(Dialog& d) override { EXPECT_TRUE(user::PressEnter(d)); }
  void PressEscape(Dialog& d) override { EXPECT_TRUE(user::PressEscape(d)); }
  void CloseBox(Dialog& d) override { EXPECT_TRUE(user::CloseBox(d)); }
  // Every step is handed to headless::Script before DoModal starts. The Qt driver instead
  // schedules its steps on the event loop while the dialog runs.
  int RunModal(Dialog& dialog, std::vector<Step> steps) override {
    for (Step& step : steps) headless::Script(step);
    return dialog.DoModal();
  }
  void AnswerFileDialog(const std::string& name) override { headless::AnswerFileDialog(name); }
};

// Used by the tests as well as by QtDriver. KeyTarget treats a null result as "no widget" and
// falls back to the dialog.
QWidget* WidgetOf(const Window& window) { return qt::QtBackend::WidgetOf(window); }

// Sends real mouse and key events through QTest to the Qt widget behind each control, so the
// backend sees them as if a user produced them.
class QtDriver : public Driver {
 public:
  void Install() override {
    StartQt("ui_backend_test");
  }
  // ASSERT_NE inside a void method only returns from this method, so the calling test goes on
  // after the recorded failure.
  void Click(Dialog& d, int id) override {
    QWidget* button = WidgetOf(*d.GetDlgItem(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // A list gets a click on the wanted row. A combo only gets one Down key, so index must be the
  // current selection plus one: from item 0, index 1 means one Key_Down press.
  void Select(Dialog& d, int id, int index) override {
    QWidget* widget = WidgetOf(*d.GetDlgItem(id));
    if (qobject_cast<QListWidget*>(widget) != nullptr) {
      ClickListRow(widget, index);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      ASSERT_EQ(combo->currentIndex(), index - 1) << "the driver moves a combo one item down";
      QTest::keyClick(combo, Qt::Key_Down);
    } else {
      FAIL() << "not a list or combo";
    }
  }
  // selectAll before typing makes the keys replace what the edit already holds instead of adding
  // to it.
  void Type(Dialog& d, int id, const std::string& text) override {
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(*d.GetDlgItem(id)));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
  }
  // processEvents delivers the focus change before the next step runs, so a following PressEnter
  // sees this control through GetFocus.
  void Focus(Dialog& d, int id) override {
    QWidget* widget = WidgetOf(*d.GetDlgItem(id));
    widget->activateWindow();
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Enter and Esc go to whichever control has the focus, through KeyTarget.
  void PressEnter(Dialog& d) override { QTest::keyClick(KeyTarget(d), Qt::Key_Return); }
  void PressEscape(Dialog& d) override { QTest::keyClick(KeyTarget(d), Qt::Key_Escape); }
  // Closing the dialog's top-level widget stands for a click on the title-bar close box.
  void CloseBox(Dialog& d) override { WidgetOf(d)->close(); }
  // Each step is posted with a zero-delay timer, so it runs on a later turn of the nested event
  // loop that DoModal spins.
  int RunModal(Dialog& dialog, std::vector<Step> steps) override {
    // One step per turn of the event loop, while the dialog runs.
    struct Run {
      Dialog* dialog;
      std::vector<Step> steps;
      size_t next = 0;
      bool running = true;
    };
    // The state is shared through a shared_ptr held by every timer lambda. A timer that fires
    // after DoModal has returned then still finds valid memory, and it stops because running is
    // false.
    auto run = std::make_shared<Run>(Run{&dialog, std::move(steps)});
    // A lambda cannot name itself, so take receives itself as self and passes itself on to the
    // next timer.
    auto take = [run](auto& self) -> void {
      // Stops the chain once the dialog has closed or DoModal has returned.
      if (!run->running || !run->dialog->HasWindow()) return;
      // If the steps run out while the dialog is still open, the run fails the test and ends the
      // dialog with IDCANCEL, so the test cannot hang.
      if (run->next == run->steps.size()) {
        ADD_FAILURE() << "the modal dialog outlived its script";
        run->dialog->EndDialog(IDCANCEL);
        return;
      }
      // next is advanced before the step runs, so a step that closes the dialog cannot make the
      // same step run again.
      run->steps[run->next++](*run->dialog);
      QTimer::singleShot(0, [self]() { self(self); });
    };
    QTimer::singleShot(0, [take]() { take(take); });
    int result = dialog.DoModal();
    run->running = false;
    return result;
  }
  // WhenShown waits for the next QFileDialog to appear. The name is set directly in the dialog's
  // "fileNameEdit" field, and the dialog is confirmed with Return on that edit.
  void AnswerFileDialog(const std::string& name) override {
    WhenShown<QFileDialog>([name](QFileDialog* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_TRUE(edit != nullptr && buttons != nullptr);
      edit->setText(QString::fromStdString(name));  // as pasted
      // The button to check is chosen by the accept mode: Open for a load, Save for a save. It
      // must be enabled for the typed name.
      QPushButton* confirm = buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                              : QDialogButtonBox::Save);
      ASSERT_NE(confirm, nullptr);
      EXPECT_TRUE(confirm->isEnabled()) << "the button is greyed out for " << name;
      QTest::keyClick(edit, Qt::Key_Return);
      RequireClosedInTime(dialog, "the file dialog, Enter pressed on " + name);
    });
  }

 private:
  // Keys go to the focused control, as on a screen.
  static QWidget* KeyTarget(Dialog& d) {
    // With no focused control, or a focused control without a widget, keys go to the dialog
    // itself.
    Control* focus = d.GetFocus();
    return focus != nullptr && WidgetOf(*focus) != nullptr ? WidgetOf(*focus) : WidgetOf(d);
  }
};

// Global log of Probe events, each prefixed with the dialog's name. SetUp clears it, and each key
// case clears it again.
std::vector<std::string> events;

// Test dialog that records its init, clicks, selection changes and destruction in events. clicks
// and typed are exchanged with the integer and double edits when those exist.
class Probe : public Dialog {
 public:
  explicit Probe(int templateId, std::string name = "probe") : Dialog(templateId), name_(std::move(name)) {}
  int clicks = 0;
  int typed = 0;

  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    // " shown" is added only when the window is already visible during init. Every expected log
    // has plain " init", so the dialogs are still hidden at that point.
    events.push_back(name_ + " init" + (IsWindowVisible() ? " shown" : ""));
    return true;
  }
  void DoDataExchange(DataExchange& dx) override {
    // The list template has no edits, the panel only the first.
    if (GetDlgItem(kIntEdit) != nullptr) DDX_Text(dx, kIntEdit, clicks);
    if (GetDlgItem(kDoubleEdit) != nullptr) DDX_Text(dx, kDoubleEdit, typed);
  }
  const MessageMap& GetMessageMap() const override {
    // The map is static, so it is built once per process, and it chains to Dialog's map for the
    // messages not listed.
    static const MessageMap map(Dialog::GetMessageMap(), {
        MapClicked(kApply, &Probe::OnApply),
        MapClicked(kDefault, &Probe::OnDefault),
        MapNotify(LBN_SELCHANGE, kList, &Probe::OnSelchangeList),
        MapNotify(CBN_SELCHANGE, kDropList, &Probe::OnSelchangeCombo),
        MapMessage(WM_DESTROY, &Probe::OnDestroy),
    });
    return map;
  }

 private:
  // The edit is read first, then the count is raised and written back, so the edit value is the
  // base for the next click. Two clicks from 0 show "2".
  void OnApply() {
    UpdateData(true);
    ++clicks;
    UpdateData(false);
    events.push_back(name_ + " apply");
  }
  void OnDefault() { events.push_back(name_ + " default"); }
  void OnSelchangeList() { events.push_back(name_ + " list " + std::to_string(GetDlgItem(kList)->GetCurSel())); }
  void OnSelchangeCombo() {
    events.push_back(name_ + " combo " + std::to_string(GetDlgItem(kDropList)->GetCurSel()));
  }
  void OnDestroy() {
    Dialog::OnDestroy();
    events.push_back(name_ + " destroy");
  }
  std::string name_;
};

// The bool parameter selects the backend: false runs headless, true runs Qt.
// INSTANTIATE_TEST_SUITE_P at the end runs every test with both.
class BackendTest : public headless::HeadlessTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    if (GetParam()) {
      driver = std::make_unique<QtDriver>();
    } else {
      driver = std::make_unique<HeadlessDriver>();
    }
    driver->Install();
    RegisterTestTemplates();
    events.clear();
  }
  void TearDown() override {
    // The headless backend is restored first. Widgets scheduled for deferred deletion are then
    // destroyed before HeadlessTest tears down.
    headless::UseHeadlessBackend();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HeadlessTest::TearDown();
  }
  bool IsQt() const { return GetParam(); }
  std::unique_ptr<Driver> driver;
};

TEST_P(BackendTest, AClickRunsTheHandlerWhoseResultShowsInTheEdit) {
  Probe dialog(kFormTemplate);
  ASSERT_TRUE(dialog.Create(kFormTemplate));
  dialog.SetWindowText("クリックの確認");
  dialog.ShowWindow(SW_SHOW);
  driver->Click(dialog, kApply);
  driver->Click(dialog, kApply);
  EXPECT_EQ(dialog.clicks, 2);
  EXPECT_EQ(dialog.GetDlgItem(kIntEdit)->GetWindowText(), "2");
  // Only under Qt: the widget's own text is also checked, and a screenshot with Japanese label and
  // edit text is saved to PLANNER_TEST_OUTPUT_DIR.
  if (IsQt()) {
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(*dialog.GetDlgItem(kIntEdit)));
    EXPECT_EQ(edit->text(), "2") << "the widget shows what the control holds";
    dialog.GetDlgItem(kLabel)->SetWindowText("整数の欄：二回押されました");
    dialog.GetDlgItem(kTextEdit)->SetWindowText("ロングソード");
    QApplication::processEvents();
    QString path = QStringLiteral(PLANNER_TEST_OUTPUT_DIR "/qt_dialog.png");
    EXPECT_TRUE(WidgetOf(dialog)->grab().save(path));
  }
}

TEST_P(BackendTest, OnlyTheUserSelectionNotifies) {
  Probe dialog(kListTemplate);
  ASSERT_TRUE(dialog.Create(kListTemplate));
  dialog.ShowWindow(SW_SHOW);
  for (int id : {kList, kDropList}) {
    for (const char* item : {"短剣", "直剣", "大剣"}) dialog.GetDlgItem(id)->InsertString(-1, item);
    dialog.GetDlgItem(id)->SetCurSel(0);
  }
  // Only "probe init" may be logged here. InsertString and SetCurSel from code must not raise
  // selection notifications.
  EXPECT_TRUE(events.size() == 1u) << "selections by code notify nobody";
  driver->Select(dialog, kList, 2);
  // Picking the row that is already selected still notifies, so the log holds "probe list 2"
  // twice.
  driver->Select(dialog, kList, 2);  // the same item again
  driver->Select(dialog, kDropList, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"probe init", "probe list 2", "probe list 2", "probe combo 1"}));
  EXPECT_EQ(dialog.GetDlgItem(kList)->GetCurSel(), 2);
  EXPECT_EQ(dialog.GetDlgItem(kDropList)->GetWindowText(), "直剣");
}

// While the modal picker runs, its owner is disabled, and it is enabled again afterwards. Enter in
// a text edit of a form without a default button ends the run with IDOK, and "12" reaches typed
// through DDX.
TEST_P(BackendTest, AModalRunDisablesItsOwnerAndReadsTypedValuesOnOk) {
  Probe owner(kFormTemplate, "owner");
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  SetMainWindow(&owner);
  Probe picker(kFormTemplate, "picker");
  Driver& user = *driver;
  int result = driver->RunModal(picker, {
      [&owner](Dialog& d) {
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_FALSE(owner.IsWindowEnabled());
      },
      [&user](Dialog& d) { user.Type(d, kDoubleEdit, "12"); },
      [&user](Dialog& d) { user.Focus(d, kTextEdit); },
      [&user](Dialog& d) { user.PressEnter(d); },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(picker.typed, 12);
  EXPECT_TRUE(owner.IsWindowEnabled());
  // The owner stays alive, so only the picker logs a destroy.
  EXPECT_EQ(events, (std::vector<std::string>{"owner init", "picker init", "picker destroy"}));
  SetMainWindow(nullptr);
}

// result is the expected DoModal return. event is the handler entry expected in the log, or
// nullptr when the key must reach no handler.
struct KeyCase {
  const char* what;
  int templateId;
  int focus;
  int key;  // 0 Enter, 1 Esc, 2 close box
  int result;
  const char* event;
};

// In the cases that expect an event, Enter runs a button handler but leaves the dialog open. An
// extra Esc step then ends the run, which is why those cases expect IDCANCEL.
TEST_P(BackendTest, EnterEscAndTheCloseBoxReachTheRightCommand) {
  const KeyCase cases[] = {
      {"Enter on a focused button clicks it", kDefaultButtonTemplate, kApply, 0, IDCANCEL, "k apply"},
      {"Enter elsewhere clicks the default button", kDefaultButtonTemplate, kTextEdit, 0, IDCANCEL, "k default"},
      {"Enter without a default button sends IDOK", kFormTemplate, kTextEdit, 0, IDOK, nullptr},
      {"Esc sends IDCANCEL", kFormTemplate, kApply, 1, IDCANCEL, nullptr},
      {"the close box sends IDCANCEL", kFormTemplate, kTextEdit, 2, IDCANCEL, nullptr},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    Probe dialog(c.templateId, "k");
    Driver& user = *driver;
    std::vector<Step> steps{
        [&user, c](Dialog& d) { user.Focus(d, c.focus); },
        [&user, c](Dialog& d) {
          if (c.key == 0) user.PressEnter(d);
          if (c.key == 1) user.PressEscape(d);
          if (c.key == 2) user.CloseBox(d);
        },
    };
    // This step is only needed when the first key leaves the dialog open.
    if (c.event != nullptr) steps.push_back([&user](Dialog& d) { user.PressEscape(d); });
    EXPECT_EQ(driver->RunModal(dialog, steps), c.result);
    std::vector<std::string> expected{"k init"};
    if (c.event != nullptr) expected.push_back(c.event);
    expected.push_back("k destroy");
    EXPECT_EQ(events, expected);
  }
}

// The panel is a child of the parent. Screen coordinates from GetWindowRect are turned into parent
// client coordinates for MoveWindow, and the two screen rectangles must then match.
TEST_P(BackendTest, APanelLiesExactlyOverItsFrameAndHearsItsOwnButtons) {
  Probe parent(kFormTemplate, "parent");
  ASSERT_TRUE(parent.Create(kFormTemplate));
  parent.ShowWindow(SW_SHOW);
  Probe panel(kPanelTemplate, "panel");
  ASSERT_TRUE(panel.Create(kPanelTemplate, &parent));
  Rect frame;
  parent.GetDlgItem(kFrame)->GetWindowRect(&frame);
  parent.ScreenToClient(&frame);
  panel.MoveWindow(frame.left, frame.top, frame.Width(), frame.Height(), false);
  Rect panelRect, frameRect;
  panel.GetWindowRect(&panelRect);
  parent.GetDlgItem(kFrame)->GetWindowRect(&frameRect);
  EXPECT_EQ(panelRect, frameRect);
  if (IsQt()) {
    QWidget* panelWidget = WidgetOf(panel);
    QPoint onScreen = panelWidget->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(onScreen.x(), frameRect.left);
    EXPECT_EQ(onScreen.y(), frameRect.top);
    EXPECT_EQ(panelWidget->width(), frameRect.Width());
  }
  driver->Click(panel, kApply);
  EXPECT_EQ(events, (std::vector<std::string>{"parent init", "panel init", "panel apply"}));
  // A click on the panel's kApply reaches only the panel's own handler, so the parent's count
  // stays 0.
  EXPECT_EQ(parent.clicks, 0);
  EXPECT_EQ(panel.clicks, 1);
}

// A name typed into the file dialog: a save always gives a name without an
// extension the default one; an open does too, unless the name with it leads
// to no file and the name as typed is there (a file saved without an
// extension, a device, a link to nothing, which the load reports missing
// under the name typed). A name too long for its folder comes back as typed,
// for the save or load to report.
TEST_P(BackendTest, ATypedNameStandsForTheFileItNames) {
  // The folder holds the files noext, both, both.txt, only.txt and linked, plus two links to
  // "nowhere": dangling and linked.txt. For example, "linked" stays as typed because linked.txt
  // leads to no file.
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const std::string folder = temporary.path().toStdString();
  for (const char* name : {"noext", "both", "both.txt", "only.txt", "linked"}) std::ofstream(folder + "/" + name) << "x";
  for (const char* link : {"dangling", "linked.txt"}) {
    ASSERT_EQ(::symlink("nowhere", (folder + "/" + link).c_str()), 0) << link;
  }
  // 300 'L' characters plus ".txt" make a 304-character name, used as the name too long for its
  // folder.
  const std::string tooLong = std::string(300, 'L') + ".txt";
  struct Case {
    bool open;
    std::string typed;
    std::string chosen;  // in the folder unless it starts with "/"
  };
  const Case cases[] = {
      {true, "noext", "noext"},
      {true, "only", "only.txt"},
      {true, "both", "both.txt"},
      {true, "missing", "missing.txt"},
      {true, "/dev/zero", "/dev/zero"},
      {true, "noext.sav", "noext.sav"},
      {true, "dangling", "dangling"},
      {true, "linked", "linked"},
      {true, tooLong, tooLong},
      {false, "noext", "noext.txt"},
      {false, "missing", "missing.txt"},
      {false, tooLong, tooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.open ? "open " : "save ") + c.typed);
    // Arguments: open or save, the default extension "txt", an empty initial name, the flags, and
    // a filter given as description|pattern|.
    FileDialog dialog(c.open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|");
    dialog.initialDir = folder;
    driver->AnswerFileDialog(c.typed);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The expected path is in the temporary folder unless the case gives an absolute one.
    EXPECT_EQ(dialog.GetPathName(), c.chosen[0] == '/' ? c.chosen : folder + "/" + c.chosen);
  }
}

// The Qt backend's own file dialog and message box, answered through Qt.
class QtDialogsTest : public ::testing::Test {
 protected:
  // Not parameterized: these tests always run on Qt and restore the headless backend afterwards.
  void SetUp() override { QtDriver().Install(); }
  void TearDown() override { headless::UseHeadlessBackend(); }
};

TEST_F(QtDialogsTest, TheFileDialogAddsTheDefaultExtensionAndOffersTheFilterType) {
  QString folder = QString::fromStdString(::testing::TempDir());
  QStringList filters;
  WhenShown([&filters](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    // The name is chosen without an extension and the dialog is accepted directly, so the backend
    // must add ".txt" itself.
    dialog->selectFile(QStringLiteral("新しいビルド"));
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  FileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|");
  dialog.initialDir = folder.toStdString();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetFileName(), "新しいビルド.txt");
  EXPECT_EQ(QString::fromStdString(dialog.GetPathName()), QDir(folder).filePath(QStringLiteral("新しいビルド.txt")));
  // The dialog is offered exactly one filter, the description together with its pattern.
  EXPECT_EQ(filters, QStringList{QStringLiteral("グロームヴェイルミラクスSimファイル(*.txt)")});

  // A rejected dialog gives IDCANCEL and leaves the path empty.
  WhenShown([](QWidget* shown) { qobject_cast<QFileDialog*>(shown)->reject(); });
  FileDialog cancelled(true, "txt", "", OFN_HIDEREADONLY, "");
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetPathName(), "");
}

TEST_F(QtDialogsTest, AMessageBoxGivesTheButtonTheUserPressed) {
  QString text;
  WhenShown([&text](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(box, nullptr);
    text = box->text();
    // MB_ICONQUESTION must show as Qt's Question icon, and the clicked No button must come back as
    // IDNO.
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  EXPECT_EQ(MessageBox("上書きしますか?", "確認", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(text, QStringLiteral("上書きしますか?"));

  // A question naming a file shows the name as it is, not as markup.
  const std::string question = "a<b>x</b>&amp;<br>.txt は既に存在します。\n上書きしますか?";
  Qt::TextFormat format = Qt::AutoText;
  WhenShown([&text, &format](QWidget* shown) {
    auto* label = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    text = label->text();
    format = label->textFormat();
    QTest::mouseClick(qobject_cast<QMessageBox*>(shown)->button(QMessageBox::Yes), Qt::LeftButton);
  });
  EXPECT_EQ(MessageBox(question, "確認", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(text.toStdString(), question);
  // The label must hold the raw string with PlainText format, so tags and entities in a file name
  // are shown as typed.
  EXPECT_EQ(format, Qt::PlainText);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Suffixes the test names with Headless or Qt, matching the bool
                           // parameter.
                           return std::string(info.param ? "Qt" : "Headless");
                         });

}  // namespace
}  // namespace ui::testing
