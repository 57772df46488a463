#include "buildfile/build_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace buildfile {
namespace {

// The longest file the program writes is a few kilobytes.
constexpr size_t kMaxFileBytes = 1 << 20;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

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

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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

// The kernel's own bound on the links it follows in one path.
constexpr int kMaxLinkHops = 40;

// Whether a link may be followed where it sits. A link in a sticky folder
// anyone may write to (/tmp) may have been planted there by another user to
// turn a save onto a file of the saver's: as the kernel's protected_symlinks
// rule does, it is followed only when it is the saver's own or the folder
// owner's, root included. False with the error when it may not.
bool MayFollow(const std::string& link, const struct stat& st, int& error) {
  if (st.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) {
    error = errno;
    return false;
  }
  const mode_t shared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & shared) != shared || folder.st_uid == st.st_uid) return true;
  error = EACCES;
  return false;
}

// The file a save through links writes: each link's text, a relative one
// taken from the link's own folder, until a name that is no link, whether it
// exists or not. False with the error when a link cannot be read, may not be
// followed or the chain goes on too long (a loop).
bool FollowLinks(std::string& path, int& error) {
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (hops == kMaxLinkHops) {
      error = ELOOP;
      return false;
    }
    if (!MayFollow(path, st, error)) return false;
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0) {
      error = errno;
      return false;
    }
    if (static_cast<size_t>(n) == text.size()) {  // the link grew since lstat
      error = ENAMETOOLONG;
      return false;
    }
    const std::string target(text.data(), static_cast<size_t>(n));
    path = !target.empty() && target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
}

}  // namespace

SaveResult SaveBuildFileBytes(const std::string& requested, const std::string& bytes) {
  // Saving through a link replaces the file it points to, not the link, and
  // makes that file when it does not exist yet, as a text editor does.
  // A link someone else planted in a shared folder is refused (MayFollow).
  std::string path = requested;
  int linkError = 0;
  if (!FollowLinks(path, linkError)) return {SaveOutcome::CannotCreate, linkError};
  struct stat st {};

  mode_t mode = 0644;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return {SaveOutcome::CannotCreate, 0};
    if (::access(path.c_str(), W_OK) != 0) return {SaveOutcome::CannotCreate, errno};
    mode = st.st_mode & 07777;
  }

  std::string tmpl = FolderOf(path) + "/.build-save-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    // Over an existing file the file itself could be written, but the folder
    // takes no new file beside it: a locked folder or a full disk (no inode
    // left is a full disk too), said as such.
    if (exists) return Failed(errno);
    return {SaveOutcome::CannotCreate, errno};
  }
  const std::string tmp(name.data());

  int error = 0;
  bool ok = WriteAll(fd, bytes, error);
  // A replaced file keeps its permissions; a new one gets the usual ones.
  if (ok) (void)::fchmod(fd, exists ? mode : NewFileMode());
  if (ok && ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Failed(error);
  }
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
