#pragma once
// The main window headless with a scratch folder for build files; saves and
// loads go through the "Save" and "Load" buttons with the file dialog
// answered.
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sheet/main_window_fixture.h"
#include "ui/application.h"

class BuildFileButtonTest : public MainWindowTest {
protected:
    static constexpr int kSaveButton = 1132;
    static constexpr int kLoadButton = 1134;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        char tmpl[] = "/tmp/build-buttons-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + dir + "'").c_str());
        MainWindowTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    void Save(MainDialog& d, const std::string& path)
    {
        ui::headless::AnswerFileDialog(path);
        Click(d, kSaveButton);
    }
    void Load(MainDialog& d, const std::string& path)
    {
        ui::headless::AnswerFileDialog(path);
        Click(d, kLoadButton);
    }

    // The boxes shown after the first `boxes`: how many, then the last one's
    // text, icon and caption, as strings a forked child can send back.
    static std::vector<std::string> BoxesSince(size_t boxes)
    {
        const std::vector<ui::MessageBoxRequest>& shown = ui::headless::MessageBoxesShown();
        if (shown.size() <= boxes)
            return {"0", "", "", ""};
        const ui::MessageBoxRequest& last = shown.back();
        return {std::to_string(shown.size() - boxes), last.text,
                std::to_string(last.type & ui::MB_ICON_MASK), last.caption};
    }

    // Checks what BoxesSince gave, from `at` on: `count` boxes, the last a
    // stop box with `text` and the program's caption.
    static void ExpectStopBox(const std::vector<std::string>& parts, size_t at, size_t count,
                              const std::string& text, const std::string& what)
    {
        ASSERT_GE(parts.size(), at + 4) << what;
        EXPECT_EQ(parts[at], std::to_string(count)) << what;
        EXPECT_EQ(parts[at + 1], text) << what;
        EXPECT_EQ(parts[at + 2], std::to_string(ui::MB_ICONSTOP)) << what;
        EXPECT_EQ(parts[at + 3], ui::ApplicationName()) << what;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string dir;
};
