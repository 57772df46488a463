/*
 * Picks the folder a file dialog starts in and keeps the folder of the last chosen file in the
 * program's INI settings file. The start is the folder asked for, else the kept folder if it still
 * exists, else the working folder. Settings are read only when no folder was asked for. A settings
 * file that fails SettingsFileUsable is neither read nor written.
 */
#include "ui/qt/last_file_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "ui/qt/dialog_settings.h"

namespace ui::qt {
namespace {

const QString& LastFileFolderKey() {
  static const QString key = QStringLiteral("FileDialog/lastFileFolder");
  return key;
}

// The value kept, when the program's settings file may be read.
QVariant ValueKept() {
  const QString file = ProgramSettingsFile();
  if (!SettingsFileUsable(file)) return QVariant();
  return QSettings(file, QSettings::IniFormat).value(LastFileFolderKey());
}

}  // namespace

QString KeptFolder(const QVariant& kept) {
  // Any value not stored as a string counts as nothing kept.
  if (kept.typeId() != QMetaType::QString) return QString();
  const QString folder = kept.toString();
  if (!QDir::isAbsolutePath(folder) || folder.contains(QChar(0))) return QString();
  return QFileInfo(folder).isDir() ? folder : QString();
}

QString FolderToStartIn(const std::string& folderAskedFor, const QVariant& kept) {
  if (!folderAskedFor.empty()) return QString::fromStdString(folderAskedFor);
  const QString folder = KeptFolder(kept);
  // A kept folder deleted since gives an empty string here, so the working folder is used.
  return !folder.isEmpty() ? folder : QDir::currentPath();
}

LastFileFolder::LastFileFolder(const std::string& folderAskedFor)
    : start_(FolderToStartIn(folderAskedFor, folderAskedFor.empty() ? ValueKept() : QVariant())) {}

void LastFileFolder::Chose(const std::string& file) {
  const QString settingsFile = ProgramSettingsFile();
  if (!SettingsFileUsable(settingsFile)) return;
  QSettings settings(settingsFile, QSettings::IniFormat);
  // Keeps the file's folder, not the file: "/a/b/c.txt" is kept as "/a/b".
  settings.setValue(LastFileFolderKey(), QFileInfo(QString::fromStdString(file)).absolutePath());
}

}  // namespace ui::qt
