// The main window on the real backend (Qt, offscreen): a click on "△" for
// strength through Qt moves the level, and a screenshot of the window goes
// into the build folder; only a request to close the window ends it.
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "sheet/main_dialog.h"
#include "tests/sheet/main_window_qt_support.h"
#include "ui/application.h"
#include "ui/qt/qt_backend_impl.h"

TEST(MainWindowQt, StrengthRaisedThroughQtMovesTheLevel)
{
    MainDialog dialog(nullptr);
    const int result = RunAsMainWindow(dialog, [&](QWidget& window) {
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "4");
        QWidget* raiseStrength = WidgetOf(dialog, 1080);
        ASSERT_NE(raiseStrength, nullptr);
        QTest::mouseClick(raiseStrength, Qt::LeftButton);
        EXPECT_EQ(dialog.GetDlgItem(1037)->GetWindowText(), "14");
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "5");
        EXPECT_EQ(dialog.GetDlgItem(1041)->GetWindowText(), "741");

        const QImage shot = window.grab().toImage();
        EXPECT_TRUE(shot.save(QStringLiteral(SCREENSHOT_DIR "/main_window.png")));
        // The window has the template's size in dialog units.
        const ui::Rect client = dialog.MapDialogRect(0, 0, 551, 449);
        EXPECT_EQ(window.width(), client.Width());
        EXPECT_EQ(window.height(), client.Height());
        window.close();
    });
    EXPECT_EQ(result, ui::IDCANCEL);
}

// Enter in an edit, Esc, and Esc in the class box's open list leave the
// window open and the sheet as it was; Enter on the focused △ presses it.
// The window manager's close request ends the window with IDCANCEL, and it
// frees what it held.
TEST(MainWindowQt, EnterAndEscLeaveItOpenAndTheCloseRequestEndsItThroughQt)
{
    MainDialog dialog(nullptr);
    // Should the close request leave the window open, it is ended here after
    // a while, and the result tells.
    QTimer stillOpen;
    stillOpen.setSingleShot(true);
    QObject::connect(&stillOpen, &QTimer::timeout, [&] { dialog.EndDialog(-2); });
    const int result = RunAsMainWindow(dialog, [&](QWidget& window) {
        QTest::keyClick(WidgetOf(dialog, 1042), Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Escape);
        auto* classBox = qobject_cast<QComboBox*>(WidgetOf(dialog, 1004));
        ASSERT_NE(classBox, nullptr);
        classBox->showPopup();
        ASSERT_TRUE(classBox->view()->isVisible());
        QTest::keyClick(classBox->view(), Qt::Key_Escape);
        EXPECT_FALSE(classBox->view()->isVisible()) << "Esc closes the open list";
        EXPECT_FALSE(dialog.IsModalLoopEnded());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(dialog.classIndex, 0);
        EXPECT_EQ(dialog.GetDlgItem(1037)->GetWindowText(), "13");

        QWidget* raiseStrength = WidgetOf(dialog, 1080);
        ASSERT_NE(raiseStrength, nullptr);
        window.activateWindow();
        raiseStrength->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(raiseStrength, Qt::Key_Return);
        EXPECT_EQ(dialog.GetDlgItem(1037)->GetWindowText(), "14") << "Enter presses the focused button";
        EXPECT_FALSE(dialog.IsModalLoopEnded());

        stillOpen.start(5000);
        QCloseEvent close;
        QApplication::sendEvent(&window, &close);
    });
    EXPECT_EQ(result, ui::IDCANCEL);
    EXPECT_FALSE(dialog.HasWindow());
    EXPECT_EQ(dialog.weaponPanels[0], nullptr);
    EXPECT_EQ(dialog.armourPanels[3], nullptr);
    EXPECT_EQ(dialog.levelCostTable, nullptr);
}
