#pragma once
// Clicking a row of a list box through Qt, as a user would, for the tests
// that drive the real backend.
#include <QListWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The widget must be the list's own; the row is scrolled into view first.
inline void ClickListRow(QWidget* widget, int row) {
  auto* list = qobject_cast<QListWidget*>(widget);
  ASSERT_NE(list, nullptr) << "not a list";
  ASSERT_GE(row, 0);
  ASSERT_LT(row, list->count());
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(row)).center());
}
