#include "buildfile/build_file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "buildfile/replaced_file_attributes.h"
#include "system/descriptor.h"

namespace buildfile {
namespace {

// The longest file the program writes is a few kilobytes.
constexpr size_t kMaxFileBytes = 1 << 20;

// ---- Values of our own choosing -------------------------------------------
// Why a file could not be made or opened, in the words of the other save
// messages; the causes a user can act on are named, any other is left out.
std::string CauseOf(int error, bool creating) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "ｱｸｾｽが拒否されました。";
    case ENOENT:  // a new file is missing only when its folder is (FolderGone)
      return creating ? "ﾌｫﾙﾀﾞが見つかりません。" : "ﾌｧｲﾙが見つかりません。";
    case ENOTDIR:
      return "ﾌｫﾙﾀﾞが見つかりません。";
    case ENOSPC:
    case EDQUOT:
      return "ﾃﾞｨｽｸがいっぱいです。";
    case ENAMETOOLONG:
      return "ﾌｧｲﾙ名が長すぎます。";
    case ELOOP:
      return "ｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます。";
    case EBUSY:  // a save's file mounted on its own name (a bind mount)
      return creating ? "ﾏｳﾝﾄされたﾌｧｲﾙは置き換えられません。別の名前で保存してください。" : std::string();
    default:
      return {};
  }
}

// The failure, then its cause on a line of its own when it is known.
std::string WithCause(const std::string& failure, int error, bool creating) {
  const std::string cause = CauseOf(error, creating);
  return cause.empty() ? failure : failure + "\n" + cause;
}
// ----------------------------------------------------------------------------

// How a save failed once the path itself was found fit: a full disk, a cause
// the user can act on, or an error nobody can explain.
SaveResult Failed(int error) {
  if (error == ENOSPC || error == EDQUOT) return {SaveOutcome::DiskFull, error};
  if (!CauseOf(error, true).empty()) return {SaveOutcome::CannotCreate, error};
  return {SaveOutcome::WriteFailed, error};
}

// Whether the folder held open is gone (removed since the path was walked).
// A file made in a folder that is there can still fail as missing (ENOENT):
// /proc is there, but the system makes no file in it. No folder is missing
// then, and the save is said to fail without a cause.
bool FolderGone(int folder) {
  struct stat st {};
  return ::fstat(folder, &st) == 0 && st.st_nlink == 0;
}
SaveResult InFolder(SaveResult result, int folder) {
  if (result.error == ENOENT && !FolderGone(folder)) result.folderThere = true;
  return result;
}

