// The main window on the real backend (Qt, offscreen) as a user with the
// keyboard meets it: the focus given at start shows, and so does that of a
// picker opened from the keyboard; when a picker, a file dialog or a
// message box closes,
// the focus is on the button that opened it, so Space opens it again;
// updating the sheet never moves the focus; the wheel turns only the box
// with the focus; and while a picker is up the sheet behind it stays drawn
// as it is but takes no input.
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QStyleOption>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "sheet/main_dialog.h"
#include "tests/qt_when_shown.h"
#include "tests/sheet/main_window_qt_support.h"
#include "ui/application.h"
#include "ui/qt/qt_backend_impl.h"

namespace {

constexpr int kSelectWeapon = 1110, kClearWeapon = 1123, kSelectArmour = 1114;
constexpr int kSave = 1132, kLoad = 1134, kRaiseStrength = 1080, kStrength = 1037;
constexpr int kClassBox = 1004, kRing1 = 1021, kRing2 = 1022;
constexpr int kLevel = 1042;
constexpr int kPhysicalAttack = 1081;  // in a weapon panel

// Waits until settled holds: a window is activated a little after the one
// above it has gone. Ten seconds at most, for a loaded machine; once the
// test has failed (a focus rule is broken, and every later check would wait
// out its ten seconds too), only a moment, so that the test ends with all
// its messages well inside its time limit.
void WaitUntilSettled(const std::function<bool()>& settled)
{
    const int deadline = ::testing::Test::HasFailure() ? 200 : kWindowWaitMs;
    QElapsedTimer clock;
    clock.start();
    while (!settled() && clock.elapsed() < deadline) QTest::qWait(20);
}

// Qt's focus widget once the window system has settled.
QWidget* SettledFocus(QWidget* expected)
{
    WaitUntilSettled([expected] { return QApplication::focusWidget() == expected; });
    QApplication::processEvents();
    return QApplication::focusWidget();
}

// Where the focus is, in Qt and in the layer, after something closed.
void ExpectFocusOn(MainDialog& sheet, int id, const char* after)
{
    QWidget* widget = WidgetOf(sheet, id);
    EXPECT_EQ(SettledFocus(widget), widget) << "Qt's focus after " << after;
    EXPECT_EQ(sheet.GetFocus(), sheet.GetDlgItem(id)) << "the layer's focus after " << after;
}

// Waits until the window system has activated the window that should be
// (the last modal window shown, else the sheet) and a widget in it has the
// focus; that widget.
QWidget* SettledKeyboardFocus()
{
    auto settled = [] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && (modal == nullptr || focus->window() == modal);
    };
    WaitUntilSettled(settled);
    return QApplication::focusWidget();
}

// A key pressed as on a screen: it goes to the widget with the focus.
void PressKey(Qt::Key key)
{
    QWidget* focus = SettledKeyboardFocus();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, key);
}

// Does act on the next modal window once it is up; seen tells it was. A
// window that act left open is closed after a while, failing the test.
void OnNextModal(bool* seen, const std::function<void(QWidget*)>& act)
{
    *seen = false;
    WhenShown([seen, act](QWidget* window) {
        *seen = true;
        act(window);
        QTimer::singleShot(20000, [left = QPointer<QWidget>(window)] {
            if (left.isNull() || !left->isVisible()) return;
            ADD_FAILURE() << "the modal window stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(left.data())) {
                dialog->reject();
            } else if (ui::Dialog* picker = DialogShownIn(left)) {
                picker->EndDialog(ui::IDCANCEL);
            }
        });
    });
}

// Turns the wheel over widget by notches (one notch is 120; below 0 towards
// the user, down a list) as the window system delivers it: a spontaneous
// event, so Qt first gives the focus to a widget that takes it by the
// wheel, and passes the event on to the parent while it is ignored.
void TurnWheel(QWidget* widget, int notches)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

}  // namespace

