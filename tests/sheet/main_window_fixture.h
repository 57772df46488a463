#pragma once
// Runs the main window headless: the test body acts as the user inside the
// window's modal loop, then the close box closes it.
#include <functional>
#include <string>

#include "resources/resources.h"
#include "sheet/main_dialog.h"
#include "ui/headless/gtest_support.h"
#include "ui/user_input.h"

class MainWindowTest : public ui::headless::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        RegisterResources();
    }

    // Opens the main window, runs body inside it and closes it with the close box.
    void WithMainWindow(const std::function<void(MainDialog&)>& body)
    {
        MainDialog dialog(nullptr);
        ui::headless::Script([&](ui::Dialog& d) { body(static_cast<MainDialog&>(d)); });
        ui::headless::Script(ui::headless::CloseBox());
        EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    }

    static std::string Text(const ui::Dialog& dialog, int id)
    {
        const ui::Control* control = dialog.GetDlgItem(id);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control ? control->GetWindowText() : std::string();
    }

    static void Click(ui::Dialog& dialog, int id, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(ui::user::Click(dialog, id)) << "button " << id;
    }
};
