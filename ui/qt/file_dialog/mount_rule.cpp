#include "ui/qt/file_dialog/mount_rule.h"

#include <QList>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string_view>

#include "system/descriptor.h"
#include "ui/qt/file_dialog/folders.h"

namespace ui::qt {

using sys::Descriptor;

namespace {

// The mount table's own form of a path: a space, a tab, a line break and
// "\" written as "\040", "\011", "\012" and "\134". utab and fstab write
// theirs so too.
QByteArray Unescaped(const QByteArray& field) {
  QByteArray bytes;
  for (qsizetype i = 0; i < field.size(); ++i) {
    const auto octal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      bytes += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      bytes += field[i];
    }
  }
  return bytes;
}

// Two lists of options as one; either may be empty.
QByteArray Joined(const QByteArray& first, const QByteArray& second) {
  if (first.isEmpty() || second.isEmpty()) return first + second;
  return first + ',' + second;
}

}  // namespace

std::optional<Mount> ParsedMount(const QByteArray& line) {
  // A field may be empty (a mount without a source): fields are split at
  // each space, as the kernel writes one between each two.
  const QList<QByteArray> fields = line.split(' ');
  const qsizetype dash = fields.indexOf("-", 6);
  if (fields.size() < 6 || dash < 0 || dash + 3 >= fields.size()) return std::nullopt;
  Mount mount;
  bool ok = false;
  mount.id = fields[0].toULongLong(&ok);
  const QList<QByteArray> numbers = fields[2].split(':');
  bool majorOk = false, minorOk = false;
  if (!ok || numbers.size() != 2) return std::nullopt;
  mount.device = makedev(numbers[0].toUInt(&majorOk), numbers[1].toUInt(&minorOk));
  if (!majorOk || !minorOk) return std::nullopt;
  mount.root = Unescaped(fields[3]);
  mount.point = Unescaped(fields[4]);
  mount.options = Joined(Unescaped(fields[5]), Unescaped(fields[dash + 3]));
  mount.type = Unescaped(fields[dash + 1]);
  mount.source = Unescaped(fields[dash + 2]);
  return mount;
}

namespace {

// A line of utab. It names a mount by its id, or, in utab's older lines,
// by its source, mount point and root; its options are mount(8)'s own (x-
// options among them). libmount's attributes (ATTRS) give no options, yet
// take the mount they name all the same.
struct UtabLine {
  quint64 id = 0;  // 0: none given
  std::optional<QByteArray> source, target, root, options, attributes;
};

// The line's fields ("NAME=value", the first of each name counting), none
// for a line that names no mount with options or attributes, or whose ID
// is no number, as libmount passes such a line over.
std::optional<UtabLine> ParsedUtabLine(const QByteArray& line) {
  UtabLine read;
  const auto take = [](const QByteArray& field, const char* name, std::optional<QByteArray>& value) {
    if (value || !field.startsWith(name)) return false;
    value = Unescaped(field.mid(qstrlen(name)));
    return true;
  };
  for (const QByteArray& field : line.split(' ')) {
    if (read.id == 0 && field.startsWith("ID=")) {
      bool ok = false;
      read.id = field.mid(3).toULongLong(&ok);
      if (!ok) return std::nullopt;
      continue;
    }
    take(field, "SRC=", read.source) || take(field, "TARGET=", read.target) || take(field, "ROOT=", read.root) ||
        take(field, "OPTS=", read.options) || take(field, "ATTRS=", read.attributes);
  }
  if (!read.source || !read.target || !read.root || (!read.options && !read.attributes)) return std::nullopt;
  return read;
}

// Whether two paths name one folder by their text, as libmount compares a
// mount point or a source: the same names between their slashes, however
// many slashes stand between them or after the last.
bool SamePath(const QByteArray& a, const QByteArray& b) {
  QList<QByteArray> first = a.split('/'), second = b.split('/');
  first.removeAll(QByteArray());
  second.removeAll(QByteArray());
  return first == second;
}

// The options of the last line of fstab for the mount point, as GLib finds
// its mount points (libmount's reading: fields between blanks, escaped as
// the mount table's, comments and empty lines passed over); empty for none.
QByteArray FstabOptions(const QByteArray& fstab, const QByteArray& point) {
  QByteArray options;
  for (const QByteArray& line : fstab.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2 || fields[0].startsWith('#')) continue;
    if (Unescaped(fields[1]) == point) options = fields.size() > 3 ? Unescaped(fields[3]) : QByteArray();
  }
  return options;
}

// Names GLib's trash takes for the system's own mounts, each list sorted.
// File system types:
constexpr std::string_view kSystemTypes[] = {
    "adfs", "afs", "auto", "autofs", "autofs4", "cgroup", "cgroup2", "configfs", "cxfs", "debugfs", "devfs",
    "devpts", "devtmpfs", "ecryptfs", "fdescfs", "fuse.gvfsd-fuse", "fuse.portal", "fusectl", "gfs", "gfs2",
    "gpfs", "hugetlbfs", "kernfs", "linprocfs", "linsysfs", "lustre", "lustre_lite", "mfs", "mqueue", "ncpfs",
    "nfsd", "nullfs", "ocfs2", "overlay", "proc", "procfs", "pstore", "ptyfs", "rootfs", "rpc_pipefs",
    "securityfs", "selinuxfs", "sysfs", "tmpfs", "usbfs",
};
// Sources (a device, or the name a mount without one gives):
constexpr std::string_view kSystemSources[] = {"/dev/loop", "/dev/vn", "devpts", "nfsd", "none", "sunrpc"};
// Mount points, the system's local state and run-time folders (/var, /run)
// among them; anything under /dev, /proc and /sys is the system's too.
constexpr std::string_view kSystemMountPoints[] = {
    "/", "/bin", "/boot", "/compat/linux/proc", "/compat/linux/sys", "/dev", "/etc", "/home", "/lib", "/lib64",
    "/libexec", "/live/cow", "/live/image", "/media", "/mnt", "/net", "/opt", "/proc", "/rescue", "/root",
    "/run", "/sbin", "/srv", "/sys", "/tmp", "/usr", "/usr/X11R6", "/usr/local", "/usr/obj", "/usr/ports",
    "/usr/src", "/usr/xobj", "/var", "/var/crash", "/var/local", "/var/log", "/var/log/audit", "/var/mail",
    "/var/run", "/var/tmp",
};
// The types of the kernel's file systems that keep no modes nor owners of
// their own (FUSE's are told by their type's beginning).
constexpr std::string_view kModelessTypes[] = {"exfat", "msdos", "ntfs", "ntfs3", "vfat"};

