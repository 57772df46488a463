// The main window on the real backend (Qt, offscreen): a click on "△" for
// strength through Qt moves the level, and a screenshot of the window goes
// into the build folder.
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "resources/resources.h"
#include "sheet/main_dialog.h"
#include "ui/application.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_backend_impl.h"

namespace {

QWidget* WidgetOf(const ui::Dialog& dialog, int id)
{
    const ui::Control* control = dialog.GetDlgItem(id);
    return control ? ui::qt::QtBackend::WidgetOf(*control) : nullptr;
}

// The Qt backend and the program's resources; Qt keeps argc and argv for the
// life of its application object, so they live as long as the program.
void StartQt()
{
    static int argc = 1;
    static char name[] = "main_window_qt_test";
    static char* argv[] = {name, nullptr};
    ui::UseQtBackend(argc, argv);
    RegisterResources();
}

}  // namespace

TEST(MainWindowQt, StrengthRaisedThroughQtMovesTheLevel)
{
    StartQt();

    MainDialog dialog(nullptr);
    ui::SetMainWindow(&dialog);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "4");
        QWidget* raiseStrength = WidgetOf(dialog, 1080);
        ASSERT_NE(raiseStrength, nullptr);
        QTest::mouseClick(raiseStrength, Qt::LeftButton);
        EXPECT_EQ(dialog.GetDlgItem(1037)->GetWindowText(), "14");
        EXPECT_EQ(dialog.GetDlgItem(1042)->GetWindowText(), "5");
        EXPECT_EQ(dialog.GetDlgItem(1041)->GetWindowText(), "741");

        QWidget* window = ui::qt::QtBackend::WidgetOf(dialog);
        ASSERT_NE(window, nullptr);
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QStringLiteral(SCREENSHOT_DIR "/main_window.png")));
        // The window has the template's size in dialog units.
        const ui::Rect client = dialog.MapDialogRect(0, 0, 551, 449);
        EXPECT_EQ(window->width(), client.Width());
        EXPECT_EQ(window->height(), client.Height());
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(ran);
    ui::SetMainWindow(nullptr);
}

// Esc, the close box and Enter (the focus in the first edit, no push button
// holding it) each close the window through Qt, and it frees what it held.
TEST(MainWindowQt, EscTheCloseBoxAndEnterCloseItThroughQt)
{
    StartQt();

    enum class Way { Escape, CloseBox, Enter };
    const struct {
        Way way;
        int result;
    } cases[] = {{Way::Escape, ui::IDCANCEL}, {Way::CloseBox, ui::IDCANCEL}, {Way::Enter, ui::IDOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        MainDialog dialog(nullptr);
        ui::SetMainWindow(&dialog);
        QTimer::singleShot(0, [&] {
            QWidget* window = ui::qt::QtBackend::WidgetOf(dialog);
            ASSERT_NE(window, nullptr);
            switch (c.way) {
            case Way::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
            case Way::CloseBox: {
                QCloseEvent close;
                QApplication::sendEvent(window, &close);
                break;
            }
            case Way::Enter: {
                QWidget* firstEdit = WidgetOf(dialog, 1042);
                ASSERT_NE(firstEdit, nullptr);
                QTest::keyClick(firstEdit, Qt::Key_Return);
                break;
            }
            }
        });
        // Should the window stay open, Esc ends it after a while, and the
        // result tells.
        QTimer stillOpen;
        stillOpen.setSingleShot(true);
        QObject::connect(&stillOpen, &QTimer::timeout, [&] {
            if (QWidget* window = ui::qt::QtBackend::WidgetOf(dialog))
                QTest::keyClick(window, Qt::Key_Escape);
        });
        stillOpen.start(5000);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_FALSE(dialog.HasWindow());
        EXPECT_EQ(dialog.weaponPanels[0], nullptr);
        EXPECT_EQ(dialog.armourPanels[3], nullptr);
        EXPECT_EQ(dialog.levelCostTable, nullptr);
        ui::SetMainWindow(nullptr);
    }
}
