// The trash on the disks users carry, real ones made for the tests (as
// root, in a mount namespace of the test's own; each skipped with its
// reason where the system can neither make nor mount one): a disk whose
// folders keep no modes of their own (FAT through the kernel's driver,
// else exFAT through the kernel's or exfat-fuse), and a btrfs disk with
// subvolumes nested in it. On each the question promises only what the
// delete then does: where TrashFor gives a trash, DeleteEntry moves the
// entry there; where it gives none, it says why, the entry is removed for
// good and nothing is made.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/btrfs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/ui/print_qstring.h"
#include "tests/ui/set_variable.h"
#include "tests/ui/trash_disks.h"
#include "system/descriptor.h"
#include "ui/qt/file_dialog/mount_rule.h"
#include "ui/qt/file_dialog/trash_move.h"
#include "ui/qt/file_dialog/trashing_delete.h"
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

using sys::Descriptor;

using qt::DeleteEntry;
using qt::Deleted;
using qt::EntryAt;
using qt::MoveToTrash;
using qt::NoTrash;
using qt::RemoveForGoodQuestion;
using qt::Trash;
using qt::TrashFor;

bool There(const QString& path) { return EntryAt(path).has_value(); }

bool MakeFileAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// The entries of a folder, hidden ones too.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The folder a trash was chosen in; empty for none.
QString FolderOf(const std::optional<Trash>& trash) { return trash ? trash->folder : QString(); }

// A disk of a file system that keeps no modes nor owners of its own,
// mounted at a folder (made in place, beside its image) for as long as it
// lives, every entry on it owner's: FAT through the kernel's driver where
// it has one, else exFAT through the kernel's, else through exfat-fuse.
// Empty why when mounted; else why none could be.
class ModelessDisk {
 public:
  ModelessDisk(const QString& place, const QString& at, uid_t owner) : at_(QFile::encodeName(at)) {
    const std::string owners = "uid=" + std::to_string(owner) + ",gid=" + std::to_string(owner);
    const auto made = [&](const char* mkfs, const QString& image) {
      const std::string program = SystemProgram(mkfs);
      const std::string failed = program.empty() ? std::string("no ") + mkfs : MadeImage(image, 32 << 20, {program});
      why_ += failed.empty() ? "" : failed + "; ";
      return failed.empty();
    };
    const QString fat = place + QStringLiteral("/fat.img"), exfat = place + QStringLiteral("/exfat.img");
    if (made("mkfs.vfat", fat) && Mounted(fat, "vfat", owners)) return;
    if (!made("mkfs.exfat", exfat) || Mounted(exfat, "exfat", owners)) return;
    fuse_.emplace(place, exfat, at, "mount.exfat-fuse", ExfatFuse(owners));
    why_ = fuse_->why().empty() ? std::string() : why_ + fuse_->why();
  }
  const std::string& why() const { return why_; }

 private:
  // Whether the image is mounted with the kernel's driver for type.
  bool Mounted(const QString& image, const char* type, const std::string& data) {
    loop_.emplace(image, QFile::decodeName(at_), type, data.c_str());
    if (loop_->why().empty()) {
      why_.clear();
      return true;
    }
    why_ += loop_->why() + "; ";
    loop_.reset();
    return false;
  }

  QByteArray at_;
  std::optional<LoopDisk> loop_;
  std::optional<FuseDisk> fuse_;
  std::string why_;
};