// A name looked at without following it: a folder to go on from, or the
// file itself. O_PATH opens nothing for reading or writing and needs no
// permission on the name itself.
sys::Descriptor Look(int folder, const char* name) {
  return sys::Descriptor(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// A name the path goes on through, looked up as a folder first: a folder
// that is an automount point (a network share mounted on first use) is then
// mounted, as any open of a path through it would mount it, where a bare
// look (O_PATH alone) would see the empty folder beneath. A name that is no
// folder (a link, a file) is looked at as it is.
sys::Descriptor LookOnTheWay(int folder, const char* name) {
  sys::Descriptor next(::openat(folder, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
  if (next.ok() || errno != ENOTDIR) return next;
  return Look(folder, name);
}

// What the system says of a file or folder held open: append-only,
// immutable, the root of a mount of its own; only what its file system
// reports, and nothing when the system cannot say.
uint64_t AttributesOf(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) != 0) return 0;
  return sx.stx_attributes & sx.stx_attributes_mask;
}

// The parts of a path, first part last (the back is the next to walk). A
// path that ends with '/' names a folder, and so ends with ".".
std::vector<std::string> PartsOf(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (!path.empty() && path.back() == '/') parts.push_back(".");
  std::reverse(parts.begin(), parts.end());
  return parts;
}

// The kernel's own bound on the links it follows in one path.
constexpr int kMaxLinkHops = 40;

// Whether a link may be followed where it sits. A link in a sticky folder
// anyone may write to (/tmp) may have been planted there by another user to
// turn a save onto a file of the saver's: as the kernel's protected_symlinks
// rule does, whatever the system's own setting, it is followed only when it
// is the saver's own or the folder owner's, root included.
int MayFollow(int folder, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return 0;
  struct stat st {};
  if (::fstat(folder, &st) != 0) return errno;
  const mode_t shared = S_ISVTX | S_IWOTH;
  if ((st.st_mode & shared) != shared || st.st_uid == link.st_uid) return 0;
  return EACCES;
}

// The text of the link open as `link`; 0 or the error.
int LinkText(int link, const struct stat& st, std::string& text) {
  std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
  const ssize_t n = ::readlinkat(link, "", buf.data(), buf.size());
  if (n < 0) return errno;
  if (static_cast<size_t>(n) == buf.size()) return ENAMETOOLONG;  // it grew since it was looked at
  text.assign(buf.data(), static_cast<size_t>(n));
  return 0;
}

// Where a save writes: the folder, held open, and the file's name in it.
struct Target {
  sys::Descriptor folder;  // O_PATH
  std::string name;
  bool exists = false;
  uint64_t attributes = 0;  // the file's (AttributesOf), when it exists
  sys::Descriptor file;      // O_PATH, the file itself, when it exists
};

// Finds the file a save writes, following the path as an open of it would
// (the same links, at most 40 of them; a relative link from its own folder,
// ".." from the folder reached), but one part at a time from a folder held
// open: every link on the way, in the path's folders as much as at its end,
// can then be checked (MayFollow), and nothing can be swapped between the
// checks and the write. A missing last part is a file to make. 0, the
// error, or kNotAFile for a folder, a pipe or a device at the end.
constexpr int kNotAFile = -1;
int Resolve(const std::string& path, Target& target) {
  const char* start = !path.empty() && path[0] == '/' ? "/" : ".";
  sys::Descriptor folder(::open(start, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return errno;
  std::vector<std::string> parts = PartsOf(path);
  if (parts.empty()) return ENOENT;
  int hops = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.back());
    parts.pop_back();
    const bool last = parts.empty();
    if (part == "." || part == "..") {
      if (last) return kNotAFile;  // names a folder
      if (part == ".") continue;
      sys::Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!up.ok()) return errno;
      folder = std::move(up);
      continue;
    }
    sys::Descriptor next = last ? Look(folder.get(), part.c_str()) : LookOnTheWay(folder.get(), part.c_str());
    if (!next.ok()) {
      if (last && errno == ENOENT) {
        target.folder = std::move(folder);
        target.name = part;
        return 0;
      }
      return errno;
    }
    struct stat st {};
    if (::fstat(next.get(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      if (hops++ == kMaxLinkHops) return ELOOP;
      if (const int refused = MayFollow(folder.get(), st)) return refused;
      std::string text;
      if (const int error = LinkText(next.get(), st, text)) return error;
      if (text.empty()) return ENOENT;
      if (text[0] == '/') {
        sys::Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root.ok()) return errno;
        folder = std::move(root);
      }
      const std::vector<std::string> more = PartsOf(text);
      parts.insert(parts.end(), more.begin(), more.end());
      continue;
    }
    if (last) {
      if (!S_ISREG(st.st_mode)) return kNotAFile;
      target.folder = std::move(folder);
      target.name = part;
      target.exists = true;
      target.attributes = AttributesOf(next.get());
      target.file = std::move(next);
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    folder = std::move(next);
  }
  return kNotAFile;  // not reached: the last part returns above
}

// A temporary file beside the target, new, in the folder held open: a
// replaced file's bytes stay private until it takes their owner and
// permissions; a new file gets the usual permissions (the umask, or the
// folder's default ACL) from the system.
sys::Descriptor MakeTemporary(int folder, bool replacing, std::string& name, int& error) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (unsigned tries = 0; tries < 100; ++tries) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // Without the system's random bytes, any name not taken yet will do.
      for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(tries * 7 + i);
    }
    name = ".build-save-";
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            replacing ? 0600 : 0666);
    if (fd >= 0) return sys::Descriptor(fd);
    error = errno;
    if (error != EEXIST) break;
  }
  return sys::Descriptor();
}

}  // namespace

