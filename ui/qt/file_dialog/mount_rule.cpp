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

namespace ui::qt {

using sys::Descriptor;

namespace {

// The mount table's own form of a path: a space, a tab, a line break and
// "\" written as "\040", "\011", "\012" and "\134".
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

}  // namespace

std::optional<Mount> ParsedMount(const QByteArray& line) {
  const QList<QByteArray> fields = line.trimmed().split(' ');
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
  mount.options = fields[5] + ',' + fields[dash + 3];
  mount.type = Unescaped(fields[dash + 1]);
  mount.source = Unescaped(fields[dash + 2]);
  return mount;
}

namespace {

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

template <size_t n>
constexpr bool Sorted(const std::string_view (&list)[n]) {
  for (size_t i = 1; i < n; ++i) {
    if (!(list[i - 1] < list[i])) return false;
  }
  return true;
}
static_assert(Sorted(kSystemTypes) && Sorted(kSystemSources) && Sorted(kSystemMountPoints),
              "Listed looks names up by halves");

template <size_t n>
bool Listed(const std::string_view (&list)[n], const QByteArray& name) {
  return std::binary_search(std::begin(list), std::end(list), std::string_view(name.constData(), name.size()));
}

bool SystemMountPoint(const QByteArray& point) {
  return Listed(kSystemMountPoints, point) || point.startsWith("/dev/") || point.startsWith("/proc/") ||
         point.startsWith("/sys/") || point.endsWith("/.gvfs");
}

// The largest mount table read: far more mounts than a desktop has.
constexpr qsizetype kLargestMountTable = 16 * 1024 * 1024;

}  // namespace

// The text of /proc/self/mountinfo, a kernel file that never blocks a read;
// none when it cannot be read whole.
std::optional<QByteArray> SystemMountTable() {
  const Descriptor table(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st {};
  if (!table.ok() || ::fstat(table.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  QByteArray text;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(table.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + n > kLargestMountTable) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer, n);
  }
}

bool DesktopKeepsATrashOn(const QByteArray& mountInfoLine) {
  const std::optional<Mount> mount = ParsedMount(mountInfoLine);
  return mount && mount->root == "/" && !Listed(kSystemTypes, mount->type) &&
         !Listed(kSystemSources, mount->source) && !SystemMountPoint(mount->point) &&
         !mount->options.split(',').contains("x-gvfs-notrash");
}


}  // namespace ui::qt
