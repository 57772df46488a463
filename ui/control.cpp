/*
 * Implements a control's state and the list and combo item operations. Items live in a vector and
 * the selection is an index into it, moved on each insert and delete so that it keeps naming the
 * same item. Each change calls Changed, which tells the backend only once the parent dialog has a
 * window.
 */
#include "ui/control.h"

#include <algorithm>
#include <cctype>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/dialog.h"

namespace ui {
namespace {

// Order of AddString in a sorted list: case-insensitive for ASCII letters,
// byte order otherwise.
bool SortsBefore(const std::string& a, const std::string& b) {
  // Bytes are cast to unsigned char before tolower, which is undefined for negative values other
  // than EOF.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

Control::Control(Dialog& parent, const ControlTemplate& controlTemplate, const Rect& placement)
    : kind_(controlTemplate.kind), id_(controlTemplate.id), styles_(controlTemplate.styles) {
  parent_ = &parent;
  placement_ = placement;
  visible_ = (styles_ & kHidden) == 0;
  enabled_ = (styles_ & kDisabled) == 0;
  // Lists and combos ignore the template text; a combo's text comes only from its selection.
  if (kind_ != ControlKind::ListBox && kind_ != ControlKind::ComboBox) text_ = controlTemplate.text;
}

bool Control::IsTabStop() const {
  if (HasStyle(kNoTabStop)) return false;
  return kind_ == ControlKind::Edit || kind_ == ControlKind::PushButton ||
         kind_ == ControlKind::ListBox || kind_ == ControlKind::ComboBox;
}

void Control::SetFocus() { parent_->SetFocus(this); }

bool Control::HasFocus() const { return parent_->GetFocus() == this; }

void Control::Changed() {
  if (parent_->HasWindow()) CurrentBackend().WindowChanged(*this);
}

int Control::InsertString(int index, const std::string& text) {
  if (!IsList() && !IsCombo()) return LB_ERR;
  // With 3 items, index 3 appends like -1, while 4 or -2 returns LB_ERR.
  if (index < -1 || index > GetCount()) return LB_ERR;
  if (index == -1) index = GetCount();
  items_.insert(items_.begin() + index, text);
  // Inserting at or before the selected item moves the selection down one: selection 2, insert at
  // 1, selection 3. No selection (-1) stays -1.
  if (curSel_ >= index) ++curSel_;
  Changed();
  return index;
}

int Control::AddString(const std::string& text) {
  if (!IsList() && !IsCombo()) return LB_ERR;
  if (!HasStyle(kSorted)) return InsertString(-1, text);
  // upper_bound puts the new string after any equal ones, so duplicates keep the order they were
  // added in.
  auto at = std::upper_bound(items_.begin(), items_.end(), text, SortsBefore);
  return InsertString(static_cast<int>(at - items_.begin()), text);
}

int Control::DeleteString(int index) {
  if ((!IsList() && !IsCombo()) || !ValidIndex(index)) return LB_ERR;
  items_.erase(items_.begin() + index);
  if (curSel_ == index) {
    curSel_ = -1;
    // An editable combo keeps its edit text when its selected item is deleted; ResetContent clears
    // it for every combo.
    if (IsCombo() && !IsEditableCombo()) text_.clear();
  } else if (curSel_ > index) {
    --curSel_;
  }
  Changed();
  return GetCount();
}

void Control::ResetContent() {
  if (!IsList() && !IsCombo()) return;
  items_.clear();
  curSel_ = -1;
  if (IsCombo()) text_.clear();
  Changed();
}

int Control::GetCount() const {
  if (!IsList() && !IsCombo()) return LB_ERR;
  return static_cast<int>(items_.size());
}

int Control::GetCurSel() const {
  if (!IsList() && !IsCombo()) return LB_ERR;
  return curSel_;
}

int Control::SetCurSel(int index) {
  if (IsList()) {
    if (index == -1) {
      curSel_ = -1;
      Changed();
      return LB_ERR;  // the platform reports clearing as an error too
    }
    if (!ValidIndex(index)) return LB_ERR;  // refused: the selection stays
    curSel_ = index;
    Changed();
    return index;
  }
  if (IsCombo()) {
    // Any index outside the items, -1 included, clears a combo's selection and its edit text.
    if (!ValidIndex(index)) {
      curSel_ = -1;
      text_.clear();
      Changed();
      return CB_ERR;
    }
    curSel_ = index;
    text_ = items_[index];
    Changed();
    return index;
  }
  return LB_ERR;
}

int Control::GetText(int index, std::string& text) const {
  if ((!IsList() && !IsCombo()) || !ValidIndex(index)) return LB_ERR;
  text = items_[index];
  return static_cast<int>(text.size());
}

std::string Control::ItemText(int index) const {
  std::string text;
  GetText(index, text);
  return text;
}

std::string Control::ComboEditText() const { return IsCombo() ? text_ : std::string(); }

}  // namespace ui
