// Dialog life cycles, keyboard and close routing, message maps and the
// geometry a parent uses to lay a panel over a frame.
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/ui/test_templates.h"
#include "ui/application.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/headless/gtest_support.h"
#include "ui/message_box.h"
#include "ui/message_map.h"
#include "ui/paint.h"
#include "ui/user_input.h"

namespace ui::testing {
namespace {

// Shared log written by Recorder and its subclasses. SetUp clears it, and tests compare whole
// sequences, so the order of init, handler and destroy entries is checked, not just their
// presence.
std::vector<std::string> events;

// Records its life and its handlers in `events`.
class Recorder : public Dialog {
 public:
  explicit Recorder(int templateId, const std::string& name, Dialog* parent = nullptr)
      : Dialog(templateId, parent), name_(name) {}
  int value = 0;

  // The base runs first; the test below shows it writes the members into the controls. Recording
  // visibility shows OnInitDialog runs before the window is shown. Returning true still takes no
  // focus in a panel, as a later test checks.
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    events.push_back(name_ + " init, visible " + (IsWindowVisible() ? "yes" : "no"));
    return true;
  }
  // `edit` is bound to the same control whose text is exchanged with `value`. After the window is
  // gone, its GetControl gives null.
  void DoDataExchange(DataExchange& dx) override {
    DDX_Control(dx, kIntEdit, edit);
    DDX_Text(dx, kIntEdit, value);
  }
  // Chained to Dialog's map. The WM_DESTROY entry here is still found by subclasses that chain to
  // this map.
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Dialog::GetMessageMap(), {
        MapClicked(kApply, &Recorder::OnApply),
        MapMessage(WM_DESTROY, &Recorder::OnDestroy),
    });
    return map;
  }
  Edit edit;

 protected:
  void OnApply() { events.push_back(name_ + " apply"); }
  // Base cleanup runs before the entry is recorded. A parent's "destroy" precedes its children's
  // in the log, so the parent's handler runs before those of the children it takes down.
  void OnDestroy() {
    Dialog::OnDestroy();
    events.push_back(name_ + " destroy");
  }
  std::string name_;
};

// Adds its own entries, overrides one of the base's and keeps the rest.
class DerivedRecorder : public Recorder {
 public:
  using Recorder::Recorder;
  // Chained to Recorder's map. The kApply entry here wins over Recorder's, kOther is new, and
  // WM_DESTROY is still found in the base map.
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Recorder::GetMessageMap(), {
        MapClicked(kOther, &DerivedRecorder::OnOther),
        MapClicked(kApply, &DerivedRecorder::OnApplyHere),
    });
    return map;
  }

 private:
  void OnOther() { events.push_back(name_ + " other"); }
  void OnApplyHere() { events.push_back(name_ + " derived apply"); }
};

// No dialog is made here; each test builds its own, so templates and parents vary per test.
class DialogTest : public headless::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterTestTemplates();
    events.clear();
  }
};

// Queued script steps run in order inside DoModal's loop. The first checks the dialog is now
// visible and already shows 42, then types 43. Enter runs the default OnOK, which reads 43 back
// into `value` and ends with IDOK.
TEST_F(DialogTest, ModalRunInitialisesBeforeShowingAndDestroysOnce) {
  Recorder dialog(kFormTemplate, "form");
  dialog.value = 42;
  EXPECT_FALSE(dialog.HasWindow());
  headless::Script([](Dialog& d) {
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(d.GetDlgItem(kIntEdit)->GetWindowText(), "42") << "the base OnInitDialog wrote the members";
    d.GetDlgItem(kIntEdit)->SetWindowText("43");
  });
  headless::Script(headless::PressEnter());
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(events, (std::vector<std::string>{"form init, visible no", "form destroy"}));
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.value, 43) << "the default OnOK read the controls back";
  EXPECT_EQ(dialog.edit.GetControl(), nullptr) << "a bound member outlives the window safely";
  EXPECT_FALSE(dialog.DestroyWindow()) << "no window, nothing to destroy";
}

