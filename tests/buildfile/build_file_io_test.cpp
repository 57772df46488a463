#include "buildfile/build_file_io.h"

#include <dirent.h>
#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/buildfile/acl_text.h"
#include "tests/buildfile/as_user.h"
#include "tests/buildfile/names_in.h"

namespace buildfile {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one save of "new" did: its result, the bytes at the path afterwards
// and how many names its folder gained (a temporary file left behind shows).
struct Seen {
  SaveResult result;
  std::string bytes;
  int added = 0;
};

// However a save ends, it leaves no descriptor open: a program that saves
// often would run out of them.
Seen SaveAndLook(const std::string& path, const std::string& folder) {
  const int before = NamesIn(folder), descriptors = NamesIn("/proc/self/fd");
  Seen seen;
  seen.result = SaveBuildFileBytes(path, "new");
  EXPECT_EQ(NamesIn("/proc/self/fd"), descriptors) << path << ": the save left a descriptor open";
  seen.bytes = ReadFile(path);
  seen.added = NamesIn(folder) - before;
  return seen;
}

// What a case wants to see.
struct Want {
  std::string what;
  std::string path;
  SaveOutcome outcome;
  int error;
  std::string message;  // the box's text
  std::string bytes;    // at the path afterwards
  int added;
};

void ExpectSeen(const Seen& seen, const Want& want) {
  EXPECT_EQ(seen.result.outcome, want.outcome) << want.what;
  EXPECT_EQ(seen.result.error, want.error)
      << want.what << ": " << std::strerror(seen.result.error);
  EXPECT_EQ(SaveFailureMessage(seen.result, want.path), want.message) << want.what;
  EXPECT_EQ(seen.bytes, want.bytes) << want.what;
  EXPECT_EQ(seen.added, want.added) << want.what;
}

// What saves saw, as a forked child sends it, and back.
std::string Sent(const std::vector<Seen>& seen) {
  std::vector<std::string> parts;
  for (const Seen& one : seen) {
    parts.insert(parts.end(), {std::to_string(static_cast<int>(one.result.outcome)),
                               std::to_string(one.result.error), std::to_string(one.added),
                               one.bytes});
  }
  return as_user::Pack(parts);
}

std::vector<Seen> Received(const std::string& sent) {
  const std::vector<std::string> parts = as_user::Unpack(sent);
  std::vector<Seen> seen;
  for (size_t i = 0; i + 3 < parts.size(); i += 4) {
    seen.push_back({{static_cast<SaveOutcome>(std::stoi(parts[i])), std::stoi(parts[i + 1])},
                    parts[i + 3],
                    std::stoi(parts[i + 2])});
  }
  return seen;
}

// The folder a path's file is in.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A mount namespace of the calling process alone, where mounts may be made:
// they are gone when the process ends, and nothing outside it ever sees
// them. Empty, or why it cannot be had.
std::string PrivateMounts() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
  } else {
    // A user namespace of its own lets a user mount a tmpfs, where allowed.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no user namespace for a user: ") + std::strerror(errno);
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY);
      const bool ok =
          fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
      return std::string("no user mapping: ") + std::strerror(errno);
  }
  // Mounts made from here on reach no other namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("mounts cannot be made private: ") + std::strerror(errno);
  return {};
}

// A file system of our own, small enough to fill, mounted on `at` in a mount
// namespace of the calling process alone (PrivateMounts). Empty, or why it
// cannot be had.
std::string MountSmallDisk(const std::string& at, const char* options) {
  if (std::string why = PrivateMounts(); !why.empty()) return why;
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0)
    return std::string("no tmpfs: ") + std::strerror(errno);
  return {};
}

