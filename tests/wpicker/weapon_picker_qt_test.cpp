// The weapon picker on the real backend (Qt, offscreen): opened from the
// main window's select button, a weapon is chosen by clicking the lists
// through Qt and confirmed; the slot's panel and total follow. A screenshot
// of the open picker goes into the build folder.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "sheet/main_dialog.h"
#include "tests/qt_list_click.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "ui/application.h"
#include "ui/qt/qt_backend_impl.h"

namespace {

ui::qt::QtBackend& Backend() { return static_cast<ui::qt::QtBackend&>(ui::CurrentBackend()); }

// The list widget of control id inside a window.
QListWidget* ListOf(QWidget* window, int id) {
  for (QListWidget* list : window->findChildren<QListWidget*>()) {
    const ui::Control* control = Backend().ControlOf(list);
    if (control && control->GetDlgCtrlID() == id) return list;
  }
  return nullptr;
}

// Clicks a list's row as a user would.
void ClickRow(QWidget* window, int listId, int row) {
  QListWidget* list = ListOf(window, listId);
  ASSERT_NE(list, nullptr) << "list " << listId;
  ClickListRow(list, row);
}

}  // namespace

TEST(WeaponPickerQt, AWeaponChosenByClicksReachesTheSlot) {
  StartQtWithResources("weapon_picker_qt_test");

  MainDialog sheet(nullptr);
  ui::SetMainWindow(&sheet);
  bool pickerSeen = false;
  QTimer::singleShot(0, [&] {
    sheet.UpdateData(true);
    sheet.strength = 16;
    sheet.dexterity = 10;
    sheet.UpdateData(false);
    // Runs inside the picker's own loop, once the click below opened it.
    QTimer::singleShot(0, [&] {
      QWidget* picker = nullptr;
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != ui::qt::QtBackend::WidgetOf(sheet) &&
            ListOf(window, 1114) != nullptr) {
          picker = window;
        }
      }
      ASSERT_NE(picker, nullptr);
      pickerSeen = true;
      ClickRow(picker, 1111, 1);  // 直剣
      ClickRow(picker, 1112, 1);  // ロングソード
      ClickRow(picker, 1113, 1);  // 雷
      ClickRow(picker, 1114, 5);  // +5
      EXPECT_EQ(ListOf(picker, 1114)->count(), 6);
      EXPECT_TRUE(picker->grab().toImage().save(QStringLiteral(SCREENSHOT_DIR "/weapon_picker.png")));
      QPushButton* decide = nullptr;
      for (QPushButton* button : picker->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("決定")) decide = button;
      }
      ASSERT_NE(decide, nullptr);
      QTest::mouseClick(decide, Qt::LeftButton);
      RequireClosedInTime(picker, "the weapon picker, after 決定,");
    });
    QTest::mouseClick(ui::qt::QtBackend::WidgetOf(*sheet.GetDlgItem(1110)), Qt::LeftButton);

    const WeaponSelection chosen = sheet.weaponPanels[RightWeapon1]->GetSelection();
    EXPECT_EQ(chosen.name, "雷のロングソード+5");
    EXPECT_EQ(chosen.categoryIndex, 1);
    EXPECT_EQ(chosen.levelIndex, 5);
    EXPECT_EQ(sheet.weaponPanels[RightWeapon1]->GetDlgItem(1077)->GetWindowText(),
              "雷のロングソード+5");
    EXPECT_EQ(sheet.GetDlgItem(1047)->GetWindowText(), "444");
    ui::qt::QtBackend::WidgetOf(sheet)->close();
    RequireClosedInTime(ui::qt::QtBackend::WidgetOf(sheet), "the main window");
  });
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(pickerSeen);
  ui::SetMainWindow(nullptr);
}
