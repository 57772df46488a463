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

}  // namespace

SaveResult SaveBuildFileBytes(const std::string& requested, const std::string& bytes) {
  // Saving through a link replaces the file it points to, not the link.
  std::string path = requested;
  struct stat st {};
  if (::lstat(requested.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(requested.c_str(), resolved)) return {SaveOutcome::CannotCreate, errno};
    path = resolved;
  }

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
    // The file itself could be written, but the folder takes no new file
    // beside it: a failed write, not a file that cannot be created.
    if (exists) return {SaveOutcome::WriteFailed, 0};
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
    return {error == ENOSPC || error == EDQUOT ? SaveOutcome::DiskFull : SaveOutcome::WriteFailed, 0};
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
  // A regular file never makes a read wait, non-blocking or not.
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
