#pragma once
// Acting on the modal window Qt shows next (a file dialog, a message box, a
// modal dialog) or on a popup menu, and waiting for a modal window to go, for tests that drive
// the real backend. Every wait has a deadline: a window that does not come
// or does not go fails the test with what was awaited, and that (fatal)
// failure ends the test's modal runs (tests/qt_fail_fast.cpp), so nothing
// hangs.
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <gtest/gtest.h>

// How long a test waits for a window to come up or to go.
constexpr int kWindowWaitMs = 10000;

template <class T>
struct NotDeduced {
  using type = T;
};

namespace qt_wait {

// The test running now; a wait left over from an earlier test stops.
inline const ::testing::TestInfo* CurrentTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

// Where a wait looks for its window: the modal window up now, or the popup
// (a context menu), with the word a failure names it by.
struct Up {
  QWidget* (*now)();
  const char* kind;
};
inline constexpr Up kModal{&QApplication::activeModalWidget, "modal"};
inline constexpr Up kPopup{&QApplication::activePopupWidget, "popup"};

template <class W>
void PollShown(std::function<void(W*)> act, Up up, QDeadlineTimer deadline, const ::testing::TestInfo* test,
               int delayMs) {
  QTimer::singleShot(delayMs, [act, up, deadline, test] {
    if (CurrentTest() != test) return;
    if (auto* shown = qobject_cast<W*>(up.now())) {
      act(shown);
      return;
    }
    if (deadline.hasExpired()) FAIL() << "no " << up.kind << " " << W::staticMetaObject.className()
                                      << " came up within " << kWindowWaitMs << " ms";
    PollShown<W>(act, up, deadline, test, 10);  // not up yet
  });
}

inline void PollGone(QPointer<QWidget> window, std::string what, QDeadlineTimer deadline,
                     const ::testing::TestInfo* test) {
  if (window.isNull() || !window->isVisible() || CurrentTest() != test) return;
  if (deadline.hasExpired()) FAIL() << what << " is still open " << kWindowWaitMs << " ms later";
  QTimer::singleShot(10, window, [window, what, deadline, test] { PollGone(window, what, deadline, test); });
}

}  // namespace qt_wait

// Runs act on the modal window once one of type W is up; call before
// opening it. Windows of other types shown first are waited out.
template <class W = QWidget>
void WhenShown(typename NotDeduced<std::function<void(W*)>>::type act) {
  qt_wait::PollShown<W>(std::move(act), qt_wait::kModal, QDeadlineTimer(kWindowWaitMs), qt_wait::CurrentTest(), 0);
}

// Runs act on the popup (a context menu) once one of type W is up; call
// before opening it. Qt may run it in an event loop of its own, the step
// that opened it returning once it is gone, or leave it up and return.
template <class W>
void WhenPopupShown(typename NotDeduced<std::function<void(W*)>>::type act) {
  qt_wait::PollShown<W>(std::move(act), qt_wait::kPopup, QDeadlineTimer(kWindowWaitMs), qt_wait::CurrentTest(), 0);
}

// After the step meant to close a modal window (a click on its OK button),
// requires the window to go (hidden or deleted) once the event loop runs
// on; what names it in the failure.
inline void RequireClosedInTime(QWidget* window, std::string what) {
  qt_wait::PollGone(window, std::move(what), QDeadlineTimer(kWindowWaitMs), qt_wait::CurrentTest());
}
