#include "ui/qt/file_dialog/name_only_file_icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeType>
#include <QStyle>

namespace ui::qt {

NameOnlyFileIcons::NameOnlyFileIcons()
    : file_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
      folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)) {}

QIcon NameOnlyFileIcons::icon(const QFileInfo& info) const { return info.isDir() ? folder_ : file_; }

QString NameOnlyFileIcons::type(const QFileInfo& info) const {
  // A folder, a drive, a link to nothing and what is neither file nor
  // folder (a FIFO, a device) are named by Qt, which opens none of them.
  if (!info.isFile()) return QFileIconProvider::type(info);
  // By the name, not the path: the database then looks at no file at all.
  const QMimeType mimeType = types_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}

}  // namespace ui::qt
