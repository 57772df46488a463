#include "buildfile/build_file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace buildfile {
namespace {

class BuildFileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/build-io-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int FilesInDir() {
    std::string cmd = "ls -A '" + dir_ + "' | wc -l";
    FILE* p = ::popen(cmd.c_str(), "r");
    int n = 0;
    if (p) {
      if (std::fscanf(p, "%d", &n) != 1) n = -1;
      ::pclose(p);
    }
    return n;
  }

  std::string dir_;
};

TEST_F(BuildFileIo, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string path = dir_ + "/build.txt";
  ASSERT_EQ(SaveBuildFileBytes(path, std::string(5000, 'x')), SaveOutcome::Saved);
  ASSERT_EQ(SaveBuildFileBytes(path, "short\r\n"), SaveOutcome::Saved);
  EXPECT_EQ(Read(path), "short\r\n");
  EXPECT_EQ(FilesInDir(), 1);
  const LoadedFile loaded = LoadBuildFileBytes(path);
  EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(loaded.bytes, "short\r\n");
}

TEST_F(BuildFileIo, SaveThatCannotCreateChangesNothing) {
  EXPECT_EQ(SaveBuildFileBytes(dir_ + "/missing/build.txt", "x"), SaveOutcome::CannotCreate);
  if (::geteuid() != 0) {  // root may write anywhere
    const std::string path = dir_ + "/locked.txt";
    ASSERT_EQ(SaveBuildFileBytes(path, "old"), SaveOutcome::Saved);
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(SaveBuildFileBytes(path, "new"), SaveOutcome::CannotCreate);
    EXPECT_EQ(Read(path), "old");
  }
  EXPECT_EQ(SaveBuildFileBytes(dir_, "x"), SaveOutcome::CannotCreate);  // a folder
}

TEST_F(BuildFileIo, AWritableFileInALockedFolderIsAFailureNotASilentSkip) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const std::string path = dir_ + "/build.txt";
  ASSERT_EQ(SaveBuildFileBytes(path, "old"), SaveOutcome::Saved);
  ::chmod(dir_.c_str(), 0555);
  EXPECT_EQ(SaveBuildFileBytes(path, "new"), SaveOutcome::WriteFailed);
  EXPECT_EQ(SaveBuildFileBytes(dir_ + "/other.txt", "new"), SaveOutcome::CannotCreate);
  ::chmod(dir_.c_str(), 0755);
  EXPECT_EQ(Read(path), "old");
}

TEST_F(BuildFileIo, SaveThroughALinkReplacesTheLinkedFile) {
  const std::string target = dir_ + "/real.txt", link = dir_ + "/link.txt";
  ASSERT_EQ(SaveBuildFileBytes(target, "old"), SaveOutcome::Saved);
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(SaveBuildFileBytes(link, "new"), SaveOutcome::Saved);
  EXPECT_EQ(Read(target), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(BuildFileIo, FailureMessagesNameTheFile) {
  EXPECT_EQ(SaveFailureMessage(SaveOutcome::DiskFull, "/home/a/b.txt"),
            "/home/a/b.txt へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。");
  EXPECT_EQ(SaveFailureMessage(SaveOutcome::WriteFailed, "/x.txt"),
            "/x.txt へのｱｸｾｽ中に不明なｴﾗｰが発生しました。");
  EXPECT_EQ(SaveFailureMessage(SaveOutcome::CannotCreate, "/x.txt"), "");
}

TEST_F(BuildFileIo, LoadRefusesMissingFilesFoldersAndHugeFiles) {
  EXPECT_EQ(LoadBuildFileBytes(dir_ + "/none.txt").outcome, LoadOutcome::CannotOpen);
  EXPECT_EQ(LoadBuildFileBytes(dir_).outcome, LoadOutcome::CannotOpen);
  const std::string huge = dir_ + "/huge.txt";
  std::ofstream(huge, std::ios::binary) << std::string((1 << 20) + 1, 'a');
  EXPECT_EQ(LoadBuildFileBytes(huge).outcome, LoadOutcome::TooLarge);
}

}  // namespace
}  // namespace buildfile
