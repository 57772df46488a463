#pragma once
// A combo box member (see control.h for the rules of its operations).
#include <string>
#include <utility>

#include "ui/constants.h"
#include "ui/control_handle.h"

namespace ui {

class ComboBox : public ControlHandle {
 public:
  int InsertString(int index, const std::string& text) { return Call(&Control::InsertString, index, text); }
  int AddString(const std::string& text) { return Call(&Control::AddString, text); }
  int DeleteString(int index) { return Call(&Control::DeleteString, index); }
  void ResetContent() { if (Control* c = GetControl()) c->ResetContent(); }
  int GetCount() const { Control* c = GetControl(); return c ? c->GetCount() : CB_ERR; }
  int GetCurSel() const { Control* c = GetControl(); return c ? c->GetCurSel() : CB_ERR; }
  int SetCurSel(int index) { return Call(&Control::SetCurSel, index); }
  int GetLBText(int index, std::string& text) const {
    Control* c = GetControl();
    return c ? c->GetLBText(index, text) : CB_ERR;
  }

 private:
  template <class... Params, class... Args>
  int Call(int (Control::*op)(Params...), Args&&... args) {
    Control* c = GetControl();
    return c ? (c->*op)(std::forward<Args>(args)...) : CB_ERR;
  }
};

}  // namespace ui
