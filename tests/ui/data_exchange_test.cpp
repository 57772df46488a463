// Data exchange: numbers through their displayed text and back, in the C
// locale whatever the process's locale, and what a bad text does.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <string>
#include <system_error>

#include "tests/ui/test_templates.h"
#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/headless/gtest_support.h"
#include "ui/user_input.h"

// glibc keeps the LOCPATH it was given for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace ui::testing {
namespace {

class FormDialog : public Dialog {
 public:
  FormDialog() : Dialog(kFormTemplate) {}
  int number = 0;
  double figure = 0.0;
  std::string text;
  std::string after;  // bound after the others, to see an exchange stop

  void DoDataExchange(DataExchange& dx) override {
    DDX_Text(dx, kIntEdit, number);
    DDX_Text(dx, kDoubleEdit, figure);
    DDX_Text(dx, kTextEdit, text);
    DDX_Text(dx, kReadOnlyEdit, after);
  }
};

class DataExchangeTest : public headless::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterTestTemplates();
    ASSERT_TRUE(dialog.Create(kFormTemplate));
    dialog.ShowWindow(SW_SHOW);
  }
  std::string Shown(int id) { return dialog.GetDlgItem(id)->GetWindowText(); }
  FormDialog dialog;
};

std::uint64_t Bits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

struct DoubleCase {
  double value;
  const char* shown;
  double readBack;
};

// 15 significant digits, as "%.15g" gives them.
const DoubleCase kDoubles[] = {
    {1.15, "1.15", 1.15},
    {64.99999999999999, "65", 65.0},  // the 16th digit is lost on the way
    {-64.0, "-64", -64.0},
    {92.0, "92", 92.0},
    {99.36, "99.36", 99.36},
    {1500 * 1.15, "1725", 1725.0},  // 1724.9999999999998 shows rounded
    {0.1 + 0.2, "0.3", 0.3},
    {1e-7, "1e-07", 1e-7},
};

void ExpectRoundTrips(FormDialog& dialog) {
  for (const DoubleCase& c : kDoubles) {
    SCOPED_TRACE(c.shown);
    dialog.figure = c.value;
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.GetDlgItem(kDoubleEdit)->GetWindowText(), c.shown);
    dialog.figure = 0.0;
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(Bits(dialog.figure), Bits(c.readBack));
  }
}

TEST_F(DataExchangeTest, DoublesPassThroughFifteenSignificantDigits) { ExpectRoundTrips(dialog); }

TEST_F(DataExchangeTest, IntegersAndTextsPassUnchanged) {
  dialog.number = -64;
  dialog.text = "ロングソード +5";
  dialog.UpdateData(false);
  EXPECT_EQ(Shown(kIntEdit), "-64");
  EXPECT_EQ(Shown(kTextEdit), "ロングソード +5");
  dialog.number = 0;
  dialog.text.clear();
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.number, -64);
  EXPECT_EQ(dialog.text, "ロングソード +5");
}

// A folder of the test's own in the temporary folder, removed with all in
// it when it goes, and LOCPATH with it, which may name it.
class OwnFolder {
 public:
  OwnFolder() : path_(::testing::TempDir() + "planner_ui_locales-XXXXXX") {
    if (::mkdtemp(path_.data()) == nullptr) path_.clear();
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  ~OwnFolder() {
    if (path_.empty()) return;
    unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets a locale whose decimal separator is a comma, made in folder when
// the system has none installed.
bool UseCommaLocale(const OwnFolder& folder) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) return true;
  }
  if (folder.path().empty()) return false;
  std::string quoted = "'";  // for the shell, whatever the path holds
  for (const char c : folder.path() + "/de_DE.UTF-8") quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  // Made before LOCPATH names it: the C library remembers a failed look-up.
  const std::string make = "localedef -i de_DE -f UTF-8 " + quoted + " >/dev/null 2>&1";
  if (std::system(make.c_str()) == -1) return false;
  setenv("LOCPATH", folder.path().c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST_F(DataExchangeTest, ACommaDecimalLocaleChangesNothing) {
  const OwnFolder locales;
  if (!UseCommaLocale(locales)) GTEST_SKIP() << "no locale with a decimal comma could be set";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  std::locale::global(std::locale(""));
  ExpectRoundTrips(dialog);
  dialog.GetDlgItem(kDoubleEdit)->SetWindowText("1,5");
  EXPECT_FALSE(dialog.UpdateData(true)) << "a comma is no decimal point in the program's texts";
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

struct BadText {
  int control;
  const char* text;
  const char* message;
};

TEST_F(DataExchangeTest, ATextThatDoesNotConvertIsReportedAndStopsTheExchange) {
  const BadText cases[] = {
      {kIntEdit, "abc", "整数を入力してください。"},
      {kIntEdit, "12x", "整数を入力してください。"},
      {kIntEdit, "", "整数を入力してください。"},
      {kIntEdit, "1.5", "整数を入力してください。"},
      {kIntEdit, "99999999999", "整数を入力してください。"},
      {kDoubleEdit, "1.2.3", "数字を入力してください。"},
      {kDoubleEdit, "", "数字を入力してください。"},
      {kDoubleEdit, "nan", "数字を入力してください。"},
      {kDoubleEdit, "0x10", "数字を入力してください。"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.text);
    headless::Reset();
    dialog.number = 7;
    dialog.figure = 2.5;
    dialog.after = "before";
    dialog.UpdateData(false);
    dialog.GetDlgItem(c.control)->SetWindowText(c.text);
    dialog.GetDlgItem(kReadOnlyEdit)->SetWindowText("typed");
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.number, 7);
    EXPECT_EQ(dialog.figure, 2.5);
    EXPECT_EQ(dialog.after, "before") << "bindings after the bad one do not run";
    ASSERT_EQ(headless::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(headless::MessageBoxesShown()[0].text, c.message);
    EXPECT_EQ(dialog.GetFocus(), dialog.GetDlgItem(c.control));
  }
}

TEST_F(DataExchangeTest, SpacesAroundANumberAndASignAreAccepted) {
  dialog.GetDlgItem(kIntEdit)->SetWindowText(" +12 ");
  dialog.GetDlgItem(kDoubleEdit)->SetWindowText(" -2.5e1 ");
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.number, 12);
  EXPECT_EQ(dialog.figure, -25.0);
}

}  // namespace
}  // namespace ui::testing
