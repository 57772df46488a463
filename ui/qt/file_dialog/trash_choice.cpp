#include "ui/qt/file_dialog/trash_choice.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "ui/qt/file_dialog/folders.h"
#include "ui/qt/file_dialog/mount_rule.h"

namespace ui::qt {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Writable(const QByteArray& folder) { return ::access(folder.constData(), W_OK | X_OK) == 0; }

// What the choice needs of an entry, as statx gives it (a link itself where
// followLink is false): its mount's id where the kernel gives one.
struct Status {
  mode_t mode = 0;
  uid_t owner = 0;
  dev_t device = 0;
  std::optional<quint64> mount;
};

std::optional<Status> StatusOf(const QByteArray& path, bool followLink) {
  struct statx got {};
  if (::statx(AT_FDCWD, path.constData(), followLink ? 0 : AT_SYMLINK_NOFOLLOW,
              STATX_TYPE | STATX_MODE | STATX_UID | STATX_MNT_ID, &got) != 0) {
    return std::nullopt;
  }
  Status status{got.stx_mode, got.stx_uid, makedev(got.stx_dev_major, got.stx_dev_minor), std::nullopt};
  if ((got.stx_mask & STATX_MNT_ID) != 0) status.mount = got.stx_mnt_id;
  return status;
}

// Whether a rename reaches from one entry to the other: one mount (the
// same mount id, where the kernel gives one), which a rename never leaves,
// and one file system of it (the same device: a btrfs subvolume within a
// mount has a device of its own, and a rename across it fails as well).
bool SameMount(const Status& a, const Status& b) {
  return a.device == b.device && (!a.mount || !b.mount || *a.mount == *b.mount);
}

// Says in why why no trash can take the entry; always false.
bool Refuse(NoTrash& why, NoTrash::Why reason, const QByteArray& folder) {
  why = NoTrash{reason, QFile::decodeName(folder)};
  return false;
}

// Whether the folder at path, as given, is a real folder on the entry's
// (at) mount that the user may write to; else why not.
bool UsableFolder(const QByteArray& path, const Status& folder, const Status& at, NoTrash& why) {
  if (!S_ISDIR(folder.mode) || !SameMount(folder, at)) return Refuse(why, NoTrash::Why::kNotUsable, path);
  if (!Writable(path)) return Refuse(why, NoTrash::Why::kNotWritable, path);
  return true;
}

// Whether files/ and info/ of a trash folder that is there are real folders
// on the entry's mount the user may write to, or are missing (the trash
// folder, which the user may write to, takes them).
bool SubfoldersCanTake(const QByteArray& trash, const Status& at, NoTrash& why) {
  for (const char* name : {"files", "info"}) {
    const QByteArray sub = In(trash, name);
    const std::optional<Status> there = StatusOf(sub, false);
    if (!there && errno != ENOENT) return Refuse(why, NoTrash::Why::kNotUsable, sub);
    if (there && !UsableFolder(sub, *there, at, why)) return false;
  }
  return true;
}

// The status of path (links followed), or of its nearest folder that is
// there; with the path it is of.
std::optional<std::pair<QByteArray, Status>> NearestThere(const QByteArray& path) {
  for (QByteArray at = path;; at = FolderOf(at)) {
    if (const std::optional<Status> there = StatusOf(at, true)) return std::make_pair(at, *there);
    if (errno != ENOENT || at == "/") return std::nullopt;
  }
}

// The home trash, when it can take an entry on the mount of at: the trash
// folder (a link the user made there followed) is a folder on that mount
// the user may write to, with its files/ and info/; or, when it is not
// there yet, its nearest folder that is there (there, as NearestThere
// found it) is, where the trash is made.
std::optional<Trash> HomeTrash(const QByteArray& trash, const std::pair<QByteArray, Status>& there, const Status& at,
                               NoTrash& why) {
  if (there.first != trash && S_ISDIR(there.second.mode) && !Writable(there.first)) {
    Refuse(why, NoTrash::Why::kCannotMake, trash);
    return std::nullopt;
  }
  if (!UsableFolder(there.first, there.second, at, why) ||
      (there.first == trash && !SubfoldersCanTake(trash, at, why))) {
    return std::nullopt;
  }
  return Trash{QFile::decodeName(trash), Trash::Kind::kHome, at.device, QString()};
}

// The highest folder above folder (a path without links) on device: the
// top of the file system the entry is on, where the kernel gives no mount
// id.
QByteArray TopByDevice(QByteArray folder, dev_t device) {
  struct stat st {};
  while (folder != "/") {
    const QByteArray up = FolderOf(folder);
    if (::stat(up.constData(), &st) != 0 || st.st_dev != device) break;
    folder = up;
  }
  return folder;
}

// The top of a disk where the desktop keeps a trash, and whether the disk
// keeps modes of its own.
struct Top {
  QByteArray point;
  bool modesKept = true;
};

// The top of the disk the entry (at, in folder, a path without links) is
// on, where the desktop keeps a trash: the mount point of its mount as the
// mount table names it (found by its mount id, else by its device and
// top), which must lead to that mount and file system still. None where
// the tables name no such mount, or the desktop keeps no trash there; and
// then, in why, where the disk keeps one that the entry cannot reach: its
// mount a folder of the disk bound there whose whole disk is mounted
// elsewhere with a trash, or its top on another file system of the mount
// (the entry in a btrfs subvolume of its own); but that the disk keeps
// none where the mount's own options say so (x-gvfs-notrash).
std::optional<Top> TopOf(const QByteArray& folder, const Status& at, const MountTables& tables, NoTrash& why) {
  const QByteArray byDevice = at.mount ? QByteArray() : TopByDevice(folder, at.device);
  const QList<Mount> mounts = MountsOf(tables);
  std::optional<Mount> mount;
  for (const Mount& each : mounts) {
    if (at.mount ? each.id == *at.mount : each.device == at.device && each.point == byDevice) mount = each;
  }
  if (!mount) return std::nullopt;
  if (!DesktopKeepsATrashOn(*mount, tables.fstab, tables.glib)) {
    // A mount whose own options keep no trash has none, wherever else its
    // disk keeps one.
    if (OptionsKeepNoTrash(*mount, tables.fstab, tables.glib)) {
      why = NoTrash{NoTrash::Why::kNoTrashOnDisk, QString()};
      return std::nullopt;
    }
    for (const Mount& each : mounts) {
      if (each.device == mount->device && each.root == "/" && DesktopKeepsATrashOn(each, tables.fstab, tables.glib))
        why = NoTrash{NoTrash::Why::kUnreachable, QString()};
    }
    return std::nullopt;
  }
  const std::optional<Status> top = StatusOf(mount->point, false);
  if (!top || !S_ISDIR(top->mode)) return std::nullopt;
  if (!SameMount(*top, at)) {
    if (top->mount && top->mount == at.mount) why = NoTrash{NoTrash::Why::kUnreachable, QString()};
    return std::nullopt;
  }
  if (folder != mount->point && !folder.startsWith(In(mount->point, ""))) return std::nullopt;
  return Top{mount->point, KeepsModes(mount->type)};
}

// The trash folder `name` under `in` (a real folder on the entry's mount
// the user may write to), when it can take the entry: a real folder of the
// user's on that mount, no access for others where privateOnly (and the
// disk keeps modes), with files/ and info/ that can take it; or missing, to
// be made in `in` as the user's: on a disk that keeps no owners, `in`'s
// owner owns it then, as every entry there.
bool UsersTrashCanTake(const QByteArray& in, const QByteArray& name, const Status& at, bool privateOnly,
                       bool modesKept, NoTrash& why) {
  const QByteArray trash = In(in, name);
  const std::optional<Status> there = StatusOf(trash, false);
  if (!there) {
    if (errno != ENOENT) return Refuse(why, NoTrash::Why::kNotUsable, trash);
    if (!Writable(in)) return Refuse(why, NoTrash::Why::kCannotMake, trash);
    if (!modesKept) {
      const std::optional<Status> above = StatusOf(in, false);
      if (!above || above->owner != ::getuid()) return Refuse(why, NoTrash::Why::kCannotMake, trash);
    }
    return true;
  }
  if (there->owner != ::getuid() || (privateOnly && modesKept && (there->mode & 077) != 0))
    return Refuse(why, NoTrash::Why::kNotUsable, trash);
  return UsableFolder(trash, *there, at, why) && SubfoldersCanTake(trash, at, why);
}

// A trash at the top of the disk the entry (at) is on that can take it.
std::optional<Trash> TrashOnTop(const Top& top, const Status& at, NoTrash& why) {
  const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
  const QByteArray shared = In(top.point, ".Trash");
  const std::optional<Status> there = StatusOf(shared, false);
  if (there && S_ISDIR(there->mode) && (there->mode & S_ISVTX) != 0 && SameMount(*there, at) &&
      UsersTrashCanTake(shared, uid, at, false, top.modesKept, why)) {
    return Trash{QFile::decodeName(In(shared, uid)), Trash::Kind::kShared, at.device, QFile::decodeName(top.point),
                 top.modesKept};
  }
  const QByteArray own = ".Trash-" + uid;
  if (UsersTrashCanTake(top.point, own, at, true, top.modesKept, why)) {
    return Trash{QFile::decodeName(In(top.point, own)), Trash::Kind::kOwn, at.device, QFile::decodeName(top.point),
                 top.modesKept};
  }
  return std::nullopt;
}
}  // namespace

