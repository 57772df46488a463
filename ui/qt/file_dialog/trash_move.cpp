#include "ui/qt/file_dialog/trash_move.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "system/descriptor.h"
#include "ui/qt/file_dialog/folders.h"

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

// Removes the folder name in the folder `in`, made just now and refused,
// when it is still empty (rmdir takes no other); errno stays as it was.
void Unmade(int in, const char* name) {
  const int error = errno;
  ::unlinkat(in, name, AT_REMOVEDIR);
  errno = error;
}

// Makes the folder name in the folder `in` for the user alone, unless it is
// there (*made says which), and opens it, following no link; invalid
// unless it is a real folder on device, errno saying why (EXDEV: on
// another device).
Descriptor MadeFolder(int in, const char* name, dev_t device, bool* made = nullptr) {
  const bool madeNow = ::mkdirat(in, name, 0700) == 0;
  if (!madeNow && errno != EEXIST) return Descriptor();
  if (made != nullptr) *made = madeNow;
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
// another made in its folder and checked again as TrashFor checked it (one
// made just now and refused is removed again). Invalid when it cannot be
// had, errno saying why (EPERM: a folder that is not the user's alone, or a
// shared .Trash without its sticky bit).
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
  const QByteArray name = NameOf(path);
  bool made = false;
  Descriptor opened = MadeFolder(above.get(), name.constData(), trash.device, &made);
  if (!opened.ok() || ::fstat(opened.get(), &st) != 0) return Descriptor();
  if (st.st_uid != ::getuid() || (trash.kind == Trash::Kind::kOwn && trash.modesKept && (st.st_mode & 077) != 0)) {
    opened = refused(opened, EPERM);
    if (made) Unmade(above.get(), name.constData());
  }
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

// The longest name the folder held open as fd takes.
qsizetype NameMax(int folder) {
  const long most = ::fpathconf(folder, _PC_NAME_MAX);
  return most > 0 && most < NAME_MAX ? most : NAME_MAX;
}

// The longest name an entry may have in the trash: its note's name, which
// adds kNoteEnding, must fit in info/, and the entry's in files/.
qsizetype LongestName(int files, int info) {
  return std::min(NameMax(files), NameMax(info)) - static_cast<qsizetype>(sizeof kNoteEnding - 1);
}

// What runs before each step, for tests (WatchSteps).
std::function<void(Step)>& Watcher() {
  static std::function<void(Step)> watcher;
  return watcher;
}
void Before(Step step) {
  if (Watcher()) Watcher()(step);
}

// Renames `from` in the folder `in` to `to` in the folder `into`, never over
// an entry there; a file system that cannot promise that (FUSE's drivers
// answer RENAME_NOREPLACE with EINVAL) renames only when `to` is missing
// as it is looked at. That leaves an instant in which a program that makes
// `to` loses it, so this is only for a name no other program has reason
// to make: one in the trash's files/, which the note made first in info/
// reserves (every program that follows the trash's rules makes the note
// exclusively first), or a hidden name with a random number.
bool RenameToNameOfItsOwn(int in, const char* from, int into, const char* to) {
  if (::renameat2(in, from, into, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st {};
  if (::fstatat(into, to, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(in, from, into, to) == 0;
}

// Renames `from` in the folder `in` (a name of the program's own) to `to`
// in the folder `into` (a user's name, which any program may make at any
// instant) by a way that refuses to replace an entry at `to` in the same
// step that makes it: renameat2 with RENAME_NOREPLACE; where the disk
// refuses that flag (FUSE's drivers, exfat-fuse and ntfs-3g), a hard link
// at `to`, which fails where `to` is taken, then the removal of `from`.
// False with errno EEXIST when `to` is taken, ENOTSUP when the disk has
// neither way for this entry (no hard links there, as on exFAT, or a
// folder, which is never linked), else why it failed.
bool RenameNeverReplacing(int in, const char* from, int into, const char* to) {
  if (::renameat2(in, from, into, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::linkat(in, from, into, to, 0) != 0) {
    if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EMLINK) errno = ENOTSUP;
    return false;
  }
  if (::unlinkat(in, from, 0) == 0) return true;
  const int error = errno;
  // The link made just now goes again, so that the entry stays as it was;
  // only while `to` is still that link (the entry's own file), never
  // another program's entry put there meanwhile.
  struct stat made {}, entry {};
  if (::fstatat(in, from, &entry, AT_SYMLINK_NOFOLLOW) == 0 && ::fstatat(into, to, &made, AT_SYMLINK_NOFOLLOW) == 0 &&
      made.st_dev == entry.st_dev && made.st_ino == entry.st_ino) {
    ::unlinkat(into, to, 0);
  }
  errno = error;
  return false;
}

Entry EntryOf(const struct stat& st) { return Entry{st.st_dev, st.st_ino, st.st_mode & S_IFMT}; }

// A delete that ended as outcome says, everything it took at its name.
Deleted Ended(Deleted::Outcome outcome, int error = 0) {
  Deleted deleted;
  deleted.outcome = outcome;
  deleted.error = error;
  return deleted;
}
Deleted Failed(int error) { return Ended(Deleted::Outcome::kFailed, error); }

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
    return errno == ENOENT || errno == ENOTDIR ? Ended(Deleted::Outcome::kGone) : Failed(errno);
  }
  if (asked && !(EntryOf(st) == *asked)) return Ended(Deleted::Outcome::kChanged);
  return Ended(Deleted::Outcome::kDone);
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

// How PutBack ended.
enum class Back {
  kAtItsName,  // back at its name
  kBeside,     // beside it, another having taken the name
  kNoWay,      // where it is: no way here never replaces (ENOTSUP)
  kFailed,     // where it is: a rename failed, errno saying why
};

// Puts the entry `now` of the folder `in` back in the folder `to` where it
// stood, as `name`, never over an entry there (RenameNeverReplacing); when
// another took that name meanwhile, beside it under the first name free
// there ("a.2.txt", as a name is tried in the trash), so that neither is
// lost. *at: the name it got.
Back PutBack(int in, const QByteArray& now, int to, const QByteArray& name, QByteArray* at) {
  Before(Step::kPutBack);
  const qsizetype longest = NameMax(to);
  for (int n = 1; n <= kNamesNumbered + kNamesRandom; ++n) {
    const QByteArray tried = NameTried(name, n, longest);
    if (RenameNeverReplacing(in, now.constData(), to, tried.constData())) {
      *at = tried;
      return n == 1 ? Back::kAtItsName : Back::kBeside;
    }
    if (errno == ENOTSUP) return Back::kNoWay;
    if (errno != EEXIST) return Back::kFailed;
  }
  return Back::kFailed;
}

// A hidden name of the entry named name in the folder held open as fd, for
// the instant before it is removed: its name (cut to fit) between a dot
// and a random number, as a new settings file is named.
QByteArray NameAside(int folder, const QByteArray& name) {
  const QByteArray number = '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
  return '.' + CutToFit(name, NameMax(folder) - 1 - number.size()) + number;
}

// Removes the entry `name` of its folder, held open as `in` (at path
// `folder`), for good, when it is the entry asked about (a link as a link,
// a folder only when empty). A removal goes by name, so the entry is first
// renamed to a free hidden name of its own in its folder (NameAside), never
// over an entry there, and looked at there, where no other program puts
// anything: it is removed only when it is the entry asked about. Anything
// else the rename took (an entry put in its place in the instant before),
// and the entry when its removal fails (a folder that is not empty), is
// put back at once (PutBack); where the disk has no way to do so that
// never replaces, beside its name under a name with a random number
// (NameTried past the numbered ones), which no other program has reason
// to make; when that fails too, it stays under the hidden name.
Deleted RemovedForGood(const Descriptor& in, const QByteArray& folder, const QByteArray& name, const Entry& asked) {
  QByteArray aside;
  Before(Step::kTake);
  for (int tries = 0; tries < kNamesRandom && aside.isEmpty(); ++tries) {
    const QByteArray tried = NameAside(in.get(), name);
    if (RenameToNameOfItsOwn(in.get(), name.constData(), in.get(), tried.constData())) {
      aside = tried;
    } else if (errno != EEXIST) {
      return LookAfter(errno, in, name, asked);
    }
  }
  if (aside.isEmpty()) return Failed(EEXIST);
  Before(Step::kTaken);
  struct stat st {};
  Deleted removed = Look(in, aside, asked, st);
  if (removed.outcome == Deleted::Outcome::kDone) {
    if (::unlinkat(in.get(), aside.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0) return removed;
    removed = Failed(errno);
  }
  if (removed.outcome == Deleted::Outcome::kGone) return removed;
  QByteArray at;
  Back back = PutBack(in.get(), aside, in.get(), name, &at);
  const qsizetype longest = NameMax(in.get());
  for (int tries = 0; back == Back::kNoWay && tries < kNamesRandom; ++tries) {
    const QByteArray tried = NameTried(name, kNamesNumbered + 1, longest);
    if (RenameToNameOfItsOwn(in.get(), aside.constData(), in.get(), tried.constData())) {
      back = Back::kBeside;
      at = tried;
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (back == Back::kAtItsName) return removed;
  removed.place = back == Back::kBeside ? Deleted::Place::kBeside : Deleted::Place::kAside;
  removed.at = QFile::decodeName(In(folder, back == Back::kBeside ? at : aside));
  return removed;
}
}  // namespace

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
  const Entry about = asked.value_or(EntryOf(st));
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
    if (written) Before(Step::kTake);
    if (written && !RenameToNameOfItsOwn(from.get(), name.constData(), files.get(), tried.constData())) {
      written = false;
      error = errno;
    }
    if (!written) {
      ::unlinkat(info.get(), noteName.constData(), 0);
      if (error == EEXIST) continue;  // the name is taken in files/
      return LookAfter(error, from, name, about);
    }
    // A rename goes by name: what it took is looked at where it went, and
    // anything other than the entry asked about (put in its place in the
    // instant before), or what could not be looked at, goes back. It keeps
    // its note, which says where it stood, only where it cannot go back.
    Before(Step::kTaken);
    Deleted moved = Look(files, tried, about, st);
    if (moved.outcome == Deleted::Outcome::kDone) return moved;
    if (moved.outcome != Deleted::Outcome::kGone) {
      QByteArray at;
      switch (PutBack(files.get(), tried, from.get(), name, &at)) {
        case Back::kAtItsName:
          break;
        case Back::kBeside:
          moved.place = Deleted::Place::kBeside;
          moved.at = QFile::decodeName(In(FolderOf(entry), at));
          break;
        case Back::kNoWay:
        case Back::kFailed:
          moved.place = Deleted::Place::kTrash;
          moved.at = QFile::decodeName(In(Native(trash.folder) + "/files", tried));
          return moved;
      }
    }
    ::unlinkat(info.get(), noteName.constData(), 0);
    return moved;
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
  return RemovedForGood(from, FolderOf(entry), name, asked.value_or(EntryOf(st)));
}

void WatchSteps(std::function<void(Step)> watcher) { Watcher() = std::move(watcher); }

}  // namespace ui::qt
