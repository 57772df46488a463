#pragma once
// Running the sheet as the program's main window on the Qt backend, for the
// tests that drive it through Qt.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "sheet/main_dialog.h"
#include "tests/qt_start.h"
#include "ui/application.h"
#include "ui/qt/qt_backend_impl.h"

// The widget of control id in a dialog; null when there is none.
inline QWidget* WidgetOf(const ui::Dialog& dialog, int id)
{
    const ui::Control* control = dialog.GetDlgItem(id);
    return control ? ui::qt::QtBackend::WidgetOf(*control) : nullptr;
}

// Runs the sheet as the program's main window on Qt; body acts in it once
// it is up. Returns what the modal run gave.
inline int RunAsMainWindow(MainDialog& dialog, const std::function<void(QWidget& window)>& body)
{
    StartQtWithResources("main_window_qt_test");
    ui::SetMainWindow(&dialog);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* window = ui::qt::QtBackend::WidgetOf(dialog);
        ASSERT_NE(window, nullptr);
        body(*window);
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran);
    ui::SetMainWindow(nullptr);
    return result;
}
