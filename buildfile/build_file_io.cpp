#include "buildfile/build_file_io.h"

#include <acl/libacl.h>  // with <sys/acl.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace buildfile {
namespace {

// The longest file the program writes is a few kilobytes.
constexpr size_t kMaxFileBytes = 1 << 20;

bool WriteAll(int fd, const std::string& bytes, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      error = ENOSPC;  // a write that stores nothing counts as a full disk
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// ---- Values of our own choosing -------------------------------------------
// Why a file could not be made or opened, in the words of the other save
// messages; the causes a user can act on are named, any other is left out.
std::string CauseOf(int error, bool creating) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "ｱｸｾｽが拒否されました。";
    case ENOENT:  // a new file is missing only when its folder is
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

// A descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { Close(); }

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now, for a close whose error counts.
  int Close() { return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// A name looked at without following it: a folder to go on from, or the
// file itself. O_PATH opens nothing for reading or writing and needs no
// permission on the name itself.
Descriptor Look(int folder, const char* name) {
  return Descriptor(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// A name the path goes on through, looked up as a folder first: a folder
// that is an automount point (a network share mounted on first use) is then
// mounted, as any open of a path through it would mount it, where a bare
// look (O_PATH alone) would see the empty folder beneath. A name that is no
// folder (a link, a file) is looked at as it is.
Descriptor LookOnTheWay(int folder, const char* name) {
  Descriptor next(::openat(folder, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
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
  Descriptor folder;  // O_PATH
  std::string name;
  bool exists = false;
  uint64_t attributes = 0;  // the file's (AttributesOf), when it exists
  Descriptor file;          // O_PATH, the file itself, when it exists
};

// Finds the file a save writes, following the path as an open of it would
// (the same links, at most 40 of them), but one part at a time from a folder
// held open, and checks every link on the way by a stricter rule than the
// system's (MayFollow), in the folders of the path as much as at its end. A link is followed to
// the file it names, a relative one from its own folder, ".." from the
// folder reached; a missing last part is a file to make. Nothing in the path
// can then be swapped between the checks and the write. 0, the error, or
// kNotAFile for a folder, a pipe or a device at the end.
constexpr int kNotAFile = -1;
int Resolve(const std::string& path, Target& target) {
  const char* start = !path.empty() && path[0] == '/' ? "/" : ".";
  Descriptor folder(::open(start, O_PATH | O_DIRECTORY | O_CLOEXEC));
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
      Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!up.ok()) return errno;
      folder = std::move(up);
      continue;
    }
    Descriptor next = last ? Look(folder.get(), part.c_str()) : LookOnTheWay(folder.get(), part.c_str());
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
        Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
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
Descriptor MakeTemporary(int folder, bool replacing, std::string& name, int& error) {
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
    if (fd >= 0) return Descriptor(fd);
    error = errno;
    if (error != EEXIST) break;
  }
  return Descriptor();
}

// The replaced file, as the calls that read its ACL and attributes reach it:
// by the path of its own descriptor under /proc (an O_PATH descriptor serves
// no such call itself), so the file itself, never another one put under its
// name since it was looked at; where /proc is not mounted, opened for
// reading, when the saver may, and checked to be that file. Neither: they
// are out of reach.
class OldFile {
 public:
  OldFile(const Descriptor& file, int folder, const std::string& name, const struct stat& st)
      : path_("/proc/self/fd/" + std::to_string(file.get())) {
    struct stat seen {};
    if (::stat(path_.c_str(), &seen) == 0) return;
    path_.clear();
    Descriptor readable(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (readable.ok() && ::fstat(readable.get(), &seen) == 0 && seen.st_dev == st.st_dev &&
        seen.st_ino == st.st_ino)
      readable_ = std::move(readable);
  }

  bool reached() const { return !path_.empty() || readable_.ok(); }
  ssize_t List(char* names, size_t size) const {
    return path_.empty() ? ::flistxattr(readable_.get(), names, size)
                         : ::listxattr(path_.c_str(), names, size);
  }
  ssize_t Get(const char* name, void* value, size_t size) const {
    return path_.empty() ? ::fgetxattr(readable_.get(), name, value, size)
                         : ::getxattr(path_.c_str(), name, value, size);
  }
  acl_t Acl() const {
    return path_.empty() ? ::acl_get_fd(readable_.get()) : ::acl_get_file(path_.c_str(), ACL_TYPE_ACCESS);
  }

 private:
  std::string path_;
  Descriptor readable_;
};

// Whether the file system holds no such thing: no ACLs, or no extended
// attributes.
bool NotHere(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// How often a value or list that grows while it is read is asked for again.
constexpr int kFetchTries = 5;

// What a call that fills a buffer gives (an attribute's value, the list of
// names), asked first for its size; asked again when it grew meanwhile
// (ERANGE), a few times at most: one that never settles fails with ERANGE.
// The buffer is never empty: asked with none, the call would give the size
// again, not the value (an empty value that grew would be read as that many
// zero bytes). 0 or the error.
template <typename Fill>
int Fetch(Fill fill, std::vector<char>& out) {
  for (int tries = 0; tries < kFetchTries; ++tries) {
    const ssize_t size = fill(nullptr, 0);
    if (size < 0) return errno;
    out.resize(static_cast<size_t>(size) + 1);
    const ssize_t n = fill(out.data(), out.size());
    if (n >= 0 && static_cast<size_t>(n) <= out.size()) {
      out.resize(static_cast<size_t>(n));
      return 0;
    }
    if (n < 0 && errno != ERANGE) return errno;
  }
  return ERANGE;
}

// The user's own extended attributes of the old file (user.*: a file
// manager's tags, a note), given to the new one. No others: security.* are
// the system's judgement of the old file (a capability on a file another
// user planted is a privilege, as a set-ID bit is, and the security module
// labels a new file itself); trusted.* belong to privileged services, which
// may record in them who the old file is; system.* are the ACL, kept apart.
// An attribute the saver may not read (a write-only file) or not set is
// left out, and the save goes on; any other error fails it, the old file
// still whole. 0 or the error.
int KeepUserAttributes(int fd, const OldFile& old) {
  if (!old.reached()) return 0;
  std::vector<char> names;
  if (const int error = Fetch([&old](char* buf, size_t size) { return old.List(buf, size); }, names))
    return NotHere(error) ? 0 : error;
  names.push_back('\0');  // the last name ends, whatever the list held
  static const char kUser[] = "user.";
  std::vector<char> value;
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (std::strncmp(name, kUser, sizeof kUser - 1) != 0) continue;
    if (const int error =
            Fetch([&old, name](char* buf, size_t size) { return old.Get(name, buf, size); }, value)) {
      if (error == ENODATA || error == EACCES || error == EPERM || NotHere(error)) continue;
      return error;
    }
    if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0 && errno != EPERM &&
        errno != EACCES && errno != ENOTSUP && errno != EOPNOTSUPP)
      return errno;
  }
  return 0;
}

// The group class's bits no wider than the others': for a file whose group
// could not be kept, now of a group that was never given them.
mode_t NoWiderThanOthers(mode_t mode) { return mode & ~(070 & ~((mode & 07) << 3)); }

// The entry of an ACL with `tag`, one an ACL holds once at most (the
// owner's, the group owner's, the mask, the others'); null when it has none.
acl_entry_t EntryOf(acl_t acl, acl_tag_t tag) {
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t its;
    if (::acl_get_tag_type(entry, &its) == 0 && its == tag) return entry;
  }
  return nullptr;
}

// An ACL entry's permissions as a mode's three bits; `absent` for no entry.
mode_t BitsOf(acl_entry_t entry, mode_t absent = 0) {
  acl_permset_t perms = nullptr;
  if (entry == nullptr) return absent;
  if (::acl_get_permset(entry, &perms) != 0) return 0;
  return (::acl_get_perm(perms, ACL_READ) == 1 ? 4 : 0) | (::acl_get_perm(perms, ACL_WRITE) == 1 ? 2 : 0) |
         (::acl_get_perm(perms, ACL_EXECUTE) == 1 ? 1 : 0);
}

// The permission bits an ACL stands for, as the system shows them in the
// mode: the owner's, the others', and for the group the mask where there is
// one (it bounds the named entries and the group owner alike), else the
// group owner's. With `groupOwnerAlone`, the group bits are what the group
// owner itself may do (its entry within the mask): the most a file kept to
// its mode bits may give its group.
mode_t ModeOf(acl_t acl, bool groupOwnerAlone) {
  const acl_entry_t mask = EntryOf(acl, ACL_MASK);
  const mode_t group = BitsOf(EntryOf(acl, ACL_GROUP_OBJ));
  const mode_t groupBits = groupOwnerAlone ? group & BitsOf(mask, 07) : mask != nullptr ? BitsOf(mask) : group;
  return BitsOf(EntryOf(acl, ACL_USER_OBJ)) << 6 | groupBits << 3 | BitsOf(EntryOf(acl, ACL_OTHER));
}

// A new file whose ACL could not be set may still hold the entries its
// folder's default ACL gave it when it was made, entries the old file never
// had: they are removed, and where they cannot be, the refusal stands and
// fails the save, the old file whole. A file system without ACLs holds none.
// 0 or the error.
int NoEntriesOfItsOwn(int fd, int refusal) {
  const acl_t now = ::acl_get_fd(fd);
  if (now == nullptr) return NotHere(errno) ? 0 : errno;
  const bool plain = ::acl_equiv_mode(now, nullptr) == 0;
  ::acl_free(now);
  if (plain || ::fremovexattr(fd, "system.posix_acl_access") == 0 || errno == ENODATA) return 0;
  return refusal;
}

// The old file's access ACL, given exactly to the new file, its mask
// included: a new file in a folder with a default ACL starts with the
// folder's entries, which the old file never had. A file without entries of
// its own gets the plain ACL of its mode, which is what clears them. Where
// the group was not kept, the group owner's entry is held to the others'
// (NoWiderThanOthers); the named users and groups stay as they were, being
// the same people as before. An ACL out of reach (OldFile) is taken as a
// group not kept: the old group bits may be a mask standing for the named
// entries, not for the group; `mode` (the file's as it is now) then stands
// for it. `bits` is the mode to give the file, taken from the same read as
// the ACL so that the two cannot disagree: with entries of its own, its
// group bits are the mask, kept as it was. A file system without ACLs keeps
// to the mode bits; one that refuses them to the saver (EPERM) too, its
// group then with no more than the group owner had, and without the
// folder's entries (NoEntriesOfItsOwn). 0 or the error.
int KeepAccessAcl(int fd, const OldFile& old, mode_t mode, bool groupKept, mode_t& bits) {
  if (!old.reached()) groupKept = false;
  acl_t acl = old.reached() ? old.Acl() : nullptr;
  if (acl == nullptr) {
    if (old.reached() && !NotHere(errno)) return errno;
    acl = ::acl_from_mode(groupKept ? mode : NoWiderThanOthers(mode));
    if (acl == nullptr) return errno;
  } else if (!groupKept) {
    const acl_entry_t otherEntry = EntryOf(acl, ACL_OTHER), groupEntry = EntryOf(acl, ACL_GROUP_OBJ);
    acl_permset_t others = nullptr, group = nullptr;
    if (otherEntry != nullptr && groupEntry != nullptr && ::acl_get_permset(otherEntry, &others) == 0 &&
        ::acl_get_permset(groupEntry, &group) == 0) {
      for (const acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
        if (::acl_get_perm(others, perm) != 1) ::acl_delete_perm(group, perm);
    }
  }
  bits = ModeOf(acl, false);
  int error = 0;
  if (::acl_set_fd(fd, acl) != 0) {
    error = errno;
    if (error == EPERM || NotHere(error)) {
      bits = ModeOf(acl, true);
      error = NoEntriesOfItsOwn(fd, error);
    }
  }
  ::acl_free(acl);
  return error;
}

// The replaced file's owner, group, permission bits, access ACL and user
// attributes, as far as the system lets the saver give them: root gives
// both owner and group, a user the group when a member of it; where it may
// not, the saver's stay and the save goes on, the group then with no more
// than the others had (it is a group the old file never let in). Never the
// set-user-ID, set-group-ID or sticky bits: a file another user planted
// must not come back as the saver's with them. All of it is taken from the
// file as it is now, through the descriptor the path's walk checked, not as
// the walk saw it: an owner who narrowed the file meanwhile keeps it narrow.
// 0 or the error.
int KeepOwnerModeAndAttributes(int fd, const Target& target) {
  struct stat old {};
  if (::fstat(target.file.get(), &old) != 0) return errno;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  bool groupKept = now.st_gid == old.st_gid;
  if (now.st_uid != old.st_uid || !groupKept) {
    const uid_t owner = ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, old.st_gid) == 0)
      groupKept = true;
    else if (errno != EPERM && errno != EINVAL)
      return errno;
  }
  const OldFile file(target.file, target.folder.get(), target.name, old);
  if (const int error = KeepUserAttributes(fd, file)) return error;
  mode_t bits = 0;
  if (const int error = KeepAccessAcl(fd, file, old.st_mode & 0777, groupKept, bits)) return error;
  // A file system that holds no such permissions (EPERM) keeps its own.
  if (::fchmod(fd, bits) != 0 && errno != EPERM) return errno;
  return 0;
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
  constexpr uint64_t kKept = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  if ((AttributesOf(target.folder.get()) & kKept) != 0 || (target.attributes & kKept) != 0)
    return {SaveOutcome::CannotCreate, EPERM};
  if ((target.attributes & STATX_ATTR_MOUNT_ROOT) != 0) return {SaveOutcome::CannotCreate, EBUSY};

  // The folder opened for reading, so that it can be synced once the file is
  // in it; a folder the saver may not read is used as it was found.
  Descriptor readable(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int folder = readable.ok() ? readable.get() : target.folder.get();

  std::string tmp;
  int error = 0;
  Descriptor fd = MakeTemporary(folder, target.exists, tmp, error);
  if (!fd.ok()) {
    // Over an existing file the file itself could be written, but the folder
    // takes no new file beside it: a locked folder or a full disk (no inode
    // left is a full disk too), said as such.
    if (target.exists) return Failed(error);
    return {SaveOutcome::CannotCreate, error};
  }

  // A second descriptor to the temporary file, kept past the close whose
  // error counts: a temporary file that can be neither renamed nor removed
  // is emptied through it, never by its name, which may name another file by
  // then. Without it nothing is written.
  const Descriptor kept(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!kept.ok()) error = errno;
  bool ok = kept.ok() && WriteAll(fd.get(), bytes, error);
  if (ok && target.exists && (error = KeepOwnerModeAndAttributes(fd.get(), target)) != 0) ok = false;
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
    if (::unlinkat(folder, tmp.c_str(), 0) != 0 && kept.ok() && ::ftruncate(kept.get(), 0) != 0) {
      // Nothing more can be done: the failure is said all the same.
    }
    return Failed(error);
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
      return WithCause(path + " を作成できません。", result.error, true);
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
  // path checked before opening may name something else by then.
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
  // Opened without waiting; read as usual: a file on a network or a user-space
  // file system may otherwise answer a read with "try again" (EAGAIN).
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return {LoadOutcome::CannotOpen, {}, error};
  }
  std::string bytes;
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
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