// Whether Qt's style draws widget's focus frame (a button's, a list's
// current item's): it has the focus, in a window marked as one whose focus
// the keyboard moved.
bool DrawsFocusFrame(QWidget* widget)
{
    QStyleOption option;
    option.initFrom(widget);
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// At start the focus is on the first tab stop, the read-only レベル edit,
// and shows: its text selected, as when Tab reaches it, from its start.
TEST(KeyboardFocusQt, TheFocusGivenAtStartShows)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        auto* level = qobject_cast<QLineEdit*>(WidgetOf(sheet, kLevel));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(SettledFocus(level), level);
        EXPECT_EQ(sheet.GetFocus(), sheet.GetDlgItem(kLevel));
        EXPECT_FALSE(level->text().isEmpty());
        EXPECT_EQ(level->selectedText(), level->text()) << "the text is not selected";
        EXPECT_EQ(level->cursorPosition(), 0);

        // The program's own moves leave a text as it is.
        auto* strength = qobject_cast<QLineEdit*>(WidgetOf(sheet, kStrength));
        sheet.GetDlgItem(kStrength)->SetFocus();
        EXPECT_EQ(SettledFocus(strength), strength);
        EXPECT_FALSE(strength->hasSelectedText());
    });
}

// Opened with Space, each picker shows where its focus is from the start:
// the armour picker its 選択's focus frame, the weapon picker the frame of
// its category list's current item. Opened with the mouse, neither shows
// one until the user moves the focus by the keyboard, as on the platform.
TEST(KeyboardFocusQt, APickerOpenedFromTheKeyboardShowsItsFocus)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        const struct {
            int selectButton;
            std::function<bool(QWidget*)> isFirstTabStop;
        } pickers[] = {
            {kSelectArmour,
             [](QWidget* focus) {
                 auto* button = qobject_cast<QPushButton*>(focus);
                 return button != nullptr && button->text() == QStringLiteral("選択");
             }},
            {kSelectWeapon, [](QWidget* focus) { return qobject_cast<QListWidget*>(focus) != nullptr; }},
        };
        for (const auto& p : pickers) {
            for (bool byKeyboard : {true, false}) {
                SCOPED_TRACE(std::to_string(p.selectButton) + (byKeyboard ? " opened with Space" : " clicked"));
                bool seen = false, shown = false;
                OnNextModal(&seen, [&](QWidget*) {
                    QWidget* focus = SettledKeyboardFocus();
                    ASSERT_NE(focus, nullptr);
                    EXPECT_TRUE(p.isFirstTabStop(focus)) << focus->metaObject()->className();
                    shown = DrawsFocusFrame(focus);
                    // A list shows the frame around it: Qt's own, around the
                    // current item, vanishes in the selection's colour.
                    if (auto* list = qobject_cast<QListWidget*>(focus); list != nullptr && shown) {
                        const QPoint edge(0, list->height() / 2);
                        const QRgb focused = list->grab().toImage().pixel(edge);
                        list->clearFocus();
                        EXPECT_NE(list->grab().toImage().pixel(edge), focused) << "the list's frame is the same";
                        list->setFocus(Qt::OtherFocusReason);
                    }
                    PressKey(Qt::Key_Escape);
                });
                QWidget* select = WidgetOf(sheet, p.selectButton);
                if (byKeyboard) {
                    select->setFocus(Qt::TabFocusReason);
                    PressKey(Qt::Key_Space);
                } else {
                    QTest::mouseClick(select, Qt::LeftButton);
                }
                ASSERT_TRUE(seen);
                EXPECT_EQ(shown, byKeyboard) << "the focus frame";
                ExpectFocusOn(sheet, p.selectButton, "Esc");
            }
        }
    });
}

// 選択 of the armour, Enter in the picker (its 選択), Space on the sheet
// opens the picker again, Esc closes it; the weapon picker alike with 決定
// and Esc.
TEST(KeyboardFocusQt, AfterAPickerClosesTheButtonThatOpenedItHasTheFocus)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        const struct {
            int selectButton;
            std::function<void(QWidget*)> confirm;
        } pickers[] = {
            {kSelectArmour, [](QWidget*) { PressKey(Qt::Key_Return); }},
            {kSelectWeapon,
             [](QWidget* picker) {
                 QPushButton* decide = ButtonShowing(picker, QStringLiteral("決定"));
                 ASSERT_NE(decide, nullptr);
                 SettledKeyboardFocus();
                 decide->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Space);
             }},
        };
        for (const auto& p : pickers) {
            SCOPED_TRACE(p.selectButton);
            bool seen = false;
            OnNextModal(&seen, p.confirm);
            QTest::mouseClick(WidgetOf(sheet, p.selectButton), Qt::LeftButton);
            ASSERT_TRUE(seen);
            ExpectFocusOn(sheet, p.selectButton, "the picker was confirmed");

            OnNextModal(&seen, [](QWidget*) { PressKey(Qt::Key_Escape); });
            PressKey(Qt::Key_Space);
            EXPECT_TRUE(seen) << "Space on the sheet opened no picker";
            ExpectFocusOn(sheet, p.selectButton, "Esc closed the picker");
        }
    });
}

