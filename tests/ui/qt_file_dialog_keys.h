#pragma once
// What the user does with the keyboard in a Qt file dialog, for the tests
// that drive one.
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/qt_when_shown.h"

namespace ui::testing {

// Puts name into the dialog's name field (as pasted: no completion list
// comes up) and presses Enter there. When a question comes up, this returns
// once it is answered. The field has the focus first, as when the user
// types: only then does a new name drop the list's selection of the last.
inline void TypeAndEnter(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  dialog->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kWindowWaitMs)) << "the name field takes no focus";
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace ui::testing
