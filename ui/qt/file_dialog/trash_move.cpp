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
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "ui/descriptor.h"
#include "ui/qt/file_dialog/folders.h"

namespace ui::qt {
namespace {

// How many names a move tries for an entry whose name its trash already
// holds: "a.txt", then "a.2.txt" up to this; then as many more with a
// random number in place of the number.
constexpr int kNamesNumbered = 1000;
constexpr int kNamesRandom = 16;

// What a note's name adds to the name of the entry in files/.
constexpr char kNoteEnding[] = ".trashinfo";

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

bool operator==(const Entry& a, const Entry& b) {
  return a.device == b.device && a.inode == b.inode && a.type == b.type;
}

std::optional<Entry> EntryAt(const QString& path) {
  struct stat st {};
  if (::lstat(Native(path).constData(), &st) != 0) return std::nullopt;
  return EntryOf(st);
}

Deleted MoveToTrash(const QString& path, const Trash& trash, const std::optional<Entry>& asked) {
  const QByteArray entry = Native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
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
  const QByteArray note = TrashInfo(entry);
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
  const QByteArray entry = Native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QByteArray name = NameOf(entry);
  const Descriptor from = EntrysFolder(entry);
  struct stat st {};
  const Deleted now = Look(from, name, asked, st);
  if (now.outcome != Deleted::Outcome::kDone) return now;
  if (::unlinkat(from.get(), name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0) return now;
  return LookAfter(errno, from, name, asked);
}

}  // namespace ui::qt