// While the picker runs, its owner is disabled and refuses clicks. The value passed to EndDialog
// is what DoModal returns, and the owner is enabled again afterwards.
TEST_F(DialogTest, ModalRunDisablesItsOwnerAndGivesBackTheResult) {
  Recorder owner(kFormTemplate, "owner");
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  SetMainWindow(&owner);
  Recorder picker(kDefaultButtonTemplate, "picker");  // no parent: the main window owns it
  headless::Script([&owner](Dialog& d) {
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_FALSE(user::Click(owner, kApply)) << "a disabled owner takes no input";
    d.EndDialog(77);
  });
  EXPECT_EQ(picker.DoModal(), 77);
  EXPECT_TRUE(owner.IsWindowEnabled());
  // Clears the main window before `owner`, a local, goes away, so no later test finds it still
  // registered.
  SetMainWindow(nullptr);
}

// One rule for every modal window: without a parent, it belongs to the
// window the user works in, the innermost modal dialog when one runs.
TEST_F(DialogTest, AModalDialogWithoutAParentBelongsToTheWindowInUse) {
  Recorder owner(kFormTemplate, "owner");
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  SetMainWindow(&owner);
  Recorder picker(kFormTemplate, "picker");
  Recorder inner(kFormTemplate, "inner");
  // One queue feeds every loop. This step runs in the picker, and the inner DoModal it starts
  // takes the next step. Inner moves the picker's focus to kTextEdit, yet the picker has kApply
  // focused again once inner returns.
  headless::Script([&](Dialog& d) {
    ASSERT_EQ(&d, &picker);
    EXPECT_EQ(picker.GetOwner(), &owner) << "a running dialog is not its own owner";
    ASSERT_TRUE(user::Focus(*d.GetDlgItem(kApply)));
    EXPECT_EQ(inner.DoModal(), IDOK);
    EXPECT_TRUE(picker.IsWindowEnabled());
    EXPECT_EQ(picker.GetFocus(), picker.GetDlgItem(kApply)) << "back where it was in the picker";
    d.EndDialog(IDOK);
  });
  headless::Script([&](Dialog& d) {
    ASSERT_EQ(&d, &inner);
    EXPECT_EQ(inner.GetOwner(), &picker);
    EXPECT_FALSE(picker.IsWindowEnabled()) << "the picker it runs over takes no input";
    picker.GetDlgItem(kTextEdit)->SetFocus();
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(picker.DoModal(), IDOK);
  EXPECT_TRUE(owner.IsWindowEnabled());
  SetMainWindow(nullptr);
}

TEST_F(DialogTest, NestedModalRunsFollowOneScript) {
  class Opener : public Recorder {
   public:
    using Recorder::Recorder;
    int innerResult = 0;
    const MessageMap& GetMessageMap() const override {
      static const MessageMap map(Recorder::GetMessageMap(), {MapClicked(kOther, &Opener::OnOpen)});
      return map;
    }

   private:
    void OnOpen() {
      // Inner has the opener as parent, so the opener is disabled while inner runs. It is enabled
      // again before the "outer enabled yes" entry.
      Recorder inner(kFormTemplate, "inner", this);
      innerResult = inner.DoModal();
      events.push_back(std::string("outer enabled ") + (IsWindowEnabled() ? "yes" : "no"));
    }
  } opener(kFormTemplate, "opener");
  // The four steps are taken in order across both loops. The click starts OnOpen's inner loop,
  // which takes the next two steps. After inner returns, the close box reaches the opener and
  // gives IDCANCEL.
  headless::Script(headless::Click(kOther));    // opener opens inner
  headless::Script(headless::Click(kApply));    // inside inner
  headless::Script(headless::PressEscape());    // closes inner
  headless::Script(headless::CloseBox());       // closes opener
  EXPECT_EQ(opener.DoModal(), IDCANCEL);
  EXPECT_EQ(opener.innerResult, IDCANCEL);
  EXPECT_EQ(events, (std::vector<std::string>{"opener init, visible no", "inner init, visible no",
                                              "inner apply", "inner destroy", "outer enabled yes",
                                              "opener destroy"}));
}

// DoModal gives -1 both for an unknown template id and for a creation forced to fail, and the
// owner is not left disabled. A failed Create leaves the panel windowless: no child is added,
// ShowWindow and MoveWindow fail, and no OnInitDialog runs.
TEST_F(DialogTest, AWindowThatCannotBeCreatedGivesMinusOne) {
  Recorder owner(kFormTemplate, "owner");
  ASSERT_TRUE(owner.Create(kFormTemplate));
  SetMainWindow(&owner);
  Recorder unknown(12345, "unknown");
  EXPECT_EQ(unknown.DoModal(), -1);
  Recorder failing(kFormTemplate, "failing");
  headless::FailWindowCreation(kFormTemplate);
  EXPECT_EQ(failing.DoModal(), -1);
  EXPECT_TRUE(owner.IsWindowEnabled());
  headless::FailWindowCreation(kPanelTemplate);
  Recorder panel(kPanelTemplate, "panel");
  EXPECT_FALSE(panel.Create(kPanelTemplate, &owner));
  EXPECT_TRUE(owner.Children().empty());
  EXPECT_FALSE(panel.ShowWindow(SW_SHOW));
  EXPECT_FALSE(panel.MoveWindow(0, 0, 10, 10));
  EXPECT_EQ(events, (std::vector<std::string>{"owner init, visible no"})) << "no other OnInitDialog ran";
  SetMainWindow(nullptr);
}

// The form template stays hidden until ShowWindow, while the panel is visible on Create. A second
// DestroyWindow fails. Destroying the parent takes the panel with it, and the parent's entry comes
// first.
TEST_F(DialogTest, ModelessChildrenShowAsTheirTemplateSaysAndDieWithTheirParent) {
  Recorder parent(kFormTemplate, "parent");
  ASSERT_TRUE(parent.Create(kFormTemplate));
  EXPECT_FALSE(parent.IsWindowVisible()) << "the form template has no visible style";
  parent.ShowWindow(SW_SHOW);
  Recorder panel(kPanelTemplate, "panel");
  ASSERT_TRUE(panel.Create(kPanelTemplate, &parent));
  EXPECT_TRUE(panel.IsWindowVisible());
  EXPECT_EQ(parent.Children(), (std::vector<Dialog*>{&panel}));
  EXPECT_EQ(parent.FindChild(kPanelTemplate), &panel);
  Recorder hidden(kHiddenPopupTemplate, "hidden");
  ASSERT_TRUE(hidden.Create(kHiddenPopupTemplate, &parent));
  hidden.ShowWindow(SW_HIDE);
  EXPECT_FALSE(hidden.IsWindowVisible());
  EXPECT_EQ(hidden.GetDlgItem(kIntEdit)->GetWindowText(), "0") << "a hidden dialog still works";
  EXPECT_TRUE(hidden.DestroyWindow());
  EXPECT_FALSE(hidden.DestroyWindow());
  parent.DestroyWindow();
  EXPECT_FALSE(panel.HasWindow());
  EXPECT_EQ(events, (std::vector<std::string>{"parent init, visible no", "panel init, visible no",
                                              "hidden init, visible no", "hidden destroy",
                                              "parent destroy", "panel destroy"}));
}

// One focus per top-level window: a panel's controls share it, the panel's
// OnInitDialog returning true takes nothing, Enter clicks a focused button
// of the panel, and the focus goes with the panel.
TEST_F(DialogTest, APanelSharesItsWindowsFocusAndNeverTakesIt) {
  Recorder window(kFormTemplate, "window");
  ASSERT_TRUE(window.Create(kFormTemplate));
  window.ShowWindow(SW_SHOW);
  Control* first = window.GetDlgItem(kIntEdit);
  // Showing the window focused its first tab stop.
  EXPECT_EQ(window.GetFocus(), first);
  Recorder panel(kPanelTemplate, "panel");
  ASSERT_TRUE(panel.Create(kPanelTemplate, &window));
  EXPECT_EQ(window.GetFocus(), first) << "the panel took the focus";
  EXPECT_EQ(panel.GetFocus(), first) << "a panel answers for its window";
  EXPECT_FALSE(panel.GetDlgItem(kIntEdit)->HasFocus());

  // The click focuses the panel's kApply button, not the window's own button with that id. Enter
  // in the window then clicks that focused panel button, and only the panel's handler runs.
  ASSERT_TRUE(user::Click(panel, kApply));
  Control* panelButton = panel.GetDlgItem(kApply);
  EXPECT_EQ(window.GetFocus(), panelButton);
  EXPECT_TRUE(panelButton->HasFocus());
  EXPECT_FALSE(first->HasFocus());
  EXPECT_FALSE(window.GetDlgItem(kApply)->HasFocus()) << "the window's own button of that id";
  events.clear();
  ASSERT_TRUE(user::PressEnter(window));
  EXPECT_EQ(events, (std::vector<std::string>{"panel apply"}));

  // The focused control goes with the panel. The focus becomes null rather than moving to another
  // control.
  panel.DestroyWindow();
  EXPECT_EQ(window.GetFocus(), nullptr) << "the focus went with its control";
  ASSERT_TRUE(user::Focus(*window.GetDlgItem(kOther)));
  EXPECT_EQ(window.GetFocus(), window.GetDlgItem(kOther));
}

// Whatever moved the focus of the window the user works in while a modal
// dialog or a message box was up, it is back on the control that had it
// when they close; a control gone meanwhile gets nothing.
TEST_F(DialogTest, AfterAModalWindowTheFocusIsBackWhereItWas) {
  Recorder owner(kFormTemplate, "owner");
  ASSERT_TRUE(owner.Create(kFormTemplate));
  owner.ShowWindow(SW_SHOW);
  SetMainWindow(&owner);
  ASSERT_TRUE(user::Focus(*owner.GetDlgItem(kOther)));
  // Makes a message-box answer that moves the given dialog's focus to kTextEdit while the box is
  // up, then answers IDOK.
  auto moveFocus = [](Dialog& dialog) {
    return [&dialog](const MessageBoxRequest&) {
      dialog.GetDlgItem(kTextEdit)->SetFocus();
      return IDOK;
    };
  };

  Recorder picker(kFormTemplate, "picker");
  headless::Script([&](Dialog& d) {
    // The picker opens on its first tab stop, and the owner keeps kOther. Focus moves in both are
    // undone once the box and then the picker close.
    EXPECT_EQ(d.GetFocus(), d.GetDlgItem(kIntEdit)) << "the picker's first tab stop";
    EXPECT_EQ(owner.GetFocus(), owner.GetDlgItem(kOther));
    ASSERT_TRUE(user::Focus(*d.GetDlgItem(kApply)));
    headless::AnswerMessageBox(moveFocus(d));
    MessageBox("箱", MB_OK);
    EXPECT_EQ(d.GetFocus(), d.GetDlgItem(kApply)) << "a box over the picker gives the picker's back";
    owner.GetDlgItem(kTextEdit)->SetFocus();
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(picker.DoModal(), IDOK);
  EXPECT_EQ(owner.GetFocus(), owner.GetDlgItem(kOther));

  headless::AnswerMessageBox(moveFocus(owner));
  MessageBox("箱", MB_OK);
  EXPECT_EQ(owner.GetFocus(), owner.GetDlgItem(kOther));

  // A panel control holds the owner's focus, and the panel is destroyed while the picker runs.
  // With nothing to go back to, the owner has no focus afterwards.
  Recorder panel(kPanelTemplate, "panel");
  ASSERT_TRUE(panel.Create(kPanelTemplate, &owner));
  ASSERT_TRUE(user::Focus(*panel.GetDlgItem(kIntEdit)));
  headless::Script([&panel](Dialog& d) {
    panel.DestroyWindow();
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(picker.DoModal(), IDOK);
  EXPECT_EQ(owner.GetFocus(), nullptr);
  SetMainWindow(nullptr);
}

// This entry replaces Recorder's WM_DESTROY entry. A DestroyWindow called from within destruction
// returns false, while the outer call returns true.
TEST_F(DialogTest, DestroyingAgainFromOnDestroyIsRefused) {
  class SelfDestroying : public Recorder {
   public:
    using Recorder::Recorder;
    bool again = true;
    const MessageMap& GetMessageMap() const override {
      static const MessageMap map(Recorder::GetMessageMap(), {MapMessage(WM_DESTROY, &SelfDestroying::OnDestroy)});
      return map;
    }

   private:
    void OnDestroy() { again = DestroyWindow(); }
  } dialog(kFormTemplate, "self");
  ASSERT_TRUE(dialog.Create(kFormTemplate));
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_FALSE(dialog.again);
  EXPECT_FALSE(dialog.HasWindow());
}

// `key` is the scripted step sent after focusing. `result` is DoModal's return, and `events` lists
// the handler entries expected between init and destroy.
struct KeyCase {
  const char* what;
  int templateId;
  int focus;  // control focused before the key, 0 for the template's first tab stop
  headless::Step key;
  int result;
  std::vector<std::string> events;
};

TEST_F(DialogTest, EnterEscAndTheCloseBoxReachTheRightCommand) {
  // A clicked button does not end the dialog, so those rows end through a queued Esc with
  // IDCANCEL. Enter without a default button runs the default OnOK, and the int edit's "0" reads
  // back, so it ends with IDOK.
  const KeyCase cases[] = {
      {"Enter on a focused button clicks it", kFormTemplate, kApply, headless::PressEnter(), IDCANCEL,
       {"k apply"}},
      {"Enter elsewhere clicks the default button", kDefaultButtonTemplate, 0, headless::PressEnter(),
       IDCANCEL, {"k default"}},
      {"Enter without a default button sends IDOK", kFormTemplate, 0, headless::PressEnter(), IDOK, {}},
      {"Esc sends IDCANCEL", kDefaultButtonTemplate, kApply, headless::PressEscape(), IDCANCEL, {}},
      {"the close box sends IDCANCEL", kFormTemplate, 0, headless::CloseBox(), IDCANCEL, {}},
  };
  class KeyDialog : public Recorder {
   public:
    using Recorder::Recorder;
    const MessageMap& GetMessageMap() const override {
      static const MessageMap map(Recorder::GetMessageMap(), {MapClicked(kDefault, &KeyDialog::OnDefault)});
      return map;
    }

   private:
    void OnDefault() { events.push_back("k default"); }
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    KeyDialog dialog(c.templateId, "k");
    // The script runs later, inside DoModal, so it takes its own copy of the id.
    int focus = c.focus;
    headless::Script([focus](Dialog& d) {
      EXPECT_EQ(d.GetFocus(), d.GetDlgItem(kIntEdit)) << "the first tab stop has the focus";
      if (focus != 0) {
        EXPECT_TRUE(user::Focus(*d.GetDlgItem(focus)));
      }
    });
    headless::Script(c.key);
    // Only rows that expect a button click leave the loop running. They get an Esc to end it.
    bool buttonClicked = !c.events.empty();
    if (buttonClicked) headless::Script(headless::PressEscape());
    EXPECT_EQ(dialog.DoModal(), c.result);
    std::vector<std::string> expected{"k init, visible no"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    expected.push_back("k destroy");
    EXPECT_EQ(events, expected);
  }
}

// The close box is its own message: a dialog that maps WM_CLOSE hears it
// there, and Esc only as IDCANCEL; without that entry it is IDCANCEL (above).
TEST_F(DialogTest, TheCloseBoxReachesAMappedCloseHandlerAndEscDoesNot) {
  // Esc reaches the mapped IDCANCEL command, which does not end the loop (the next step checks
  // this). The close box reaches the WM_CLOSE handler instead, which ends with IDNO. The command
  // handler hears it only once, from Esc.
  class Closer : public Recorder {
   public:
    using Recorder::Recorder;
    const MessageMap& GetMessageMap() const override {
      static const MessageMap map(Recorder::GetMessageMap(), {
          MapClicked(IDCANCEL, &Closer::OnCancelCommand),
          MapMessage(WM_CLOSE, &Closer::OnCloseMessage),
      });
      return map;
    }

   private:
    void OnCancelCommand() { events.push_back("c cancel"); }
    void OnCloseMessage() {
      events.push_back("c close");
      EndDialog(IDNO);
    }
  };
  events.clear();
  Closer dialog(kFormTemplate, "c");
  headless::Script(headless::PressEscape());
  headless::Script([](Dialog& d) { EXPECT_FALSE(d.IsModalLoopEnded()); });
  headless::Script(headless::CloseBox());
  EXPECT_EQ(dialog.DoModal(), IDNO);
  EXPECT_EQ(events, (std::vector<std::string>{"c init, visible no", "c cancel", "c close", "c destroy"}));
}

// Typing "x" into the int edit makes the default OnOK's read fail. It shows exactly one box,
// captioned with the application name, and the dialog stays open until Esc cancels it.
TEST_F(DialogTest, AFailedReadKeepsTheDefaultOkFromEnding) {
  Recorder dialog(kFormTemplate, "form");
  headless::Script(headless::Type(kIntEdit, "x"));
  headless::Script(headless::PressEnter());
  headless::Script([](Dialog& d) { EXPECT_TRUE(d.HasWindow()) << "still open after the bad Enter"; });
  headless::Script(headless::PressEscape());
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(headless::MessageBoxesShown().size(), 1u);
  EXPECT_EQ(headless::MessageBoxesShown()[0].text, "整数を入力してください。");
  EXPECT_EQ(headless::MessageBoxesShown()[0].caption, ApplicationName());
}

TEST_F(DialogTest, MessageMapsChainToTheBaseAndNotificationsReachOnlyTheDirectParent) {
  DerivedRecorder parent(kFormTemplate, "parent");
  ASSERT_TRUE(parent.Create(kFormTemplate));
  parent.ShowWindow(SW_SHOW);
  Recorder panel(kPanelTemplate, "panel");
  ASSERT_TRUE(panel.Create(kPanelTemplate, &parent));
  events.clear();
  // Both dialogs hold a kApply button, yet the click in the panel is handled by the panel alone,
  // not by its parent.
  EXPECT_TRUE(user::Click(panel, kApply));   // same id in both: only the panel hears it
  EXPECT_TRUE(user::Click(parent, kApply));  // the derived entry wins over the base's
  EXPECT_TRUE(user::Click(parent, kOther));
  EXPECT_EQ(events, (std::vector<std::string>{"panel apply", "parent derived apply", "parent other"}));
  events.clear();
  parent.DestroyWindow();
  EXPECT_EQ(events, (std::vector<std::string>{"parent destroy", "panel destroy"}))
      << "WM_DESTROY found in the base class's map";
}

TEST_F(DialogTest, APanelLaidOverAFrameCoversItExactly) {
  Recorder parent(kFormTemplate, "parent");
  ASSERT_TRUE(parent.Create(kFormTemplate));
  Recorder panel(kPanelTemplate, "panel");
  ASSERT_TRUE(panel.Create(kPanelTemplate, &parent));

  // Dialog units convert as x·6/4 and y·12/8. That gives left 150 and top 15, height 120·12/8 =
  // 180, and width 93·6/4 = 139.5, which comes out as 140. GetWindowRect adds the client origin,
  // because it answers in screen coordinates.
  Rect frame;
  parent.GetDlgItem(kFrame)->GetWindowRect(&frame);
  // Frame (100, 10, 93, 120) in dialog units of 6 x 12 base units.
  Point origin = parent.ClientOrigin();
  EXPECT_EQ(frame, (Rect{origin.x + 150, origin.y + 15, origin.x + 150 + 140, origin.y + 15 + 180}));
  EXPECT_NE(origin.x, 0) << "screen and client coordinates differ";
  // The panel is a child, so MoveWindow takes parent-client coordinates. The last argument asks
  // for no repaint.
  parent.ScreenToClient(&frame);
  EXPECT_EQ(frame, (Rect{150, 15, 290, 195}));
  panel.MoveWindow(frame.left, frame.top, frame.Width(), frame.Height(), false);

  Rect panelOnScreen, frameOnScreen;
  panel.GetWindowRect(&panelOnScreen);
  parent.GetDlgItem(kFrame)->GetWindowRect(&frameOnScreen);
  EXPECT_EQ(panelOnScreen, frameOnScreen);
  Rect client = panel.GetClientRect();
  // The panel's client area has the frame's full size.
  EXPECT_EQ(client, (Rect{0, 0, 140, 180}));
  Rect button;
  panel.GetDlgItem(kApply)->GetWindowRect(&button);
  EXPECT_EQ(button.left, frameOnScreen.left + 8) << "the panel's controls move with it";
}

// The icon is loaded when the object is built, so id 128 must be registered before construction,
// as the test does.
class IconDialog : public Recorder {
 public:
  using Recorder::Recorder;
  Icon icon = LoadIcon(128);
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Recorder::GetMessageMap(), {
        MapMessage(WM_PAINT, &IconDialog::OnPaint),
        MapQueryDragIcon(&IconDialog::OnQueryDragIcon),
    });
    return map;
  }

 private:
  void OnPaint() {
    // When the window is not minimised, painting is left to the default handling, and no icon is
    // drawn.
    if (!IsIconic()) {
      Default();
      return;
    }
    PaintContext dc(*this);
    dc.EraseIconBackground();
    Rect rect = GetClientRect();
    // Integer halving centres the icon. The +1 rounds an odd margin up, so a 33-pixel margin
    // places it at 17, not 16.
    int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, icon);
  }
  Icon OnQueryDragIcon() { return icon; }
};

TEST_F(DialogTest, IconsAreRegisteredLoadedAndDrawnWhenMinimised) {
  // An unregistered id loads an icon that tests false.
  EXPECT_FALSE(LoadIcon(128)) << "nothing registered yet";
  RegisterIcon(128, IconImage{1, 1, {0xff00ff00u}});
  IconDialog dialog(kFormTemplate, "icon");
  ASSERT_TRUE(dialog.icon);
  ASSERT_TRUE(dialog.Create(kFormTemplate));
  dialog.SetIcon(dialog.icon, true);
  EXPECT_EQ(dialog.GetIcon(true), dialog.icon);
  EXPECT_EQ(dialog.QueryDragIcon(), dialog.icon);
  // Painting while not minimised draws no icon. After SetIconic, one paint draws it once.
  headless::Paint(dialog);
  EXPECT_TRUE(headless::IconDraws().empty());
  headless::SetIconic(dialog, true);
  headless::Paint(dialog);
  ASSERT_EQ(headless::IconDraws().size(), 1u);
  // Client 450 x 300 pixels: (450 - 32 + 1) / 2 = 209, (300 - 32 + 1) / 2 = 134.
  EXPECT_EQ(headless::IconDraws()[0].x, 209);
  EXPECT_EQ(headless::IconDraws()[0].y, 134);
}

// With no script queued, DoModal reports once through the handler and returns IDCANCEL instead of
// waiting for input.
TEST_F(DialogTest, AnUnscriptedModalLoopFailsLoudlyAndCancels) {
  std::vector<std::string> reports;
  headless::SetUnscriptedHandler([&reports](const std::string& what) { reports.push_back(what); });
  Recorder dialog(kFormTemplate, "form");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("9002"), std::string::npos);
}

// Replaces Recorder's kApply entry with one that throws.
class Thrower : public Recorder {
 public:
  using Recorder::Recorder;
  const MessageMap& GetMessageMap() const override {
    static const MessageMap map(Recorder::GetMessageMap(), {MapClicked(kApply, &Thrower::OnApply)});
    return map;
  }

 private:
  void OnApply() { throw std::runtime_error("/tmp/x.txt へのｱｸｾｽ中に不明なｴﾗｰが発生しました。"); }
};

// The exception does not escape user::Click, which still returns true. It appears as one box of
// type MB_OK | MB_ICONSTOP, with the exception's message as its text.
TEST_F(DialogTest, AnErrorEscapingAHandlerIsShownWithAStopIcon) {
  Thrower dialog(kFormTemplate, "thrower");
  ASSERT_TRUE(dialog.Create(kFormTemplate));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(user::Click(dialog, kApply));
  ASSERT_EQ(headless::MessageBoxesShown().size(), 1u);
  EXPECT_EQ(headless::MessageBoxesShown()[0].type, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(headless::MessageBoxesShown()[0].text, "/tmp/x.txt へのｱｸｾｽ中に不明なｴﾗｰが発生しました。");
}

}  // namespace
}  // namespace ui::testing
