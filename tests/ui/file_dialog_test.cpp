// The file dialog and message boxes as the headless user answers them.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/file_dialog.h"
#include "ui/headless/gtest_support.h"
#include "ui/message_box.h"

namespace ui::testing {
namespace {

constexpr const char* kFilter = "グロームヴェイルミラクスSimファイル(*.txt)|*.txt|";

using FileDialogTest = headless::HeadlessTest;

TEST_F(FileDialogTest, TheFilterGivesOneTypePerPair) {
  auto types = ParseFileFilter(kFilter);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].description, "グロームヴェイルミラクスSimファイル(*.txt)");
  EXPECT_EQ(types[0].pattern, "*.txt");
  EXPECT_EQ(ParseFileFilter("A|*.a|B|*.b|").size(), 2u);
  EXPECT_EQ(ParseFileFilter("A|*.a|B").size(), 1u) << "text after the last separator is no type";
}

TEST_F(FileDialogTest, TheChosenPathComesBackWithTheDefaultExtension) {
  struct Case {
    const char* typed;
    const char* path;
  };
  const Case cases[] = {
      {"build", "/saves/build.txt"},
      {"build.sav", "/saves/build.sav"},
      {"/elsewhere/戦士", "/elsewhere/戦士.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    dialog.initialDir = "/saves";
    headless::AnswerFileDialog(c.typed);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), c.path);
    EXPECT_EQ(dialog.GetFileName(), std::string(c.path).substr(std::string(c.path).rfind('/') + 1));
  }
  ASSERT_EQ(headless::FileDialogsShown().size(), 3u);
  EXPECT_FALSE(headless::FileDialogsShown()[0].open);
  EXPECT_EQ(headless::FileDialogsShown()[0].types.size(), 1u);
}

