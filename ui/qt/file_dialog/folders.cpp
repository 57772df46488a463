#include "ui/qt/file_dialog/folders.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include <cerrno>

namespace ui::qt {

bool MakeUserFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
  if (!path.startsWith('/')) return false;
  struct stat status {};
  for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
    const QByteArray part = end < 0 ? path : path.left(end);
    if (::stat(part.constData(), &status) != 0 && ::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (end < 0) break;
  }
  return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace ui::qt
