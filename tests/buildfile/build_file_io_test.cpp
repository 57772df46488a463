#include "buildfile/build_file_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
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

TEST_F(BuildFileIo, LoadTakesOnlyRegularFilesAndNeverWaits) {
  const std::string pipe = dir_ + "/pipe.txt", socketPath = dir_ + "/socket.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string huge = dir_ + "/huge.txt";
  std::ofstream(huge, std::ios::binary) << std::string((1 << 20) + 1, 'a');

  ::alarm(30);  // a load that waits on the pipe ends the test here
  const struct {
    const char* what;
    std::string path;
    LoadOutcome outcome;
  } cases[] = {
      {"a missing file", dir_ + "/none.txt", LoadOutcome::CannotOpen},
      {"a folder", dir_, LoadOutcome::NotRegularFile},
      {"a named pipe without a writer", pipe, LoadOutcome::NotRegularFile},
      {"a device", "/dev/null", LoadOutcome::NotRegularFile},
      {"a socket", socketPath, LoadOutcome::NotRegularFile},
      {"a huge file", huge, LoadOutcome::TooLarge},
  };
  for (const auto& c : cases) {
    const LoadedFile loaded = LoadBuildFileBytes(c.path);
    EXPECT_EQ(loaded.outcome, c.outcome) << c.what;
    EXPECT_EQ(loaded.bytes, "") << c.what;
  }
  ::alarm(0);
  ::close(listening);
}

}  // namespace
}  // namespace buildfile