// Makes files in `folder` until the disk takes no more: empty ones when
// `inodes`, else one that takes all the space.
void Fill(const std::string& folder, bool inodes) {
  if (!inodes) {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
    return;
  }
  for (int i = 0; i < 1000; ++i) {
    const int fd = ::open((folder + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return;
    ::close(fd);
  }
}

class BuildFileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/build-io-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Read(const std::string& path) { return ReadFile(path); }

  std::string dir_;
};

TEST_F(BuildFileIo, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string path = dir_ + "/build.txt";
  ASSERT_EQ(SaveBuildFileBytes(path, std::string(5000, 'x')).outcome, SaveOutcome::Saved);
  ASSERT_EQ(SaveBuildFileBytes(path, "short\r\n").outcome, SaveOutcome::Saved);
  EXPECT_EQ(Read(path), "short\r\n");
  EXPECT_EQ(NamesIn(dir_), 1);
  const LoadedFile loaded = LoadBuildFileBytes(path);
  EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(loaded.bytes, "short\r\n");

  // The old file is never written in place: another name of it keeps the
  // old bytes, and the name saved to gets a new file.
  const std::string other = dir_ + "/other.txt";
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  ASSERT_EQ(SaveBuildFileBytes(path, "again").outcome, SaveOutcome::Saved);
  EXPECT_EQ(Read(path), "again");
  EXPECT_EQ(Read(other), "short\r\n");
}

// "Folder not found" is said only when the folder is not there: /proc is
// there, but the system makes no file in it (ENOENT, for root too).
TEST_F(BuildFileIo, AMissingFolderIsNamedOnlyWhenItIsMissing) {
  const struct {
    const char* what;
    std::string path;
    std::string message;
  } cases[] = {
      {"a missing folder", dir_ + "/missing/build.txt", dir_ + "/missing/build.txt を作成できません。\nﾌｫﾙﾀﾞが見つかりません。"},
      {"a missing folder's folder", dir_ + "/a/b/build.txt", dir_ + "/a/b/build.txt を作成できません。\nﾌｫﾙﾀﾞが見つかりません。"},
      {"/proc, which makes no file", "/proc/build.txt", "/proc/build.txt を作成できません。"},
  };
  for (const auto& c : cases) {
    const SaveResult result = SaveBuildFileBytes(c.path, "x");
    EXPECT_EQ(result.outcome, SaveOutcome::CannotCreate) << c.what;
    EXPECT_EQ(result.error, ENOENT) << c.what;
    EXPECT_EQ(SaveFailureMessage(result, c.path), c.message) << c.what;
  }
}

TEST_F(BuildFileIo, SaveThatCannotCreateItsFileTellsWhyAndChangesNothing) {
  const std::string pipe = dir_ + "/pipe.txt", file = dir_ + "/b.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::ofstream(file, std::ios::binary) << "old";
  const struct {
    const char* what;
    std::string path;
    int error;
  } cases[] = {
      {"a missing folder", dir_ + "/missing/build.txt", ENOENT},
      {"a file as a folder", pipe + "/build.txt", ENOTDIR},
      {"a folder", dir_, 0},
      {"a named pipe", pipe, 0},  // a save must not wait for a reader either
      // A slash after a name makes it a folder's, as the system has it.
      {"a file's name with a slash after it", file + "/", ENOTDIR},
  };
  for (const auto& c : cases) {
    const SaveResult result = SaveBuildFileBytes(c.path, "x");
    EXPECT_EQ(result.outcome, SaveOutcome::CannotCreate) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
  }
  struct stat st {};
  ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(NamesIn(dir_), 2);  // the pipe and the file

  // A read-only file of the user's, in a folder of the user's that takes a
  // new file: the save must not replace it.
  std::string why;
  const auto user = as_user::Unprivileged(why);
  if (!user) GTEST_SKIP() << "a read-only file: " << why;
  const std::string path = dir_ + "/locked.txt";
  ASSERT_EQ(SaveBuildFileBytes(path, "old").outcome, SaveOutcome::Saved);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(as_user::GiveTo(*user, dir_) && as_user::GiveTo(*user, path));
  const auto sent = as_user::Run(*user, [&] { return Sent({SaveAndLook(path, dir_)}); }, why);
  if (!sent && !why.empty()) GTEST_SKIP() << "a read-only file: " << why;
  ASSERT_TRUE(sent);
  const std::vector<Seen> seen = Received(*sent);
  ASSERT_EQ(seen.size(), 1u);
  ExpectSeen(seen[0], {"a read-only file", path, SaveOutcome::CannotCreate, EACCES,
                       path + " を作成できません。\nｱｸｾｽが拒否されました。", "old", 0});
  EXPECT_EQ(Read(path), "old");
}

// A writable file of the user's in a folder that takes no new file: the
// temporary file cannot be made beside it, and the box says access is
// denied. Root writes into any folder, so as root the save runs as nobody.
TEST_F(BuildFileIo, AWritableFileInALockedFolderIsAccessDenied) {
  const std::string folder = dir_ + "/locked", path = folder + "/build.txt",
                    other = folder + "/other.txt";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(SaveBuildFileBytes(path, "old").outcome, SaveOutcome::Saved);
  std::string why;
  const auto user = as_user::Unprivileged(why);
  if (!user) GTEST_SKIP() << why;
  // The file and its folder are the user's; the folder is made read-only.
  for (const std::string& mine : {dir_, folder, path})
    ASSERT_TRUE(as_user::GiveTo(*user, mine)) << mine;
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

  const auto sent = as_user::Run(
      *user, [&] { return Sent({SaveAndLook(path, folder), SaveAndLook(other, folder)}); }, why);
  ::chmod(folder.c_str(), 0755);
  if (!sent && !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(sent);
  const std::vector<Seen> seen = Received(*sent);
  ASSERT_EQ(seen.size(), 2u);
  const Want wants[] = {
      {"the file in it", path, SaveOutcome::CannotCreate, EACCES,
       path + " を作成できません。\nｱｸｾｽが拒否されました。", "old", 0},
      {"a new file in it", other, SaveOutcome::CannotCreate, EACCES,
       other + " を作成できません。\nｱｸｾｽが拒否されました。", "", 0},
  };
  for (size_t i = 0; i < 2; ++i) ExpectSeen(seen[i], wants[i]);
  EXPECT_EQ(Read(path), "old");
}

// A disk with no inode left, then one with no space left, on a small tmpfs
// of the test's own: the old file stays whole and the box says the disk is
// full. Where no tmpfs can be mounted (neither root nor a user namespace)
// the test is skipped with the reason.
TEST_F(BuildFileIo, NoInodeOrNoSpaceLeftIsAFullDisk) {
  const std::string disk = dir_ + "/disk", path = disk + "/build.txt", other = disk + "/new.txt";
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  std::string why;
  const auto sent = as_user::InChild(
      [&] { return MountSmallDisk(disk, "size=64k,nr_inodes=16,mode=0755"); },
      [&] {
        std::vector<Seen> seen;
        if (SaveBuildFileBytes(path, "old").outcome != SaveOutcome::Saved) return Sent(seen);
        Fill(disk, true);
        seen.push_back(SaveAndLook(path, disk));
        seen.push_back(SaveAndLook(other, disk));
        for (int i = 0; i < 1000; ++i) ::unlink((disk + "/f" + std::to_string(i)).c_str());
        Fill(disk, false);
        seen.push_back(SaveAndLook(path, disk));
        seen.push_back(SaveAndLook(other, disk));
        return Sent(seen);
      },
      why);
  // Nothing stays mounted out here.
  EXPECT_EQ(ReadFile("/proc/self/mounts").find(disk), std::string::npos);
  EXPECT_EQ(NamesIn(disk), 0);
  if (!sent && !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(sent);
  const std::vector<Seen> seen = Received(*sent);
  ASSERT_EQ(seen.size(), 4u) << "the old file could not be written on the small disk";
  const std::string fullWhileWriting = " へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。";
  const Want wants[] = {
      {"no inode, over a file", path, SaveOutcome::DiskFull, ENOSPC, path + fullWhileWriting, "old", 0},
      {"no inode, a new file", other, SaveOutcome::CannotCreate, ENOSPC,
       other + " を作成できません。\nﾃﾞｨｽｸがいっぱいです。", "", 0},
      {"no space, over a file", path, SaveOutcome::DiskFull, ENOSPC, path + fullWhileWriting, "old", 0},
      {"no space, a new file", other, SaveOutcome::DiskFull, ENOSPC, other + fullWhileWriting, "", 0},
  };
  for (size_t i = 0; i < 4; ++i) ExpectSeen(seen[i], wants[i]);
}

// Causes a save meets on any disk: the box names each, and nothing is made.
TEST_F(BuildFileIo, SaveNamesTheCauseOfAFailureItKnows) {
  std::string longName;
  for (int i = 0; i < 86; ++i) longName += "あ";  // 258 bytes: over 255
  const std::string tooLong = dir_ + "/" + longName + ".txt";
  const std::string intoNowhere = dir_ + "/nowhere.txt", loop = dir_ + "/loop-a.txt";
  ASSERT_EQ(::symlink("none/build.txt", intoNowhere.c_str()), 0);
  ASSERT_EQ(::symlink("loop-b.txt", loop.c_str()), 0);
  ASSERT_EQ(::symlink("loop-a.txt", (dir_ + "/loop-b.txt").c_str()), 0);
  // The longest path the system opens, PATH_MAX - 1 bytes (PATH_MAX counts
  // the closing zero), through real folders, and one byte more, which no
  // load could open.
  std::string deep = dir_;
  while (deep.size() + 2 * 101 < PATH_MAX) {
    deep += "/" + std::string(100, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  const std::string longest = deep + "/" + std::string(PATH_MAX - 1 - deep.size() - 1, 'f');
  const std::string overLong = longest + "g";  // its name is still under 255 bytes
  ASSERT_EQ(longest.size(), size_t{PATH_MAX - 1});
  ExpectSeen(SaveAndLook(longest, deep), {"the longest path the system opens", longest,
                                          SaveOutcome::Saved, 0, "", "new", 1});
  EXPECT_EQ(LoadBuildFileBytes(longest).bytes, "new");
  const int tooLongOpened = ::open(overLong.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  const int tooLongError = errno;
  EXPECT_EQ(tooLongOpened, -1);
  EXPECT_EQ(tooLongError, ENAMETOOLONG) << "the system opens a path of PATH_MAX bytes";
  const Want wants[] = {
      {"a name too long", tooLong, SaveOutcome::CannotCreate, ENAMETOOLONG,
       tooLong + " を作成できません。\nﾌｧｲﾙ名が長すぎます。", "", 0},
      {"a link into a missing folder", intoNowhere, SaveOutcome::CannotCreate, ENOENT,
       intoNowhere + " を作成できません。\nﾌｫﾙﾀﾞが見つかりません。", "", 0},
      {"a loop of links", loop, SaveOutcome::CannotCreate, ELOOP,
       loop + " を作成できません。\nｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます。", "", 0},
      {"a path longer than the system opens", overLong, SaveOutcome::CannotCreate, ENAMETOOLONG,
       overLong + " を作成できません。\nﾌｧｲﾙ名が長すぎます。", "", 0},
  };
  for (const Want& want : wants) ExpectSeen(SaveAndLook(want.path, FolderOf(want.path)), want);
  struct stat st {};
  EXPECT_TRUE(::lstat(loop.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the loop's link stays";
}

// A save through a link writes the file the link names, making it when it is
// missing, as a text editor does; every link stays as it was. In a sticky
// folder anyone may write to, as /tmp, a link is followed only when it is
// the saver's own or the folder owner's, wherever it stands in the path: one
// another user planted there is refused, and nothing is made or changed
// anywhere. The kernel may refuse such a link itself (protected_symlinks);
// where it does not, only the save's own rule stands between.
TEST_F(BuildFileIo, SaveThroughALinkWritesTheLinkedFileAndKeepsTheLink) {
  const std::string target = dir_ + "/real.txt";
  ASSERT_EQ(SaveBuildFileBytes(target, "old").outcome, SaveOutcome::Saved);
  ASSERT_EQ(SaveBuildFileBytes(dir_ + "/mine.txt", "mine").outcome, SaveOutcome::Saved);
  // A folder of the saver's alone, the aim of the folder links.
  const std::string secret = dir_ + "/private";
  ASSERT_EQ(::mkdir(secret.c_str(), 0700), 0);
  ASSERT_EQ(SaveBuildFileBytes(secret + "/e.txt", "old").outcome, SaveOutcome::Saved);
  // Folders under dir_ with the mode each ends with: "sticky" is the
  // saver's, "theirs" the other user's; "open" is not sticky and "closed"
  // not writable by all, so another user's link in either is followed.
  const std::pair<const char*, mode_t> folders[] = {
      {"sub", 0755}, {"sticky", 01777}, {"theirs", 01777}, {"open", 0777}, {"closed", 01755}};
  for (const auto& [name, mode] : folders) {
    const std::string folder = dir_ + "/" + name;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);  // until the other user's links are made
  }
  struct Link {
    std::string name, text;
    bool theirs = false;  // made by another user
  };
  struct Case {
    const char* what;
    std::vector<Link> links;
    std::string written;  // the file the save writes, or keeps when refused
    int error;            // refused with it
    int added;            // names new in the written file's folder
    std::string beyond;   // the rest of the path saved to, after the first link
  };
  // A chain of n links of the saver's: c<n>-1 to c<n>-2 and on, the last to `end`.
  const auto chain = [](int n, const std::string& end) {
    std::vector<Link> links;
    const auto name = [n](int i) { return "c" + std::to_string(n) + "-" + std::to_string(i); };
    for (int i = 1; i <= n; ++i) links.push_back({name(i), i < n ? name(i + 1) : end});
    return links;
  };
  const Case cases[] = {
      {"a link to a file", {{"link.txt", target}}, target, 0, 0, ""},
      {"a link to a missing file", {{"dangling.txt", "made.txt"}}, dir_ + "/made.txt", 0, 1, ""},
      // A relative text is taken from its own link's folder.
      {"a chain through a subfolder",
       {{"chain.txt", "sub/next.txt"}, {"sub/next.txt", "../end.txt"}},
       dir_ + "/end.txt", 0, 1, ""},
      {"the saver's own link in a sticky folder",
       {{"sticky/own.txt", "../own.txt"}}, dir_ + "/own.txt", 0, 1, ""},
      {"the saver's own link in another user's sticky folder",
       {{"theirs/own.txt", target}}, target, 0, 0, ""},
      {"another user's link in a sticky folder to a missing file",
       {{"sticky/planted-new.txt", dir_ + "/wanted.txt", true}}, dir_ + "/wanted.txt", EACCES, 0, ""},
      {"another user's link in a sticky folder to a file of the saver's",
       {{"sticky/planted.txt", dir_ + "/mine.txt", true}}, dir_ + "/mine.txt", EACCES, 0, ""},
      {"a chain on through another user's link in a sticky folder",
       {{"via.txt", "sticky/planted-next.txt"}, {"sticky/planted-next.txt", "../mine.txt", true}},
       dir_ + "/mine.txt", EACCES, 0, ""},
      {"a link of the sticky folder's owner",
       {{"theirs/owner.txt", dir_ + "/theirs.txt", true}}, dir_ + "/theirs.txt", 0, 1, ""},
      {"another user's link in a folder without the sticky bit",
       {{"open/planted.txt", target, true}}, target, 0, 0, ""},
      {"another user's link in a sticky folder only its owner writes to",
       {{"closed/planted.txt", target, true}}, target, 0, 0, ""},
      // Links to folders, met before the path's end.
      {"another user's folder link in a sticky folder, to a file in it",
       {{"sticky/d", secret, true}}, secret + "/e.txt", EACCES, 0, "/e.txt"},
      {"another user's folder link in a sticky folder, to a missing file",
       {{"sticky/d-new", secret, true}}, secret + "/new.txt", EACCES, 0, "/new.txt"},
      {"the saver's own link on through another user's folder link",
       {{"via-d.txt", "sticky/d-via/e.txt"}, {"sticky/d-via", secret, true}},
       secret + "/e.txt", EACCES, 0, ""},
      {"another user's relative folder link in a sticky folder",
       {{"sticky/d-rel", "../private", true}}, secret + "/e.txt", EACCES, 0, "/e.txt"},
      {"the saver's own folder link in a sticky folder",
       {{"sticky/d-own", "../private"}}, secret + "/own.txt", 0, 1, "/own.txt"},
      {"a folder link of the sticky folder's owner",
       {{"theirs/d-owner", secret, true}}, secret + "/owner.txt", 0, 1, "/owner.txt"},
      // As many links as the system follows in one path, and one more.
      {"a chain of 40 links", chain(40, "end-40.txt"), dir_ + "/end-40.txt", 0, 1, ""},
      {"a chain of 41 links", chain(41, "end-41.txt"), dir_ + "/end-41.txt", ELOOP, 0, ""},
  };

  // Another user's links are made by nobody, when the tests run as root; no
  // other user can make a link someone else owns.
  std::string why;
  const auto other = as_user::Unprivileged(why);
  bool planted = other && other->forked;
  if (!planted)
    why = ::geteuid() != 0 ? "only root can have another user make a link"
                           : "there is no user nobody to make a link";
  if (planted) {
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_TRUE(as_user::GiveTo(*other, dir_ + "/theirs"));
    const auto failed = as_user::Run(
        *other,
        [&] {
          std::string failed;
          for (const auto& c : cases)
            for (const Link& link : c.links)
              if (link.theirs &&
                  ::symlink(link.text.c_str(), (dir_ + "/" + link.name).c_str()) != 0)
                failed += link.name + ": " + std::strerror(errno) + "\n";
          return failed;
        },
        why);
    planted = failed.has_value();
    if (planted) {
      ASSERT_EQ(*failed, "");
    }
  }
  for (const auto& [name, mode] : folders) ASSERT_EQ(::chmod((dir_ + "/" + name).c_str(), mode), 0);

  int left = 0;
  for (const auto& c : cases) {
    const bool theirs =
        std::any_of(c.links.begin(), c.links.end(), [](const Link& l) { return l.theirs; });
    if (theirs && !planted) {
      ++left;
      continue;
    }
    for (const Link& link : c.links) {
      if (!link.theirs) {
        ASSERT_EQ(::symlink(link.text.c_str(), (dir_ + "/" + link.name).c_str()), 0) << c.what;
      }
    }
    const std::string before = Read(c.written);
    const std::string path = dir_ + "/" + c.links.front().name + c.beyond;
    const Seen seen = SaveAndLook(path, c.written.substr(0, c.written.rfind('/')));
    EXPECT_EQ(seen.result.outcome, c.error ? SaveOutcome::CannotCreate : SaveOutcome::Saved) << c.what;
    EXPECT_EQ(seen.result.error, c.error) << c.what;
    const std::string cause =
        c.error == ELOOP ? "ｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます。" : "ｱｸｾｽが拒否されました。";
    EXPECT_EQ(SaveFailureMessage(seen.result, path), c.error ? path + " を作成できません。\n" + cause : "")
        << c.what;
    EXPECT_EQ(seen.added, c.added) << c.what;
    // Read where it is: the kernel itself may refuse to follow another
    // user's link. A file made would show in `added`.
    EXPECT_EQ(Read(c.written), c.error ? before : "new") << c.what;
    for (const Link& link : c.links) {
      char read[256] = {};
      EXPECT_EQ(::readlink((dir_ + "/" + link.name).c_str(), read, sizeof read - 1),
                static_cast<ssize_t>(link.text.size()))
          << c.what << ": " << link.name;
      EXPECT_EQ(std::string(read), link.text) << c.what << ": " << link.name;
    }
  }
  // The system itself follows the same 40 links, and not 41.
  const int opened = ::open((dir_ + "/c40-1").c_str(), O_RDONLY | O_CLOEXEC);
  const int openError = errno;
  EXPECT_GE(opened, 0) << std::strerror(openError);
  if (opened >= 0) ::close(opened);
  const int refused = ::open((dir_ + "/c41-1").c_str(), O_RDONLY | O_CLOEXEC);
  const int refusedError = errno;
  EXPECT_EQ(refused, -1);
  EXPECT_EQ(refusedError, ELOOP);
  if (left > 0) GTEST_SKIP() << left << " cases of another user's link: " << why;
}

// Sets or clears a file's or folder's append-only or immutable flag, as
// chattr does. 0 or the error.
int SetFlag(const std::string& path, int flag, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int flags = 0;
  int error = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    error = errno;
  } else {
    flags = on ? flags | flag : flags & ~flag;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
  }
  ::close(fd);
  return error;
}

// A folder that keeps its names (append-only: a file can be made in it, but
// none renamed or removed) would keep every temporary file a save made in
// it, a whole copy of the build each; a file that is append-only or
// immutable cannot be replaced. Each save is refused before anything is
// made, and the old bytes stay. Only root may set these flags.
TEST_F(BuildFileIo, AFolderOrFileThatKeepsItsNamesIsRefusedAndNothingStays) {
  const std::string kept = dir_ + "/kept", inKept = kept + "/build.txt", newInKept = kept + "/new.txt",
                    appendOnly = dir_ + "/append.txt", immutable = dir_ + "/immutable.txt";
  ASSERT_EQ(::mkdir(kept.c_str(), 0755), 0);
  for (const std::string& path : {inKept, appendOnly, immutable})
    std::ofstream(path, std::ios::binary) << "old";
  // Cleared whatever happens: a folder with them set cannot be removed.
  struct Flagged {
    std::vector<std::pair<std::string, int>> set;
    ~Flagged() {
      for (const auto& [path, flag] : set) SetFlag(path, flag, false);
    }
  } flagged;
  const std::pair<std::string, int> flags[] = {
      {kept, FS_APPEND_FL}, {appendOnly, FS_APPEND_FL}, {immutable, FS_IMMUTABLE_FL}};
  for (const auto& [path, flag] : flags) {
    const int error = SetFlag(path, flag, true);
    if (error == EPERM) GTEST_SKIP() << "only root may make a file append-only or immutable";
    if (error == ENOTTY || error == EOPNOTSUPP)
      GTEST_SKIP() << "the file system of " << dir_ << " keeps no append-only or immutable flag";
    ASSERT_EQ(error, 0) << path << ": " << std::strerror(error);
    flagged.set.emplace_back(path, flag);
  }
  const auto refused = [](const std::string& path) {
    return path + " を作成できません。\nｱｸｾｽが拒否されました。";
  };
  const Want wants[] = {
      {"a file in an append-only folder", inKept, SaveOutcome::CannotCreate, EPERM, refused(inKept), "old", 0},
      {"a file in an append-only folder, again", inKept, SaveOutcome::CannotCreate, EPERM, refused(inKept),
       "old", 0},
      {"a new file in an append-only folder", newInKept, SaveOutcome::CannotCreate, EPERM,
       refused(newInKept), "", 0},
      {"an append-only file", appendOnly, SaveOutcome::CannotCreate, EPERM, refused(appendOnly), "old", 0},
      {"an immutable file", immutable, SaveOutcome::CannotCreate, EPERM, refused(immutable), "old", 0},
  };
  for (const Want& want : wants) ExpectSeen(SaveAndLook(want.path, FolderOf(want.path)), want);
}

// A file mounted on its own name (a bind mount, as a container may be given
// a file) cannot be renamed over: the save is refused before anything is
// made, with a cause the user can act on, and the mounted file keeps its
// bytes. The mount is made in a mount namespace of a forked child alone.
TEST_F(BuildFileIo, AFileMountedOnItsOwnNameIsRefusedWithItsCause) {
  const std::string bound = dir_ + "/bound.txt", source = dir_ + "/source.txt";
  std::ofstream(bound, std::ios::binary) << "old";
  std::ofstream(source, std::ios::binary) << "mounted";
  std::string why;
  const auto sent = as_user::InChild(
      [&] {
        if (std::string why = PrivateMounts(); !why.empty()) return why;
        if (::mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return std::string("no bind mount: ") + std::strerror(errno);
        return std::string();
      },
      [&] { return Sent({SaveAndLook(bound, dir_)}); }, why);
  EXPECT_EQ(ReadFile("/proc/self/mounts").find(bound), std::string::npos);
  EXPECT_EQ(Read(bound), "old");
  if (!sent && !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(sent);
  const std::vector<Seen> seen = Received(*sent);
  ASSERT_EQ(seen.size(), 1u);
  ExpectSeen(seen[0], {"a file mounted on its own name", bound, SaveOutcome::CannotCreate, EBUSY,
                       bound + " を作成できません。\nﾏｳﾝﾄされたﾌｧｲﾙは置き換えられません。別の名前で保存してください。",
                       "mounted", 0});
}

// A replaced file keeps its owner and group where the saver may give them
// (root always; a user the group when a member of it), and its permission
// bits always, but never a set-user-ID, set-group-ID or sticky bit: a file
// another user planted must not come back as a set-ID file of the saver's.
// Where the group may not be given, the save goes on with the saver's, which
// gets no more than the others had. The file keeps its access ACL exactly,
// and none of its folder's default one, and its user.* attributes (every
// file here has a note); never a capability or a trusted.* attribute. A file
// the saver may only write keeps its ACL, read through /proc, but not the
// note the saver may not read.
TEST_F(BuildFileIo, AReplacedFileKeepsItsOwnerGroupAndPermissionBits) {
  struct Owned {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Owned& o) const { return uid == o.uid && gid == o.gid && mode == o.mode; }
  };
  const auto ownedOf = [](const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Owned{0, 0, 0};
    return Owned{st.st_uid, st.st_gid, st.st_mode & 07777};
  };
  struct Row {
    const char* what;
    Owned before, after;
    // The file's access ACL before and after, when it has entries of its
    // own; else it has its mode's plain ACL, before and after.
    const char* acl = nullptr;
    const char* aclAfter = nullptr;
    // Given a capability and a trusted.* attribute, neither to come back.
    bool planted = false;
    // The saver may read the file: its note comes back; else it cannot.
    bool readable = true;
  };
  // What this file system holds, for the rows that need it.
  std::vector<std::string> left;
  const std::string probe = dir_ + "/probe";
  std::ofstream(probe) << "";
  const bool acls = SetAcl(probe, "u::rw-,u:4242:r--,g::---,m::r--,o::---") == 0;
  if (!acls) left.push_back("ACLs: the file system here holds none");
  const bool notes = ::setxattr(probe.c_str(), "user.note", "n", 1, 0) == 0;
  if (!notes) left.push_back("notes: the file system here holds no user.* attributes");
  // A file's capability as the system stores it (version 2: effective,
  // CAP_NET_RAW permitted).
  const unsigned char capability[20] = {0x01, 0, 0, 0x02, 0, 0x20};
  const bool plants = ::setxattr(probe.c_str(), "security.capability", capability, sizeof capability, 0) == 0 &&
                      ::setxattr(probe.c_str(), "trusted.planted", "t", 1, 0) == 0;
  if (!plants && ::geteuid() == 0) left.push_back("a planted capability: root here may set none");
  ::unlink(probe.c_str());
  // Makes each row's file with its owner, group, mode, ACL and note, saves
  // over it (`save` says what the save saw), and checks what the file has
  // then.
  const auto check = [&](std::vector<Row> rows, const std::string& folder,
                         const std::function<std::string(const std::vector<std::string>&)>& save) {
    if (!acls) {
      rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.acl != nullptr; }),
                 rows.end());
    }
    std::vector<std::string> files;
    for (const Row& row : rows) {
      const std::string file = folder + "/" + std::to_string(files.size()) + ".txt";
      std::ofstream(file, std::ios::binary) << "old";
      ASSERT_EQ(::lchown(file.c_str(), row.before.uid, row.before.gid), 0) << row.what;
      ASSERT_EQ(::chmod(file.c_str(), row.before.mode), 0) << row.what;
      // A file made in a folder with a default ACL takes that one first.
      if (acls) {
        const acl_t plain = ::acl_from_mode(row.before.mode);
        char* text = ::acl_to_any_text(plain, nullptr, ',', TEXT_ABBREVIATE);
        const int error = SetAcl(file, row.acl != nullptr ? row.acl : text);
        ::acl_free(text);
        ::acl_free(plain);
        ASSERT_EQ(error, 0) << row.what;
      }
      if (notes) {
        ASSERT_EQ(::setxattr(file.c_str(), "user.note", row.what, std::strlen(row.what), 0), 0);
      }
      if (row.planted && plants) {
        ASSERT_EQ(::setxattr(file.c_str(), "security.capability", capability, sizeof capability, 0), 0);
        ASSERT_EQ(::setxattr(file.c_str(), "trusted.planted", "t", 1, 0), 0);
      }
      ASSERT_EQ(ownedOf(file), row.before) << row.what;
      files.push_back(file);
    }
    ASSERT_EQ(save(files), std::string(files.size(), char('0' + int(SaveOutcome::Saved))));
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      const Owned now = ownedOf(files[i]);
      EXPECT_EQ(Read(files[i]), "new") << row.what;
      EXPECT_TRUE(now == row.after)
          << row.what << ": " << now.uid << ":" << now.gid << " " << std::oct << now.mode;
      if (acls) {
        const acl_t plain = ::acl_from_mode(row.after.mode);
        char* text = ::acl_to_any_text(plain, nullptr, ',', TEXT_ABBREVIATE);
        EXPECT_EQ(AclOf(files[i]), row.aclAfter != nullptr ? row.aclAfter : text) << row.what;
        ::acl_free(text);
        ::acl_free(plain);
      }
      if (notes) {
        EXPECT_EQ(AttributeOf(files[i], "user.note"), row.readable ? row.what : "(missing)") << row.what;
      }
      if (row.planted && plants) {
        EXPECT_EQ(AttributeOf(files[i], "security.capability"), "(missing)") << row.what;
        EXPECT_EQ(AttributeOf(files[i], "trusted.planted"), "(missing)") << row.what;
      }
    }
  };
  const auto saveEach = [](const std::vector<std::string>& files) {
    std::string outcomes;
    for (const std::string& file : files)
      outcomes += char('0' + int(SaveAndLook(file, FolderOf(file)).result.outcome));
    return outcomes;
  };

  // Whoever runs the tests: its own files with entries of their own, in a
  // folder whose default ACL lets another user write. A new file there takes
  // that default, as the system gives it.
  const uid_t me = ::geteuid();
  const gid_t mine = ::getegid();
  const std::string withDefault = dir_ + "/default";
  ASSERT_EQ(::mkdir(withDefault.c_str(), 0755), 0);
  if (acls) {
    ASSERT_EQ(SetAcl(withDefault, "u::rwx,u:4242:rw-,g::r--,m::rwx,o::r--", ACL_TYPE_DEFAULT), 0);
    check({{"a 0640 file without entries of its own", {me, mine, 0640}, {me, mine, 0640}},
           {"a 0600 file that lets one user read, and a group write but for the mask",
            {me, mine, 0640},
            {me, mine, 0640},
            "u::rw-,u:4242:r--,g::---,g:4343:rw-,m::r--,o::---",
            "u::rw-,u:4242:r--,g::---,g:4343:rw-,m::r--,o::---"}},
          withDefault, saveEach);
    const std::string fresh = withDefault + "/new.txt";
    ASSERT_EQ(SaveBuildFileBytes(fresh, "new").outcome, SaveOutcome::Saved);
    EXPECT_EQ(AclOf(fresh), "u::rw-,u:4242:rw-,g::r--,m::rw-,o::r--") << "a new file";
  }

  std::string why;
  auto other = as_user::Unprivileged(why);
  if (!other) GTEST_SKIP() << why;
  if (other->forked) {
    // Root gives any owner and group, and saves over nobody's files. Groups
    // need no name: the system keeps them as numbers.
    const gid_t g = other->gid + 4242, h = other->gid + 4343;
    const uid_t u = other->uid;
    check({{"nobody's 0640 file", {u, other->gid, 0640}, {u, other->gid, 0640}},
           {"nobody's 0640 file of root's group", {u, mine, 0640}, {u, mine, 0640}},
           {"a 06777 file nobody planted", {u, other->gid, 06777}, {u, other->gid, 0777}, nullptr, nullptr, true},
           {"root's own file of another group, sticky", {0, g, 01664}, {0, g, 0664}}},
          dir_, saveEach);
    // nobody, a member of g alone, saves over its own files.
    const std::string shared = dir_ + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_TRUE(as_user::GiveTo(*other, shared));
    other->groups = {g};
    check({{"its own file of a group it is in", {u, g, 0640}, {u, g, 0640}},
           {"its own file of a group it is not in", {u, h, 0604}, {u, other->gid, 0604}},
           {"its own 0664 file of a group it is not in", {u, h, 0664}, {u, other->gid, 0644}},
           {"its own 0660 file of a group it is not in", {u, h, 0660}, {u, other->gid, 0600}},
           {"its own file with entries, of a group it is not in",
            {u, h, 0664},
            {u, other->gid, 0664},
            "u::rw-,u:4242:rw-,g::rw-,m::rw-,o::r--",
            "u::rw-,u:4242:rw-,g::r--,m::rw-,o::r--"},
           // Read through /proc: its ACL whole, its note out of reach.
           {"its own write-only file with entries and a note",
            {u, g, 0260},
            {u, g, 0260},
            "u::-w-,u:4242:rw-,g::---,m::rw-,o::---",
            "u::-w-,u:4242:rw-,g::---,m::rw-,o::---",
            false,
            false}},
          shared, [&](const std::vector<std::string>& files) {
            const auto sent = as_user::Run(*other, [&] { return saveEach(files); }, why);
            return sent ? *sent : "(" + why + ")";
          });
  } else {
    // A user may give a file a group it is in, other than its own.
    const std::optional<gid_t> g = as_user::AnotherGroupOfMine();
    if (!g) {
      left.push_back("a file of another group of the user's: the user is in no group but its own");
    } else {
      check({{"its own file of a group it is in", {other->uid, *g, 0640}, {other->uid, *g, 0640}}}, dir_,
            saveEach);
    }
    left.push_back("files of other owners: only root can give a file to another user");
    left.push_back("a write-only file: only root can look at what its user could not read");
    left.push_back("a group not kept: only root can give a file a group its user is not in");
  }
  if (!left.empty()) {
    std::string all;
    for (const std::string& one : left) all += one + "; ";
    GTEST_SKIP() << all;
  }
}

// Where /proc is not mounted, the old file's ACL and notes are read from the
// file opened for reading; a file the saver may only write keeps its mode
// bits alone, its group then with no more than the others had: its group
// bits may be a mask that stood for a named entry, not for the group. Runs
// as nobody in a mount namespace without /proc, which only root can make.
TEST_F(BuildFileIo, WithoutProcAReplacedFileKeepsWhatTheSaverCanRead) {
  std::string why;
  const auto other = as_user::Unprivileged(why);
  if (other && !other->forked) GTEST_SKIP() << "only root can hide /proc from a save";
  if (!other) GTEST_SKIP() << why;
  const std::string readable = dir_ + "/readable.txt", writeOnly = dir_ + "/write-only.txt";
  const struct {
    std::string file;
    mode_t mode;
    const char* acl;
  } files[] = {{readable, 0640, "u::rw-,u:4242:r--,g::r--,m::r--,o::---"},
               {writeOnly, 0260, "u::-w-,u:4242:rw-,g::---,m::rw-,o::---"}};
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_TRUE(as_user::GiveTo(*other, dir_));
  for (const auto& f : files) {
    std::ofstream(f.file, std::ios::binary) << "old";
    ASSERT_TRUE(as_user::GiveTo(*other, f.file));
    ASSERT_EQ(::chmod(f.file.c_str(), f.mode), 0);
    if (SetAcl(f.file, f.acl) != 0) GTEST_SKIP() << "the file system here holds no ACLs";
    if (::setxattr(f.file.c_str(), "user.note", "a note", 6, 0) != 0)
      GTEST_SKIP() << "the file system here holds no notes";
  }
  const auto sent = as_user::InChild(
      [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0)
          return std::string("no mount namespace without /proc: ") + std::strerror(errno);
        if (::setgroups(0, nullptr) != 0 || ::setgid(other->gid) != 0 || ::setuid(other->uid) != 0)
          return std::string("root cannot become nobody: ") + std::strerror(errno);
        return std::string();
      },
      [&] {
        std::string outcomes;
        for (const auto& f : files) outcomes += char('0' + int(SaveBuildFileBytes(f.file, "new").outcome));
        return outcomes;
      },
      why);
  if (!sent && !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(sent, std::string(2, char('0' + int(SaveOutcome::Saved))));
  EXPECT_EQ(AclOf(readable), files[0].acl);
  EXPECT_EQ(AttributeOf(readable, "user.note"), "a note");
  EXPECT_EQ(AclOf(writeOnly), "u::-w-,g::---,o::---");
  struct stat st {};
  ASSERT_EQ(::stat(writeOnly.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0200u);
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
      {{SaveOutcome::CannotCreate, ENAMETOOLONG}, "/home/a/b.txt を作成できません。\nﾌｧｲﾙ名が長すぎます。"},
      {{SaveOutcome::CannotCreate, ELOOP}, "/home/a/b.txt を作成できません。\nｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます。"},
      {{SaveOutcome::CannotCreate, EBUSY},
       "/home/a/b.txt を作成できません。\nﾏｳﾝﾄされたﾌｧｲﾙは置き換えられません。別の名前で保存してください。"},
      {{SaveOutcome::CannotCreate, 0}, "/home/a/b.txt を作成できません。"},
      {{SaveOutcome::DiskFull, EDQUOT}, "/home/a/b.txt へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。"},
      {{SaveOutcome::WriteFailed, EIO}, "/home/a/b.txt へのｱｸｾｽ中に不明なｴﾗｰが発生しました。"},
      {{SaveOutcome::Saved, 0}, ""},
  };
  for (const auto& s : saves) EXPECT_EQ(SaveFailureMessage(s.result, "/home/a/b.txt"), s.text);
  EXPECT_EQ(OpenFailureMessage(ENOENT, "/x.txt"), "/x.txt を開けません。\nﾌｧｲﾙが見つかりません。");
  EXPECT_EQ(OpenFailureMessage(EACCES, "/x.txt"), "/x.txt を開けません。\nｱｸｾｽが拒否されました。");
  EXPECT_EQ(OpenFailureMessage(EIO, "/x.txt"), "/x.txt を開けません。");
  EXPECT_EQ(OpenFailureMessage(EBUSY, "/x.txt"), "/x.txt を開けません。");
  EXPECT_EQ(OpenFailureMessage(ENAMETOOLONG, "/x.txt"), "/x.txt を開けません。\nﾌｧｲﾙ名が長すぎます。");
  EXPECT_EQ(OpenFailureMessage(ELOOP, "/x.txt"),
            "/x.txt を開けません。\nｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます。");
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


  // A file of the user's without read permission.
  std::string why;
  const auto user = as_user::Unprivileged(why);
  if (!user) GTEST_SKIP() << "an unreadable file: " << why;
  const std::string locked = dir_ + "/locked.txt";
  std::ofstream(locked, std::ios::binary) << "x";
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ASSERT_TRUE(as_user::GiveTo(*user, dir_) && as_user::GiveTo(*user, locked));
  const auto sent = as_user::Run(
      *user,
      [&] {
        const LoadedFile loaded = LoadBuildFileBytes(locked);
        return as_user::Pack({std::to_string(static_cast<int>(loaded.outcome)),
                              std::to_string(loaded.error), loaded.bytes});
      },
      why);
  if (!sent && !why.empty()) GTEST_SKIP() << "an unreadable file: " << why;
  ASSERT_TRUE(sent);
  EXPECT_EQ(as_user::Unpack(*sent),
            (std::vector<std::string>{std::to_string(static_cast<int>(LoadOutcome::CannotOpen)),
                                      std::to_string(EACCES), ""}));
}

}  // namespace
}  // namespace buildfile
