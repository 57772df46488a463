#pragma once
// The user's trash, as the desktop's file managers keep it: which trash can
// take a file or folder (the move there is trash_move.h). One choice serves
// both the question before a delete and the move after it, so the question
// says what then happens. No widget is involved.
//
// The trash is chosen by the entry itself (a link by the link, never by
// what it leads to), by where a rename reaches from it: a rename never
// leaves a mount (the kernel's mount id, statx's STATX_MNT_ID, where it
// gives one) nor a file system (the device: a btrfs subvolume within a
// mount has a device of its own). A trash at the top of a disk is kept only
// where the desktop keeps one: on a mount the mount table names at that top
// and no system-internal one (see DesktopKeepsATrashOn, mount_rule.h). A
// root entered with chroot, whose mount table names no mount for its own
// folders, has the home trash alone.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

#include <optional>

#include "ui/qt/file_dialog/mount_rule.h"

namespace ui::qt {

// A trash that can take one entry (TrashFor), for the move (MoveToTrash).
struct Trash {
  enum class Kind {
    kHome,    // $XDG_DATA_HOME/Trash
    kShared,  // $topdir/.Trash/$uid, in a shared .Trash with the sticky bit
    kOwn,     // $topdir/.Trash-$uid
  };
  QString folder;  // the trash folder, which holds files/ and info/
  Kind kind = Kind::kHome;
  dev_t device = 0;  // the entry's file system, which the trash is on
  // The top of the disk (its mount point) for a trash there, which the
  // note's path is relative to; empty for the home trash.
  QString top;
  // Whether the disk keeps modes of its own (KeepsModes, mount_rule.h): a
  // .Trash-$uid there must be the user's alone; on a disk that keeps none
  // (FAT, exFAT, NTFS, any disk through FUSE), every folder has the mode
  // the mount or its driver gives it, and the user's own is taken whatever
  // its mode, as GLib takes it.
  bool modesKept = true;
};

// Why no trash can take an entry, as the question before a delete for good
// says it.
struct NoTrash {
  enum class Why {
    kNoTrashOnDisk,  // the entry's disk keeps no trash the desktop shows
    kUnreachable,    // the entry's disk keeps one, which no rename reaches
                     // from its folder (a folder of the disk bound
                     // elsewhere, a btrfs subvolume of its own)
    kCannotMake,     // folder, a trash folder, is missing and cannot be
                     // made there as the user's
    kNotWritable,    // folder is one the user may not write to
    kNotUsable,      // folder is no trash folder of the user's: a file, a
                     // link, another user's, open to others, on another disk
    kHoldsTrash,     // the entry is a folder that holds folder, the trash
                     // that would take it: no rename puts a folder into
                     // itself
  };
  Why why = Why::kNoTrashOnDisk;
  QString folder;  // for kCannotMake, kNotWritable, kNotUsable and kHoldsTrash
};

// The home trash's folder: $XDG_DATA_HOME/Trash, or $HOME/.local/share/Trash
// when XDG_DATA_HOME is unset, empty or relative, the home being the one
// the password database gives the user where HOME is unset or empty (as
// GLib finds it; never "/" in its stead); empty (no home trash) when that
// is relative too (a relative one would put the trash in the working
// folder, where no desktop looks), or there is no home.
QString HomeTrashFolder();

// The trash that can take the entry at path; none when no trash can, and
// then why in *why (when given). The home trash for an entry on its mount
// and file system (its nearest folder that is there when it is not made
// yet); else, on the entry's mount, when the tables (mountTables, the
// system's read when not given: see mount_rule.h) name it and the desktop
// keeps a trash there (DesktopKeepsATrashOn), at its mount point (the
// top), when the top is on the entry's file system:
// $topdir/.Trash/$uid when .Trash is a real folder (no link) with the sticky
// bit and $uid in it is a real folder of the user's or can be made; else
// $topdir/.Trash-$uid, when it is a real folder of the user's with no
// access for others (any access, on a disk that keeps no modes), or can be
// made (where it would be the user's: on a disk that keeps no owners,
// FUSE's among them, the owner of the folder it would be made in is taken
// for the owner of what is made there, as every entry there has one
// owner). A trash takes the entry only when it and its files/ and info/
// are folders on the entry's mount the user may write to, or can be made,
// and the entry (a folder) does not hold it, as it is or would be made, its
// links followed (kHoldsTrash): ~/.local for the home trash, the data
// folder XDG_DATA_HOME names. Nothing is made here.
std::optional<Trash> TrashFor(const QString& path, NoTrash* why = nullptr,
                              const std::optional<MountTables>& mountTables = std::nullopt);

// Whether the entry at path (a link as the link) is a folder a disk is
// mounted on, the machine's top "/" among them: statx's
// STATX_ATTR_MOUNT_ROOT, or, where the kernel does not say, a device other
// than its folder's. Neither a rename nor a removal ever takes one while
// the disk is there.
bool IsMountPoint(const QString& path);

// A trash's own folder, or what lies in one: what the desktop's trash
// alone restores or empties, never moved or removed from the dialog.
struct TrashPart {
  QString trash;     // the trash folder, as the desktop names it
  bool own = false;  // the entry is one of the trash's own folders (the
                     // trash folder, its files/ or info/, a disk's shared
                     // .Trash), not an entry in them
};

// The trash the entry at path is part of, judged by the entry itself (a
// link as the link) in its folder with the folder's links resolved; none
// when it is part of none, or is not there. A trash is the home trash
// (HomeTrashFolder, a link there as the link and as the folder it leads
// to), and, at the top of a disk (a mount's top, or where the file system
// changes, as a btrfs subvolume's), a real folder .Trash (shared: .Trash
// itself and each entry in it, each user's .Trash/$uid) or .Trash-$uid of
// any user, as the desktops name them. Nothing there is looked at but the
// names, their types and their disks: a trash is the trash whoever owns
// it and whatever its mode.
std::optional<TrashPart> PartOfATrash(const QString& path);

}  // namespace ui::qt