// A name typed in the name field, read in the folder the dialog shows
// (here "shown", inside a fixture folder): quotes give the very name, "~"
// the home folder (unless the folder holds the name), and ".." leaves the
// folder shown, whatever it is a link to; "*" or "?" outside quotes make a
// pattern, and a pair of quotes that is not the whole of one name is not
// valid. Expected paths are in the fixture folder unless they start with "/".
TEST_F(FileDialogTest, ATypedNameIsReadInTheFolderShown) {
  // "~user": that user's home folder, whatever the system says it is.
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  const TypedName ofUser = ReadTypedName("~" + std::string(account->pw_name) + "/b", "/saves");
  ASSERT_EQ(ofUser.kind, TypedName::Kind::kName);
  EXPECT_EQ(ofUser.path, (std::filesystem::path(account->pw_dir) / "b").lexically_normal().string());

  std::string made = ::testing::TempDir() + "typed_name-XXXXXX";
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path top = made;
  std::filesystem::create_directories(top / "shown" / "~");
  std::ofstream(top / "shown" / "~" / "c") << "x";
  const char* homeBefore = std::getenv("HOME");
  const std::string savedHome = homeBefore != nullptr ? homeBefore : "";
  ::setenv("HOME", (top / "home").c_str(), 1);
  using Kind = TypedName::Kind;
  struct Case {
    const char* typed;
    const char* path;  // nullptr: names no file (nothing, or not valid)
    bool exact;
    Kind kind = Kind::kName;
  };
  const Case cases[] = {
      {"build", "shown/build", false},
      {"x.", "shown/x.", false},
      {" a b ", "shown/ a b ", false},
      {"*.txt", "shown/*.txt", false, Kind::kPattern},
      {"*", "shown/*", false, Kind::kPattern},
      {"a?c", "shown/a?c", false, Kind::kPattern},
      {"../sub/*.t?t", "sub/*.t?t", false, Kind::kPattern},
      {"\"a*b\"", "shown/a*b", true},
      {"a*/b", "shown/a*/b", false},  // a folder so named
      {"\"x.txt\"", "shown/x.txt", true},
      {"\"zz\"", "shown/zz", true},
      {" \"zz\" ", "shown/zz", true},
      {"\" zz \"", "shown/ zz ", true},
      {"\"../up/zz\"", "up/zz", true},
      {"\"a\" \"b\"", nullptr, false, Kind::kNotValid},
      {"\"a\"\"b\"", nullptr, false, Kind::kNotValid},
      {"\"\"", nullptr, false, Kind::kNotValid},
      {" \"\" ", nullptr, false, Kind::kNotValid},
      {"\"a\" \"b", nullptr, false, Kind::kNotValid},
      {"\"q1\" q2", nullptr, false, Kind::kNotValid},
      {"q1 \"q2\"", nullptr, false, Kind::kNotValid},
      {"\"*\" \"x\"", nullptr, false, Kind::kNotValid},
      {"", nullptr, false, Kind::kNothing},
      {"   ", nullptr, false, Kind::kNothing},
      {"a\"b", "shown/a\"b", false},
      {"\"a", "shown/\"a", false},
      {"\"a\" b", nullptr, false, Kind::kNotValid},
      {"../x", "x", false},
      {"..", "", false},
      {"./sub//inner/../x", "shown/sub/x", false},
      {"x/", "shown/x/", false},
      {"\"x/\"", "shown/x/", true},
      {"/", "/", false},
      {"/../../a/./b/..", "/a", false},
      {"/..", "/", false},
      {"/../a", "/a", false},
      {"~/../b", "b", false},
      {"~/b", "home/b", false},
      {"\"~/b\"", "shown/~/b", true},  // the very name
      {"~/c", "shown/~/c", false},  // the folder holds it
      {"~", "shown/~", false},
      {"~no-such-user-here/b", "shown/~no-such-user-here/b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const TypedName read = ReadTypedName(c.typed, (top / "shown").string());
    EXPECT_EQ(read.kind, c.kind);
    if (c.path == nullptr) continue;
    const std::string expected = c.path[0] == '/' ? c.path : *c.path == '\0' ? top.string() : (top / c.path).string();
    EXPECT_EQ(read.path, expected);
    EXPECT_EQ(read.exact, c.exact);
  }
  if (homeBefore != nullptr) {
    ::setenv("HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  std::filesystem::remove_all(top);
}

// "~" is the home the trash and the settings folder are in: HOME, else,
// with HOME unset or empty, the one the password database gives the user,
// never the system's top; a HOME that is no full path names no folder, so
// "~" is then a name in the folder shown.
TEST_F(FileDialogTest, TildeIsTheHomeOfThePasswordDatabaseWithoutHOME) {
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  const std::string own = account->pw_dir;
  if (own.empty() || own[0] != '/' || own == "/") {
    GTEST_SKIP() << "the password database gives the user no home apart from the top: " << own;
  }
  const char* homeBefore = std::getenv("HOME");
  const std::optional<std::string> savedHome =
      homeBefore != nullptr ? std::optional<std::string>(homeBefore) : std::nullopt;
  struct Case {
    const char* home;  // nullptr: unset
    const char* typed;
    std::string path;
  };
  const std::string ownB = (std::filesystem::path(own) / "b").lexically_normal().string();
  const Case cases[] = {
      {nullptr, "~/b", ownB},
      {nullptr, "~", std::filesystem::path(own).lexically_normal().string()},
      {"", "~/b", ownB},
      {"/elsewhere", "~/b", "/elsewhere/b"},
      {"relative", "~/b", "/saves/~/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home == nullptr ? "HOME unset" : "HOME=" + std::string(c.home)) + ", " + c.typed);
    if (c.home == nullptr) {
      ::unsetenv("HOME");
    } else {
      ::setenv("HOME", c.home, 1);
    }
    const TypedName read = ReadTypedName(c.typed, "/saves");
    EXPECT_EQ(read.kind, TypedName::Kind::kName);
    EXPECT_EQ(read.path, c.path);
  }
  if (savedHome) {
    ::setenv("HOME", savedHome->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

// The headless dialog reads an answer as the Qt dialog reads a name typed:
// a name in quotes is taken as it is, and one that names no file leaves
// the dialog for the next answer: a pattern or blanks in silence, text that
// is not one name and a folder that is not there with a word.
TEST_F(FileDialogTest, AnAnswerIsReadAsATypedName) {
  const auto run = [](bool open) {
    FileDialog dialog(open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    dialog.initialDir = "/saves/link";
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
  };
  headless::AnswerFileDialog("\"zz\"");
  EXPECT_EQ(run(true), "/saves/link/zz");
  for (const char* typed : {"\"a\" \"b\"", "*.*", "  ", "\"q1\" q2", "nosuchdir/", "\"\""}) {
    headless::AnswerFileDialog(typed);
  }
  headless::AnswerFileDialog("../b");
  EXPECT_EQ(run(false), "/saves/b.txt");
  EXPECT_EQ(headless::FileDialogsShown().size(), 2u);
  const std::vector<MessageBoxRequest>& said = headless::MessageBoxesShown();
  ASSERT_EQ(said.size(), 4u);
  EXPECT_EQ(said[0].text, "\"a\" \"b\"\nファイル名が無効です。\n一度に指定できるファイルは 1 つだけです。");
  EXPECT_EQ(said[1].text, NotOneFileMessage("\"q1\" q2"));
  EXPECT_EQ(said[2].text, "nosuchdir/\nフォルダが見つかりません。");
  EXPECT_EQ(said[3].text, "\"\"\nファイル名が無効です。\n引用符の中のファイル名が空です。");
}

// The replace question names a file outside the folder shown by its full
// path, and one in it by its name.
TEST_F(FileDialogTest, TheReplaceQuestionNamesAFileOutsideTheFolderShownByItsPath) {
  std::string made = ::testing::TempDir() + "replace_where-XXXXXX";
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path top = made;
  std::filesystem::create_directories(top / "shown");
  std::ofstream(top / "x.txt") << "x";
  std::ofstream(top / "shown" / "y.txt") << "y";
  FileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  dialog.initialDir = (top / "shown").string();
  headless::AnswerFileDialog("../x");
  headless::AnswerMessageBox(IDNO);
  headless::AnswerFileDialog("y");
  headless::AnswerMessageBox(IDYES);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), (top / "shown" / "y.txt").string());
  ASSERT_EQ(headless::MessageBoxesShown().size(), 2u);
  EXPECT_EQ(headless::MessageBoxesShown()[0].text, (top / "x.txt").string() + " は既に存在します。\n上書きしますか?");
  EXPECT_EQ(headless::MessageBoxesShown()[1].text, "y.txt は既に存在します。\n上書きしますか?");
  std::filesystem::remove_all(top);
}

TEST_F(FileDialogTest, CancelLeavesThePathEmpty) {
  FileDialog dialog(true, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  headless::CancelFileDialog();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPathName(), "");
}

TEST_F(FileDialogTest, SavingOverAnExistingFileAsksFirst) {
  std::string existing = ::testing::TempDir() + "existing_build.txt";
  std::ofstream(existing) << "x";
  FileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  headless::AnswerFileDialog(existing);
  headless::AnswerMessageBox(IDNO);  // back to the dialog
  headless::AnswerFileDialog(existing);
  headless::AnswerMessageBox(IDYES);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), existing);
  ASSERT_EQ(headless::MessageBoxesShown().size(), 2u);
  EXPECT_EQ(headless::MessageBoxesShown()[0].type & MB_BUTTONS_MASK, MB_YESNO);

  FileDialog open(true, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  headless::AnswerFileDialog(existing);
  EXPECT_EQ(open.DoModal(), IDOK) << "opening asks nothing";
  EXPECT_EQ(headless::MessageBoxesShown().size(), 2u);
  std::remove(existing.c_str());
}

// Within a run each dialog the program names no folder for opens in the
// folder of the file chosen last (a name typed there is a file there); a
// cancel changes nothing, a folder named wins, and a folder gone since is
// passed over.
TEST_F(FileDialogTest, EachDialogOpensInTheFolderOfTheFileChosenLast) {
  std::string made = ::testing::TempDir() + "chosen_last_folder-XXXXXX";
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path saved = made;
  const auto run = [](bool open, const std::string& initialDir) {
    FileDialog dialog(open, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    dialog.initialDir = initialDir;
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
  };
  headless::AnswerFileDialog((saved / "b1").string());
  EXPECT_EQ(run(false, ""), (saved / "b1.txt").string());
  headless::CancelFileDialog();
  EXPECT_EQ(run(true, ""), "");
  headless::AnswerFileDialog("b2");
  EXPECT_EQ(run(true, ""), (saved / "b2.txt").string()) << "a name typed in the folder opened";
  std::filesystem::remove_all(saved);
  headless::CancelFileDialog();
  run(true, "");
  headless::AnswerFileDialog("b3");
  EXPECT_EQ(run(false, "/saves"), "/saves/b3.txt") << "a folder named";

  const std::vector<FileDialogRequest>& shown = headless::FileDialogsShown();
  ASSERT_EQ(shown.size(), 5u);
  const std::string folders[] = {"", saved.string(), saved.string(), "", "/saves"};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].initialDir, folders[i]);
  }
}

TEST_F(FileDialogTest, MessageBoxesAreAnsweredAndRecorded) {
  headless::AnswerMessageBox(IDYES);
  EXPECT_EQ(MessageBox("上書きしますか?", "確認", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBox("終わりました。"), IDOK) << "an OK box needs no script";
  ASSERT_EQ(headless::MessageBoxesShown().size(), 2u);
  EXPECT_EQ(headless::MessageBoxesShown()[1].caption, ApplicationName());
}

}  // namespace
}  // namespace ui::testing
