#pragma once
// A live control inside a dialog window: its template data and everything
// it shows. The dialog owns it from the window's creation to its
// destruction. List and combo operations follow the platform's rules:
//  - InsertString at -1 appends, even in a sorted list; AddString sorts
//    only in a sorted list or combo;
//  - a list box refuses SetCurSel of a position it does not hold (the
//    selection stays, LB_ERR), and -1 clears it (also LB_ERR);
//  - a combo box's SetCurSel of a position it does not hold clears it;
//  - GetCurSel is -1 with no selection;
//  - nothing done by code sends a notification; only user input does
//    (see user_input.h).
#include <string>
#include <vector>

#include "ui/dialog_template.h"
#include "ui/window.h"

namespace ui {

class Control : public Window {
 public:
  Control(Dialog& parent, const ControlTemplate& controlTemplate, const Rect& placement);

  bool HasWindow() const override { return true; }
  int GetDlgCtrlID() const { return id_; }
  ControlKind Kind() const { return kind_; }
  unsigned Styles() const { return styles_; }
  bool HasStyle(unsigned style) const { return (styles_ & style) != 0; }
  bool IsReadOnly() const { return HasStyle(kReadOnly); }
  bool IsList() const { return kind_ == ControlKind::ListBox; }
  bool IsCombo() const { return kind_ == ControlKind::ComboBox; }
  bool IsEditableCombo() const { return IsCombo() && HasStyle(kDropDown); }
  bool IsPushButton() const { return kind_ == ControlKind::PushButton; }
  // Tab stops: edits, push buttons, lists and combos without kNoTabStop.
  bool IsTabStop() const;
  void SetFocus();
  bool HasFocus() const;

  // Lists and combos (LB_ERR / CB_ERR from any other control).
  int InsertString(int index, const std::string& text);
  int AddString(const std::string& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, std::string& text) const;  // list item text; its length or LB_ERR
  int GetLBText(int index, std::string& text) const { return GetText(index, text); }
  std::string ItemText(int index) const;  // empty when out of range
  const std::vector<std::string>& Items() const { return items_; }

  // The text of a combo's edit field, which for an editable combo the user
  // may type over (the program never needs to read it).
  std::string ComboEditText() const;

 protected:
  void Changed() override;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < GetCount(); }

  ControlKind kind_;
  int id_;
  unsigned styles_;
  std::vector<std::string> items_;
  int curSel_ = -1;
};

}  // namespace ui