// A figure of 右 武器1's panel clicked first: neither the picker's 決定, nor
// ×, nor any update of the panel brings the focus back to that figure.
TEST(KeyboardFocusQt, UpdatingTheSheetNeverMovesTheFocus)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        const ui::Dialog& panel = *sheet.weaponPanels[RightWeapon1];
        QWidget* figure = WidgetOf(panel, kPhysicalAttack);
        QTest::mouseClick(figure, Qt::LeftButton);
        ASSERT_EQ(SettledFocus(figure), figure);
        EXPECT_EQ(sheet.GetFocus(), panel.GetDlgItem(kPhysicalAttack)) << "the panel shares the window's focus";
        EXPECT_EQ(panel.GetFocus(), panel.GetDlgItem(kPhysicalAttack));

        const std::string emptySlot = panel.GetDlgItem(1077)->GetWindowText();
        bool seen = false;
        OnNextModal(&seen, [](QWidget* picker) {
            QPushButton* decide = ButtonShowing(picker, QStringLiteral("決定"));
            ASSERT_NE(decide, nullptr);
            QTest::mouseClick(decide, Qt::LeftButton);
        });
        QTest::mouseClick(WidgetOf(sheet, kSelectWeapon), Qt::LeftButton);
        ASSERT_TRUE(seen);
        ASSERT_NE(panel.GetDlgItem(1077)->GetWindowText(), emptySlot) << "決定 put a weapon into the slot";
        ExpectFocusOn(sheet, kSelectWeapon, "決定");

        // Acted on by the mouse or the keyboard: the focus stays on what the
        // user acted on while the panels and figures follow.
        QTest::mouseClick(figure, Qt::LeftButton);
        QTest::mouseClick(WidgetOf(sheet, kClearWeapon), Qt::LeftButton);
        EXPECT_EQ(panel.GetDlgItem(1077)->GetWindowText(), emptySlot);
        ExpectFocusOn(sheet, kClearWeapon, "×");

        const std::string strength = sheet.GetDlgItem(kStrength)->GetWindowText();
        QTest::mouseClick(WidgetOf(sheet, kRaiseStrength), Qt::LeftButton);
        EXPECT_NE(sheet.GetDlgItem(kStrength)->GetWindowText(), strength);
        ExpectFocusOn(sheet, kRaiseStrength, "an attribute");

        for (int box : {kClassBox, kRing1}) {
            SCOPED_TRACE(box);
            const int before = sheet.GetDlgItem(box)->GetCurSel();
            WidgetOf(sheet, box)->setFocus(Qt::TabFocusReason);
            PressKey(Qt::Key_Down);
            EXPECT_EQ(sheet.GetDlgItem(box)->GetCurSel(), before + 1);
            ExpectFocusOn(sheet, box, "a class or a ring");
        }
    });
}

