// What a save asks of the system, seen by standing in for the C library's
// fsync and umask in this test program: every call goes on to the real one,
// and while a test watches, the calls are noted (and a folder's sync can be
// made to fail).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "buildfile/build_file_io.h"
#include "tests/buildfile/names_in.h"

namespace {

struct Watch {
  bool on = false;
  std::string file;                    // the file saved to
  std::vector<std::string> folderSyncs;  // per sync of a folder: the file's bytes then
  int fileSyncs = 0;
  int umasks = 0;
  int failFolderSync = 0;  // the error a folder's sync fails with, when not 0
};
Watch watch;

std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  struct stat st {};
  if (watch.on && ::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      watch.folderSyncs.push_back(BytesOf(watch.file));
      if (watch.failFolderSync != 0) {
        errno = watch.failFolderSync;
        return -1;
      }
    } else {
      ++watch.fileSyncs;
    }
  }
  return real(fd);
}

extern "C" mode_t umask(mode_t mask) {
  static const auto real = Real<mode_t (*)(mode_t)>("umask");
  if (watch.on) ++watch.umasks;
  return real(mask);
}

namespace buildfile {
namespace {

class SaveCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/build-calls-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    watch = Watch();
  }
  void TearDown() override {
    watch = Watch();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Saves "new" to the file with the calls watched.
  SaveResult WatchedSave(const std::string& file) {
    watch.file = file;
    watch.on = true;
    const SaveResult result = SaveBuildFileBytes(file, "new");
    watch.on = false;
    return result;
  }

  std::string dir_;
};

// The new name lasts a power cut only once its folder is synced, after the
// rename: a save syncs the file, then the folder with the file in place.
TEST_F(SaveCalls, TheFileThenItsFolderIsSynced) {
  const std::string fresh = dir_ + "/new.txt", replaced = dir_ + "/old.txt";
  std::ofstream(replaced, std::ios::binary) << "old";
  for (const std::string& file : {fresh, replaced}) {
    SCOPED_TRACE(file);
    watch = Watch();
    EXPECT_EQ(WatchedSave(file).outcome, SaveOutcome::Saved);
    EXPECT_EQ(watch.fileSyncs, 1);
    EXPECT_EQ(watch.folderSyncs, std::vector<std::string>{"new"});
  }
}

// A folder sync that fails comes after the file is in place, whole: the save
// says it failed all the same, and leaves no temporary file.
TEST_F(SaveCalls, AFailedFolderSyncIsAFailedWrite) {
  const std::string file = dir_ + "/build.txt";
  std::ofstream(file, std::ios::binary) << "old";
  watch.failFolderSync = EIO;
  const SaveResult result = WatchedSave(file);
  EXPECT_EQ(result.outcome, SaveOutcome::WriteFailed);
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(SaveFailureMessage(result, file), file + " へのｱｸｾｽ中に不明なｴﾗｰが発生しました。");
  EXPECT_EQ(BytesOf(file), "new");
  EXPECT_EQ(NamesIn(dir_), 1) << "a temporary file was left";
}

// A new file gets the usual permissions, 0666 less the umask, and the save
// never sets the umask: another thread making a file meanwhile (Qt's file
// dialog reads folders in one) would get the umask of the moment.
TEST_F(SaveCalls, ANewFileFollowsTheUmaskWithoutChangingIt) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}};
  const mode_t before = ::umask(022);
  for (const auto& c : cases) {
    const std::string file = dir_ + "/mask-" + std::to_string(c.umask) + ".txt";
    ::umask(c.umask);
    EXPECT_EQ(WatchedSave(file).outcome, SaveOutcome::Saved);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << "umask " << c.umask;
  }
  ::umask(before);
  EXPECT_EQ(watch.umasks, 0) << "a save set the process's umask";
}

}  // namespace
}  // namespace buildfile
