/*
 * Turns paths into full, cleaned byte strings in the file system's encoding, resolves links, makes
 * a folder chain one level at a time, and reads a bounded regular file from an open descriptor.
 */
#include "ui/qt/file_dialog/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/home.h"

namespace ui::qt {

QByteArray FullPath(const QString& path) {
  // A relative path is taken from the working folder; cleanPath drops ".", ".." and doubled
  // slashes without following links.
  return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

std::optional<QByteArray> Resolved(const QByteArray& path) {
  // With a null buffer realpath allocates the result, which is copied and then freed.
  char* real = ::realpath(path.constData(), nullptr);
  if (real == nullptr) return std::nullopt;
  const QByteArray resolved(real);
  ::free(real);
  return resolved;
}

bool MakeUserFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
  if (!path.startsWith('/')) return false;
  struct stat status {};
  // For "/a/b/c" the parts tried are "/a", "/a/b", then the whole path once end is -1.
  for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
    const QByteArray part = end < 0 ? path : path.left(end);
    // EEXIST covers a folder made by someone else between stat and mkdir.
    if (::stat(part.constData(), &status) != 0 && ::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (end < 0) break;
  }
  // A file, rather than a folder, already standing at path gives false here.
  return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString UserHome() { return QFile::decodeName(sys::UserHome().c_str()); }

std::optional<QByteArray> ReadRegularFile(int fd, qsizetype largest) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > largest) return std::nullopt;
  QByteArray bytes;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, n);
    // The size is checked again while reading, as well as before.
    if (bytes.size() > largest) return std::nullopt;  // it grew as it was read
  }
}

}  // namespace ui::qt