QString HomeTrashFolder() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  const QString home = UserHome();
  if (QDir::isAbsolutePath(data)) return QDir::cleanPath(data + QStringLiteral("/Trash"));
  if (!QDir::isAbsolutePath(home)) return QString();
  return QDir::cleanPath(home + QStringLiteral("/.local/share/Trash"));
}

namespace {

// path (a full path) with every link in it resolved, the entry's own too;
// of a path not all there, the part that is there resolved and the rest
// as it is (a trash not made yet, where it would be made).
QByteArray AllResolved(const QByteArray& path) {
  if (const std::optional<QByteArray> real = Resolved(path)) return *real;
  if (path == "/") return path;
  return In(AllResolved(FolderOf(path)), NameOf(path));
}

// The entry at path (a full path) in its folder, the folder's links
// resolved: the entry itself as it is, a link as the link.
QByteArray FolderResolved(const QByteArray& path) {
  return path == "/" ? path : In(AllResolved(FolderOf(path)), NameOf(path));
}

// Whether the path inner is the path outer or lies in it.
bool Within(const QByteArray& inner, const QByteArray& outer) {
  return inner == outer || inner.startsWith(In(outer, ""));
}

// The trash chosen for the entry at entry (a full path), unless the entry
// is a folder that holds it, as the trash is or would be made (its links
// followed, as the move follows them, and as they are): a rename never
// puts a folder into itself.
std::optional<Trash> UnlessItHoldsIt(const QByteArray& entry, std::optional<Trash> trash, NoTrash& why) {
  if (!trash) return trash;
  const QByteArray real = FolderResolved(entry);
  const QByteArray folder = Native(trash->folder);
  for (const QByteArray& at : {FolderResolved(folder), AllResolved(folder)}) {
    if (at != real && Within(at, real)) {
      Refuse(why, NoTrash::Why::kHoldsTrash, folder);
      return std::nullopt;
    }
  }
  return trash;
}

}  // namespace

