#pragma once
// Which mounts the desktop keeps a trash on, and how the system's mount
// table is read: the rule the file dialog's trash chooses by, kept apart
// from the choice and the move. No widget is involved.
#include <QByteArray>
#include <sys/types.h>

#include <optional>

namespace ui::qt {

// One line of the mount table: "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT
// OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS".
struct Mount {
  quint64 id = 0;
  dev_t device = 0;
  QByteArray root, point, options, type, source;  // options: the mount's and its file system's
};

// A line of the mount table (/proc/self/mountinfo) as its fields, the
// kernel's escapes in its paths undone; none for a line that is no mount
// table's line.
std::optional<Mount> ParsedMount(const QByteArray& line);

// Whether the desktop keeps a trash at the top of the mount a line of the
// mount table (/proc/self/mountinfo) describes: the whole file system is
// mounted there (its root "/", no folder of it bound), and it is no mount
// of the system's own, by its type (tmpfs, proc, sysfs, devpts, autofs,
// cgroup, overlay...), its source (none, sunrpc...) or its mount point
// ("/", /tmp, /var/tmp, /home, /usr, /boot, /var, /run... and anything under
// /dev, /proc and /sys), as GLib's trash rules them out; and it has no
// x-gvfs-notrash option. False for a line that is no mount table's line.
bool DesktopKeepsATrashOn(const QByteArray& mountInfoLine);

// The text of /proc/self/mountinfo, a kernel file that never blocks a read;
// none when it cannot be read whole.
std::optional<QByteArray> SystemMountTable();

}  // namespace ui::qt
