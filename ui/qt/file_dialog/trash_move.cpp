#include "ui/qt/file_dialog/trash_move.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "system/descriptor.h"
#include "ui/qt/file_dialog/folders.h"
#include "ui/qt/file_dialog/mount_rule.h"

namespace ui::qt {

using sys::Descriptor;
using sys::WriteAll;

namespace {

// How many names a move tries for an entry whose name its trash already
// holds: "a.txt", then "a.2.txt" up to this; then as many more with a
// random number in place of the number.
constexpr int kNamesNumbered = 1000;
constexpr int kNamesRandom = 16;

// What a note's name adds to the name of the entry in files/.
constexpr char kNoteEnding[] = ".trashinfo";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The entry at path as a full path, cleaned, in the system's bytes.
QByteArray FullPath(const QString& path) { return Native(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); }

// The folder at path with no link left in it; none when it cannot be had.
std::optional<QByteArray> Resolved(const QByteArray& path) {
  char* real = ::realpath(path.constData(), nullptr);
  if (real == nullptr) return std::nullopt;
  const QByteArray resolved(real);
  ::free(real);
  return resolved;
}

QByteArray In(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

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

// Whether two entries are on one mount, which a rename never leaves: the
// same mount id, or the same device where the kernel gives no mount id.
bool SameMount(const Status& a, const Status& b) {
  return a.mount && b.mount ? *a.mount == *b.mount : a.device == b.device;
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
// found it) is.
std::optional<Trash> HomeTrash(const QByteArray& trash, const std::pair<QByteArray, Status>& there, const Status& at,
                               NoTrash& why) {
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

// The top of the disk the entry (at, in folder, a path without links) is
// on, where the desktop keeps a trash: the mount point of its mount as the
// mount table names it (found by its mount id, else by its device and
// top), which must lead to that mount still. None where the table names
// no such mount, or the desktop keeps no trash there.
std::optional<QByteArray> TopOf(const QByteArray& folder, const Status& at, const QByteArray& table) {
  const QByteArray byDevice = at.mount ? QByteArray() : TopByDevice(folder, at.device);
  std::optional<Mount> mount;
  QByteArray line;
  for (const QByteArray& each : table.split('\n')) {
    const std::optional<Mount> read = ParsedMount(each);
    if (read && (at.mount ? read->id == *at.mount : read->device == at.device && read->point == byDevice)) {
      mount = read;
      line = each;
    }
  }
  if (!mount || !DesktopKeepsATrashOn(line)) return std::nullopt;
  const std::optional<Status> top = StatusOf(mount->point, false);
  if (!top || !S_ISDIR(top->mode) || !SameMount(*top, at)) return std::nullopt;
  if (folder != mount->point && !folder.startsWith(In(mount->point, ""))) return std::nullopt;
  return mount->point;
}

// The trash folder `name` under `in` (a real folder on the entry's mount
// the user may write to), when it can take the entry: a real folder of the
// user's on that mount, no access for others where privateOnly, with
// files/ and info/ that can take it; or missing, to be made in `in`.
bool UsersTrashCanTake(const QByteArray& in, const QByteArray& name, const Status& at, bool privateOnly,
                       NoTrash& why) {
  const QByteArray trash = In(in, name);
  const std::optional<Status> there = StatusOf(trash, false);
  if (!there) {
    if (errno != ENOENT) return Refuse(why, NoTrash::Why::kNotUsable, trash);
    if (!Writable(in)) return Refuse(why, NoTrash::Why::kNotWritable, in);
    return true;
  }
  if (there->owner != ::getuid() || (privateOnly && (there->mode & 077) != 0))
    return Refuse(why, NoTrash::Why::kNotUsable, trash);
  return UsableFolder(trash, *there, at, why) && SubfoldersCanTake(trash, at, why);
}

// A trash at the top of the disk the entry (at) is on that can take it.
std::optional<Trash> TrashOnTop(const QByteArray& top, const Status& at, NoTrash& why) {
  const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
  const QByteArray shared = In(top, ".Trash");
  const std::optional<Status> there = StatusOf(shared, false);
  if (there && S_ISDIR(there->mode) && (there->mode & S_ISVTX) != 0 && SameMount(*there, at) &&
      UsersTrashCanTake(shared, uid, at, false, why)) {
    return Trash{QFile::decodeName(In(shared, uid)), Trash::Kind::kShared, at.device, QFile::decodeName(top)};
  }
  const QByteArray own = ".Trash-" + uid;
  if (UsersTrashCanTake(top, own, at, true, why)) {
    return Trash{QFile::decodeName(In(top, own)), Trash::Kind::kOwn, at.device, QFile::decodeName(top)};
  }
  return std::nullopt;
}

// The path the entry's note gives: in the home trash its full path; in a
// trash at the top of a disk its path from that top (its folder's links
// resolved), so that the disk mounted elsewhere gives it back there, else
// (a folder no longer under the top) its full path.
QByteArray NotePath(const QByteArray& entry, const Trash& trash) {
  if (trash.top.isEmpty()) return entry;
  const std::optional<QByteArray> folder = Resolved(FolderOf(entry));
  if (!folder) return entry;
  const QByteArray path = In(*folder, NameOf(entry));
  const QByteArray top = In(Native(trash.top), "");
  return path.startsWith(top) ? path.mid(top.size()) : entry;
}

// Makes the folder name in the folder `in` for the user alone, unless it is
// there, and opens it, following no link; invalid unless it is a real
// folder on device, errno saying why (EXDEV: on another device).
Descriptor MadeFolder(int in, const char* name, dev_t device) {
  if (::mkdirat(in, name, 0700) != 0 && errno != EEXIST) return Descriptor();
  Descriptor folder(::openat(in, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!folder.ok() || ::fstat(folder.get(), &st) != 0) return Descriptor();
  if (!S_ISDIR(st.st_mode) || st.st_dev != device) {
    folder.Close();
    errno = S_ISDIR(st.st_mode) ? EXDEV : ENOTDIR;
    return Descriptor();
  }
  return folder;
}

// The trash folder, made where it is missing, and opened: the home trash
// with the folders above it that are missing (0700, the user's alone);
// another made in its folder and checked again as TrashFor checked it.
// Invalid when it cannot be had, errno saying why (EPERM: a folder that is
// not the user's alone, or a shared .Trash without its sticky bit).
Descriptor OpenTrash(const Trash& trash) {
  const QByteArray path = Native(trash.folder);
  struct stat st {};
  const auto refused = [](Descriptor& opened, int error) {
    opened.Close();
    errno = error;
    return Descriptor();
  };
  if (trash.kind == Trash::Kind::kHome) {
    const bool made = MakeUserFolder(trash.folder);
    const int error = errno;
    Descriptor opened(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.ok() && !made) errno = error;  // why it could not be made
    if (!opened.ok() || ::fstat(opened.get(), &st) != 0) return Descriptor();
    if (st.st_dev != trash.device) return refused(opened, EXDEV);
    return opened;
  }
  const QByteArray in = FolderOf(path);
  Descriptor above(::open(in.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!above.ok() || ::fstat(above.get(), &st) != 0) return Descriptor();
  if (trash.kind == Trash::Kind::kShared && (st.st_mode & S_ISVTX) == 0) return refused(above, EPERM);
  Descriptor opened = MadeFolder(above.get(), NameOf(path).constData(), trash.device);
  if (!opened.ok() || ::fstat(opened.get(), &st) != 0) return Descriptor();
  if (st.st_uid != ::getuid()) return refused(opened, EPERM);
  if (trash.kind == Trash::Kind::kOwn && (st.st_mode & 077) != 0) return refused(opened, EPERM);
  return opened;
}

// Bytes of a path as a URL writes them: letters, digits, "-._~" and "/" as
// they are, every other byte (a space, "%", a line break, each byte of a
// name not in ASCII) as %XX.
QByteArray Escaped(const QByteArray& path) {
  QByteArray escaped;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        QByteArrayView("-._~/").contains(c)) {
      escaped += c;
    } else {
      escaped += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
  }
  return escaped;
}

// The entry's note: where it was, and when it was deleted (local time).
QByteArray TrashInfo(const QByteArray& path) {
  const time_t now = ::time(nullptr);
  struct tm local {};
  char date[32] = "";
  if (::localtime_r(&now, &local) != nullptr) ::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + Escaped(path) + "\nDeletionDate=" + date + "\n";
}

// The first `room` bytes of text at most, less a character cut in two
// where the text is UTF-8 (bytes that are no UTF-8 are cut where they fit).
QByteArray CutToFit(const QByteArray& text, qsizetype room) {
  if (text.size() <= room) return text;
  qsizetype cut = room;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.left(cut > 0 ? cut : room);
}

// The n-th name tried for an entry named name, of `longest` bytes at most:
// the name itself, then with ".n" before its extension ("a.2.txt",
// "folder.2", ".hidden.2"), past kNamesNumbered with a random number
// there. What is before the extension is cut to fit; an extension that
// leaves no room is cut with it.
QByteArray NameTried(const QByteArray& name, int n, qsizetype longest) {
  QByteArray number;
  if (n > kNamesNumbered) {
    number = '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
  } else if (n > 1) {
    number = '.' + QByteArray::number(n);
  }
  const qsizetype dot = name.lastIndexOf('.');
  QByteArray extension = dot <= 0 ? QByteArray() : name.mid(dot);
  if (extension.size() + number.size() >= longest) extension.clear();
  const QByteArray stem = name.left(name.size() - extension.size());
  return CutToFit(stem, longest - number.size() - extension.size()) + number + extension;
}

// The longest name an entry may have in the trash: its note's name, which
// adds kNoteEnding, must fit in info/, and the entry's in files/.
qsizetype LongestName(int files, int info) {
  qsizetype longest = NAME_MAX;
  for (const int folder : {files, info}) {
    const long most = ::fpathconf(folder, _PC_NAME_MAX);
    if (most > 0 && most < longest) longest = most;
  }
  return longest - static_cast<qsizetype>(sizeof kNoteEnding - 1);
}

// Renames `from` in the folder `in` to `to` in the folder `into`, never over
// an entry there; a file system that cannot promise that renames only when
// `to` is missing.
bool RenameNoReplace(int in, const char* from, int into, const char* to) {
  if (::renameat2(in, from, into, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st {};
  if (::fstatat(into, to, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(in, from, into, to) == 0;
}

Entry EntryOf(const struct stat& st) { return Entry{st.st_dev, st.st_ino, st.st_mode & S_IFMT}; }

Deleted Failed(int error) { return Deleted{Deleted::Outcome::kFailed, error}; }

// The folder of the entry at path (a full path), opened; invalid when it
// cannot be, errno saying why.
Descriptor EntrysFolder(const QByteArray& entry) {
  return Descriptor(::open(FolderOf(entry).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The entry `name` in its folder, held open as `in` (invalid: its open
// failed just now, errno saying why), looked at as it is now, into st:
// kDone when it is the entry asked about (any entry when none was), kGone
// when nothing is there, kChanged when another stands there.
Deleted Look(const Descriptor& in, const QByteArray& name, const std::optional<Entry>& asked, struct stat& st) {
  if (!in.ok() || ::fstatat(in.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? Deleted{Deleted::Outcome::kGone} : Failed(errno);
  }
  if (asked && !(EntryOf(st) == *asked)) return Deleted{Deleted::Outcome::kChanged};
  return Deleted{Deleted::Outcome::kDone};
}

// After a step on the entry `name` failed with error: kGone or kChanged
// when the entry went or another took its place meanwhile (the step found
// nothing), else the failure.
Deleted LookAfter(int error, const Descriptor& in, const QByteArray& name, const std::optional<Entry>& asked) {
  struct stat st {};
  if (error == ENOENT) {
    const Deleted now = Look(in, name, asked, st);
    if (now.outcome != Deleted::Outcome::kDone) return now;
  }
  return Failed(error);
}

// Renames the entry `name` of the folder `from` into the folder `files` as
// `to`, once it is looked at again right before and is still the entry
// asked about; kFailed with EEXIST when `to` is taken there.
Deleted Renamed(const Descriptor& from, const QByteArray& name, const std::optional<Entry>& asked, int files,
                const QByteArray& to) {
  struct stat st {};
  const Deleted now = Look(from, name, asked, st);
  if (now.outcome != Deleted::Outcome::kDone) return now;
  if (RenameNoReplace(from.get(), name.constData(), files, to.constData())) return now;
  return LookAfter(errno, from, name, asked);
}

}  // namespace

QString HomeTrashFolder() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  const QString home = QDir::homePath();
  if (QDir::isAbsolutePath(data)) return QDir::cleanPath(data + QStringLiteral("/Trash"));
  if (!QDir::isAbsolutePath(home)) return QString();
  return QDir::cleanPath(home + QStringLiteral("/.local/share/Trash"));
}

std::optional<Trash> TrashFor(const QString& path, NoTrash* why, const std::optional<QByteArray>& mountTable) {
  NoTrash ignored;
  NoTrash& said = why != nullptr ? *why : ignored;
  said = NoTrash();
  const QByteArray entry = FullPath(path);
  const std::optional<Status> at = StatusOf(entry, false);
  if (entry == "/" || !at) return std::nullopt;
  const QByteArray home = Native(HomeTrashFolder());
  if (!home.isEmpty()) {
    const auto there = NearestThere(home);
    if (there && SameMount(there->second, *at)) return HomeTrash(home, *there, *at, said);
  }
  // The entry's folder without links, for its top; a folder on another
  // mount holds a mount point, which no rename moves.
  const std::optional<QByteArray> folder = Resolved(FolderOf(entry));
  if (!folder) return std::nullopt;
  const std::optional<Status> in = StatusOf(*folder, true);
  if (!in || !SameMount(*in, *at)) return std::nullopt;
  const std::optional<QByteArray> table = mountTable ? mountTable : SystemMountTable();
  const std::optional<QByteArray> top = table ? TopOf(*folder, *at, *table) : std::nullopt;
  if (!top) return std::nullopt;
  return TrashOnTop(*top, *at, said);
}

bool operator==(const Entry& a, const Entry& b) {
  return a.device == b.device && a.inode == b.inode && a.type == b.type;
}

std::optional<Entry> EntryAt(const QString& path) {
  struct stat st {};
  if (::lstat(Native(path).constData(), &st) != 0) return std::nullopt;
  return EntryOf(st);
}

Deleted MoveToTrash(const QString& path, const Trash& trash, const std::optional<Entry>& asked) {
  const QByteArray entry = FullPath(path);
  const QByteArray name = NameOf(entry);
  const Descriptor from = EntrysFolder(entry);
  struct stat st {};
  if (const Deleted now = Look(from, name, asked, st); now.outcome != Deleted::Outcome::kDone) return now;
  if (st.st_dev != trash.device) return Failed(EXDEV);
  const Descriptor folder = OpenTrash(trash);
  if (!folder.ok()) return Failed(errno);
  const Descriptor files = MadeFolder(folder.get(), "files", trash.device);
  if (!files.ok()) return Failed(errno);
  const Descriptor info = MadeFolder(folder.get(), "info", trash.device);
  if (!info.ok()) return Failed(errno);
  const QByteArray note = TrashInfo(NotePath(entry, trash));
  const qsizetype longest = LongestName(files.get(), info.get());
  for (int n = 1; n <= kNamesNumbered + kNamesRandom; ++n) {
    const QByteArray tried = NameTried(name, n, longest);
    const QByteArray noteName = tried + kNoteEnding;
    Descriptor made(
        ::openat(info.get(), noteName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made.ok()) {
      if (errno == EEXIST) continue;
      return Failed(errno);
    }
    bool written = WriteAll(made.get(), note.constData(), static_cast<size_t>(note.size()));
    int error = errno;
    if (made.Close() != 0 && written) {
      written = false;
      error = errno;
    }
    const Deleted moved = written ? Renamed(from, name, asked, files.get(), tried) : Failed(error);
    if (moved.outcome == Deleted::Outcome::kDone) return moved;
    ::unlinkat(info.get(), noteName.constData(), 0);
    if (moved.outcome != Deleted::Outcome::kFailed || moved.error != EEXIST) return moved;
  }
  return Failed(EEXIST);
}

Deleted DeleteEntry(const QString& path, const std::optional<Trash>& trash, const std::optional<Entry>& asked) {
  if (trash) return MoveToTrash(path, *trash, asked);
  const QByteArray entry = FullPath(path);
  const QByteArray name = NameOf(entry);
  const Descriptor from = EntrysFolder(entry);
  struct stat st {};
  const Deleted now = Look(from, name, asked, st);
  if (now.outcome != Deleted::Outcome::kDone) return now;
  if (::unlinkat(from.get(), name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0) return now;
  return LookAfter(errno, from, name, asked);
}

}  // namespace ui::qt
