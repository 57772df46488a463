// List and combo boxes: the platform's rules for positions and selections,
// and which changes notify the parent.
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/test_templates.h"
#include "ui/combo_box.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/headless/gtest_support.h"
#include "ui/list_box.h"
#include "ui/message_map.h"
#include "ui/user_input.h"

namespace ui::testing {
namespace {

// Dialog over kListTemplate whose message map appends to `notified` the id of each control whose
// selection-change notification reaches it. Tests compare that vector to see which changes
// notified the parent.
class ListDialog : public Dialog {
 public:
  ListDialog() : Dialog(kListTemplate) {}
  std::vector<int> notified;  // ids of controls that reported a selection change

  const MessageMap& GetMessageMap() const override {
    // Built once as a function-local static and chained to Dialog's map, so the base entries stay
    // reachable. kSilentList has an entry too, so when it never shows up in `notified`, that
    // silence comes from the control itself, not from a missing map entry.
    static const MessageMap map(Dialog::GetMessageMap(), {
        MapNotify(LBN_SELCHANGE, kList, &ListDialog::OnSelchangeList),
        MapNotify(LBN_SELCHANGE, kSilentList, &ListDialog::OnSelchangeSilent),
        MapNotify(CBN_SELCHANGE, kDropList, &ListDialog::OnSelchangeDrop),
        MapNotify(CBN_SELCHANGE, kEditCombo, &ListDialog::OnSelchangeEditCombo),
    });
    return map;
  }

 private:
  void OnSelchangeList() { notified.push_back(kList); }
  void OnSelchangeSilent() { notified.push_back(kSilentList); }
  void OnSelchangeDrop() { notified.push_back(kDropList); }
  void OnSelchangeEditCombo() { notified.push_back(kEditCombo); }
};

// Each test gets the dialog created and shown first. The user:: helpers refuse a hidden window, as
// the last test shows, so the showing matters.
class ControlsTest : public headless::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterTestTemplates();
    ASSERT_TRUE(dialog.Create(kListTemplate));
    dialog.ShowWindow(SW_SHOW);
  }
  // Precondition: id must name a control of kListTemplate, because the pointer from GetDlgItem is
  // dereferenced unchecked.
  Control& Item(int id) { return *dialog.GetDlgItem(id); }
  ListDialog dialog;
};

std::vector<std::string> Items(const Control& c) { return c.Items(); }

// One row of the table below. op makes the call and returns its result; result, selection and
// items are the expected return value, GetCurSel afterwards and the item texts afterwards.
struct Case {
  const char* what;
  int control;
  std::function<int(Control&)> op;
  int result;
  int selection;
  std::vector<std::string> items;
};

