#pragma once
// Which mounts the desktop keeps a trash on, and how the system's tables of
// mounts are read: the rule the file dialog's trash chooses by, kept apart
// from the choice and the move. No widget is involved.
//
// The tables are read as GLib reads them (through util-linux's libmount):
// the kernel's mount table (/proc/self/mountinfo), with the options
// mount(8) keeps for its mounts in /run/mount/utab merged in (the kernel's
// table never holds an x- option such as x-gvfs-notrash), and /etc/fstab's
// options for a mount that has none of its own. Each is read through a
// descriptor of the program's own, without following a link where the
// system never puts one and without waiting (see SystemMountTables).
#include <QByteArray>
#include <QList>
#include <sys/types.h>

#include <optional>
#include <utility>

namespace ui::qt {

// One line of the mount table: "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT
// OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS".
struct Mount {
  quint64 id = 0;
  dev_t device = 0;
  QByteArray root, point, type, source;
  // The mount's options, its file system's and those utab keeps for it, as
  // one list (MountsOf); empty for none.
  QByteArray options;
};

// A version of GLib, whose trash reads a mount's options by the rules of
// that version (DesktopKeepsATrashOn).
struct GlibVersion {
  unsigned major = 0, minor = 0;
};

// The GLib the system has, as it tells its version at run time: the
// library this program runs with, which Qt loads too, and the desktop's
// file managers and gio with it.
GlibVersion SystemGlib();

// The text of each table a desktop reads its mounts from; empty for a
// table there is none of. One given from the mount table alone has no
// utab and no fstab. With them, the GLib the desktop reads them through,
// the system's unless given.
struct MountTables {
  MountTables(QByteArray mountInfo = {}, QByteArray utab = {}, QByteArray fstab = {},
              GlibVersion glib = SystemGlib())
      : mountInfo(std::move(mountInfo)), utab(std::move(utab)), fstab(std::move(fstab)), glib(glib) {}
  QByteArray mountInfo;  // /proc/self/mountinfo
  QByteArray utab;       // /run/mount/utab: lines "ID=... SRC=... TARGET=... ROOT=... OPTS=..."
  QByteArray fstab;      // /etc/fstab
  GlibVersion glib;
};

// A line of the mount table as its fields, the kernel's escapes in its
// paths undone ("\040" a space); none for a line that is no mount table's
// line.
std::optional<Mount> ParsedMount(const QByteArray& line);

// The mounts of the mount table, in its order, each with the options utab
// keeps for it added to its own, as libmount merges them: utab's lines from
// its last, each given to the last mount not yet given any that its ID
// names (a line without one: whose root, mount point and source are its
// ROOT, TARGET and SRC); a utab line without SRC, TARGET, ROOT or OPTS
// gives nothing.
QList<Mount> MountsOf(const MountTables& tables);

// Whether the desktop keeps a trash at the top of a mount (one of
// MountsOf), as the trash of GLib of the version given rules it, from the
// mount's options (or, for a mount with none, those of the last line of
// fstab for its mount point), read as GLib reads them, for the text
// anywhere in them: x-gvfs-trash keeps one (read from GLib 2.82 on); else
// x-gvfs-notrash keeps none (read from GLib 2.66 on: OptionsKeepNoTrash);
// else none on a mount of the system's own: a folder of a file system
// bound there (its root is not "/"), or by its type (tmpfs, proc, sysfs,
// devpts, autofs, cgroup, overlay...), its source (none, sunrpc...) or its
// mount point ("/", /tmp, /var/tmp, /home, /usr, /boot, /var, /run... and
// anything under /dev, /proc and /sys).
bool DesktopKeepsATrashOn(const Mount& mount, const QByteArray& fstab, GlibVersion glib);

// Whether the mount's own options, as GLib of the version given reads
// them, keep no trash on it: x-gvfs-notrash, without an x-gvfs-trash that
// GLib reads.
bool OptionsKeepNoTrash(const Mount& mount, const QByteArray& fstab, GlibVersion glib);

// Whether a file system of the type (as the mount table names it) keeps
// modes and owners of its own, as a folder made there is the maker's. FAT
// (vfat, msdos), exFAT and NTFS (ntfs, ntfs3) keep none: every entry there
// has the owner and the modes the mount gives it, whatever chmod asks.
// Nor does a disk through FUSE (fuse, fuseblk, and each fuse.* type) keep
// them as a kernel's file system does: its entries have what its driver
// gives them, one owner and mode for all (exfat-fuse, ntfs-3g, fusefat),
// or another machine's (sshfs). GLib's trash looks at no mode of a
// .Trash-$uid, only whether its owner is the user, made or found, on every
// disk alike.
bool KeepsModes(const QByteArray& type);

// The system's tables, each a regular file read whole (and no larger than
// a table ever is), opened without waiting, the mount table and utab
// without following a link: none when the mount table cannot be read so;
// utab and fstab empty when they are not there or cannot be read so
// (passed over).
std::optional<MountTables> SystemMountTables();

}  // namespace ui::qt
