// What a save asks of the system, seen by standing in for the C library's
// fsync, umask, opens, renames and removals in this test program: every call
// goes on to the real one, and while a test watches, the calls are noted
// (and a folder's sync, a rename or a removal can be made to fail). The
// calls that give a replaced file its owner, permissions and attributes are
// stood in for too, to be refused.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "buildfile/build_file_io.h"
#include "tests/buildfile/as_user.h"
#include "tests/buildfile/names_in.h"

namespace {

struct Watch {
  bool on = false;
  std::string file;                    // the file saved to
  std::vector<std::string> folderSyncs;  // per sync of a folder: the file's bytes then
  int fileSyncs = 0;
  int umasks = 0;
  int failFolderSync = 0;  // the error a folder's sync fails with, when not 0
  // Every open, as the save asked for it and what it gave.
  struct Opened {
    std::string name;
    int flags = 0;
    int error = 0;        // 0 when it opened
    mode_t madeMode = 0;  // a file it made: its permission bits then
  };
  std::vector<Opened> opens;
  int failRename = 0;  // the error a rename fails with, when not 0
  int failUnlink = 0;  // the error removing a file fails with, when not 0
  // The permission bits of the file a save gives permissions to, after each
  // call that gives them (its mode, its ACL).
  std::vector<mode_t> givenModes;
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

// Opens, renames and removals: noted, and a rename or a removal made to fail.
namespace {

bool Makes(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

// The mode an open that makes a file is given after its flags; 0 for others.
mode_t ModeOf(int flags, va_list args) { return Makes(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0; }

void NoteOpen(const char* name, int flags, int fd) {
  const int error = errno;
  Watch::Opened opened{name, flags, fd < 0 ? error : 0, 0};
  struct stat st {};
  if (fd >= 0 && Makes(flags) && ::fstat(fd, &st) == 0) opened.madeMode = st.st_mode & 07777;
  watch.opens.push_back(opened);
  errno = error;
}

}  // namespace

namespace {

// One call a save makes to give a replaced file what the old one had, refused
// with a chosen error while a test watches: "fchown", "fchmod", or
// "fsetxattr NAME" for one attribute (its access ACL is
// system.posix_acl_access).
struct Refusal {
  std::string call;
  int error = 0;
  int made = 0;  // how often the call was refused
};
Refusal refusal;

bool Refused(const std::string& call) {
  if (!watch.on || call != refusal.call) return false;
  ++refusal.made;
  errno = refusal.error;
  return true;
}

}  // namespace

extern "C" int openat(int folder, const char* name, int flags, ...) {
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  const int fd = real(folder, name, flags, mode);
  if (watch.on) NoteOpen(name, flags, fd);
  return fd;
}

extern "C" int open(const char* name, int flags, ...) {
  static const auto real = Real<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  const int fd = real(name, flags, mode);
  if (watch.on) NoteOpen(name, flags, fd);
  return fd;
}

extern "C" int renameat(int from, const char* oldName, int to, const char* newName) {
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  if (watch.on && watch.failRename != 0) {
    errno = watch.failRename;
    return -1;
  }
  return real(from, oldName, to, newName);
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
  static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  if (watch.on && watch.failUnlink != 0) {
    errno = watch.failUnlink;
    return -1;
  }
  return real(folder, name, flags);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
  static const auto real = Real<int (*)(int, uid_t, gid_t)>("fchown");
  return Refused("fchown") ? -1 : real(fd, owner, group);
}

namespace {

// Notes the permission bits `fd` has now, as a call that gave them returns.
int NoteModeAfter(int fd, int result) {
  const int error = errno;
  struct stat st {};
  if (watch.on && ::fstat(fd, &st) == 0) watch.givenModes.push_back(st.st_mode & 0777);
  errno = error;
  return result;
}

}  // namespace

extern "C" int fchmod(int fd, mode_t mode) {
  static const auto real = Real<int (*)(int, mode_t)>("fchmod");
  return Refused("fchmod") ? -1 : NoteModeAfter(fd, real(fd, mode));
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  static const auto real = Real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
  return Refused(std::string("fsetxattr ") + name) ? -1 : NoteModeAfter(fd, real(fd, name, value, size, flags));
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
    refusal = Refusal();
  }
  void TearDown() override {
    watch = Watch();
    refusal = Refusal();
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

// Every descriptor a save opens is closed on exec: a program started
// meanwhile (from another thread) gets none of them. Its temporary file is
// new, never an existing file or a link someone put at its name, and when it
// replaces a file no other user may read it from the start: whoever opened
// it then would keep reading what is written later.
TEST_F(SaveCalls, ItsOpensCloseOnExecAndItsTemporaryFileIsNewAndPrivate) {
  const std::string fresh = dir_ + "/new.txt", replaced = dir_ + "/old.txt", sub = dir_ + "/sub";
  std::ofstream(replaced, std::ios::binary) << "old";
  ASSERT_EQ(::chmod(replaced.c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", (dir_ + "/to-sub").c_str()), 0);
  const mode_t before = ::umask(022);
  const struct {
    std::string path;
    bool replacing;
  } cases[] = {{fresh, false}, {replaced, true}, {dir_ + "/to-sub/b.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    watch.opens.clear();
    EXPECT_EQ(WatchedSave(c.path).outcome, SaveOutcome::Saved);
    int made = 0;
    for (const Watch::Opened& opened : watch.opens) {
      EXPECT_NE(opened.flags & O_CLOEXEC, 0) << opened.name << " is not closed on exec";
      if (!Makes(opened.flags)) continue;
      ++made;
      EXPECT_EQ(opened.flags & (O_EXCL | O_NOFOLLOW), O_EXCL | O_NOFOLLOW) << opened.name;
      if (c.replacing) {
        EXPECT_EQ(opened.madeMode & 077, 0u) << opened.name << " made " << std::oct << opened.madeMode;
      }
    }
    EXPECT_EQ(made, 1);
  }
  ::umask(before);
}

// Each folder on the way is looked up as a folder: a folder that is an
// automount point (a network share mounted on first use) is then mounted,
// as any open through it would mount it, where a mere look at the name does
// not. A link on the way is still followed, its text's folders looked up
// the same way. (No automount point can be had here; the lookups show it.)
TEST_F(SaveCalls, FoldersOnTheWayAreLookedUpAsFolders) {
  ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", (dir_ + "/to-sub").c_str()), 0);
  const std::string base = dir_.substr(dir_.rfind('/') + 1);
  for (const std::string& path : {dir_ + "/sub/b.txt", dir_ + "/to-sub/c.txt"}) {
    SCOPED_TRACE(path);
    watch.opens.clear();
    EXPECT_EQ(WatchedSave(path).outcome, SaveOutcome::Saved);
    for (const std::string& folder : {std::string("tmp"), base, std::string("sub")}) {
      const auto first = std::find_if(watch.opens.begin(), watch.opens.end(),
                                      [&](const Watch::Opened& o) { return o.name == folder; });
      ASSERT_NE(first, watch.opens.end()) << folder << " was never looked up";
      EXPECT_NE(first->flags & O_DIRECTORY, 0) << folder << " was not looked up as a folder";
    }
  }
}

// A temporary file the system would not rename over the file: over a file
// mounted on its own name where the system could not say so beforehand,
// the save is refused with that cause; and one that can be neither renamed
// nor removed keeps no copy of the build, only an empty file.
TEST_F(SaveCalls, ATemporaryFileThatCannotBeRenamedKeepsNoCopy) {
  const struct {
    const char* what;
    int renameError, unlinkError;
    std::string cause;
    std::vector<std::string> left;  // the folder's files' bytes afterwards
  } cases[] = {
      {"a mounted file", EBUSY, 0, "ﾏｳﾝﾄされたﾌｧｲﾙは置き換えられません。別の名前で保存してください。", {"old"}},
      {"a folder that keeps its names", EPERM, EPERM, "ｱｸｾｽが拒否されました。", {"", "old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir_ + "/" + std::to_string(c.renameError), file = folder + "/build.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(file, std::ios::binary) << "old";
    watch.failRename = c.renameError;
    watch.failUnlink = c.unlinkError;
    const SaveResult result = WatchedSave(file);
    watch.failRename = watch.failUnlink = 0;
    EXPECT_EQ(result.outcome, SaveOutcome::CannotCreate);
    EXPECT_EQ(result.error, c.renameError);
    EXPECT_EQ(SaveFailureMessage(result, file), file + " を作成できません。\n" + c.cause);
    std::vector<std::string> left;
    DIR* d = ::opendir(folder.c_str());
    ASSERT_NE(d, nullptr);
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") left.push_back(BytesOf(folder + "/" + name));
    }
    ::closedir(d);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
}

// A replaced file gets the old one's owner, permissions, ACL and notes as far
// as the system lets the saver give them. A refusal that leaves the file
// sound goes on: an owner or group the saver may not give (EPERM) or the
// system cannot hold (EINVAL), permissions or an attribute the file system
// refuses or does not hold; a folder that cannot be synced (EINVAL) has
// nothing to sync. Any other error fails the save, the old file whole, and
// no temporary file is left either way.
TEST_F(SaveCalls, AReplacedFileGoesOnWhereTheSystemRefusesWhatItCannotHold) {
  const std::string file = dir_ + "/build.txt";
  const std::string acl = "fsetxattr system.posix_acl_access", note = "fsetxattr user.note";
  const struct {
    std::string call;
    int error;
    SaveOutcome outcome;
  } cases[] = {
      {"fchown", EPERM, SaveOutcome::Saved},
      {"fchown", EINVAL, SaveOutcome::Saved},
      {"fchown", EIO, SaveOutcome::WriteFailed},
      {"fchmod", EPERM, SaveOutcome::Saved},
      {"fchmod", EIO, SaveOutcome::WriteFailed},
      {acl, EOPNOTSUPP, SaveOutcome::Saved},
      {acl, EPERM, SaveOutcome::Saved},
      {acl, EIO, SaveOutcome::WriteFailed},
      {note, EPERM, SaveOutcome::Saved},
      {note, ENOTSUP, SaveOutcome::Saved},
      {note, EIO, SaveOutcome::WriteFailed},
      {note, ENOSPC, SaveOutcome::DiskFull},
      {"folder fsync", EINVAL, SaveOutcome::Saved},
  };
  // The old file (0660) is of another owner and group, so that the save
  // gives them (root may; a user only a group of its own other than its
  // first), and has a note.
  const std::optional<gid_t> another = as_user::AnotherGroupOfMine();
  const bool root = ::geteuid() == 0;
  std::vector<std::string> left;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call + " " + std::to_string(c.error));
    std::ofstream(file, std::ios::binary) << "old";
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    if (root) {
      ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
    } else if (another) {
      ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *another), 0);
    } else if (c.call == "fchown") {
      left.push_back(c.call + " " + std::to_string(c.error) +
                     ": the user is in no group but its own, so a save gives no owner or group");
      continue;
    }
    if (::setxattr(file.c_str(), "user.note", "a note", 6, 0) != 0 && c.call == note) {
      left.push_back(c.call + " " + std::to_string(c.error) + ": the file system here holds no notes");
      continue;
    }
    watch = Watch();
    refusal = Refusal{c.call, c.error};
    if (c.call == "folder fsync") watch.failFolderSync = c.error;
    const SaveResult result = WatchedSave(file);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.error, c.outcome == SaveOutcome::Saved ? 0 : c.error);
    EXPECT_EQ(BytesOf(file), c.outcome == SaveOutcome::Saved ? "new" : "old");
    EXPECT_EQ(NamesIn(dir_), 1) << "a temporary file was left";
    if (c.call != "folder fsync") {
      EXPECT_GE(refusal.made, 1) << "the call was not made";
    }
    // A group the file could not be given never holds, even for a moment,
    // more than the others had (none): it is a group the old file never
    // let in, and the build's bytes are already in the file.
    if (c.call == "fchown" && c.outcome == SaveOutcome::Saved) {
      ASSERT_FALSE(watch.givenModes.empty());
      for (const mode_t mode : watch.givenModes) EXPECT_EQ(mode & 070, 0u) << std::oct << mode;
    }
  }
  if (!left.empty()) {
    std::string all;
    for (const std::string& one : left) all += one + "; ";
    GTEST_SKIP() << all;
  }
}

}  // namespace
}  // namespace buildfile