// A FAT disk through fusefat, mounted by root for every user (allow_other,
// writing on: rw+) at a folder (made in place, beside its image) for as
// long as it lives: every entry there is root's and of one mode, whoever
// makes it, and any user may write there. Empty why when mounted; else why
// none could be.
class FuseFatDisk {
 public:
  FuseFatDisk(const QString& place, const QString& at) : at_(QFile::encodeName(at)) {
    const std::string fusefat = SystemProgram("fusefat"), mkfs = SystemProgram("mkfs.vfat");
    if (fusefat.empty() || mkfs.empty()) {
      why_ = fusefat.empty() ? "no fusefat (Debian's fusefat)" : "no mkfs.vfat (Debian's dosfstools)";
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no /dev/fuse for fusefat";
      return;
    }
    const QString image = place + QStringLiteral("/fusefat.img");
    why_ = MadeImage(image, 32 << 20, {mkfs});
    if (!why_.empty()) return;
    if (!QDir().mkpath(at)) {
      why_ = "no folder to mount the disk at";
      return;
    }
    // In the foreground (-f), as a child of the test's own, to be waited
    // for when it is unmounted.
    const quint64 above = MountIdOf(QFile::encodeName(place));
    fuse_ = Started({fusefat, "-f", "-o", "rw+,allow_other", QFile::encodeName(image).toStdString(), at_.toStdString()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (fuse_ != 0 && MountIdOf(at_) == above && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(fuse_, &status, WNOHANG) == fuse_) fuse_ = 0;  // it ended, the disk unmounted
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fuse_ == 0 || MountIdOf(at_) == above) why_ = "fusefat mounted nothing";
  }
  ~FuseFatDisk() {
    if (fuse_ == 0) return;
    ::umount2(at_.constData(), MNT_DETACH);
    int status = 0;
    as_nobody::EndWithin(fuse_, status, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  }
  const std::string& why() const { return why_; }

 private:
  QByteArray at_;
  pid_t fuse_ = 0;
  std::string why_;
};

// Set for the run as nobody of a test that mounts: the top of the disk
// root mounted for it.
constexpr const char* kDiskTopVariable = "PLANNER_TEST_DISK_TOP";

// The permission bits of the entry at path; -1 when there is none.
int Mode(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// A home of the test's own, its trash on another disk than the test's
// disks, and a place for the disks.
class TrashOnDisks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home.isValid() && place.isValid()); }

  QTemporaryDir home, place;
  SetVariable homeVariable{"HOME", home.path()};
  SetVariable data{"XDG_DATA_HOME", home.filePath(QStringLiteral("data"))};
};

// On a disk that keeps no modes (every folder there has the mount's
// modes, whatever chmod asks), the user's own .Trash-$uid is the trash,
// whatever its mode, as GLib takes it: made for the first entry, found
// there for the next, each moved into it; and GLib's own trash, where
// installed, moves its twin into the same folder.
TEST_F(TrashOnDisks, ADiskThatKeepsNoModesKeepsTheUsersTrashWhateverItsMode) {
  if (!MountsOfItsOwn()) return;
  const QString d = place.filePath(QStringLiteral("disk"));
  const ModelessDisk disk(place.path(), d, ::getuid());
  if (!disk.why().empty()) GTEST_SKIP() << "no disk that keeps no modes to be had: " << disk.why();
  const QByteArray probe = QFile::encodeName(d + QStringLiteral("/probe"));
  ASSERT_TRUE(::mkdir(probe.constData(), 0700) == 0 && ::chmod(probe.constData(), 0700) == 0);
  ASSERT_NE(Mode(QFile::decodeName(probe)) & 077, 0) << "the disk keeps the modes asked for";
  ASSERT_EQ(::rmdir(probe.constData()), 0);
  const QString trash = d + QStringLiteral("/.Trash-0");
  for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b.txt")}) {
    SCOPED_TRACE(name.toStdString());
    const QString entry = d + QLatin1Char('/') + name;
    ASSERT_TRUE(MakeFileAt(entry));
    NoTrash why;
    const std::optional<Trash> chosen = TrashFor(entry, &why);
    ASSERT_EQ(FolderOf(chosen), trash) << RemoveForGoodQuestion(name, why).toStdString();
    EXPECT_TRUE(DeleteEntry(entry, chosen, EntryAt(entry)));
    EXPECT_FALSE(There(entry));
    EXPECT_TRUE(There(trash + QStringLiteral("/files/") + name));
    EXPECT_NE(Mode(trash) & 077, 0);
  }
  const QString twin = d + QStringLiteral("/c.txt");
  ASSERT_TRUE(MakeFileAt(twin));
  if (const std::optional<bool> moved = TrashedByGio(twin)) {
    EXPECT_TRUE(*moved) << "GLib keeps no trash on the disk";
    EXPECT_TRUE(There(trash + QStringLiteral("/files/c.txt")));
  }
}

