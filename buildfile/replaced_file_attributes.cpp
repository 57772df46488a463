#include "buildfile/replaced_file_attributes.h"

#include <acl/libacl.h>  // with <sys/acl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace buildfile {
namespace {

// Whether the file system holds no such thing: no ACLs, or no extended
// attributes. Such a file system has nothing to keep, and a save there
// goes on.
bool NotHere(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// An ACL, freed when it goes, on every way out of a save.
struct FreeAcl {
  void operator()(void* acl) const { ::acl_free(acl); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeAcl>;

// The old file, as the calls that read its ACL and attributes reach it. An
// O_PATH descriptor serves no such call itself, so they go through its path
// under /proc: the file itself, never another one put under its name since
// the walk looked at it. Without /proc, the file is opened by its name for
// reading, and read only when it is the same file (device and inode): a
// file swapped in under the name would otherwise give its own ACL and
// attributes to the saved build. When neither can be had (a file the saver
// may only write), they are out of reach.
class OldFile {
 public:
  OldFile(const sys::Descriptor& file, int folder, const std::string& name)
      : path_("/proc/self/fd/" + std::to_string(file.get())) {
    struct stat seen {};
    if (::stat(path_.c_str(), &seen) == 0) return;
    path_.clear();
    sys::Descriptor readable(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat itself {};
    if (readable.ok() && ::fstat(file.get(), &itself) == 0 && ::fstat(readable.get(), &seen) == 0 &&
        seen.st_dev == itself.st_dev && seen.st_ino == itself.st_ino)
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
  acl_t AccessAcl() const {
    return path_.empty() ? ::acl_get_fd(readable_.get()) : ::acl_get_file(path_.c_str(), ACL_TYPE_ACCESS);
  }

 private:
  std::string path_;
  sys::Descriptor readable_;
};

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

struct Attribute {
  std::string name;
  std::vector<char> value;
};

// The old file's user.* attributes (a file manager's tags, a note): the
// user's own. The other namespaces are not the user's to carry over:
// security.* is the system's judgement of the old file (a capability on a
// file another user planted is a privilege, as a set-ID bit is; the
// security module labels a new file itself), trusted.* a privileged
// service's record of the old file, system.* the ACL, kept apart. One the
// saver may not read is left out; any other error fails the save before
// anything is given. 0 or the error.
int ReadUserAttributes(const OldFile& old, std::vector<Attribute>& attributes) {
  if (!old.reached()) return 0;
  std::vector<char> names;
  if (const int error = Fetch([&old](char* buf, size_t size) { return old.List(buf, size); }, names))
    return NotHere(error) ? 0 : error;
  names.push_back('\0');  // the last name ends, whatever the list held
  static const char kUser[] = "user.";
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (std::strncmp(name, kUser, sizeof kUser - 1) != 0) continue;
    std::vector<char> value;
    if (const int error =
            Fetch([&old, name](char* buf, size_t size) { return old.Get(name, buf, size); }, value)) {
      if (error == ENODATA || error == EACCES || error == EPERM || NotHere(error)) continue;
      return error;
    }
    attributes.push_back({name, std::move(value)});
  }
  return 0;
}

// One the new file may not take is left out; the build is still saved.
int GiveUserAttributes(int fd, const std::vector<Attribute>& attributes) {
  for (const Attribute& attribute : attributes) {
    if (::fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0) != 0 &&
        errno != EPERM && errno != EACCES && !NotHere(errno))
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

// The permission bits a file with this ACL shows in its mode: its group
// bits are the mask where there is one (it bounds the named entries and the
// group owner alike), else the group owner's.
mode_t ModeShownFor(acl_t acl) {
  const acl_entry_t mask = EntryOf(acl, ACL_MASK);
  const mode_t group = mask != nullptr ? BitsOf(mask) : BitsOf(EntryOf(acl, ACL_GROUP_OBJ));
  return BitsOf(EntryOf(acl, ACL_USER_OBJ)) << 6 | group << 3 | BitsOf(EntryOf(acl, ACL_OTHER));
}

// The permission bits for a file that cannot take this ACL and keeps to its
// mode: the group gets what the group owner itself could do (its entry
// within the mask), never the mask, which stood for named entries the file
// no longer has.
mode_t ModeWithoutEntries(acl_t acl) {
  const mode_t group = BitsOf(EntryOf(acl, ACL_GROUP_OBJ)) & BitsOf(EntryOf(acl, ACL_MASK), 07);
  return BitsOf(EntryOf(acl, ACL_USER_OBJ)) << 6 | group << 3 | BitsOf(EntryOf(acl, ACL_OTHER));
}

// A new file that could not take the old file's ACL may still hold the
// entries its folder's default ACL gave it when it was made, people the old
// file never let in: its access ACL is removed, and where it cannot be, the
// refusal stands and fails the save, the old file whole. 0 or the error.
int RemoveAccessAcl(int fd, int refusal) {
  const Acl now(::acl_get_fd(fd));
  if (now == nullptr) return NotHere(errno) ? 0 : errno;
  if (::acl_equiv_mode(now.get(), nullptr) == 0 || ::fremovexattr(fd, "system.posix_acl_access") == 0 ||
      errno == ENODATA)
    return 0;
  return refusal;
}

// Gives the new file `acl`, the old file's access ACL as read (null when it
// has none to give), exactly, mask included: the new file may have started
// with its folder's default entries, and setting the whole ACL is what
// clears them. Where the old ACL is missing, the plain ACL of `mode` stands
// for it. A group not kept gets no more than the others had; an old ACL out
// of reach counts as a group not kept, since its group bits may be a mask
// standing for named entries. The named entries stay as they were: they
// are the same people as before. `bits` is the mode to give the file,
// worked out from the same ACL, so that the two cannot disagree. 0 or the
// error.
int KeepAccessAcl(int fd, Acl acl, mode_t mode, bool groupKept, mode_t& bits) {
  if (acl == nullptr) {
    acl.reset(::acl_from_mode(groupKept ? mode : NoWiderThanOthers(mode)));
    if (acl == nullptr) return errno;
  } else if (!groupKept) {
    const acl_entry_t otherEntry = EntryOf(acl.get(), ACL_OTHER), groupEntry = EntryOf(acl.get(), ACL_GROUP_OBJ);
    acl_permset_t others = nullptr, group = nullptr;
    if (otherEntry != nullptr && groupEntry != nullptr && ::acl_get_permset(otherEntry, &others) == 0 &&
        ::acl_get_permset(groupEntry, &group) == 0) {
      for (const acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
        if (::acl_get_perm(others, perm) != 1) ::acl_delete_perm(group, perm);
    }
  }
  bits = ModeShownFor(acl.get());
  if (::acl_set_fd(fd, acl.get()) == 0) return 0;
  const int error = errno;
  // A file system without ACLs, or one that refuses them to the saver,
  // keeps the file to its mode bits.
  if (error != EPERM && !NotHere(error)) return error;
  bits = ModeWithoutEntries(acl.get());
  return RemoveAccessAcl(fd, error);
}

}  // namespace

int KeepOwnerModeAndAttributes(int newFile, const sys::Descriptor& oldFile, int folder, const std::string& name) {
  const OldFile old(oldFile, folder, name);
  std::vector<Attribute> attributes;
  if (const int error = ReadUserAttributes(old, attributes)) return error;
  Acl acl(old.reached() ? old.AccessAcl() : nullptr);
  if (acl == nullptr && old.reached() && !NotHere(errno)) return errno;
  // Taken last, after every other read: an owner's chmod made while the
  // attributes were read is then seen here, where a file system without
  // ACLs has nothing else to show it.
  struct stat was {};
  if (::fstat(oldFile.get(), &was) != 0) return errno;

  // Root gives both owner and group, a user the group when a member of it;
  // where the system refuses, the saver's stay and the save goes on.
  struct stat made {};
  if (::fstat(newFile, &made) != 0) return errno;
  bool groupKept = made.st_gid == was.st_gid;
  if (made.st_uid != was.st_uid || !groupKept) {
    const uid_t owner = ::geteuid() == 0 ? was.st_uid : static_cast<uid_t>(-1);
    if (::fchown(newFile, owner, was.st_gid) == 0)
      groupKept = true;
    else if (errno != EPERM && errno != EINVAL)
      return errno;
  }
  if (const int error = GiveUserAttributes(newFile, attributes)) return error;
  mode_t bits = 0;
  if (const int error =
          KeepAccessAcl(newFile, std::move(acl), was.st_mode & 0777, groupKept && old.reached(), bits))
    return error;
  // Never the set-ID or sticky bits (0777 above): a file another user
  // planted must not come back as the saver's with them. A file system that
  // holds no such permissions (EPERM) keeps its own.
  if (::fchmod(newFile, bits) != 0 && errno != EPERM) return errno;
  return 0;
}

}  // namespace buildfile
