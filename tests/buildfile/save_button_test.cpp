// The "Save" button: the file dialog it asks, the bytes it writes from the
// sheet, and what it shows when saving fails: every failure is reported.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "ui/application.h"
#include "tests/buildfile/as_user.h"
#include "tests/buildfile/button_test_fixture.h"
#include "tests/buildfile/start_up_file.h"

namespace {

using buildfile::kStartUpFile;
using ui::headless::FileDialogsShown;
using ui::headless::MessageBoxesShown;

using SaveButtonTest = BuildFileButtonTest;

// Drives the main window's Save button headlessly and checks the bytes it writes, the file dialog
// it requests and the message boxes it shows. Each test runs a window through WithMainWindow,
// clicks controls by id, then reads back FileDialogsShown and MessageBoxesShown by index. Answers
// are queued with AnswerMessageBox or CancelFileDialog before the click that raises the dialog.
// Failure cases compare the exact stop-box text for each path and check that the target and its
// folder are left untouched.
TEST_F(SaveButtonTest, RightAfterStartUpItWritesThe325ByteFile)
{
    const std::string path = PathOf("start.txt");
    WithMainWindow([&](MainDialog& d) {
        Save(d, path);
        // A second save, confirmed over the first, writes the same bytes.
        ui::headless::AnswerMessageBox(ui::IDYES);
        Save(d, path);
    });
    EXPECT_EQ(ReadFile(path), kStartUpFile);

    // Both saves opened a file dialog; only the first request is checked. Its OFN_OVERWRITEPROMPT
    // flag is what made the second save ask the yes/no question.
    ASSERT_EQ(FileDialogsShown().size(), 2u);
    const ui::FileDialogRequest& asked = FileDialogsShown()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultExtension, "txt");
    EXPECT_EQ(asked.initialDir, "");
    EXPECT_EQ(asked.flags, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
    ASSERT_EQ(asked.types.size(), 1u);
    EXPECT_EQ(asked.types[0].description, "グロームヴェイルミラクスSimファイル(*.txt)");
    EXPECT_EQ(asked.types[0].pattern, "*.txt");
    // The only box was the overwrite question.
    ASSERT_EQ(MessageBoxesShown().size(), 1u);
    // Only the button bits are compared, so the box's icon is not part of this check.
    EXPECT_EQ(MessageBoxesShown()[0].type & ui::MB_BUTTONS_MASK, ui::MB_YESNO);
}

// The value line after a label, as the file holds it (CP932 labels).
std::string LineAfter(const std::string& file, const std::string& cp932Label)
{
    // The label must be followed by CRLF. The value runs from just past that CRLF to the next one;
    // for a 4-byte label at offset 10, it starts at 16. If there is no closing CRLF, substr takes
    // everything to the end of the file.
    const size_t at = file.find(cp932Label + "\r\n");
    if (at == std::string::npos)
        return "(no label)";
    const size_t start = at + cp932Label.size() + 2;
    return file.substr(start, file.find("\r\n", start) - start);
}

TEST_F(SaveButtonTest, WritesTheSheetAsTheButtonsLeftIt)
{
    const std::string kLog = "\x8B\xAD\x89\xBB";                  // 強化
    const std::string kClass = "\x91\x66\x90\xAB";                // 素性
    const std::string kRing2 = "\x8E\x77\x97\xD6\x82\x51";        // 指輪２
    // Each case acts on a fresh window, saves, and compares one line. For example, the first case
    // logs two vitality raises (code 0) and one resistance raise (code 2) after the count 3.
    struct Case {
        const char* what;
        std::function<void(MainDialog&)> act;
        std::string label;
        std::string line;
    } cases[] = {
        {"vitality twice, then resistance",
         [](MainDialog& d) { Click(d, 1074, 2); Click(d, 1084); }, kLog, "3,0,0,2"},
        {"faith raised and lowered again leaves its code as the filler",
         [](MainDialog& d) { Click(d, 1088); Click(d, 1089); }, kLog, "0,1"},
        {"a class change writes the new class",
         [](MainDialog& d) {
             Click(d, 1074);
             ASSERT_TRUE(ui::user::Select(d, 1004, 6));
         },
         kClass, "6,\x96\x82\x8F\x70\x8E\x74"},  // 魔術師
        {"a ring box without a selection writes -1 and no name",
         [](MainDialog& d) {
             ASSERT_TRUE(ui::user::Select(d, 1021, 3));
             // The selection is cleared directly on the box, leaving it with no selection rather
             // than a chosen entry.
             d.ring2Box.SetCurSel(-1);
         },
         kRing2, "-1,"},
        {"text typed into ring box 2 is not written",
         [](MainDialog& d) {
             ASSERT_TRUE(ui::user::Select(d, 1022, 2));
             // The typed text changes only the box's edit text; the saved line keeps index 2 and
             // the list's own name for that entry.
             ASSERT_TRUE(ui::user::Type(d, 1022, "自作の指輪"));
         },
         kRing2, "2," "\x98\x56\x96\x82\x8F\x97\x82\xCC\x8E\x77\x97\xD6"},  // 老魔女の指輪
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("case.txt");
        // Removing the file first means no overwrite question is raised, so no answer needs to be
        // queued, and a file left by the previous case cannot satisfy the check.
        std::remove(path.c_str());
        WithMainWindow([&](MainDialog& d) {
            c.act(d);
            Save(d, path);
        });
        EXPECT_EQ(LineAfter(ReadFile(path), c.label), c.line) << c.what;
    }
}

TEST_F(SaveButtonTest, CancelEndsSilentlyAndAFileThatCannotBeCreatedIsReported)
{
    // Both paths already exist, so the save treats them as files to replace and asks the overwrite
    // question first.
    const std::string folder = PathOf("folder.txt"), pipe = PathOf("pipe.txt");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string path;
        bool replaces;  // the file dialog asks first
        std::string cause;
    };
    // Saves to each case's path: per case, the boxes it showed (BoxesSince).
    const auto saveEach = [this](MainDialog& d, const std::vector<Case>& cases) {
        std::vector<std::string> shown;
        for (const Case& c : cases) {
            // The box count is taken before each save, so BoxesSince returns only the strings from
            // that save.
            const size_t boxes = MessageBoxesShown().size();
            if (c.replaces)
                ui::headless::AnswerMessageBox(ui::IDYES);
            Save(d, c.path);
            for (const std::string& part : BoxesSince(boxes))
                shown.push_back(part);
        }
        return shown;
    };
    const auto expectReported = [](const std::vector<Case>& cases, const std::vector<std::string>& shown) {
        // Each case must contribute exactly four strings, so case i's strings start at 4*i; the
        // third case starts at 8.
        ASSERT_EQ(shown.size(), 4 * cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            ExpectStopBox(shown, 4 * i, c.replaces ? 2 : 1, c.path + " を作成できません。" + c.cause, c.what);
        }
    };

