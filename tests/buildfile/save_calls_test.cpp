// What a save asks of the system, seen through a layer standing in for the
// C library's calls (save_calls_stand_in.h): the syncs and their order, the
// umask, every open, what a replaced file is given and what happens when the
// system refuses it, and what the old file is when it changes while the
// save reads it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "buildfile/build_file_io.h"
#include "tests/buildfile/acl_text.h"
#include "tests/buildfile/as_user.h"
#include "tests/buildfile/names_in.h"
#include "tests/buildfile/save_calls_stand_in.h"

namespace buildfile {
namespace {

using save_calls::BytesOf;
using save_calls::Makes;
using save_calls::OpenDescriptors;
using save_calls::Refusal;
using save_calls::refusal;
using save_calls::Watch;
using save_calls::watch;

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

  // Saves "new" to the file with the calls watched. However it ends, the
  // save leaves no descriptor open: a program that saves often would run
  // out of them.
  SaveResult WatchedSave(const std::string& file) {
    watch.file = file;
    watch.openBefore = OpenDescriptors();
    watch.on = true;
    const SaveResult result = SaveBuildFileBytes(file, "new");
    watch.on = false;
    EXPECT_EQ(OpenDescriptors(), watch.openBefore) << "the save left a descriptor open";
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
// meanwhile (from another thread) gets none of them, however the save came
// by it: the path's walk ("/", "..", a link's own "/", a link on the way),
// the old file opened for reading where /proc is not mounted, the copy kept
// of the temporary file. Its temporary file is new, never an existing file
// or a link someone put at its name, and when it replaces a file no other
// user may read it from the start: whoever opened it then would keep reading
// what is written later.
TEST_F(SaveCalls, ItsOpensCloseOnExecAndItsTemporaryFileIsNewAndPrivate) {
  const std::string fresh = dir_ + "/new.txt", replaced = dir_ + "/old.txt", sub = dir_ + "/sub";
  std::ofstream(replaced, std::ios::binary) << "old";
  ASSERT_EQ(::chmod(replaced.c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", (dir_ + "/to-sub").c_str()), 0);
  ASSERT_EQ(::symlink(sub.c_str(), (dir_ + "/to-sub-whole").c_str()), 0);
  const mode_t before = ::umask(022);
  const struct {
    std::string path;
    bool replacing;
    bool noProc = false;      // the old file is opened for reading
    bool failing = false;     // renaming and removing the temporary file refused
    std::string seen = "";    // a name the save must have opened on its way
  } cases[] = {
      {fresh, false},
      {replaced, true},
      {dir_ + "/to-sub/b.txt", false, false, false, "to-sub"},
      {dir_ + "/sub/../old.txt", true, false, false, ".."},
      {dir_ + "/to-sub-whole/c.txt", false, false, false, "/"},
      {replaced, true, true, false, "old.txt"},
      {replaced, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.noProc ? " without /proc" : "") + (c.failing ? ", failing" : ""));
    watch = Watch();
    watch.noProc = c.noProc;
    watch.failRename = watch.failUnlink = c.failing ? EPERM : 0;
    EXPECT_EQ(WatchedSave(c.path).outcome, c.failing ? SaveOutcome::CannotCreate : SaveOutcome::Saved);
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
    EXPECT_EQ(watch.inheritable, std::vector<std::string>{}) << "open without being closed on exec";
    const auto opened = [&](const std::string& name, int how) {
      return std::count_if(watch.opens.begin(), watch.opens.end(), [&](const Watch::Opened& o) {
        return o.name == name && o.error == 0 && (o.flags & (O_PATH | O_ACCMODE)) == how;
      });
    };
    if (c.noProc) {
      EXPECT_EQ(opened(c.seen, O_RDONLY), 1) << "the old file was not opened for reading";
    } else if (!c.seen.empty()) {
      EXPECT_GE(opened(c.seen, O_PATH), c.seen == "/" ? 2 : 1) << c.seen << " was not looked up";
    }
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
    bool movedAway = false;         // the temporary file, before its removal
  } cases[] = {
      {"a mounted file", EBUSY, 0, "ﾏｳﾝﾄされたﾌｧｲﾙは置き換えられません。別の名前で保存してください。", {"old"}},
      {"a folder that keeps its names", EPERM, EPERM, "ｱｸｾｽが拒否されました。", {"", "old"}},
      // Emptied through the save's own descriptor: the file now under its
      // name is someone else's, and keeps its bytes.
      {"a temporary file moved away and another put under its name", EPERM, EPERM, "ｱｸｾｽが拒否されました。",
       {"", "old", "someone else's"}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir_ + "/" + std::to_string(++n), file = folder + "/build.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(file, std::ios::binary) << "old";
    watch.failRename = c.renameError;
    watch.failUnlink = c.unlinkError;
    watch.moveTemporaryAway = c.movedAway;
    const SaveResult result = WatchedSave(file);
    watch.failRename = watch.failUnlink = 0;
    watch.moveTemporaryAway = false;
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
// refuses or does not hold, a file system without attributes (the list of
// them ENOTSUP); a folder that cannot be synced (EINVAL) has nothing to
// sync. Any other error fails the save, the old file whole, and no
// temporary file is left either way. The folder has a default ACL, which the
// temporary file takes when it is made: where the old file's ACL cannot be
// given, the new file holds none of the folder's entries (they are removed,
// or the save fails), and its group no more than the old group owner had.
TEST_F(SaveCalls, AReplacedFileGoesOnWhereTheSystemRefusesWhatItCannotHold) {
  const std::string file = dir_ + "/build.txt";
  const std::string acl = "fsetxattr system.posix_acl_access", note = "fsetxattr user.note";
  const char* const entries = "u::rw-,u:4242:rw-,g::---,m::rw-,o::---";
  const struct {
    std::string call;
    int error;
    SaveOutcome outcome;
    std::string also = "";          // refused too
    const char* acl = nullptr;      // the old file's, when it has entries of its own
    const char* aclAfter = nullptr; // the new file's then
  } cases[] = {
      {"fchown", EPERM, SaveOutcome::Saved, "", nullptr, "u::rw-,g::---,o::---"},
      {"fchown", EINVAL, SaveOutcome::Saved, "", nullptr, "u::rw-,g::---,o::---"},
      {"fchown", EIO, SaveOutcome::WriteFailed},
      {"fchmod", EPERM, SaveOutcome::Saved},
      {"fchmod", EIO, SaveOutcome::WriteFailed},
      {acl, EOPNOTSUPP, SaveOutcome::Saved},
      {acl, EPERM, SaveOutcome::Saved},
      {acl, EPERM, SaveOutcome::Saved, "", entries, "u::rw-,g::---,o::---"},
      {acl, EPERM, SaveOutcome::CannotCreate, "fremovexattr system.posix_acl_access"},
      {acl, EOPNOTSUPP, SaveOutcome::WriteFailed, "fremovexattr system.posix_acl_access"},
      {acl, EIO, SaveOutcome::WriteFailed},
      {note, EPERM, SaveOutcome::Saved},
      {note, ENOTSUP, SaveOutcome::Saved},
      {note, EIO, SaveOutcome::WriteFailed},
      {note, ENOSPC, SaveOutcome::DiskFull},
      {"listxattr", ENOTSUP, SaveOutcome::Saved},
      {"listxattr", EIO, SaveOutcome::WriteFailed},
      {"folder fsync", EINVAL, SaveOutcome::Saved},
  };
  // The old file (0660) is of another owner and group, so that the save
  // gives them (root may; a user only a group of its own other than its
  // first), and has a note.
  const std::optional<gid_t> another = as_user::AnotherGroupOfMine();
  const bool root = ::geteuid() == 0;
  std::vector<std::string> left;
  const bool acls = SetAcl(dir_, "u::rwx,u:4242:rw-,g::rwx,m::rwx,o::r-x", ACL_TYPE_DEFAULT) == 0;
  if (!acls) left.push_back("a folder's default ACL: the file system here holds no ACLs");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call + " " + std::to_string(c.error) + (c.also.empty() ? "" : " and " + c.also) +
                 (c.acl != nullptr ? ", with entries" : ""));
    std::ofstream(file, std::ios::binary) << "old";
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    if (acls) {
      ASSERT_EQ(SetAcl(file, c.acl != nullptr ? c.acl : "u::rw-,g::rw-,o::---"), 0);
    }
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
    refusal = Refusal{c.call, c.error, 0, c.also};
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
    // The new file holds no entry the old one did not have.
    if (acls && c.outcome == SaveOutcome::Saved) {
      EXPECT_EQ(AclOf(file), c.aclAfter != nullptr ? c.aclAfter : c.acl != nullptr ? c.acl : "u::rw-,g::rw-,o::---");
    }
  }
  if (!left.empty()) {
    std::string all;
    for (const std::string& one : left) all += one + "; ";
    GTEST_SKIP() << all;
  }
}

// What a replaced file gets is taken from the file as it is when it is
// copied, not as the save found it. An owner who narrows the file meanwhile
// keeps it narrow, the mask of its ACL too, which stands for its named
// entries; a group root gives it meanwhile is the new file's group. On a
// file system without ACLs only the mode shows a chmod, so a chmod made
// while the old file's attributes are listed must still be seen. Without
// /proc the save reads the old file by its name, where another file may
// stand by then: that file gives the saved build none of its ACL or notes.
TEST_F(SaveCalls, AReplacedFileGetsWhatTheFileHadWhenItWasCopied) {
  enum class Change { Narrowed, GroupChanged, Swapped };
  enum class When { BeforeTemporary, AtAttributeList };
  const struct {
    const char* what;
    mode_t mode;
    const char* acl;  // entries of its own, if any
    Change change;
    When when;
    bool noAcls;  // reading and setting an ACL answer ENOTSUP
    bool noProc;
    mode_t modeAfter;
    const char* aclAfter;
    const char* noteAfter;
  } cases[] = {
      {"a plain file", 0644, nullptr, Change::Narrowed, When::BeforeTemporary, false, false, 0600,
       "u::rw-,g::---,o::---", "mine"},
      {"a file with entries", 0640, "u::rw-,u:4242:r--,g::r--,m::r--,o::---", Change::Narrowed,
       When::BeforeTemporary, false, false, 0600, "u::rw-,u:4242:r--,g::r--,m::---,o::---", "mine"},
      {"a file on a file system without ACLs", 0644, nullptr, Change::Narrowed, When::AtAttributeList, true,
       false, 0600, "u::rw-,g::---,o::---", "mine"},
      {"a file given another group", 0640, nullptr, Change::GroupChanged, When::BeforeTemporary, false,
       false, 0640, "u::rw-,g::r--,o::---", "mine"},
      // Its group no wider than the others': the old ACL is out of reach.
      {"another file put under its name, with no proc mounted", 0640, nullptr, Change::Swapped,
       When::BeforeTemporary, false, true, 0600, "u::rw-,g::---,o::---", "(missing)"},
  };
  // The group a group change gives: root gives any; a user one of its own.
  const std::optional<gid_t> group =
      ::geteuid() == 0 ? std::optional<gid_t>(4242) : as_user::AnotherGroupOfMine();
  std::vector<std::string> left;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_ + "/" + c.what + ".txt", planted = dir_ + "/planted.txt";
    std::ofstream(file, std::ios::binary) << "old";
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.acl != nullptr && SetAcl(file, c.acl) != 0) {
      left.push_back(std::string(c.what) + ": the file system here holds no ACLs");
      continue;
    }
    if (c.change == Change::GroupChanged && !group) {
      left.push_back(std::string(c.what) + ": only root, or a user in a second group, changes a group");
      continue;
    }
    const bool notes = ::setxattr(file.c_str(), "user.note", "mine", 4, 0) == 0;
    if (c.change == Change::Swapped) {
      std::ofstream(planted, std::ios::binary) << "planted";
      if (notes) {
        ASSERT_EQ(::setxattr(planted.c_str(), "user.note", "planted", 7, 0), 0);
      }
      if (SetAcl(planted, "u::rw-,u:4242:rw-,g::rw-,m::rw-,o::---") != 0 && !notes) {
        left.push_back(std::string(c.what) + ": the file system here holds neither ACLs nor notes");
        continue;
      }
    }
    watch = Watch();
    watch.noProc = c.noProc;
    std::function<void()> change = [&file] { ::chmod(file.c_str(), 0600); };
    if (c.change == Change::GroupChanged) change = [&file, &group] { ::chown(file.c_str(), -1, *group); };
    if (c.change == Change::Swapped) change = [&file, &planted] { ::rename(planted.c_str(), file.c_str()); };
    (c.when == When::BeforeTemporary ? watch.beforeTemporary : watch.atAttributeList) = change;
    if (c.noAcls) {
      refusal = Refusal{"getxattr system.posix_acl_access", ENOTSUP, 0, "fsetxattr system.posix_acl_access"};
    }
    EXPECT_EQ(WatchedSave(file).outcome, SaveOutcome::Saved);
    if (c.noAcls) {
      EXPECT_EQ(refusal.made, 2) << "the old file's ACL was not both read and given";
    }
    refusal = Refusal();
    EXPECT_EQ(BytesOf(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.modeAfter) << std::oct << (st.st_mode & 07777);
    if (c.change == Change::GroupChanged) {
      EXPECT_EQ(st.st_gid, *group);
    }
    const std::string after = AclOf(file);
    if (after.rfind("(error", 0) != 0) {
      EXPECT_EQ(after, c.aclAfter);
    }
    if (notes) {
      EXPECT_EQ(AttributeOf(file, "user.note"), c.noteAfter);
    }
  }
  if (!left.empty()) {
    std::string all;
    for (const std::string& one : left) all += one + "; ";
    GTEST_SKIP() << all;
  }
}

// An attribute's value, or the list of them, that changes while the save
// reads it is read whole as it is then: a note asked as empty that has
// grown is never taken as that many zero bytes. One that never settles
// fails the save after a few tries (ERANGE, the old file whole) and never
// holds it.
TEST_F(SaveCalls, AnAttributeThatChangesWhileItIsReadIsReadWholeOrFailsTheSave) {
  const struct {
    const char* what;
    std::string growing;
    bool forever;
    const char* attribute;  // when saved: the new file has it
    const char* value;
  } cases[] = {
      {"an empty note that grows", "getxattr user.note", false, "user.note", "hello"},
      {"a note that never settles", "getxattr user.note", true, nullptr, nullptr},
      {"a list asked as empty that grows", "listxattr", false, "user.grown1", "g"},
      {"a list that never settles", "listxattr", true, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_ + "/build.txt";
    ::unlink(file.c_str());
    std::ofstream(file, std::ios::binary) << "old";
    if (c.growing != "listxattr" && ::setxattr(file.c_str(), "user.note", "", 0, 0) != 0)
      GTEST_SKIP() << "the file system here holds no notes";
    watch = Watch();
    watch.growing = c.growing;
    watch.growForever = c.forever;
    const SaveResult result = WatchedSave(file);
    EXPECT_GE(watch.grown, 1) << "the file never grew";
    if (c.forever) {
      EXPECT_EQ(result.outcome, SaveOutcome::WriteFailed);
      EXPECT_EQ(result.error, ERANGE);
      EXPECT_EQ(BytesOf(file), "old");
      EXPECT_LE(watch.grown, 10) << "the save went on asking";
    } else {
      EXPECT_EQ(result.outcome, SaveOutcome::Saved);
      EXPECT_EQ(BytesOf(file), "new");
      EXPECT_EQ(AttributeOf(file, c.attribute), c.value);
    }
    EXPECT_EQ(NamesIn(dir_), 1) << "a temporary file was left";
  }
}

// A load reads its file without waiting, as it was opened: a file the
// system lists as regular may hand out data only as it comes (/proc/kmsg),
// and a read that waited would wait for ever.
TEST_F(SaveCalls, ALoadReadsWithoutWaiting) {
  const std::string file = dir_ + "/build.txt";
  std::ofstream(file, std::ios::binary) << std::string(10000, 'x');  // more than one read
  watch.on = true;
  const LoadedFile loaded = LoadBuildFileBytes(file);
  watch.on = false;
  EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(loaded.bytes.size(), 10000u);
  ASSERT_GE(watch.readFlags.size(), 3u);
  for (const int flags : watch.readFlags) {
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & O_NONBLOCK, 0) << "a read that may wait";
  }
}

// "Folder not found" is said only when the folder is gone: one removed as
// the save makes its file is; one still there, where the name still comes
// out missing (ENOENT, as in /proc), is not.
TEST_F(SaveCalls, AMissingFolderIsSaidOnlyWhenItIsGone) {
  const std::string folder = dir_ + "/sub", file = folder + "/build.txt";
  const struct {
    const char* what;
    bool removed;
    int renameError;
    std::string message;
  } cases[] = {
      {"removed as the file is made", true, 0, file + " を作成できません。\nﾌｫﾙﾀﾞが見つかりません。"},
      {"there, the new name missing", false, ENOENT, file + " を作成できません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    watch = Watch();
    if (c.removed) watch.beforeTemporary = [&] { ::rmdir(folder.c_str()); };
    watch.failRename = c.renameError;
    const SaveResult result = WatchedSave(file);
    EXPECT_EQ(result.outcome, SaveOutcome::CannotCreate);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(SaveFailureMessage(result, file), c.message);
    std::system(("rm -rf '" + folder + "'").c_str());
  }
}

}  // namespace
}  // namespace buildfile
