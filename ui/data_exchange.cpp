/*
 * Converts numbers to and from control text independently of the process locale, and runs each DDX
 * binding against a DataExchange. Every binding first asks PrepareControl for its control, which
 * returns null once the exchange has failed, so the first missing control or unconvertible text
 * stops all later bindings. On a read, a failed conversion leaves the member untouched, shows a
 * message box and focuses the control.
 */
#include "ui/data_exchange.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "ui/control.h"
#include "ui/control_handle.h"
#include "ui/dialog.h"
#include "ui/message_box.h"

namespace ui {
namespace {

constexpr const char* kNotAnInteger = "整数を入力してください。";
constexpr const char* kNotANumber = "数字を入力してください。";

locale_t CLocale() {
  // Created once on first use and shared by parsing and formatting, so the decimal point is '.'
  // whatever locale the program has set.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Only blanks may follow a number.
bool OnlySpaceFrom(const char* p) {
  while (*p != '\0' && IsSpace(*p)) ++p;
  return *p == '\0';
}

}  // namespace

std::string FormatInt(int value) { return std::to_string(value); }

bool ParseInt(const std::string& text, int* value) {
  const char* begin = text.c_str();
  while (IsSpace(*begin)) ++begin;
  if (*begin == '\0') return false;
  char* end = nullptr;
  errno = 0;
  long parsed = strtol_l(begin, &end, 10, CLocale());
  // strtol_l reports overflow only through ERANGE, which is why errno is cleared first; the INT
  // bounds also reject values that fit a long but not an int, e.g. "3000000000" where long is 64
  // bits.
  if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  // Trailing text such as "12abc" is rejected, while "12 " passes.
  if (!OnlySpaceFrom(end)) return false;
  *value = static_cast<int>(parsed);
  return true;
}

std::string FormatDouble(double value) {
  char buffer[64];
  // snprintf takes no locale argument, so the thread's locale is switched to C only around the
  // call and then restored.
  locale_t previous = uselocale(CLocale());
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  uselocale(previous);
  return buffer;
}

bool ParseDouble(const std::string& text, double* value) {
  const char* begin = text.c_str();
  while (IsSpace(*begin)) ++begin;
  if (*begin == '\0') return false;
  // Plain decimal notation only: no "inf", "nan" or hexadecimal forms.
  for (const char* p = begin; *p != '\0' && !IsSpace(*p); ++p) {
    // The scan stops at the first blank; whatever follows it is checked by OnlySpaceFrom after
    // strtod_l.
    if (std::strchr("+-0123456789.eE", *p) == nullptr) return false;
  }
  char* end = nullptr;
  double parsed = strtod_l(begin, &end, CLocale());
  if (end == begin || !OnlySpaceFrom(end)) return false;
  *value = parsed;
  return true;
}

Control* DataExchange::PrepareControl(int id) {
  if (failed_) return nullptr;
  Control* control = dialog_.GetDlgItem(id);
  if (control == nullptr) {
    // A binding to a control the template lacks is a fault of the dialog's code.
    std::cerr << "data exchange: dialog " << dialog_.TemplateId() << " has no control " << id << "\n";
    // Setting failed_ makes UpdateData return false without showing any message box.
    failed_ = true;
  }
  return control;
}

void DataExchange::Fail(Control& control, const std::string& message) {
  failed_ = true;
  MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  control.SetFocus();
}

namespace {

// A number through its text: written with format, read back with parse; a
// text that does not parse is reported with message.
template <class Number>
void ExchangeNumber(DataExchange& dx, int id, Number& value, std::string (*format)(Number),
                    bool (*parse)(const std::string&, Number*), const char* message) {
  Control* control = dx.PrepareControl(id);
  if (control == nullptr) return;
  if (!dx.SaveAndValidate()) {
    control->SetWindowText(format(value));
    return;
  }
  Number parsed{};
  if (!parse(control->GetWindowText(), &parsed)) {
    dx.Fail(*control, message);
    return;
  }
  value = parsed;
}

}  // namespace

void DDX_Text(DataExchange& dx, int id, int& value) {
  ExchangeNumber(dx, id, value, &FormatInt, &ParseInt, kNotAnInteger);
}

void DDX_Text(DataExchange& dx, int id, double& value) {
  ExchangeNumber(dx, id, value, &FormatDouble, &ParseDouble, kNotANumber);
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
  Control* control = dx.PrepareControl(id);
  if (control == nullptr) return;
  if (dx.SaveAndValidate()) {
    value = control->GetWindowText();
  } else {
    control->SetWindowText(value);
  }
}

void DDX_CBIndex(DataExchange& dx, int id, int& index) {
  Control* control = dx.PrepareControl(id);
  if (control == nullptr) return;
  if (dx.SaveAndValidate()) {
    index = control->GetCurSel();
  } else {
    control->SetCurSel(index);
  }
}

void DDX_Control(DataExchange& dx, int id, ControlHandle& handle) {
  Control* control = dx.PrepareControl(id);
  if (control == nullptr) return;
  // A handle that already reaches a control keeps its binding; one whose control is gone is
  // attached anew to this dialog.
  if (handle.GetControl() == nullptr) handle.Attach(dx.GetDialog(), id);
}

}  // namespace ui
