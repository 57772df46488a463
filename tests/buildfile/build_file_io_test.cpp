#include "buildfile/build_file_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  ASSERT_EQ(SaveBuildFileBytes(path, std::string(5000, 'x')).outcome, SaveOutcome::Saved);
  ASSERT_EQ(SaveBuildFileBytes(path, "short\r\n").outcome, SaveOutcome::Saved);
  EXPECT_EQ(Read(path), "short\r\n");
  EXPECT_EQ(FilesInDir(), 1);
  const LoadedFile loaded = LoadBuildFileBytes(path);
  EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(loaded.bytes, "short\r\n");
}

TEST_F(BuildFileIo, SaveThatCannotCreateItsFileTellsWhyAndChangesNothing) {
  const std::string pipe = dir_ + "/pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const struct {
    const char* what;
    std::string path;
    int error;
  } cases[] = {
      {"a missing folder", dir_ + "/missing/build.txt", ENOENT},
      {"a file as a folder", pipe + "/build.txt", ENOTDIR},
      {"a folder", dir_, 0},
      {"a named pipe", pipe, 0},  // a save must not wait for a reader either
  };
  for (const auto& c : cases) {
    const SaveResult result = SaveBuildFileBytes(c.path, "x");
    EXPECT_EQ(result.outcome, SaveOutcome::CannotCreate) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
  }
  struct stat st {};
  ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(FilesInDir(), 1);
  if (::geteuid() != 0) {  // root may write anywhere
    const std::string path = dir_ + "/locked.txt";
    ASSERT_EQ(SaveBuildFileBytes(path, "old").outcome, SaveOutcome::Saved);
    ::chmod(path.c_str(), 0444);
    const SaveResult locked = SaveBuildFileBytes(path, "new");
    EXPECT_EQ(locked.outcome, SaveOutcome::CannotCreate);
    EXPECT_EQ(locked.error, EACCES);
    EXPECT_EQ(Read(path), "old");
  }
}

TEST_F(BuildFileIo, AWritableFileInALockedFolderIsAFailureNotASilentSkip) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const std::string path = dir_ + "/build.txt";
  ASSERT_EQ(SaveBuildFileBytes(path, "old").outcome, SaveOutcome::Saved);
  ::chmod(dir_.c_str(), 0555);
  EXPECT_EQ(SaveBuildFileBytes(path, "new").outcome, SaveOutcome::WriteFailed);
  const SaveResult other = SaveBuildFileBytes(dir_ + "/other.txt", "new");
  EXPECT_EQ(other.outcome, SaveOutcome::CannotCreate);
  EXPECT_EQ(other.error, EACCES);
  ::chmod(dir_.c_str(), 0755);
  EXPECT_EQ(Read(path), "old");
}

TEST_F(BuildFileIo, SaveThroughALinkReplacesTheLinkedFile) {
  const std::string target = dir_ + "/real.txt", link = dir_ + "/link.txt";
  ASSERT_EQ(SaveBuildFileBytes(target, "old").outcome, SaveOutcome::Saved);
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(SaveBuildFileBytes(link, "new").outcome, SaveOutcome::Saved);
  EXPECT_EQ(Read(target), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(BuildFileIo, FailureMessagesNameTheFileAndTheCauseWhereKnown) {
  const struct {
    SaveResult result;
    const char* text;
  } saves[] = {
      {{SaveOutcome::DiskFull, 0}, "/home/a/b.txt へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。"},
      {{SaveOutcome::WriteFailed, 0}, "/home/a/b.txt へのｱｸｾｽ中に不明なｴﾗｰが発生しました。"},
      {{SaveOutcome::CannotCreate, EACCES}, "/home/a/b.txt を作成できません。\nｱｸｾｽが拒否されました。"},
      {{SaveOutcome::CannotCreate, EROFS}, "/home/a/b.txt を作成できません。\nｱｸｾｽが拒否されました。"},
      {{SaveOutcome::CannotCreate, ENOENT}, "/home/a/b.txt を作成できません。\nﾌｫﾙﾀﾞが見つかりません。"},
      {{SaveOutcome::CannotCreate, ENOSPC}, "/home/a/b.txt を作成できません。\nﾃﾞｨｽｸがいっぱいです。"},
      {{SaveOutcome::CannotCreate, 0}, "/home/a/b.txt を作成できません。"},
      {{SaveOutcome::Saved, 0}, ""},
  };
  for (const auto& s : saves) EXPECT_EQ(SaveFailureMessage(s.result, "/home/a/b.txt"), s.text);
  EXPECT_EQ(OpenFailureMessage(ENOENT, "/x.txt"), "/x.txt を開けません。\nﾌｧｲﾙが見つかりません。");
  EXPECT_EQ(OpenFailureMessage(EACCES, "/x.txt"), "/x.txt を開けません。\nｱｸｾｽが拒否されました。");
  EXPECT_EQ(OpenFailureMessage(EIO, "/x.txt"), "/x.txt を開けません。");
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
    int error;
  } cases[] = {
      {"a missing file", dir_ + "/none.txt", LoadOutcome::CannotOpen, ENOENT},
      {"a missing folder", dir_ + "/none/x.txt", LoadOutcome::CannotOpen, ENOENT},
      {"a folder", dir_, LoadOutcome::NotRegularFile, 0},
      {"a named pipe without a writer", pipe, LoadOutcome::NotRegularFile, 0},
      {"a device", "/dev/null", LoadOutcome::NotRegularFile, 0},
      {"a socket", socketPath, LoadOutcome::NotRegularFile, 0},
      {"a huge file", huge, LoadOutcome::TooLarge, 0},
  };
  for (const auto& c : cases) {
    const LoadedFile loaded = LoadBuildFileBytes(c.path);
    EXPECT_EQ(loaded.outcome, c.outcome) << c.what;
    EXPECT_EQ(loaded.error, c.error) << c.what;
    EXPECT_EQ(loaded.bytes, "") << c.what;
  }
  ::alarm(0);
  ::close(listening);

  if (::geteuid() != 0) {  // root reads anything
    const std::string locked = dir_ + "/locked.txt";
    std::ofstream(locked, std::ios::binary) << "x";
    ::chmod(locked.c_str(), 0);
    const LoadedFile loaded = LoadBuildFileBytes(locked);
    EXPECT_EQ(loaded.outcome, LoadOutcome::CannotOpen);
    EXPECT_EQ(loaded.error, EACCES);
  }
}

}  // namespace
}  // namespace buildfile