// On a disk that keeps no owners, mounted for another user (every entry
// there theirs), a .Trash-$uid made there would be theirs, never the
// user's: the choice says so before the question, naming it, and nothing
// is made; the entry is removed for good, as the question says. A move
// given such a trash all the same makes the folder, finds it another's,
// refuses it and removes it again.
TEST_F(TrashOnDisks, ADiskOfAnotherUserHasNoTrashOfTheUsers) {
  if (!MountsOfItsOwn()) return;
  const QString d = place.filePath(QStringLiteral("disk"));
  const ModelessDisk disk(place.path(), d, 4242);
  if (!disk.why().empty()) GTEST_SKIP() << "no disk that keeps no owners to be had: " << disk.why();
  const QString entry = d + QStringLiteral("/a.txt");
  ASSERT_TRUE(MakeFileAt(entry));
  NoTrash why;
  const std::optional<Trash> chosen = TrashFor(entry, &why);
  EXPECT_EQ(FolderOf(chosen), QString());
  EXPECT_EQ(RemoveForGoodQuestion(QStringLiteral("a.txt"), why),
            QStringLiteral("'a.txt' はゴミ箱に移動できません。ゴミ箱のフォルダ %1/.Trash-0 を作れません。\n"
                           "完全に削除しますか?")
                .arg(d));
  EXPECT_TRUE(DeleteEntry(entry, chosen, EntryAt(entry)));
  EXPECT_EQ(EntriesOf(d), QStringList()) << "made on the disk";
  ASSERT_TRUE(MakeFileAt(entry));
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0);
  Trash given;
  given.folder = d + QStringLiteral("/.Trash-0");
  given.kind = Trash::Kind::kOwn;
  given.device = st.st_dev;
  given.top = d;
  given.modesKept = false;
  const Deleted moved = MoveToTrash(entry, given);
  EXPECT_EQ(moved.outcome, Deleted::Outcome::kFailed);
  EXPECT_EQ(moved.error, EPERM) << std::strerror(moved.error);
  EXPECT_EQ(EntriesOf(d), QStringList{QStringLiteral("a.txt")}) << "left on the disk";
}

// On a FUSE disk whose entries all get one owner (FAT through fusefat, its
// type fuse.fusefat, mounted by root for every user), a .Trash-$uid a user
// made there would be root's: as a user (nobody), the choice says before
// the question that the trash folder cannot be made, naming it, and the
// entry is removed for good, as the question says; nothing is made on the
// disk. GLib's own trash, where installed, keeps no trash there either.
TEST_F(TrashOnDisks, AFuseDiskOfOneOwnerHasNoTrashOfTheUsers) {
  if (const char* top = std::getenv(kDiskTopVariable)) {  // the run as nobody
    const QString d = QFile::decodeName(top);
    const QString entry = d + QStringLiteral("/a.txt");
    ASSERT_TRUE(MakeFileAt(entry));
    NoTrash why;
    const std::optional<Trash> chosen = TrashFor(entry, &why);
    EXPECT_EQ(FolderOf(chosen), QString());
    EXPECT_EQ(RemoveForGoodQuestion(QStringLiteral("a.txt"), why),
              QStringLiteral("'a.txt' はゴミ箱に移動できません。ゴミ箱のフォルダ %1/.Trash-%2 を作れません。\n"
                             "完全に削除しますか?")
                  .arg(d)
                  .arg(::getuid()));
    EXPECT_TRUE(DeleteEntry(entry, chosen, EntryAt(entry))) << "the delete the question promised failed";
    EXPECT_FALSE(There(entry));
    const QString twin = d + QStringLiteral("/b.txt");
    ASSERT_TRUE(MakeFileAt(twin));
    if (const std::optional<bool> moved = TrashedByGio(twin)) {
      EXPECT_FALSE(*moved) << "GLib keeps a trash there";
    }
    QFile::remove(twin);
    return;
  }
  if (!MountsOfItsOwn()) return;
  ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);  // for nobody to reach the disk
  const QString d = place.filePath(QStringLiteral("disk"));
  const FuseFatDisk disk(place.path(), d);
  if (!disk.why().empty()) GTEST_SKIP() << "no FUSE disk of one owner to be had: " << disk.why();
  {
    const SetVariable top(kDiskTopVariable, d);
    as_nobody::RunThisTestAgainAsNobody();
  }
  EXPECT_EQ(EntriesOf(d), QStringList()) << "made on the disk";
}