// A stray notch of the wheel over a box without the focus (the class box,
// either ring box, the editable ring box's text) changes nothing: the
// class, its raises and the rings stay, and so does the focus. Over the
// focused class box it changes the class as the keyboard would, and a
// dropped list still scrolls with it.
TEST(KeyboardFocusQt, TheWheelTurnsOnlyTheBoxWithTheFocus)
{
    WithMainWindow([](MainDialog& sheet, QWidget*) {
        // 戦士 (level 4, strength 13) with three raises of strength.
        for (int i = 0; i < 3; ++i) QTest::mouseClick(WidgetOf(sheet, kRaiseStrength), Qt::LeftButton);
        ASSERT_EQ(sheet.GetDlgItem(kStrength)->GetWindowText(), "16");
        ASSERT_EQ(sheet.GetDlgItem(kLevel)->GetWindowText(), "7");
        ExpectFocusOn(sheet, kRaiseStrength, "a raise");

        auto* ring2Box = qobject_cast<QComboBox*>(WidgetOf(sheet, kRing2));
        ASSERT_NE(ring2Box, nullptr);
        ASSERT_NE(ring2Box->lineEdit(), nullptr) << "the second ring box is editable";
        const struct {
            const char* what;
            QWidget* widget;
        } stray[] = {
            {"the class box", WidgetOf(sheet, kClassBox)},
            {"the first ring box", WidgetOf(sheet, kRing1)},
            {"the second ring box", ring2Box},
            {"the second ring box's text", ring2Box->lineEdit()},
        };
        // What the wheel might change, in one line for the messages.
        auto build = [&sheet] {
            return "class " + std::to_string(sheet.GetDlgItem(kClassBox)->GetCurSel()) + " (" +
                   std::to_string(sheet.classIndex) + "), strength " + sheet.GetDlgItem(kStrength)->GetWindowText() +
                   ", level " + sheet.GetDlgItem(kLevel)->GetWindowText() + ", rings " +
                   std::to_string(sheet.GetDlgItem(kRing1)->GetCurSel()) + " " +
                   std::to_string(sheet.GetDlgItem(kRing2)->GetCurSel());
        };
        ASSERT_EQ(build(), "class 0 (0), strength 16, level 7, rings 0 0");
        for (const auto& s : stray) {
            SCOPED_TRACE(s.what);
            const std::string before = build();
            for (int notches : {-1, 1, -1}) TurnWheel(s.widget, notches);
            EXPECT_EQ(build(), before);
            ExpectFocusOn(sheet, kRaiseStrength, "the wheel");
        }

        // The class box with the focus: one notch down is 騎士 at its start
        // (level 5, strength 11), the raises gone as on a choice by key.
        QWidget* classBox = WidgetOf(sheet, kClassBox);
        classBox->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(SettledFocus(classBox), classBox);
        TurnWheel(classBox, -1);
        EXPECT_EQ(build(), "class 1 (1), strength 11, level 5, rings 0 0");
        ExpectFocusOn(sheet, kClassBox, "the wheel");

        // The first ring box's dropped list (40 rings, 20 in view) scrolls
        // under the wheel and chooses nothing.
        auto* ring1Box = qobject_cast<QComboBox*>(WidgetOf(sheet, kRing1));
        ring1Box->showPopup();
        ASSERT_TRUE(ring1Box->view()->isVisible());
        QScrollBar* scroll = ring1Box->view()->verticalScrollBar();
        ASSERT_EQ(scroll->value(), 0);
        TurnWheel(ring1Box->view()->viewport(), -1);
        EXPECT_GT(scroll->value(), 0) << "the dropped list did not scroll";
        ring1Box->hidePopup();
        EXPECT_EQ(sheet.GetDlgItem(kRing1)->GetCurSel(), 0);
    });
}

