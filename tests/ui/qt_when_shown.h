#pragma once
// Acting on the modal window Qt shows next (a file dialog, a message box, a
// modal dialog), for tests that drive Qt's own dialogs.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs act on the modal window once it is up; call before opening it.
inline void WhenShown(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* shown = QApplication::activeModalWidget();
    if (shown == nullptr) {
      WhenShown(act);  // not up yet
      return;
    }
    act(shown);
  });
}