// The system's tables as the choice reads them when given none: utab's
// options count (x-gvfs-trash keeps a trash on a tmpfs, where none would
// be, through the system's GLib where it reads that option: 2.82 and
// later), as the mount table's; a utab that is a link is not followed, and
// one that is a FIFO, as an fstab that is one, is not waited on: each is
// passed over. The test's own utab and fstab stand in the system's places
// in its mount namespace alone (a tmpfs over utab's folder, a FIFO bound
// over fstab). GLib's own trash, where installed, does as the choice with
// utab as it should be.
TEST_F(TrashOnDisks, TheSystemsTablesAreReadAsADesktopReadsThem) {
  if (!MountsOfItsOwn()) return;
  const QString d = place.filePath(QStringLiteral("my disk"));
  const SecondDisk disk(d);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  const bool runMount = QFileInfo(QStringLiteral("/run/mount")).isDir();
  const QByteArray utabFolder = runMount ? "/run/mount" : "/run";
  ASSERT_EQ(::mount("tmpfs", utabFolder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755"), 0)
      << std::strerror(errno);
  ASSERT_TRUE(runMount || ::mkdir("/run/mount", 0755) == 0) << std::strerror(errno);
  const QString utab = QStringLiteral("/run/mount/utab");
  const QString kept = place.filePath(QStringLiteral("utab"));
  {
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID=" + QByteArray::number(MountIdOf(QFile::encodeName(d))) + " SRC=tmpfs TARGET=" +
               AsMountTableWritesIt(QFile::encodeName(d)) + " ROOT=/ OPTS=x-gvfs-trash\n");
  }
  const QByteArray fifo = QFile::encodeName(place.filePath(QStringLiteral("fifo")));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  const QString entry = d + QStringLiteral("/a.txt");
  const QString own = d + QStringLiteral("/.Trash-0");
  const struct {
    const char* what;
    std::function<bool()> make;  // utab, and what else
    bool trash;                  // where the system's GLib reads x-gvfs-trash
    bool likeGio = false;        // as GLib's own trash (which would follow the link, wait on the FIFO)
  } cases[] = {
      {"x-gvfs-trash in utab", [&] { return QFile::copy(kept, utab); }, true, true},
      {"utab a link", [&] { return QFile::link(kept, utab); }, false},
      {"utab a FIFO", [&] { return ::mkfifo(QFile::encodeName(utab).constData(), 0600) == 0; }, false},
      {"fstab a FIFO",
       [&] {
         return QFile::copy(kept, utab) && (!QFileInfo::exists(QStringLiteral("/etc/fstab")) ||
                                            ::mount(fifo.constData(), "/etc/fstab", nullptr, MS_BIND, nullptr) == 0);
       },
       true},
  };
  const qt::GlibVersion glib = qt::SystemGlib();
  const bool readsTrashOption = glib.major > 2 || (glib.major == 2 && glib.minor >= 82);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make()) << std::strerror(errno);
    ASSERT_TRUE(MakeFileAt(entry));
    const bool trash = c.trash && readsTrashOption;
    const std::optional<Trash> chosen = TrashFor(entry);
    ASSERT_EQ(FolderOf(chosen), trash ? own : QString());
    EXPECT_TRUE(DeleteEntry(entry, chosen, EntryAt(entry)));
    EXPECT_EQ(There(own + QStringLiteral("/files/a.txt")), trash);
    ASSERT_TRUE(MakeFileAt(entry));
    if (const std::optional<bool> moved = c.likeGio ? TrashedByGio(entry) : std::nullopt) {
      EXPECT_EQ(*moved, trash) << "not as GLib's own trash";
    }
    QFile::remove(entry);
    QDir(own).removeRecursively();
    QFile::remove(utab);
  }
}

