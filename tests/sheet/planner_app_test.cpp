// The application object runs the sheet as the program's main window and
// ends the program when the window is closed; Enter and Esc do not end it.
#include "app/planner_app.h"
#include "main_window_fixture.h"
#include "ui/application.h"

using PlannerAppTest = MainWindowTest;

TEST_F(PlannerAppTest, RunsTheSheetAsMainWindowUntilItIsClosed)
{
    PlannerApp app;
    auto isMainWindow = [](ui::Dialog& d) {
        EXPECT_EQ(ui::GetMainWindow(), &d);
        EXPECT_NE(dynamic_cast<MainDialog*>(&d), nullptr);
        EXPECT_TRUE(d.IsWindowVisible());
    };
    ui::headless::Script(isMainWindow);
    ui::headless::Script(ui::headless::PressEnter());
    ui::headless::Script(ui::headless::PressEscape());
    ui::headless::Script(isMainWindow);
    ui::headless::Script(ui::headless::CloseBox());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(ui::headless::PendingSteps(), 0u);
    EXPECT_EQ(ui::GetMainWindow(), nullptr);
}
