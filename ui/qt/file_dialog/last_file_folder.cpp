/*
 * Picks the folder a file dialog opens in and keeps the folder of each file chosen. When no folder
 * was asked for, the kept setting is read and checked by KeptFolder, with the working folder as
 * the last fallback.
 */
#include "ui/qt/file_dialog/last_file_folder.h"

#include <QDir>
#include <QFileInfo>

#include "ui/qt/file_dialog/dialog_settings.h"

namespace ui::qt {
namespace {

// The value kept, when there is one and the program's settings file may be
// read.
QVariant ValueKept() {
  const std::optional<QString> kept = KeptSetting(LastFileFolderKey());
  return kept ? QVariant(*kept) : QVariant();
}

}  // namespace

QString KeptFolder(const QVariant& kept) {
  // An unset setting arrives as an invalid QVariant, which fails this check and gives an empty
  // result.
  if (kept.typeId() != QMetaType::QString) return QString();
  const QString folder = kept.toString();
  // A relative path or one holding a NUL character is refused before the file system is asked
  // about it.
  if (!QDir::isAbsolutePath(folder) || folder.contains(QChar(0))) return QString();
  return QFileInfo(folder).isDir() ? folder : QString();
}

QString FolderToStartIn(const std::string& folderAskedFor, const QVariant& kept) {
  if (!folderAskedFor.empty()) return QString::fromStdString(folderAskedFor);
  const QString folder = KeptFolder(kept);
  return !folder.isEmpty() ? folder : QDir::currentPath();
}

// The settings file is read only when no folder was asked for.
LastFileFolder::LastFileFolder(const std::string& folderAskedFor)
    : start_(FolderToStartIn(folderAskedFor, folderAskedFor.empty() ? ValueKept() : QVariant())) {}

void LastFileFolder::Chose(const std::string& file) {
  // For example, "/data/a.txt" keeps "/data".
  KeepSetting(LastFileFolderKey(), QFileInfo(QString::fromStdString(file)).absolutePath());
}

}  // namespace ui::qt