// Save and Load cancelled, a load refused with a message, a save and a load
// that work: the focus is back on the button each time, and Space opens its
// dialog again.
TEST(KeyboardFocusQt, AfterAFileDialogOrAMessageBoxTheButtonHasTheFocus)
{
    char folder[] = "/tmp/focus-qt-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string notABuild = std::string(folder) + "/note.txt";
    std::ofstream(notABuild) << "not a build\n";

    WithMainWindow([&](MainDialog& sheet, QWidget*) {
        for (int button : {kSave, kLoad}) {
            SCOPED_TRACE(button);
            bool seen = false;
            OnNextModal(&seen, [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
            QTest::mouseClick(WidgetOf(sheet, button), Qt::LeftButton);
            ASSERT_TRUE(seen);
            ExpectFocusOn(sheet, button, "the file dialog was cancelled");

            OnNextModal(&seen, [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
            PressKey(Qt::Key_Space);
            EXPECT_TRUE(seen) << "Space opened no file dialog";
            ExpectFocusOn(sheet, button, "the file dialog was cancelled again");
        }

        bool chosen = false, told = false;
        OnNextModal(&chosen, [&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(notABuild));
            static_cast<QDialog*>(files)->accept();
            OnNextModal(&told, [](QWidget* box) {
                ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
                PressKey(Qt::Key_Return);
            });
        });
        PressKey(Qt::Key_Space);
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(told) << "the load was not refused with a message";
        ExpectFocusOn(sheet, kLoad, "the message box");

        // A build saved and loaded back: the load fills every panel through
        // two hidden pickers, and the focus stays on Load.
        const std::string build = std::string(folder) + "/build.txt";
        const std::string saved = sheet.GetDlgItem(kStrength)->GetWindowText();
        auto answerWithTheBuild = [&] {
            OnNextModal(&chosen, [&](QWidget* dialog) {
                qobject_cast<QFileDialog*>(dialog)->selectFile(QString::fromStdString(build));
                static_cast<QDialog*>(dialog)->accept();
            });
        };
        answerWithTheBuild();
        QTest::mouseClick(WidgetOf(sheet, kSave), Qt::LeftButton);
        EXPECT_TRUE(chosen);
        ExpectFocusOn(sheet, kSave, "a save");
        QTest::mouseClick(WidgetOf(sheet, kRaiseStrength), Qt::LeftButton);
        ASSERT_NE(sheet.GetDlgItem(kStrength)->GetWindowText(), saved);
        answerWithTheBuild();
        QTest::mouseClick(WidgetOf(sheet, kLoad), Qt::LeftButton);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(sheet.GetDlgItem(kStrength)->GetWindowText(), saved) << "the build was not loaded back";
        ExpectFocusOn(sheet, kLoad, "a load");
    });
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// While a picker is up the sheet behind it is drawn as it is, not greyed,
// and takes no click, no key and no close request; afterwards it takes them.
TEST(KeyboardFocusQt, TheSheetBehindAPickerIsDrawnAsItIsAndTakesNoInput)
{
    WithMainWindow([](MainDialog& sheet, QWidget* main) {
        const std::string strength = sheet.GetDlgItem(kStrength)->GetWindowText();
        bool seen = false;
        OnNextModal(&seen, [&](QWidget* picker) {
            EXPECT_FALSE(sheet.IsWindowEnabled()) << "the layer still disables the owner";
            EXPECT_TRUE(main->isEnabled());
            for (int id : {kRaiseStrength, kStrength, kClassBox, kSave}) {
                SCOPED_TRACE(id);
                QWidget* widget = WidgetOf(sheet, id);
                EXPECT_TRUE(widget->isEnabled());
                EXPECT_NE(widget->palette().currentColorGroup(), QPalette::Disabled);
            }
            QWidget* panelFigure = WidgetOf(*sheet.weaponPanels[RightWeapon1], kPhysicalAttack);
            EXPECT_NE(panelFigure->palette().currentColorGroup(), QPalette::Disabled);

            auto* raise = qobject_cast<QPushButton*>(WidgetOf(sheet, kRaiseStrength));
            QTest::mousePress(raise, Qt::LeftButton);
            EXPECT_FALSE(raise->isDown()) << "the button went down";
            QTest::mouseRelease(raise, Qt::LeftButton);
            QTest::mouseClick(raise, Qt::LeftButton);
            QTest::keyClick(raise, Qt::Key_Space);
            QTest::keyClick(main, Qt::Key_Escape);
            auto* classBox = qobject_cast<QComboBox*>(WidgetOf(sheet, kClassBox));
            QTest::mouseClick(classBox, Qt::LeftButton);
            EXPECT_FALSE(classBox->view()->isVisible()) << "the class list dropped";
            QTest::keyClick(classBox, Qt::Key_Down);
            QCloseEvent close;
            QApplication::sendEvent(main, &close);
            EXPECT_EQ(sheet.GetDlgItem(kStrength)->GetWindowText(), strength);
            EXPECT_EQ(sheet.classIndex, 0);
            EXPECT_FALSE(sheet.IsModalLoopEnded());
            EXPECT_TRUE(picker->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), picker);
            PressKey(Qt::Key_Escape);
        });
        QTest::mouseClick(WidgetOf(sheet, kSelectArmour), Qt::LeftButton);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(main->isVisible());
        QTest::mouseClick(WidgetOf(sheet, kRaiseStrength), Qt::LeftButton);
        EXPECT_NE(sheet.GetDlgItem(kStrength)->GetWindowText(), strength) << "the sheet takes input again";
    });
}
