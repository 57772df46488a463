// The log of opens (open_log.cpp) that the test of /proc relies on: loaded
// into a start of this program as that test loads it (LoggingOpens: first,
// ahead of the sanitizers' library), it logs a file opened by each call it claims to
// stand in for, each under its full path, and the call still opens the
// file, with the mode it was given when it makes one. A way it missed
// would let the test of /proc pass with the dialog opening a file that way.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "tests/as_nobody.h"
#include "tests/ui/logged_opens.h"
#include <gtest/gtest.h>

// What a build with checked calls (_FORTIFY_SOURCE) calls for an open of
// two arguments: the C library's own names, declared here as it gives them.
extern "C" {
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int dirfd, const char* path, int flags);
int __openat64_2(int dirfd, const char* path, int flags);
}

namespace {

// Set for the start that opens a file each way, to the folder it opens
// them in.
constexpr char kOpenEachWay[] = "PLANNER_TEST_OPEN_EACH_WAY";

// The ways a file is opened, each by the name of its call and the file it
// opens (the name again): the calls that take a mode make their file with
// kMode, fopen makes its own, the others open one made before.
constexpr mode_t kMode = 0640;
const char* const kMaking[] = {"open", "open64", "openat", "openat64"};
const char* const kWays[] = {"open",     "open64",     "openat",     "openat64",     "fopen",
                             "fopen64",  "__open_2",   "__open64_2", "__openat_2",   "__openat64_2"};
const char* const kOpening[] = {"__open_2", "__open64_2", "__openat_2", "__openat64_2"};

// Opens a file each way in folder, which lies in the working folder as
// opened/: by its full path, by a path from the working folder, and from
// the folder's descriptor in turn. Fails the test for a way that opened
// nothing.
void OpenEachWay(const std::string& folder) {
  ::umask(0);
  const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0) << folder << ": " << std::strerror(errno);
  const int make = O_WRONLY | O_CREAT | O_CLOEXEC;
  const std::map<std::string, int> opened = {
      {"open", ::open((folder + "/open").c_str(), make, kMode)},
      {"open64", ::open64("opened/open64", make, kMode)},
      {"openat", ::openat(at, "openat", make, kMode)},
      {"openat64", ::openat64(AT_FDCWD, (folder + "/openat64").c_str(), make, kMode)},
      {"__open_2", ::__open_2((folder + "/__open_2").c_str(), O_RDONLY)},
      {"__open64_2", ::__open64_2("opened/__open64_2", O_RDONLY)},
      {"__openat_2", ::__openat_2(at, "__openat_2", O_RDONLY)},
      {"__openat64_2", ::__openat64_2(AT_FDCWD, "opened/__openat64_2", O_RDONLY)},
  };
  for (const auto& [way, fd] : opened) {
    EXPECT_GE(fd, 0) << way << ": " << std::strerror(errno);
    if (fd >= 0) ::close(fd);
  }
  FILE* file = ::fopen((folder + "/fopen").c_str(), "w");
  EXPECT_NE(file, nullptr) << "fopen: " << std::strerror(errno);
  if (file != nullptr) std::fclose(file);
  file = ::fopen64("opened/fopen64", "w");
  EXPECT_NE(file, nullptr) << "fopen64: " << std::strerror(errno);
  if (file != nullptr) std::fclose(file);
  ::close(at);
}

TEST(OpenLog, LogsAFileOpenedEachWayItStandsIn) {
  if (const char* folder = std::getenv(kOpenEachWay)) return OpenEachWay(folder);
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  // Logged by its full path, which holds no link.
  const std::string folder = QDir(temporary.path()).canonicalPath().toStdString() + "/opened";
  const std::string log = temporary.path().toStdString() + "/log";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << std::strerror(errno);
  for (const char* name : kOpening) {
    QFile file(QString::fromStdString(folder + "/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  }
  std::map<std::string, std::string> environment =
      ui::testing::LoggingOpens(QString::fromStdString(log), folder + "/");
  environment[kOpenEachWay] = folder;
  const as_nobody::Spawned run =
      as_nobody::SpawnThisProgram({"--gtest_filter=OpenLog.LogsAFileOpenedEachWayItStandsIn"},
                                  as_nobody::EnvironmentWith(environment), temporary.path().toStdString(),
                                  std::chrono::seconds(30));
  ASSERT_EQ(run.error, 0) << std::strerror(run.error);
  ASSERT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;

  const QStringList lines = ui::testing::LoggedOpens(QString::fromStdString(log));
  for (const char* way : kWays) {
    EXPECT_TRUE(lines.contains(QString::fromStdString(folder + "/" + way)))
        << way << " was not logged; the log holds:\n"
        << lines.join(QLatin1Char('\n')).toStdString();
  }
  for (const char* way : kMaking) {
    struct stat status {};
    ASSERT_EQ(::stat((folder + "/" + way).c_str(), &status), 0) << way << " made no file";
    EXPECT_EQ(status.st_mode & 07777, kMode) << way << " made its file with another mode";
  }
}

}  // namespace
