#include "tests/buildfile/save_calls_stand_in.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace save_calls {

Watch watch;
Refusal refusal;

// An empty file gives "", which stays distinct from "(missing)", the result when the file cannot
// be opened.
std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
}

std::vector<int> OpenDescriptors() {
  std::vector<int> fds;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return fds;
  // Skips "." and "..", and also the directory stream's own descriptor, which would otherwise show
  // up in one listing and make two listings differ.
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.' && std::atoi(e->d_name) != ::dirfd(d)) fds.push_back(std::atoi(e->d_name));
  ::closedir(d);
  return fds;
}

// O_TMPFILE includes the O_DIRECTORY bit, so it must match in full; testing for any set bit would
// count a plain folder open as making a file.
bool Makes(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

namespace {

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Notes each descriptor the save has open now that a program started
// meanwhile would get: one not closed on exec, however it was made (an
// open, a copy of another).
void NoteInheritable() {
  const int error = errno;
  for (const int fd : OpenDescriptors()) {
    const int flags = ::fcntl(fd, F_GETFD);
    // fcntl fails (flags < 0) for a descriptor closed between the listing and this check.
    // Descriptors open before the save began are not the save's.
    if (flags < 0 || (flags & FD_CLOEXEC) != 0 ||
        std::find(watch.openBefore.begin(), watch.openBefore.end(), fd) != watch.openBefore.end())
      continue;
    char name[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink does not NUL-terminate, so the zeroed buffer read to size - 1 keeps a terminator.
    if (::readlink(link.c_str(), name, sizeof name - 1) < 0) std::strcpy(name, "(unnamed)");
    // Each name is kept once, however many calls find it.
    if (std::find(watch.inheritable.begin(), watch.inheritable.end(), name) == watch.inheritable.end())
      watch.inheritable.push_back(name);
  }
  errno = error;
}

// The mode an open that makes a file is given after its flags; 0 for others.
mode_t ModeToMake(int flags, va_list args) { return Makes(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0; }

void NoteOpen(const char* name, int flags, int fd) {
  const int error = errno;
  // errno is taken first so that a failed open's error is the one recorded; madeMode stays 0
  // unless a file was made.
  Watch::Opened opened{name, flags, fd < 0 ? error : 0, 0};
  struct stat st {};
  // 07777 drops the file type bits and keeps setuid, setgid and sticky with the permissions.
  if (fd >= 0 && Makes(flags) && ::fstat(fd, &st) == 0) opened.madeMode = st.st_mode & 07777;
  watch.opens.push_back(opened);
  // Checked after every open, so a descriptor opened without close-on-exec is caught before
  // anything can close it.
  NoteInheritable();
  errno = error;
}

bool Refused(const std::string& call) {
  if (!watch.on || (call != refusal.call && (refusal.also.empty() || call != refusal.also))) return false;
  ++refusal.made;
  errno = refusal.error;
  return true;
}

// Notes the permission bits `fd` has now, as a call that gave them returns.
int NoteModeAfter(int fd, int result) {
  const int error = errno;
  struct stat st {};
  // Records 0777 bits after the call, whether or not it succeeded; errno is restored so the call's
  // own error survives.
  if (watch.on && ::fstat(fd, &st) == 0) watch.givenModes.push_back(st.st_mode & 0777);
  errno = error;
  return result;
}

// Grows the old file's note or list of attributes as `call` asked its size
// (Watch::growing); a growth the file system takes no more of ends it.
void GrowAfter(const std::string& call) {
  // Only the call named in growing grows, and only once unless growForever is set.
  if (!watch.on || call != watch.growing || (watch.grown > 0 && !watch.growForever)) return;
  const int error = errno;
  ++watch.grown;
  // For example, grown 1 gives "hello" (5 bytes), grown 2 gives 13 bytes, and grown 3 gives 21.
  const std::string grownNote = "hello" + std::string(8 * static_cast<size_t>(watch.grown - 1), '!');
  // A list grows by one new attribute, user.grown1, user.grown2 and so on, each with the value
  // "g".
  const int grew = call == "listxattr"
                       ? ::setxattr(watch.file.c_str(), ("user.grown" + std::to_string(watch.grown)).c_str(), "g", 1, 0)
                       : ::setxattr(watch.file.c_str(), "user.note", grownNote.c_str(), grownNote.size(), 0);
  // Growth stops when the file system takes no more, or after 100000 steps.
  if (grew != 0 || watch.grown >= 100000) watch.growing.clear();
  errno = error;
}

// Runs a change of the old file once, as the save reaches its moment.
void RunOnce(std::function<void()>& change) {
  if (!watch.on || !change) return;
  const int error = errno;
  // The change is moved out and cleared before it runs, so a call made by the change itself finds
  // nothing to run again.
  const std::function<void()> now = std::move(change);
  change = nullptr;
  now();
  errno = error;
}

}  // namespace
}  // namespace save_calls

using save_calls::watch;

extern "C" int fsync(int fd) {
  // The real function is looked up once, on first use.
  static const auto real = save_calls::Real<int (*)(int)>("fsync");
  struct stat st {};
  if (watch.on) save_calls::NoteInheritable();
  if (watch.on && ::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // Records the saved file's bytes at each folder sync, so the test can see the rename had
      // already happened. A set failFolderSync fails the sync without making the real call.
      watch.folderSyncs.push_back(save_calls::BytesOf(watch.file));
      if (watch.failFolderSync != 0) {
        errno = watch.failFolderSync;
        return -1;
      }
    } else {
      ++watch.fileSyncs;
    }
  }
  return real(fd);
}

extern "C" mode_t umask(mode_t mask) {
  static const auto real = save_calls::Real<mode_t (*)(mode_t)>("umask");
  if (watch.on) ++watch.umasks;
  return real(mask);
}

extern "C" int openat(int folder, const char* name, int flags, ...) {
  static const auto real = save_calls::Real<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = save_calls::ModeToMake(flags, args);
  va_end(args);
  // The hook runs before every open that makes a file while it is set, just before the real call.
  // Only openat runs it.
  if (watch.on && save_calls::Makes(flags) && watch.beforeTemporary) watch.beforeTemporary();
  const int fd = real(folder, name, flags, mode);
  if (watch.on) save_calls::NoteOpen(name, flags, fd);
  return fd;
}

extern "C" int open(const char* name, int flags, ...) {
  static const auto real = save_calls::Real<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = save_calls::ModeToMake(flags, args);
  va_end(args);
  const int fd = real(name, flags, mode);
  if (watch.on) save_calls::NoteOpen(name, flags, fd);
  return fd;
}

extern "C" int renameat(int from, const char* oldName, int to, const char* newName) {
  static const auto real = save_calls::Real<int (*)(int, const char*, int, const char*)>("renameat");
  if (watch.on) save_calls::NoteInheritable();
  // Inheritable descriptors are noted first, so a refused rename is still checked.
  if (watch.on && watch.failRename != 0) {
    errno = watch.failRename;
    return -1;
  }
  return real(from, oldName, to, newName);
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
  static const auto real = save_calls::Real<int (*)(int, const char*, int)>("unlinkat");
  if (watch.on) save_calls::NoteInheritable();
  if (watch.on && watch.moveTemporaryAway) {
    static const auto move = save_calls::Real<int (*)(int, const char*, int, const char*)>("renameat");
    const int other = ::openat(folder, "other", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool put = other >= 0 && ::write(other, "someone else's", 14) == 14;
    if (other >= 0) ::close(other);
    if (!put || move(folder, name, folder, "moved") != 0 || move(folder, "other", folder, name) != 0)
      ADD_FAILURE() << "the temporary file could not be moved away: " << std::strerror(errno);
  }
  // Fails only after the temporary file has been moved away, so the name it points at now belongs
  // to the other file.
  if (watch.on && watch.failUnlink != 0) {
    errno = watch.failUnlink;
    return -1;
  }
  return real(folder, name, flags);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
  static const auto real = save_calls::Real<int (*)(int, uid_t, gid_t)>("fchown");
  return save_calls::Refused("fchown") ? -1 : real(fd, owner, group);
}

extern "C" int fchmod(int fd, mode_t mode) {
  static const auto real = save_calls::Real<int (*)(int, mode_t)>("fchmod");
  return save_calls::Refused("fchmod") ? -1 : save_calls::NoteModeAfter(fd, real(fd, mode));
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  static const auto real = save_calls::Real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
  // The refusal key carries the attribute name, such as "fsetxattr system.posix_acl_access".
  return save_calls::Refused(std::string("fsetxattr ") + name)
             ? -1
             : save_calls::NoteModeAfter(fd, real(fd, name, value, size, flags));
}

extern "C" int fremovexattr(int fd, const char* name) {
  static const auto real = save_calls::Real<int (*)(int, const char*)>("fremovexattr");
  return save_calls::Refused(std::string("fremovexattr ") + name) ? -1
                                                                  : save_calls::NoteModeAfter(fd, real(fd, name));
}

extern "C" ssize_t getxattr(const char* path, const char* name, void* value, size_t size) {
  static const auto real = save_calls::Real<ssize_t (*)(const char*, const char*, void*, size_t)>("getxattr");
  if (save_calls::Refused(std::string("getxattr ") + name)) return -1;
  const ssize_t n = real(path, name, value, size);
  // A size 0 call only asks for the size. Growing after it means the following read with that size
  // finds more than was announced.
  if (size == 0 && n >= 0) save_calls::GrowAfter(std::string("getxattr ") + name);
  return n;
}

extern "C" ssize_t listxattr(const char* path, char* list, size_t size) {
  static const auto real = save_calls::Real<ssize_t (*)(const char*, char*, size_t)>("listxattr");
  // Runs before any refusal or real call, at the first listing.
  save_calls::RunOnce(watch.atAttributeList);
  if (save_calls::Refused("listxattr")) return -1;
  const ssize_t n = real(path, list, size);
  if (size == 0 && n >= 0) save_calls::GrowAfter("listxattr");
  return n;
}

// The look at /proc (Watch::noProc).
extern "C" int stat(const char* path, struct stat* st) {
  static const auto real = save_calls::Real<int (*)(const char*, struct stat*)>("stat");
  // Only paths under "/proc/" fail, with ENOENT, as if /proc were not mounted.
  if (watch.on && watch.noProc && std::strncmp(path, "/proc/", 6) == 0) {
    errno = ENOENT;
    return -1;
  }
  return real(path, st);
}

// How each read's descriptor stood (Watch::readFlags).
extern "C" ssize_t read(int fd, void* buf, size_t size) {
  static const auto real = save_calls::Real<ssize_t (*)(int, void*, size_t)>("read");
  // Records the status flags before each read; fcntl gives -1 for a bad descriptor.
  if (watch.on) watch.readFlags.push_back(::fcntl(fd, F_GETFL));
  return real(fd, buf, size);
}
