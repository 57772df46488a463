#pragma once
// Dialog data exchange: a dialog's DoDataExchange lists its bindings in
// order; UpdateData(false) writes each member into its control,
// UpdateData(true) reads each control into its member.
//   - int: "%d"; double: 15 significant digits ("%.15g"), read and written
//     in the C locale whatever the process's locale;
//   - a text that does not convert shows "整数を入力してください。" or
//     "数字を入力してください。", leaves the member as it was, puts the focus on
//     the control and ends the exchange (UpdateData returns false).
#include <string>

namespace ui {

class Control;
class ControlHandle;
class Dialog;

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saveAndValidate)
      : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

  bool SaveAndValidate() const { return saveAndValidate_; }
  Dialog& GetDialog() const { return dialog_; }
  bool Failed() const { return failed_; }
  // The control the next binding exchanges with; null (and the exchange
  // failed) when the dialog has no control of that id, or after a failure.
  Control* PrepareControl(int id);
  // A value of that control did not convert: tell the user and stop.
  void Fail(Control& control, const std::string& message);

 private:
  Dialog& dialog_;
  bool saveAndValidate_;
  bool failed_ = false;
};

void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, double& value);
void DDX_Text(DataExchange& dx, int id, std::string& value);
// The selected position of a combo box (-1: none).
void DDX_CBIndex(DataExchange& dx, int id, int& index);
// Binds a member to the control, on the first exchange that finds it unbound.
void DDX_Control(DataExchange& dx, int id, ControlHandle& handle);

// The conversions DDX_Text uses.
std::string FormatInt(int value);
bool ParseInt(const std::string& text, int* value);
std::string FormatDouble(double value);
bool ParseDouble(const std::string& text, double* value);

}  // namespace ui
