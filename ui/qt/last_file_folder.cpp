#include "ui/qt/last_file_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace ui::qt {
namespace {

// Qt's own key, read and written by every Qt program of the user.
const QString& LastVisitedKey() {
  static const QString key = QStringLiteral("FileDialog/lastVisited");
  return key;
}

QSettings QtsSettings() { return QSettings(QSettings::UserScope, QStringLiteral("QtProject")); }

// As Qt writes it: the folder's address.
QString AsKept(const QString& folder) { return QUrl::fromLocalFile(folder).toString(); }

}  // namespace

QString KeptFolder(const QVariant& lastVisited) {
  const QUrl address(lastVisited.toString());
  if (!address.isLocalFile()) return QString();
  const QString folder = address.toLocalFile();
  return QFileInfo(folder).isDir() ? folder : QString();
}

QString StartFolder(const std::string& folderAskedFor, const QVariant& lastVisited) {
  if (!folderAskedFor.empty()) return QString::fromStdString(folderAskedFor);
  const QString kept = KeptFolder(lastVisited);
  return !kept.isEmpty() ? kept : QDir::currentPath();
}

LastFileFolder::LastFileFolder(const std::string& folderAskedFor)
    : before_(QtsSettings().value(LastVisitedKey())), start_(qt::StartFolder(folderAskedFor, before_)) {
  // Only a value kept is read by Qt's dialog; one written where none was
  // would make Qt take the rest of its settings as kept too (a list view,
  // where it shows details without any).
  if (before_.isValid()) QtsSettings().setValue(LastVisitedKey(), AsKept(start_));
}

LastFileFolder::~LastFileFolder() {
  QSettings qtSettings = QtsSettings();
  if (chosen_) {
    qtSettings.setValue(LastVisitedKey(), AsKept(QFileInfo(QString::fromStdString(*chosen_)).absolutePath()));
  } else if (before_.isValid()) {
    qtSettings.setValue(LastVisitedKey(), before_);
  } else {
    qtSettings.remove(LastVisitedKey());
  }
}

}  // namespace ui::qt
