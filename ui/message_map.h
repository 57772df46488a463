#pragma once
// Message maps: a dialog class's table binding notifications of its own
// controls (and a few window messages) to its handler member functions,
// chained to its base class's table. A class declares
//     const ui::MessageMap& GetMessageMap() const override;
// and defines it as
//     const ui::MessageMap& MyDialog::GetMessageMap() const {
//       static const ui::MessageMap map(Dialog::GetMessageMap(), {
//           ui::MapClicked(1074, &MyDialog::OnRaise),
//           ui::MapNotify(ui::LBN_SELCHANGE, 1111, &MyDialog::OnSelchangeList),
//           ui::MapMessage(ui::WM_DESTROY, &MyDialog::OnDestroy),
//       });
//       return map;
//     }
// The first entry that matches wins, searching this table, then the base's.
#include <functional>
#include <vector>

#include "ui/constants.h"
#include "ui/icon.h"

namespace ui {

class Dialog;

struct MessageMapEntry {
  int message = WM_COMMAND;
  int notification = 0;  // WM_COMMAND only
  int controlId = 0;     // WM_COMMAND only
  std::function<void(Dialog&)> handler;
  std::function<Icon(Dialog&)> iconHandler;  // WM_QUERYDRAGICON only
};

struct MessageMap {
  explicit MessageMap(std::vector<MessageMapEntry> entries) : entries(std::move(entries)) {}
  MessageMap(const MessageMap& base, std::vector<MessageMapEntry> entries)
      : base(&base), entries(std::move(entries)) {}

  // The entry for a notification (message WM_COMMAND) or a message; null if none.
  const MessageMapEntry* Find(int message, int notification = 0, int controlId = 0) const;

  const MessageMap* base = nullptr;
  std::vector<MessageMapEntry> entries;
};

// A notification from control id.
template <class D>
MessageMapEntry MapNotify(int notification, int controlId, void (D::*handler)()) {
  MessageMapEntry entry;
  entry.notification = notification;
  entry.controlId = controlId;
  entry.handler = [handler](Dialog& d) { (static_cast<D&>(d).*handler)(); };
  return entry;
}

// BN_CLICKED of button id, or the command id (IDOK, IDCANCEL).
template <class D>
MessageMapEntry MapClicked(int controlId, void (D::*handler)()) {
  return MapNotify(BN_CLICKED, controlId, handler);
}

// A window message: WM_PAINT, WM_DESTROY, WM_CLOSE.
template <class D>
MessageMapEntry MapMessage(int message, void (D::*handler)()) {
  MessageMapEntry entry;
  entry.message = message;
  entry.handler = [handler](Dialog& d) { (static_cast<D&>(d).*handler)(); };
  return entry;
}

// WM_QUERYDRAGICON: the icon to show while a minimised window is dragged.
template <class D>
MessageMapEntry MapQueryDragIcon(Icon (D::*handler)()) {
  MessageMapEntry entry;
  entry.message = WM_QUERYDRAGICON;
  entry.iconHandler = [handler](Dialog& d) { return (static_cast<D&>(d).*handler)(); };
  return entry;
}

}  // namespace ui
