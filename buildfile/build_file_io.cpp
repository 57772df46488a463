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

}  // namespace

SaveOutcome SaveBuildFileBytes(const std::string& requested, const std::string& bytes) {
  // Saving through a link replaces the file it points to, not the link.
  std::string path = requested;
  struct stat st {};
  if (::lstat(requested.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(requested.c_str(), resolved)) return SaveOutcome::CannotCreate;
    path = resolved;
  }

  mode_t mode = 0644;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0) return SaveOutcome::CannotCreate;
    mode = st.st_mode & 07777;
  }

  std::string tmpl = FolderOf(path) + "/.build-save-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    // The file itself could be written, but the folder takes no new file
    // beside it: a failure to report, not a file that cannot be created.
    return exists ? SaveOutcome::WriteFailed : SaveOutcome::CannotCreate;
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
    return error == ENOSPC || error == EDQUOT ? SaveOutcome::DiskFull : SaveOutcome::WriteFailed;
  }
  return SaveOutcome::Saved;
}

std::string SaveFailureMessage(SaveOutcome outcome, const std::string& path) {
  switch (outcome) {
    case SaveOutcome::DiskFull:
      return path + " へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。";
    case SaveOutcome::WriteFailed:
      return path + " へのｱｸｾｽ中に不明なｴﾗｰが発生しました。";
    case SaveOutcome::Saved:
    case SaveOutcome::CannotCreate:
      break;
  }
  return {};
}

LoadedFile LoadBuildFileBytes(const std::string& path) {
  // Opened without waiting, then what was opened is looked at: a pipe
  // without a writer would otherwise hold the window until one came, and a
  // path checked before opening may name something else by then.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A socket, or a device without its driver, cannot be opened at all.
    if (errno == ENXIO || errno == ENODEV) return {LoadOutcome::NotRegularFile, {}};
    return {LoadOutcome::CannotOpen, {}};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return {LoadOutcome::CannotOpen, {}};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return {LoadOutcome::NotRegularFile, {}};
  }
  // A regular file never makes a read wait, non-blocking or not.
  std::string bytes;
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return {LoadOutcome::CannotOpen, {}};
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxFileBytes) {
      ::close(fd);
      return {LoadOutcome::TooLarge, {}};
    }
  }
  ::close(fd);
  return {LoadOutcome::Loaded, std::move(bytes)};
}

}  // namespace buildfile
