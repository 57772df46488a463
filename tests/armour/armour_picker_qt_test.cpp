// The armour picker on the real backend (Qt, offscreen): opened from the
// main window, a piece chosen by clicks through Qt and confirmed with "選択"
// reaches the slots; a screenshot of the open picker goes into the build
// folder.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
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

QWidget* WidgetOf(const ui::Dialog& dialog, int id) {
  const ui::Control* control = dialog.GetDlgItem(id);
  return control ? ui::qt::QtBackend::WidgetOf(*control) : nullptr;
}

// The dialog behind the open top-level window with this caption.
ui::Dialog* OpenDialogCaptioned(const QString& caption) {
  auto& backend = static_cast<ui::qt::QtBackend&>(ui::CurrentBackend());
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->windowTitle() != caption) continue;
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (ui::Control* control = backend.ControlOf(child)) return control->GetParent();
    }
  }
  return nullptr;
}

}  // namespace

TEST(ArmourPickerQt, APieceChosenThroughQtReachesTheSlots) {
  StartQtWithResources("armour_picker_qt_test");

  MainDialog dialog(nullptr);
  ui::SetMainWindow(&dialog);
  bool pickerSeen = false;
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(dialog.GetDlgItem(1092)->GetWindowText(), "");
    const std::string physicalBefore = dialog.GetDlgItem(1051)->GetWindowText();

    // Runs inside the picker's own modal loop.
    QTimer::singleShot(0, [&] {
      ui::Dialog* picker = OpenDialogCaptioned(QStringLiteral("防具選択"));
      ASSERT_NE(picker, nullptr);
      pickerSeen = true;
      ClickListRow(WidgetOf(*picker, 1120), 51);  // ハベルの兜
      ClickListRow(WidgetOf(*picker, 1122), 14);  // 黒鉄の鎧
      ClickListRow(WidgetOf(*picker, 1123), 5);
      EXPECT_EQ(picker->GetDlgItem(1121)->ItemText(0), "不可");
      EXPECT_EQ(picker->GetDlgItem(1123)->GetCurSel(), 5);

      QWidget* window = ui::qt::QtBackend::WidgetOf(*picker);
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->grab().toImage().save(QStringLiteral(SCREENSHOT_DIR "/armour_picker.png")));
      QTest::mouseClick(WidgetOf(*picker, ui::IDOK), Qt::LeftButton);  // "選択"
      RequireClosedInTime(window, "the armour picker, after 選択,");
    });
    QTest::mouseClick(WidgetOf(dialog, 1114), Qt::LeftButton);

    EXPECT_EQ(dialog.GetDlgItem(1092)->GetWindowText(), "ハベルの兜");
    EXPECT_EQ(dialog.GetDlgItem(1093)->GetWindowText(), "黒鉄の鎧+5");
    EXPECT_EQ(dialog.GetDlgItem(1094)->GetWindowText(), "ハードレザーガントレット");
    EXPECT_EQ(dialog.armourPanels[Head]->GetDlgItem(1119)->GetWindowText(), "36");
    EXPECT_NE(dialog.GetDlgItem(1051)->GetWindowText(), physicalBefore);
    ui::qt::QtBackend::WidgetOf(dialog)->close();
    RequireClosedInTime(ui::qt::QtBackend::WidgetOf(dialog), "the main window");
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(pickerSeen);
  ui::SetMainWindow(nullptr);
}
