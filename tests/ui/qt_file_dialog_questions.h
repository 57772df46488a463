#pragma once
// What a Qt file dialog asks or says, as the user sees it and answers it,
// for the tests that drive one.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/qt_when_shown.h"

namespace ui::testing {

// What the message box shows between the characters of a long run, for it
// to wrap; the text less them is the question.
constexpr char16_t kBreakMark = u'\u200B';

// What a question showed.
struct Question {
  QString title;
  QString text;  // less the break marks
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool noIsDefault = false;
  bool plain = false;  // the text is shown as text, not read as markup
  bool whole = false;  // every line of it inside the box
  bool answered = false;  // the answer was given
};

// How many questions AnswerQuestion awaits now.
inline int& QuestionsAwaited() {
  static int awaited = 0;
  return awaited;
}

// Answers the next question with answer, after meanwhile has run while it
// is up; what it showed goes to seen. A box without that button fails the
// test and is closed.
inline void AnswerQuestion(QMessageBox::StandardButton answer, Question* seen, std::function<void()> meanwhile = {}) {
  ++QuestionsAwaited();
  WhenShown<QMessageBox>([=](QMessageBox* box) {
    --QuestionsAwaited();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    seen->title = box->windowTitle();
    seen->text = box->text().remove(QChar(kBreakMark));
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    seen->noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    seen->plain = label->textFormat() == Qt::PlainText ||
                  (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    const QRect room = label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    seen->whole = box->rect().contains(label->geometry()) &&
                  room.contains(label->fontMetrics().boundingRect(room, flags, label->text()));
    if (meanwhile) meanwhile();
    if (QAbstractButton* button = box->button(answer)) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      ADD_FAILURE() << "the box has not the button to answer with: " << box->text().toStdString();
      box->reject();  // いいえ, where it is asked
    }
    seen->answered = true;
  });
}

// Lets events run until the question AnswerQuestion awaits is answered:
// Qt may ask it within the step that leads to it or only after that step
// has returned. A question that never comes fails the test where
// AnswerQuestion waits for it, and ends the wait here.
inline void WaitUntilAnswered(const Question& question) {
  const bool over = QTest::qWaitFor(
      [&question] { return question.answered || ::testing::Test::HasFatalFailure(); }, kWindowWaitMs + 1000);
  if (!over) ADD_FAILURE() << "no question came up and was answered within " << kWindowWaitMs << " ms";
}

// Fails the test at once on a message box that comes up while it lives and
// no AnswerQuestion awaits one (a fatal failure, which closes it and ends
// the dialog's run: tests/qt_fail_fast.cpp), where the box would otherwise
// wait for an answer until the test's time limit. Make it once Qt runs.
class OnlyQuestionsAwaited {
 public:
  OnlyQuestionsAwaited() {
    QuestionsAwaited() = 0;  // none left over from an earlier test
    QObject::connect(&watch_, &QTimer::timeout, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || QuestionsAwaited() > 0) return;
      if (::testing::Test::HasFatalFailure()) return box->reject();  // after the failure that ended the runs
      FAIL() << "a message box came up that the test did not await: " << box->text().toStdString();
    });
    watch_.start(10);
  }

 private:
  QTimer watch_;
};

// Fails on any question that comes up while it lives, and closes it.
class NoQuestion {
 public:
  NoQuestion() {
    QObject::connect(&watch_, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a question came up: " << box->text().toStdString();
        box->reject();
      }
    });
    watch_.start(10);
  }

 private:
  QTimer watch_;
};

}  // namespace ui::testing
