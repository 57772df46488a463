#pragma once
// What the user does in a Qt file dialog besides typing a name and Enter
// (qt_file_dialog_keys.h): focusing the name field and typing there, keys
// as the window system hands them, clicks and double clicks in the list and
// 削除 in its menu, for the tests that drive one.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <memory>
#include <gtest/gtest.h>

#include "tests/qt_when_shown.h"

namespace ui::testing {

// Makes the dialog the active window with the focus in its name field, as
// when the user clicks there.
inline void FocusNameField(QFileDialog* dialog) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  dialog->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, kWindowWaitMs)) << "the name field takes no focus";
}

// Types name into the field, with the focus there, as the user does; no
// completion list is left up.
inline void TypeName(QFileDialog* dialog, const QString& name) {
  FocusNameField(dialog);
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (field == nullptr) return;  // FocusNameField has failed the test
  QTest::keyClicks(field, name);
  if (field->completer() != nullptr && field->completer()->popup() != nullptr) field->completer()->popup()->hide();
}

// Types text as the window system hands the dialog its keys: to its focus
// widget (the name field, whether or not the dialog is the active window),
// or to the completion list while that is up; then Enter.
inline void TypeKeysAndEnter(QFileDialog* dialog, const QString& text) {
  QWindow* window = dialog->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
  QTest::keyClick(window, Qt::Key_Return);
}

// The row of the dialog's shown list (detail or list view) that names
// `name`, once the list shows it; invalid when it never does.
inline QModelIndex RowNamed(QFileDialog* dialog, const QString& name, QAbstractItemView** shownView) {
  QAbstractItemView* view = nullptr;
  for (auto* each : dialog->findChildren<QAbstractItemView*>()) {
    if ((each->objectName() == QStringLiteral("listView") || each->objectName() == QStringLiteral("treeView")) &&
        each->isVisible()) {
      view = each;
    }
  }
  *shownView = view;
  QModelIndex found;
  if (view == nullptr) return found;
  (void)QTest::qWaitFor(
      [&] {
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
          const QModelIndex index = view->model()->index(row, 0, root);
          if (index.data().toString() == name) found = index;
        }
        return found.isValid();
      },
      kWindowWaitMs);
  return found;
}

// Opens the folder named in the list by a double click, as the user does;
// whether the dialog came to show path.
inline bool DoubleClick(QFileDialog* dialog, const QString& name, const QString& path) {
  QAbstractItemView* view = nullptr;
  const QModelIndex row = RowNamed(dialog, name, &view);
  if (!row.isValid()) {
    ADD_FAILURE() << "the list shows no " << name.toStdString();
    return false;
  }
  const QPoint at = view->visualRect(row).center();
  // A press and a release, then the second press, which Qt takes as the
  // double click.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  return QTest::qWaitFor([&] { return dialog->directory().absolutePath() == path; }, kWindowWaitMs);
}

// Where the dialog lists name: the view it shows (a list or details, as
// Qt's settings left it) and the row, once Qt has listed the folder.
struct Listed {
  QAbstractItemView* view = nullptr;
  QModelIndex row;
};

inline Listed WhereListed(QFileDialog* dialog, const QString& name) {
  Listed listed;
  const bool found = QTest::qWaitFor(
      [&] {
        for (const QString& viewName : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
          auto* view = dialog->findChild<QAbstractItemView*>(viewName);
          if (view == nullptr || !view->isVisible() || view->model() == nullptr) continue;
          const QAbstractItemModel& files = *view->model();
          const QModelIndexList rows =
              files.match(files.index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly);
          if (!rows.isEmpty()) listed = {view, rows.front()};
        }
        return listed.view != nullptr;
      },
      kWindowWaitMs);
  return found ? listed : Listed{};
}

// Clicks the row of name in the dialog's list, which selects it; where it is.
inline Listed Select(QFileDialog* dialog, const QString& name) {
  const Listed at = WhereListed(dialog, name);
  if (at.view == nullptr) {
    ADD_FAILURE() << "the dialog does not list " << name.toStdString();
    return at;
  }
  at.view->scrollTo(at.row);
  QTest::mouseClick(at.view->viewport(), Qt::LeftButton, {}, at.view->visualRect(at.row).center());
  return at;
}

// Picks 削除 in the dialog's file menu.
inline void PickDelete(QMenu* menu) {
  QAction* remove = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QStringLiteral("qt_delete_action") ||
        action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("削除"))) {
      remove = action;
    }
  }
  if (remove == nullptr || !remove->isEnabled()) {
    ADD_FAILURE() << "the menu has no 削除 to choose";
    menu->close();
    return;
  }
  menu->setActiveAction(remove);
  QTest::keyClick(menu, Qt::Key_Return);
}

// Right-clicks the row and picks 削除 in the menu, as the user deletes a
// file in the dialog; returns once the menu is done with. Qt may run the
// menu in an event loop of its own, the right click returning once it is
// gone (Qt 6.4), or leave it up and return at once (Qt 6.8): the menu is
// awaited by events either way. The question that follows may come within
// this or after it (WaitUntilAnswered). A menu that never comes fails the
// test where WhenPopupShown waits for it, and ends the wait here.
inline void DeleteThroughMenu(const Listed& at) {
  auto over = std::make_shared<bool>(false);
  WhenPopupShown<QMenu>([over](QMenu* menu) {
    PickDelete(menu);
    *over = true;
  });
  const QPoint point = at.view->visualRect(at.row).center();
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point, at.view->viewport()->mapToGlobal(point));
  QApplication::sendEvent(at.view->viewport(), &rightClick);
  if (!QTest::qWaitFor([over] { return *over || ::testing::Test::HasFatalFailure(); }, kWindowWaitMs + 1000)) {
    ADD_FAILURE() << "the menu was not dealt with within " << kWindowWaitMs << " ms";
  }
}

}  // namespace ui::testing
