#pragma once
// Acting on the modal window Qt shows next (a file dialog, a message box, a
// modal dialog), for tests that drive the real backend.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class T>
struct NotDeduced {
  using type = T;
};

// Runs act on the modal window once one of type W is up; call before
// opening it. Windows of other types shown first are waited out.
template <class W = QWidget>
void WhenShown(typename NotDeduced<std::function<void(W*)>>::type act) {
  QTimer::singleShot(0, [act] {
    auto* shown = qobject_cast<W*>(QApplication::activeModalWidget());
    if (shown == nullptr) {
      WhenShown<W>(act);  // not up yet
      return;
    }
    act(shown);
  });
}
