#pragma once
// The main window headless with a scratch folder for build files; saves and
// loads go through the "Save" and "Load" buttons with the file dialog
// answered.
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/sheet/main_window_fixture.h"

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