// Makes a btrfs subvolume at path (its folder on a btrfs disk).
bool MakeSubvolume(const QString& path) {
  const Descriptor in(::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  btrfs_ioctl_vol_args made {};
  const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
  std::strncpy(made.name, name.constData(), BTRFS_PATH_NAME_MAX);
  return in.ok() && ::ioctl(in.get(), BTRFS_IOC_SUBVOL_CREATE, &made) == 0;
}

// On a btrfs disk, a subvolume nested in the mount has its mount id and a
// device of its own, and a rename across it fails: an entry there has no
// trash, the disk's at its top nor the home trash where the home is on
// the disk, and the question says the folder cannot reach the disk's
// trash; nothing is made, and the entry is removed for good. Beside them,
// an entry at the disk's top goes to its .Trash-0 (the home elsewhere), and
// one in a home on the disk to the home trash. GLib's own trash, where
// installed, refuses the subvolume too.
TEST_F(TrashOnDisks, InANestedBtrfsSubvolumeIsNone) {
  if (!MountsOfItsOwn()) return;
  const std::string mkfs = SystemProgram("mkfs.btrfs");
  if (mkfs.empty()) GTEST_SKIP() << "no mkfs.btrfs to make the disk (Debian's btrfs-progs)";
  const QString image = place.filePath(QStringLiteral("btrfs.img"));
  ASSERT_EQ(MadeImage(image, 128 << 20, {mkfs, "-q"}), "");
  const QString d = place.filePath(QStringLiteral("disk"));
  const LoopDisk disk(image, d, "btrfs");
  if (!disk.why().empty()) GTEST_SKIP() << disk.why();
  const QString h = d + QStringLiteral("/home");
  ASSERT_TRUE(QDir().mkpath(h));
  ASSERT_TRUE(MakeSubvolume(d + QStringLiteral("/sub")) && MakeSubvolume(h + QStringLiteral("/sub")))
      << std::strerror(errno);
  const struct {
    const char* what;
    QString homeAt;  // HOME
    QString entry;
    QString trash;  // empty for none
  } cases[] = {
      {"at the disk's top", home.path(), d + QStringLiteral("/a.txt"), d + QStringLiteral("/.Trash-0")},
      {"in a subvolume at the disk's top", home.path(), d + QStringLiteral("/sub/c.txt"), QString()},
      {"in the home on the disk", h, h + QStringLiteral("/b.txt"), h + QStringLiteral("/data/Trash")},
      {"in a subvolume in the home", h, h + QStringLiteral("/sub/e.txt"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SetVariable caseHome("HOME", c.homeAt);
    const SetVariable caseData("XDG_DATA_HOME", c.homeAt + QStringLiteral("/data"));
    ASSERT_TRUE(MakeFileAt(c.entry));
    const QString name = QFileInfo(c.entry).fileName();
    NoTrash why;
    const std::optional<Trash> chosen = TrashFor(c.entry, &why);
    ASSERT_EQ(FolderOf(chosen), c.trash);
    if (!chosen) {
      EXPECT_EQ(RemoveForGoodQuestion(name, why),
                QStringLiteral("'%1' はゴミ箱に移動できません。このフォルダからはディスクのゴミ箱を使えません。\n"
                               "完全に削除しますか?")
                    .arg(name));
    }
    EXPECT_TRUE(DeleteEntry(c.entry, chosen, EntryAt(c.entry))) << "the delete the question promised failed";
    EXPECT_FALSE(There(c.entry));
    EXPECT_TRUE(!chosen || There(c.trash + QStringLiteral("/files/") + name));
    EXPECT_TRUE(chosen || EntriesOf(QFileInfo(c.entry).path()).isEmpty()) << "made in the subvolume";
  }
  EXPECT_FALSE(There(d + QStringLiteral("/.Trash-0/files/c.txt")));
  EXPECT_FALSE(There(h + QStringLiteral("/data/Trash/files/e.txt")));
  const QString twin = d + QStringLiteral("/sub/f.txt");
  ASSERT_TRUE(MakeFileAt(twin));
  if (const std::optional<bool> moved = TrashedByGio(twin)) {
    EXPECT_FALSE(*moved) << "GLib keeps a trash for the subvolume";
    EXPECT_EQ(EntriesOf(d + QStringLiteral("/sub")), QStringList{QStringLiteral("f.txt")});
  }
}

}  // namespace
}  // namespace ui::testing