std::optional<Trash> TrashFor(const QString& path, NoTrash* why, const std::optional<MountTables>& mountTables) {
  NoTrash ignored;
  NoTrash& said = why != nullptr ? *why : ignored;
  said = NoTrash();
  const QByteArray entry = FullPath(path);
  const std::optional<Status> at = StatusOf(entry, false);
  if (entry == "/" || !at) return std::nullopt;
  const QByteArray home = Native(HomeTrashFolder());
  const auto there = home.isEmpty() ? std::nullopt : NearestThere(home);
  if (there && SameMount(there->second, *at)) return UnlessItHoldsIt(entry, HomeTrash(home, *there, *at, said), said);
  // The home's disk, from a folder of it bound elsewhere or from a btrfs
  // subvolume of its own: its trash is there, out of the entry's reach
  // (unless that mount keeps a trash of its own at its top).
  if (there && (there->second.device == at->device || (there->second.mount && there->second.mount == at->mount)))
    said.why = NoTrash::Why::kUnreachable;
  // The entry's folder without links, for its top; a folder on another
  // mount holds a mount point, which no rename moves.
  const std::optional<QByteArray> folder = Resolved(FolderOf(entry));
  if (!folder) return std::nullopt;
  const std::optional<Status> in = StatusOf(*folder, true);
  if (!in || !SameMount(*in, *at)) return std::nullopt;
  const std::optional<MountTables> tables = mountTables ? mountTables : SystemMountTables();
  const std::optional<Top> top = tables ? TopOf(*folder, *at, *tables, said) : std::nullopt;
  if (!top) return std::nullopt;
  return UnlessItHoldsIt(entry, TrashOnTop(*top, *at, said), said);
}

