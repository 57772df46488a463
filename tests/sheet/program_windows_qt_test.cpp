// The program's windows on the Qt backend (offscreen) as a window manager
// and a user see them: each picker is a modal dialog of the main window
// with its own title, long names show their beginning, every figure box
// shows its value whole, and both ring lists show every ring whole.
// Screenshots go into the build folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "sheet/main_dialog.h"
#include "tests/qt_list_click.h"
#include "tests/sheet/main_window_qt_support.h"
#include "ui/application.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_backend_impl.h"
#include "ui/user_input.h"

namespace {

ui::qt::QtBackend& Backend() { return static_cast<ui::qt::QtBackend&>(ui::CurrentBackend()); }

// Clicks the row of a list that shows text.
void ClickRowShowing(ui::Dialog& dialog, int listId, const std::string& text)
{
    const ui::Control* list = dialog.GetDlgItem(listId);
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->GetCount(); ++row) {
        if (list->ItemText(row) == text) {
            ClickListRow(ui::qt::QtBackend::WidgetOf(*list), row);
            return;
        }
    }
    FAIL() << "no row " << text << " in list " << listId;
}

// Every edit of a window, its panels included: a framed figure box (right-
// aligned) is wide enough for its figure, and a text longer than its box
// shows its beginning.
void ExpectEveryEditReadable(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const ui::Control* control = Backend().ControlOf(edit);
        if (control == nullptr || !edit->isVisible()) continue;
        const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
        SCOPED_TRACE(control->GetDlgCtrlID());
        SCOPED_TRACE(edit->text().toStdString());
        if (control->HasStyle(ui::kStaticEdge) && control->HasStyle(ui::kAlignRight)) {
            EXPECT_GE(edit->width(), textWidth + 2 + 2) << "border and a pixel each side";
        }
        EXPECT_EQ(edit->cursorPosition(), 0);
    }
}

}  // namespace

TEST(ProgramWindowsQt, EachPickerIsAModalDialogOfTheMainWindowWithItsOwnTitle)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        EXPECT_EQ(main->windowTitle(), QStringLiteral("GLOAMVEIL ミラクス Simulator ver1.3"));
        EXPECT_EQ(main->windowType(), Qt::Window);

        const struct {
            int selectButton;
            QString title;
            QString screenshot;
        } pickers[] = {
            {1110, QStringLiteral(" "), QStringLiteral(SCREENSHOT_DIR "/weapon_picker_window.png")},
            {1114, QStringLiteral("防具選択"), QStringLiteral(SCREENSHOT_DIR "/armour_picker_window.png")},
        };
        for (const auto& p : pickers) {
            SCOPED_TRACE(p.selectButton);
            WithPicker(sheet, p.selectButton, [&](QWidget* picker) {
                ASSERT_NE(picker->windowHandle(), nullptr);
                EXPECT_EQ(picker->windowType(), Qt::Dialog);
                EXPECT_EQ(picker->windowModality(), Qt::ApplicationModal);
                EXPECT_EQ(picker->windowHandle()->transientParent(), main->windowHandle());
                EXPECT_EQ(picker->windowTitle(), p.title);
                EXPECT_FALSE(sheet.IsWindowEnabled());
                EXPECT_TRUE(main->isEnabled()) << "the sheet behind is drawn as it is, not greyed";
                EXPECT_TRUE(picker->grab().toImage().save(p.screenshot));
                QTest::keyClick(picker, Qt::Key_Escape);  // Esc still closes a picker
            });
            EXPECT_TRUE(main->isEnabled());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    });
}

// A character raised to the limits with a long-named weapon and armour:
// the largest figures the sheet shows and names longer than their boxes.
TEST(ProgramWindowsQt, LongNamesShowTheirStartAndEveryFigureShowsWhole)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        for (int raise = 1074; raise <= 1090; raise += 2) {
            for (int i = 0; i < 45; ++i) ui::user::Click(sheet, raise);
        }
        EXPECT_EQ(sheet.GetDlgItem(1037)->GetWindowText(), "50");

        WithPicker(sheet, 1110, [&](QWidget* window) {
            ui::Dialog* picker = DialogShownIn(window);
            ASSERT_NE(picker, nullptr);
            ClickRowShowing(*picker, 1111, "直剣");
            ClickRowShowing(*picker, 1112, "バルデルの刺突直剣");
            ClickRowShowing(*picker, 1113, "神聖");
            const ui::Control* levels = picker->GetDlgItem(1114);
            ClickListRow(ui::qt::QtBackend::WidgetOf(*levels), levels->GetCount() - 1);
            ExpectEveryEditReadable(window);
            EXPECT_TRUE(window->grab().toImage().save(QStringLiteral(SCREENSHOT_DIR "/weapon_picker_long_name.png")));
            QPushButton* decide = ButtonShowing(window, QStringLiteral("決定"));
            ASSERT_NE(decide, nullptr);
            QTest::mouseClick(decide, Qt::LeftButton);
        });
        EXPECT_EQ(sheet.weaponPanels[RightWeapon1]->GetDlgItem(1077)->GetWindowText(), "神聖のバルデルの刺突直剣+10");

        WithPicker(sheet, 1114, [&](QWidget* window) {
            QPushButton* confirm = ButtonShowing(window, QStringLiteral("選択"));
            ASSERT_NE(confirm, nullptr);
            QTest::mouseClick(confirm, Qt::LeftButton);
        });
        EXPECT_EQ(sheet.GetDlgItem(1093)->GetWindowText(), "ハードレザーアーマー");

        ExpectEveryEditReadable(main);
        EXPECT_TRUE(main->grab().toImage().save(QStringLiteral(SCREENSHOT_DIR "/main_window_long_names.png")));

        // Both ring lists dropped down: no ring name is cut.
        for (int ringBox : {1021, 1022}) {
            SCOPED_TRACE(ringBox);
            auto* combo = qobject_cast<QComboBox*>(WidgetOf(sheet, ringBox));
            ASSERT_NE(combo, nullptr);
            ASSERT_GT(combo->count(), 1);
            combo->showPopup();
            QApplication::processEvents();
            QAbstractItemView* view = combo->view();
            EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0));
            combo->hidePopup();
        }
    });
}
