// The application object runs the sheet as the program's main window and
// ends the program when it closes, however it is closed.
#include "app/planner_app.h"
#include "main_window_fixture.h"
#include "ui/application.h"

using PlannerAppTest = MainWindowTest;

TEST_F(PlannerAppTest, RunsTheSheetAsMainWindowUntilItCloses)
{
    for (ui::headless::Step close :
         {ui::headless::PressEscape(), ui::headless::CloseBox(), ui::headless::PressEnter()}) {
        PlannerApp app;
        ui::headless::Script([](ui::Dialog& d) {
            EXPECT_EQ(ui::GetMainWindow(), &d);
            EXPECT_NE(dynamic_cast<MainDialog*>(&d), nullptr);
        });
        ui::headless::Script(close);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(ui::headless::PendingSteps(), 0u);
    }
}
