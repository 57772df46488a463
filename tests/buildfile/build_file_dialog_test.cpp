// The build file dialog hands back the chosen path and name, or leaves the
// caller's strings alone.
#include "buildfile/build_file_dialog.h"
#include "ui/headless/gtest_support.h"

namespace {

using BuildFileDialogTest = ui::headless::HeadlessTest;

TEST_F(BuildFileDialogTest, ConfirmedGivesPathAndNameWithTheDefaultExtension)
{
    BuildFileDialog dialog;
    std::string path, name;
    ui::headless::AnswerFileDialog("/tmp/some folder/my build");
    EXPECT_TRUE(dialog.SelectBuildFile(nullptr, "", path, name, true));
    EXPECT_EQ(path, "/tmp/some folder/my build.txt");
    EXPECT_EQ(name, "my build.txt");

    ui::headless::AnswerFileDialog("/tmp/other.dat");  // an extension of its own stays
    EXPECT_TRUE(dialog.SelectBuildFile(nullptr, "", path, name, true));
    EXPECT_EQ(name, "other.dat");
}

TEST_F(BuildFileDialogTest, CancelledLeavesTheCallersStrings)
{
    BuildFileDialog dialog;
    std::string path = "kept path", name = "kept name";
    ui::headless::CancelFileDialog();
    EXPECT_FALSE(dialog.SelectBuildFile(nullptr, "", path, name, false));
    EXPECT_EQ(path, "kept path");
    EXPECT_EQ(name, "kept name");
}

}  // namespace
