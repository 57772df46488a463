#pragma once
// The numbers a dialog's code passes around: command and result ids,
// notification and message codes, show commands and message-box and
// file-dialog flags. The values are our own; only the names are the familiar ones.

namespace ui {

// Results of a dialog or a message box, and the command ids of OK and Cancel.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// List and combo box "no item" / error result.
constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;

// Notifications a control sends to its parent dialog.
enum Notification : int {
  BN_CLICKED = 0,
  LBN_SELCHANGE = 1,
  CBN_SELCHANGE = 2,
  EN_CHANGE = 3,
};

// Window messages a message map can bind besides notifications.
enum Message : int {
  WM_COMMAND = 0,  // a notification; the entry also names the code and the control
  WM_PAINT,
  WM_DESTROY,
  WM_QUERYDRAGICON,
  WM_CLOSE,  // the close box, the system menu's close, the window manager's request
};

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Message box buttons and icons (combine one of each).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_BUTTONS_MASK = 0xF;
constexpr unsigned MB_ICON_MASK = 0xF0;

// File dialog flags.
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

// System metrics the minimised painting asks for.
enum SystemMetric : int {
  SM_CXICON = 11,
  SM_CYICON = 12,
};

}  // namespace ui