template <size_t n>
constexpr bool Sorted(const std::string_view (&list)[n]) {
  for (size_t i = 1; i < n; ++i) {
    if (!(list[i - 1] < list[i])) return false;
  }
  return true;
}
static_assert(Sorted(kSystemTypes) && Sorted(kSystemSources) && Sorted(kSystemMountPoints) &&
                  Sorted(kModelessTypes),
              "Listed looks names up by halves");

template <size_t n>
bool Listed(const std::string_view (&list)[n], const QByteArray& name) {
  return std::binary_search(std::begin(list), std::end(list), std::string_view(name.constData(), name.size()));
}

bool SystemMountPoint(const QByteArray& point) {
  return Listed(kSystemMountPoints, point) || point.startsWith("/dev/") || point.startsWith("/proc/") ||
         point.startsWith("/sys/") || point.endsWith("/.gvfs");
}

// The options of a mount as GLib reads them: its own, or, for a mount with
// none, fstab's for its mount point; an option is read as the text
// anywhere in them.
QByteArray OptionsOf(const Mount& mount, const QByteArray& fstab) {
  return mount.options.isEmpty() ? FstabOptions(fstab, mount.point) : mount.options;
}

// Whether GLib of the version given is that version or a later one.
bool AtLeast(GlibVersion glib, unsigned major, unsigned minor) {
  return glib.major > major || (glib.major == major && glib.minor >= minor);
}

// Whether GLib's trash reads x-gvfs-trash, which keeps a trash on a mount
// where it would keep none: from 2.82 on (2.74 passes it over).
bool ReadsTrashOption(GlibVersion glib) { return AtLeast(glib, 2, 82); }

// The largest table read: far more mounts than a desktop has.
constexpr qsizetype kLargestMountTable = 16 * 1024 * 1024;

// The text of the system's table at path, a regular file (the kernel's own
// says it has no size, and never blocks a read), opened without waiting (a
// FIFO in its place would wait for a writer), following a link only where
// followLink; none when it cannot be read whole so.
std::optional<QByteArray> SystemTable(const char* path, bool followLink) {
  const Descriptor table(
      ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW)));
  if (!table.ok()) return std::nullopt;
  return ReadRegularFile(table.get(), kLargestMountTable);
}

}  // namespace

QList<Mount> MountsOf(const MountTables& tables) {
  QList<Mount> mounts;
  for (const QByteArray& line : tables.mountInfo.split('\n')) {
    if (std::optional<Mount> mount = ParsedMount(line)) mounts.append(std::move(*mount));
  }
  QList<bool> merged(mounts.size(), false);
  const QList<QByteArray> lines = tables.utab.split('\n');
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    const std::optional<UtabLine> kept = ParsedUtabLine(*line);
    for (qsizetype i = mounts.size() - 1; kept && i >= 0; --i) {
      Mount& mount = mounts[i];
      const bool named = kept->id != 0 ? mount.id == kept->id
                                       : mount.root == *kept->root && SamePath(mount.point, *kept->target) &&
                                             SamePath(mount.source, *kept->source);
      if (merged[i] || !named) continue;
      mount.options = Joined(mount.options, kept->options.value_or(QByteArray()));
      merged[i] = true;
      break;
    }
  }
  return mounts;
}

bool DesktopKeepsATrashOn(const Mount& mount, const QByteArray& fstab, GlibVersion glib) {
  if (ReadsTrashOption(glib) && OptionsOf(mount, fstab).contains("x-gvfs-trash")) return true;
  if (OptionsKeepNoTrash(mount, fstab, glib)) return false;
  return mount.root == "/" && !Listed(kSystemTypes, mount.type) && !Listed(kSystemSources, mount.source) &&
         !SystemMountPoint(mount.point);
}

bool OptionsKeepNoTrash(const Mount& mount, const QByteArray& fstab, GlibVersion glib) {
  const QByteArray options = OptionsOf(mount, fstab);
  if (ReadsTrashOption(glib) && options.contains("x-gvfs-trash")) return false;
  return AtLeast(glib, 2, 66) && options.contains("x-gvfs-notrash");
}

bool KeepsModes(const QByteArray& type) {
  const bool fuse = type == "fuse" || type == "fuseblk" || type.startsWith("fuse.") || type.startsWith("fuseblk.");
  return !fuse && !Listed(kModelessTypes, type);
}

std::optional<MountTables> SystemMountTables() {
  std::optional<QByteArray> mountInfo = SystemTable("/proc/self/mountinfo", false);
  if (!mountInfo) return std::nullopt;
  // A system that keeps its tables under /etc as links to another folder
  // links /etc/fstab; utab is libmount's own, never a link.
  return MountTables(std::move(*mountInfo), SystemTable("/run/mount/utab", false).value_or(QByteArray()),
                     SystemTable("/etc/fstab", true).value_or(QByteArray()));
}

}  // namespace ui::qt
