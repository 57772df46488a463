#include "ui/qt/file_dialog/trash_move.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "ui/descriptor.h"
#include "ui/qt/file_dialog/folders.h"

namespace ui::qt {
namespace {

// How many names a move tries for an entry whose name its trash already
// holds: "a.txt", then "a.2.txt" up to this.
constexpr int kNamesTried = 1000;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QByteArray In(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool Writable(const QByteArray& folder) { return ::access(folder.constData(), W_OK | X_OK) == 0; }

// Whether the folder at path, as lstat gives it, is a real folder on
// device that the user may write to.
bool WritableFolderOn(const QByteArray& path, const struct stat& st, dev_t device) {
  return S_ISDIR(st.st_mode) && st.st_dev == device && Writable(path);
}

// Whether files/ and info/ of a trash folder that is there are real folders
// on device the user may write to, or are missing (the trash folder, which
// the user may write to, takes them).
bool SubfoldersCanTake(const QByteArray& trash, dev_t device) {
  for (const char* name : {"files", "info"}) {
    const QByteArray sub = In(trash, name);
    struct stat st {};
    if (::lstat(sub.constData(), &st) != 0) {
      if (errno != ENOENT) return false;
    } else if (!WritableFolderOn(sub, st, device)) {
      return false;
    }
  }
  return true;
}

// The home trash, when it can take an entry of device: the trash folder
// (a link the user made there followed) is a folder on device the user may
// write to, with its files/ and info/; or, when it is not there yet, its
// nearest folder that is there is.
bool HomeTrashCanTake(const QByteArray& trash, dev_t device) {
  struct stat st {};
  if (::stat(trash.constData(), &st) == 0) {
    return S_ISDIR(st.st_mode) && st.st_dev == device && Writable(trash) && SubfoldersCanTake(trash, device);
  }
  for (QByteArray at = FolderOf(trash);; at = FolderOf(at)) {
    if (::stat(at.constData(), &st) == 0) return S_ISDIR(st.st_mode) && st.st_dev == device && Writable(at);
    if (errno != ENOENT || at == "/") return false;
  }
}

// The device of the home trash, or of its nearest folder that is there.
std::optional<dev_t> HomeTrashDevice(const QByteArray& trash) {
  struct stat st {};
  for (QByteArray at = trash;; at = FolderOf(at)) {
    if (::stat(at.constData(), &st) == 0) return st.st_dev;
    if (errno != ENOENT || at == "/") return std::nullopt;
  }
}

// The highest folder above folder (a path without links) on device: the
// top of the file system the entry is on.
QByteArray TopOf(QByteArray folder, dev_t device) {
  struct stat st {};
  while (folder != "/") {
    const QByteArray up = FolderOf(folder);
    if (::stat(up.constData(), &st) != 0 || st.st_dev != device) break;
    folder = up;
  }
  return folder;
}

// The trash folder `name` under `in` (a real folder on device the user may
// write to), when it can take an entry: a real folder of the user's on
// device, no access for others where privateOnly, with files/ and info/
// that can take it; or missing, to be made in `in`.
bool UsersTrashCanTake(const QByteArray& in, const QByteArray& name, dev_t device, bool privateOnly) {
  const QByteArray trash = In(in, name);
  struct stat st {};
  if (::lstat(trash.constData(), &st) != 0) return errno == ENOENT && Writable(in);
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (!privateOnly || (st.st_mode & 077) == 0) &&
         WritableFolderOn(trash, st, device) && SubfoldersCanTake(trash, device);
}

// A trash on the file system whose top is `top` (of device) that can take
// an entry there.
std::optional<Trash> TrashOnTop(const QByteArray& top, dev_t device) {
  const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
  const QByteArray shared = In(top, ".Trash");
  struct stat st {};
  if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 &&
      st.st_dev == device && UsersTrashCanTake(shared, uid, device, false)) {
    return Trash{QFile::decodeName(In(shared, uid)), Trash::Kind::kShared, device};
  }
  const QByteArray own = ".Trash-" + uid;
  if (UsersTrashCanTake(top, own, device, true)) {
    return Trash{QFile::decodeName(In(top, own)), Trash::Kind::kOwn, device};
  }
  return std::nullopt;
}

// Makes the folder name in the folder `in` for the user alone, unless it is
// there, and opens it, following no link; invalid unless it is a real
// folder on device.
Descriptor MadeFolder(int in, const char* name, dev_t device) {
  if (::mkdirat(in, name, 0700) != 0 && errno != EEXIST) return Descriptor();
  Descriptor folder(::openat(in, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!folder.ok() || ::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != device) return Descriptor();
  return folder;
}

// The trash folder, made where it is missing, and opened: the home trash
// with the folders above it that are missing (0700, the user's alone);
// another made in its folder and checked again as TrashFor checked it.
Descriptor OpenTrash(const Trash& trash) {
  const QByteArray path = Native(trash.folder);
  if (trash.kind == Trash::Kind::kHome) {
    MakeUserFolder(trash.folder);
    struct stat st {};
    Descriptor opened(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.ok() || ::fstat(opened.get(), &st) != 0 || st.st_dev != trash.device) return Descriptor();
    return opened;
  }
  const QByteArray in = FolderOf(path);
  Descriptor above(::open(in.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!above.ok() || ::fstat(above.get(), &st) != 0) return Descriptor();
  if (trash.kind == Trash::Kind::kShared && (st.st_mode & S_ISVTX) == 0) return Descriptor();
  Descriptor opened = MadeFolder(above.get(), NameOf(path).constData(), trash.device);
  if (!opened.ok() || ::fstat(opened.get(), &st) != 0 || st.st_uid != ::getuid()) return Descriptor();
  if (trash.kind == Trash::Kind::kOwn && (st.st_mode & 077) != 0) return Descriptor();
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

// The n-th name tried for an entry named name: the name itself, then with
// ".n" before its extension ("a.2.txt", "folder.2", ".hidden.2").
QByteArray NameTried(const QByteArray& name, int n) {
  if (n == 1) return name;
  const qsizetype dot = name.lastIndexOf('.');
  const QByteArray number = '.' + QByteArray::number(n);
  return dot <= 0 ? name + number : name.left(dot) + number + name.mid(dot);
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

}  // namespace

QString HomeTrashFolder() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  const QString folder = QDir::isAbsolutePath(data) ? data : QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(folder + QStringLiteral("/Trash"));
}

std::optional<Trash> TrashFor(const QString& path) {
  const QByteArray entry = Native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  struct stat st {};
  if (entry == "/" || ::lstat(entry.constData(), &st) != 0) return std::nullopt;
  const dev_t device = st.st_dev;
  const QByteArray home = Native(HomeTrashFolder());
  if (HomeTrashDevice(home) == device) {
    if (HomeTrashCanTake(home, device)) return Trash{QFile::decodeName(home), Trash::Kind::kHome, device};
    return std::nullopt;
  }
  // The entry's folder without links, for its top; a folder on another
  // device holds a mount point, which no rename moves.
  char* real = ::realpath(FolderOf(entry).constData(), nullptr);
  if (real == nullptr) return std::nullopt;
  const QByteArray folder(real);
  ::free(real);
  if (::stat(folder.constData(), &st) != 0 || st.st_dev != device) return std::nullopt;
  return TrashOnTop(TopOf(folder, device), device);
}

bool MoveToTrash(const QString& path, const Trash& trash) {
  const QByteArray entry = Native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QByteArray name = NameOf(entry);
  Descriptor from(::open(FolderOf(entry).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (!from.ok() || ::fstatat(from.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      st.st_dev != trash.device) {
    return false;
  }
  const Descriptor folder = OpenTrash(trash);
  if (!folder.ok()) return false;
  const Descriptor files = MadeFolder(folder.get(), "files", trash.device);
  const Descriptor info = MadeFolder(folder.get(), "info", trash.device);
  if (!files.ok() || !info.ok()) return false;
  const QByteArray note = TrashInfo(entry);
  for (int n = 1; n <= kNamesTried; ++n) {
    const QByteArray tried = NameTried(name, n);
    const QByteArray noteName = tried + ".trashinfo";
    const int made =
        ::openat(info.get(), noteName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = WriteAll(made, note.constData(), static_cast<size_t>(note.size()));
    written = ::close(made) == 0 && written;
    if (written && RenameNoReplace(from.get(), name.constData(), files.get(), tried.constData())) return true;
    const bool taken = written && errno == EEXIST;
    ::unlinkat(info.get(), noteName.constData(), 0);
    if (!taken) return false;
  }
  return false;
}

bool DeleteEntry(const QString& path, const std::optional<Trash>& trash) {
  if (trash) return MoveToTrash(path, *trash);
  const QByteArray entry = Native(path);
  struct stat st {};
  if (::lstat(entry.constData(), &st) != 0) return false;
  return (S_ISDIR(st.st_mode) ? ::rmdir(entry.constData()) : ::unlink(entry.constData())) == 0;
}

}  // namespace ui::qt
