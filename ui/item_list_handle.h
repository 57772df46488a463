#pragma once
// What list and combo box members share: items and a selection (see
// control.h for the rules). Every call gives -1 (LB_ERR, CB_ERR) when the
// member is not bound to a control or its window is gone.
#include <string>
#include <utility>

#include "ui/constants.h"
#include "ui/control_handle.h"

namespace ui {

class ItemListHandle : public ControlHandle {
 public:
  int InsertString(int index, const std::string& text) { return Call(&Control::InsertString, index, text); }
  int AddString(const std::string& text) { return Call(&Control::AddString, text); }
  int DeleteString(int index) { return Call(&Control::DeleteString, index); }
  void ResetContent() {
    if (Control* c = GetControl()) c->ResetContent();
  }
  int GetCount() const { return Call(&Control::GetCount); }
  int GetCurSel() const { return Call(&Control::GetCurSel); }
  int SetCurSel(int index) { return Call(&Control::SetCurSel, index); }

 protected:
  int ItemText(int index, std::string& text) const {
    Control* c = GetControl();
    return c != nullptr ? c->GetText(index, text) : LB_ERR;
  }

 private:
  template <class Op, class... Args>
  int Call(Op op, Args&&... args) const {
    Control* c = GetControl();
    return c != nullptr ? (c->*op)(std::forward<Args>(args)...) : LB_ERR;
  }
};

}  // namespace ui