SaveResult SaveBuildFileBytes(const std::string& path, const std::string& bytes) {
  // No load could open a path the system takes as too long (PATH_MAX counts
  // its closing zero); walking it a part at a time would still save it.
  if (path.size() >= PATH_MAX) return {SaveOutcome::CannotCreate, ENAMETOOLONG};
  // Saving through a link replaces the file it points to, not the link, and
  // makes that file when it does not exist yet, as a text editor does.
  // A link someone else planted in a shared folder is refused (MayFollow).
  Target target;
  if (const int error = Resolve(path, target))
    return {SaveOutcome::CannotCreate, error == kNotAFile ? 0 : error};
  if (target.exists && ::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
    return {SaveOutcome::CannotCreate, errno};
  // The rename that ends a save is refused in a folder that keeps its names
  // (append-only, immutable), which would keep the temporary file too, over
  // a file that is append-only or immutable, and over a file mounted on its
  // own name: found before anything is made.
  constexpr uint64_t kRenameRefused = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  if ((AttributesOf(target.folder.get()) & kRenameRefused) != 0 || (target.attributes & kRenameRefused) != 0)
    return {SaveOutcome::CannotCreate, EPERM};
  if ((target.attributes & STATX_ATTR_MOUNT_ROOT) != 0) return {SaveOutcome::CannotCreate, EBUSY};

  // The folder opened for reading, so that it can be synced once the file is
  // in it; a folder the saver may not read is used as it was found.
  sys::Descriptor readable(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int folder = readable.ok() ? readable.get() : target.folder.get();

  std::string tmp;
  int error = 0;
  sys::Descriptor fd = MakeTemporary(folder, target.exists, tmp, error);
  if (!fd.ok()) {
    // Over an existing file the file itself could be written, but the folder
    // takes no new file beside it: a locked folder or a full disk (no inode
    // left is a full disk too), said as such.
    if (target.exists) return InFolder(Failed(error), folder);
    return InFolder({SaveOutcome::CannotCreate, error}, folder);
  }

  // A second descriptor to the temporary file, kept past the close whose
  // error counts: a temporary file that can be neither renamed nor removed
  // is emptied through it, never by its name, which may name another file by
  // then. Without it nothing is written.
  const sys::Descriptor toEmpty(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!toEmpty.ok()) error = errno;
  bool ok = toEmpty.ok();
  if (ok && !sys::WriteAll(fd.get(), bytes.data(), bytes.size())) {
    error = errno;
    ok = false;
  }
  if (ok && target.exists &&
      (error = KeepOwnerModeAndAttributes(fd.get(), target.file, target.folder.get(), target.name)) != 0)
    ok = false;
  if (ok && ::fsync(fd.get()) != 0) {
    error = errno;
    ok = false;
  }
  if (fd.Close() != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && ::renameat(folder, tmp.c_str(), folder, target.name.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    // A temporary file that cannot be removed either keeps no copy of the
    // build: only an empty file stays.
    if (::unlinkat(folder, tmp.c_str(), 0) != 0 && toEmpty.ok() && ::ftruncate(toEmpty.get(), 0) != 0) {
      // Nothing more can be done: the failure is said all the same.
    }
    return InFolder(Failed(error), folder);
  }
  // The new name lasts a power cut only once the folder is synced. A failure
  // here comes after the file is in place, whole: it is said all the same.
  // A file system that cannot sync a folder (EINVAL) has nothing to do.
  if (readable.ok() && ::fsync(folder) != 0 && errno != EINVAL) return Failed(errno);
  return {SaveOutcome::Saved, 0};
}

std::string SaveFailureMessage(const SaveResult& result, const std::string& path) {
  switch (result.outcome) {
    case SaveOutcome::CannotCreate:
      return WithCause(path + " を作成できません。", result.folderThere ? 0 : result.error, true);
    case SaveOutcome::DiskFull:
      return path + " へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。";
    case SaveOutcome::WriteFailed:
      return path + " へのｱｸｾｽ中に不明なｴﾗｰが発生しました。";
    case SaveOutcome::Saved:
      break;
  }
  return {};
}

std::string OpenFailureMessage(int error, const std::string& path) {
  return WithCause(path + " を開けません。", error, false);
}

LoadedFile LoadBuildFileBytes(const std::string& path) {
  // Opened without waiting, then what was opened is looked at: a pipe
  // without a writer would otherwise hold the window until one came, and a
  // path checked before opening may name something else by then. It stays
  // without waiting while it is read (below).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A socket, or a device without its driver, cannot be opened at all.
    if (errno == ENXIO || errno == ENODEV) return {LoadOutcome::NotRegularFile, {}, 0};
    return {LoadOutcome::CannotOpen, {}, errno};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return {LoadOutcome::CannotOpen, {}, error};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return {LoadOutcome::NotRegularFile, {}, 0};
  }
  // Read without waiting too: some files the system lists as regular hand
  // out data as it comes (/proc/kmsg, the kernel's log), and a read of one
  // would wait for the next message for ever. A file on a disk reads the
  // same either way; one that would wait answers "try again" (EAGAIN) at
  // once, and is no build file.
  std::string bytes;
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // EWOULDBLOCK is the same
        ::close(fd);
        return {LoadOutcome::NotRegularFile, {}, 0};
      }
      const int error = errno;
      ::close(fd);
      return {LoadOutcome::CannotOpen, {}, error};
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxFileBytes) {
      ::close(fd);
      return {LoadOutcome::TooLarge, {}, 0};
    }
  }
  ::close(fd);
  return {LoadOutcome::Loaded, std::move(bytes), 0};
}

}  // namespace buildfile