namespace {

// Whether name is a trash folder's at the top of a disk: .Trash (shared)
// or .Trash-$uid.
bool IsTrashName(const QByteArray& name) {
  if (name == ".Trash") return true;
  const QByteArray uid = name.mid(static_cast<qsizetype>(sizeof ".Trash-" - 1));
  return name.startsWith(".Trash-") && !uid.isEmpty() &&
         std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the folder at path (no link in it) is the top of a disk, where a
// trash is kept: the machine's top, a mount's top, or where the file system
// changes (a btrfs subvolume's top, as GLib finds a disk's top).
bool IsDiskTop(const QByteArray& folder) {
  if (IsMountPoint(QFile::decodeName(folder))) return true;
  const std::optional<Status> here = StatusOf(folder, false);
  const std::optional<Status> above = StatusOf(FolderOf(folder), false);
  return here && above && here->device != above->device;
}

// Whether the entry at real is the trash folder at trash, or its files/ or
// info/.
bool IsOwnFolder(const QByteArray& real, const QByteArray& trash) {
  return real == trash || real == In(trash, "files") || real == In(trash, "info");
}

}  // namespace

bool IsMountPoint(const QString& path) {
  const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
  if (native == "/") return true;
  struct statx entry {};
  if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &entry) != 0 ||
      !S_ISDIR(entry.stx_mode)) {
    return false;
  }
  if ((entry.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) return (entry.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  const std::optional<Status> folder = StatusOf(FolderOf(native), true);
  return folder && folder->device != makedev(entry.stx_dev_major, entry.stx_dev_minor);
}

std::optional<TrashPart> PartOfATrash(const QString& path) {
  const QByteArray entry = FullPath(path);
  if (!StatusOf(entry, false)) return std::nullopt;
  const QByteArray real = FolderResolved(entry);
  const QString home = HomeTrashFolder();
  if (!home.isEmpty()) {
    const QByteArray native = Native(home);
    for (const QByteArray& trash : {FolderResolved(native), AllResolved(native)}) {
      if (Within(real, trash)) return TrashPart{home, IsOwnFolder(real, trash)};
    }
  }
  // Each folder on the way to the entry, and the entry, from the top.
  for (qsizetype slash = real.indexOf('/', 1);; slash = real.indexOf('/', slash + 1)) {
    const QByteArray at = slash < 0 ? real : real.left(slash);
    if (IsTrashName(NameOf(at))) {
      const std::optional<Status> there = StatusOf(at, false);
      if (there && S_ISDIR(there->mode) && IsDiskTop(FolderOf(at))) {
        // In a shared .Trash, each entry is a user's trash folder.
        QByteArray trash = at;
        if (NameOf(at) == ".Trash" && real != at) {
          const QByteArray rest = real.mid(at.size() + 1);
          trash = In(at, rest.left(rest.indexOf('/') < 0 ? rest.size() : rest.indexOf('/')));
        }
        return TrashPart{QFile::decodeName(trash), real == at || IsOwnFolder(real, trash)};
      }
    }
    if (slash < 0) break;
  }
  return std::nullopt;
}

}  // namespace ui::qt