    const std::vector<Case> cases = {
        {"a missing folder", PathOf("no-folder/build.txt"), false, "\nﾌｫﾙﾀﾞが見つかりません。"},
        {"a folder", folder, true, ""},
        {"a named pipe", pipe, true, ""},
    };
    std::vector<std::string> shown;
    WithMainWindow([&](MainDialog& d) {
        // The cancel is queued before the click, so this save ends at the file dialog.
        ui::headless::CancelFileDialog();
        Click(d, kSaveButton);
        EXPECT_TRUE(MessageBoxesShown().empty()) << "a cancelled save says nothing";
        // This raise is the state the failed saves must leave intact; it is checked as 12
        // afterwards.
        Click(d, 1074);
        shown = saveEach(d, cases);
        EXPECT_EQ(d.vitality, 12);  // the window goes on as it was
    });
    expectReported(cases, shown);
    struct stat st {};
    EXPECT_TRUE(::stat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    // The folder must still be empty, and the missing folder must not have been created by the
    // save.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + folder + "')\"").c_str()), 0) << "the folder was written";
    EXPECT_EQ(std::system(("test ! -e '" + PathOf("no-folder") + "'").c_str()), 0);
    // Nothing beside them either: no temporary file was left.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 2").c_str()), 0);

    // A read-only file and a read-only folder of the user's, in a folder of
    // the user's that takes a new file.
    std::string why;
    // Root ignores the 0444 and 0555 modes, so the permission cases need an unprivileged user;
    // without one, the rest of the test is skipped.
    const auto user = as_user::Unprivileged(why);
    if (!user)
        GTEST_SKIP() << why;
    const std::string locked = PathOf("locked.txt"), lockedFolder = PathOf("locked");
    WriteFile(locked, "the old build");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::mkdir(lockedFolder.c_str(), 0555), 0);
    // The folder and both locked entries are handed to that user, so the denials come only from
    // the mode bits and the user can still create files in dir.
    for (const std::string& mine : {dir, locked, lockedFolder})
        ASSERT_TRUE(as_user::GiveTo(*user, mine)) << mine;
    const std::vector<Case> locks = {
        {"a read-only file", locked, true, "\nｱｸｾｽが拒否されました。"},
        {"a read-only folder", lockedFolder + "/build.txt", false, "\nｱｸｾｽが拒否されました。"},
    };
    // The saves run as that user; the strings the boxes showed come back packed as text and are
    // unpacked here.
    const auto sent = as_user::Run(
        *user,
        [&] {
            std::vector<std::string> shown;
            WithMainWindow([&](MainDialog& d) { shown = saveEach(d, locks); });
            return as_user::Pack(shown);
        },
        why);
    // A failure that gives a reason skips the test; a failure without a reason fails the assertion
    // below.
    if (!sent && !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(sent);
    expectReported(locks, as_user::Unpack(*sent));
    EXPECT_EQ(ReadFile(locked), "the old build");
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + lockedFolder + "')\"").c_str()), 0);
    // The four entries are the pipe, the folder, the locked file and the locked folder, so no
    // temporary file was left behind.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 4").c_str()), 0);
}

TEST_F(SaveButtonTest, AFailedWriteIsReportedAndTheOldFileKept)
{
    const std::string path = PathOf("kept.txt");
    WriteFile(path, "the old build");
    // The save's writes are cut off past 100 bytes, as on a failing disk.
    struct sigaction ignore {}, old {};
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // process.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    WithMainWindow([&](MainDialog& d) {
        ui::headless::AnswerMessageBox(ui::IDYES);  // replace kept.txt
        // The 100-byte limit, below the 325-byte save, is set just before Save and restored just
        // after, so only the save's own writes are cut off.
        rlimit small = before;
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        Save(d, path);
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(d.vitality, 11);  // the window goes on as it was
    });
    ::sigaction(SIGXFSZ, &old, nullptr);

    // The old contents survive, so the target was not truncated before the failed write.
    EXPECT_EQ(ReadFile(path), "the old build");
    // The first box is the overwrite question; the second is the error report.
    ASSERT_EQ(MessageBoxesShown().size(), 2u);
    const ui::MessageBoxRequest& report = MessageBoxesShown()[1];
    EXPECT_EQ(report.text, path + " へのｱｸｾｽ中に不明なｴﾗｰが発生しました。");
    EXPECT_EQ(report.type & ui::MB_ICON_MASK, ui::MB_ICONSTOP);
    EXPECT_EQ(report.caption, ui::ApplicationName());
}

}  // namespace