// Each case starts from the items x0, x1, x2 with x1 selected.
TEST_F(ControlsTest, PositionsAndSelectionsFollowThePlatformRules) {
  const std::vector<std::string> start{"x0", "x1", "x2"};
  // The rows show where lists and combos differ. A list refuses SetCurSel(3) and keeps x1
  // selected, while a drop-down combo clears to -1. Deleting the selected x1 leaves x0, x2,
  // returns the remaining count 2 and clears the selection. Deleting x0 instead moves the
  // selection from 1 to 0. AddString into kSortedList places "x10" by string order at index 2,
  // between "x1" and "x2".
  const Case cases[] = {
      {"list: select a held position", kList, [](Control& c) { return c.SetCurSel(2); }, 2, 2, start},
      {"list: position past the end refused", kList, [](Control& c) { return c.SetCurSel(3); }, LB_ERR, 1, start},
      {"list: negative position refused", kList, [](Control& c) { return c.SetCurSel(-2); }, LB_ERR, 1, start},
      {"list: -1 clears, reported as LB_ERR", kList, [](Control& c) { return c.SetCurSel(-1); }, LB_ERR, -1, start},
      {"list: insert at -1 appends in a sorted list", kList,
       [](Control& c) { return c.InsertString(-1, "a"); }, 3, 1, {"x0", "x1", "x2", "a"}},
      {"list: insert before the selection moves it", kList,
       [](Control& c) { return c.InsertString(0, "a"); }, 0, 2, {"a", "x0", "x1", "x2"}},
      {"list: insert past the end refused", kList,
       [](Control& c) { return c.InsertString(4, "a"); }, LB_ERR, 1, start},
      {"list: deleting the selected item clears the selection", kList,
       [](Control& c) { return c.DeleteString(1); }, 2, -1, {"x0", "x2"}},
      {"list: deleting before the selection moves it", kList,
       [](Control& c) { return c.DeleteString(0); }, 2, 0, {"x1", "x2"}},
      {"list: deleting a position not held", kList, [](Control& c) { return c.DeleteString(3); }, LB_ERR, 1, start},
      {"list: count", kList, [](Control& c) { return c.GetCount(); }, 3, 1, start},
      {"list: AddString sorts in a sorted list", kSortedList,
       [](Control& c) { return c.AddString("x10"); }, 2, 1, {"x0", "x1", "x10", "x2"}},
      {"list: AddString appends in an unsorted list", kSilentList,
       [](Control& c) { return c.AddString("a"); }, 3, 1, {"x0", "x1", "x2", "a"}},
      {"combo: select a held position", kDropList, [](Control& c) { return c.SetCurSel(2); }, 2, 2, start},
      {"combo: position past the end clears", kDropList, [](Control& c) { return c.SetCurSel(3); }, CB_ERR, -1, start},
      {"combo: -1 clears", kDropList, [](Control& c) { return c.SetCurSel(-1); }, CB_ERR, -1, start},
      {"combo: insert at -1 appends", kEditCombo,
       [](Control& c) { return c.InsertString(-1, "a"); }, 3, 1, {"x0", "x1", "x2", "a"}},
      {"combo: deleting the selected item clears the selection", kDropList,
       [](Control& c) { return c.DeleteString(1); }, 2, -1, {"x0", "x2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control& control = Item(c.control);
    // Every row shares the one dialog, so each row rebuilds x0, x1, x2 with x1 selected.
    // InsertString at -1 appends even in the sorted list, so the start order holds there too.
    control.ResetContent();
    for (const std::string& text : start) control.InsertString(-1, text);
    control.SetCurSel(1);
    EXPECT_EQ(c.op(control), c.result);
    EXPECT_EQ(control.GetCurSel(), c.selection);
    EXPECT_EQ(Items(control), c.items);
  }
  // Every change above came from code, so nothing was notified even though kList and the combos
  // have map entries.
  EXPECT_TRUE(dialog.notified.empty()) << "changes made by code notify nobody";
}

TEST_F(ControlsTest, ItemTextAndComboText) {
  ComboBox combo;
  ListBox list;
  std::string text = "unchanged";
  // Before Attach, neither member has a control. Both calls fail, and `text` keeps its value.
  EXPECT_EQ(list.GetCount(), LB_ERR) << "a member not yet bound to its control";
  EXPECT_EQ(combo.GetLBText(0, text), CB_ERR);
  combo.Attach(dialog, kDropList);
  list.Attach(dialog, kList);
  combo.InsertString(-1, "-");
  combo.InsertString(-1, "指輪");
  list.InsertString(-1, "短剣");
  // The count is the byte length of the UTF-8 text, not the number of characters.
  EXPECT_EQ(combo.GetLBText(1, text), static_cast<int>(std::string("指輪").size()));
  EXPECT_EQ(text, "指輪");
  // The list holds only "短剣" at index 0, so index 1 fails. `text` still holds what the combo read.
  EXPECT_EQ(list.GetText(1, text), LB_ERR);
  EXPECT_EQ(text, "指輪") << "a failed read leaves the text alone";
  EXPECT_EQ(combo.GetCurSel(), -1);
  // For the drop-down combo, the window text follows the selection. A position past the end clears
  // both the selection and the text.
  combo.SetCurSel(1);
  EXPECT_EQ(combo.GetWindowText(), "指輪");
  combo.SetCurSel(5);
  EXPECT_EQ(combo.GetWindowText(), "");
}

TEST_F(ControlsTest, OnlyTheUserSelectionNotifies) {
  // Items and selections set by code notify nobody, whatever the style.
  for (int id : {kList, kSilentList, kDropList, kEditCombo}) {
    Item(id).InsertString(-1, "a");
    Item(id).InsertString(-1, "b");
    Item(id).SetCurSel(0);
  }
  EXPECT_TRUE(dialog.notified.empty());

  EXPECT_TRUE(user::Select(dialog, kList, 1));
  EXPECT_TRUE(user::Select(dialog, kDropList, 1));
  // kEditCombo already had index 0 selected, yet the user's pick of that same index still
  // notifies.
  EXPECT_TRUE(user::Select(dialog, kEditCombo, 0));
  // The selection changes (checked below) but nothing is recorded, although the map has an entry
  // for kSilentList.
  EXPECT_TRUE(user::Select(dialog, kSilentList, 1));
  EXPECT_EQ(dialog.notified, (std::vector<int>{kList, kDropList, kEditCombo}))
      << "a list without the notify style tells nobody";
  EXPECT_EQ(Item(kSilentList).GetCurSel(), 1);
  // The list holds two items, so index 2 is refused and the selection stays on 1.
  EXPECT_FALSE(user::Select(dialog, kList, 2)) << "the user can only pick an item the list shows";
  EXPECT_EQ(Item(kList).GetCurSel(), 1);
}

// Typing into the editable combo changes only its edit text. The selected index stays 1, and no
// notification is sent.
TEST_F(ControlsTest, TypingIntoAnEditableComboKeepsItsSelection) {
  Control& combo = Item(kEditCombo);
  combo.InsertString(-1, "-");
  combo.InsertString(-1, "指輪");
  combo.SetCurSel(1);
  EXPECT_TRUE(user::Type(combo, "なにか"));
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.ComboEditText(), "なにか");
  EXPECT_FALSE(user::Type(Item(kDropList), "x")) << "a drop-down list takes no typing";
  EXPECT_TRUE(dialog.notified.empty());
}

// Select is refused while the control is disabled. It is also refused while its dialog is hidden,
// and it works again once both are undone.
TEST_F(ControlsTest, DisabledOrHiddenControlsRefuseTheUser) {
  Control& list = Item(kList);
  list.InsertString(-1, "a");
  list.EnableWindow(false);
  EXPECT_FALSE(user::Select(list, 0));
  list.EnableWindow(true);
  dialog.ShowWindow(SW_HIDE);
  EXPECT_FALSE(user::Select(list, 0));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(user::Select(list, 0));
}

}  // namespace
}  // namespace ui::testing
