#pragma once
// Running the sheet as the program's main window on the Qt backend, for the
// tests that drive it through Qt.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "sheet/main_dialog.h"
#include "tests/qt_start.h"
#include "tests/qt_when_shown.h"
#include "ui/application.h"
#include "ui/qt/qt_backend_impl.h"

// The widget of control id in a dialog; null when there is none.
inline QWidget* WidgetOf(const ui::Dialog& dialog, int id)
{
    const ui::Control* control = dialog.GetDlgItem(id);
    return control ? ui::qt::QtBackend::WidgetOf(*control) : nullptr;
}

// The dialog a top-level window shows, found through any of its controls;
// null when it shows none.
inline ui::Dialog* DialogShownIn(QWidget* window)
{
    auto& backend = static_cast<ui::qt::QtBackend&>(ui::CurrentBackend());
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (ui::Control* control = backend.ControlOf(child)) return control->GetParent();
    }
    return nullptr;
}

// Runs the sheet as the program's main window on Qt; body acts in it once
// it is up and ends by closing it, and the window must be gone in time
// after. Returns what the modal run gave.
inline int RunAsMainWindow(MainDialog& dialog, const std::function<void(QWidget& window)>& body)
{
    StartQtWithResources("planner_qt_test");
    ui::SetMainWindow(&dialog);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* window = ui::qt::QtBackend::WidgetOf(dialog);
        ASSERT_NE(window, nullptr);
        body(*window);
        RequireClosedInTime(window, "the main window");
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran);
    ui::SetMainWindow(nullptr);
    return result;
}

// Runs the main window on Qt with body inside it, then closes it through
// its close box.
inline void WithMainWindow(const std::function<void(MainDialog&, QWidget*)>& body)
{
    MainDialog sheet(nullptr);
    EXPECT_EQ(RunAsMainWindow(sheet, [&](QWidget& main) {
                  body(sheet, &main);
                  main.close();
              }),
              ui::IDCANCEL);
}

// Opens a picker with a click on its select button, runs inside on it
// (which ends by closing it), and returns once the picker has ended.
inline void WithPicker(MainDialog& sheet, int selectButton, const std::function<void(QWidget*)>& inside)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr) << "no modal window";
        seen = true;
        inside(picker);
        RequireClosedInTime(picker, "the picker");
    });
    QTest::mouseClick(WidgetOf(sheet, selectButton), Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// The push button of a window that shows text; null when there is none.
inline QPushButton* ButtonShowing(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}
