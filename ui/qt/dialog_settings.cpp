#include "ui/qt/dialog_settings.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <sys/stat.h>

#include <cerrno>

namespace ui::qt {
namespace {

// Far larger than any settings file the program or Qt's dialog writes (a
// few kilobytes: five places of history, the sidebar's places, the view),
// and small enough to be read at once.
constexpr off_t kLargestSettingsFile = 256 * 1024;

// A place that holds no settings file and where none can be made: a path
// beneath a device, which is no folder. Qt reads nothing there, and its
// writes fail without a word.
const QString& Nowhere() {
  static const QString place = QStringLiteral("/dev/null");
  return place;
}

// Whether the file at path may be opened: none there (Qt makes it anew, by
// a file of its own renamed into place), or a regular file of a settings
// file's size. lstat: a link is not followed, and is no regular file.
bool UsableFile(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return errno == ENOENT || errno == ENOTDIR;
  return S_ISREG(status.st_mode) && status.st_size <= kLargestSettingsFile;
}

// Qt's dialog's settings from place, for the user; none system-wide (what
// the program's dialog keeps is the user's alone).
void TakeQtsSettingsFrom(const QString& place) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, place);
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, Nowhere());
}

// Whether a place Qt's dialog keeps (an address) may stay: a folder of
// this machine that is there now, or the machine itself ("file:", which
// heads Qt's sidebar).
bool FolderOrMachine(const QString& address) {
  const QUrl place(address);
  if (!place.isLocalFile()) return false;
  const QString path = place.toLocalFile();
  return path.isEmpty() || (QDir::isAbsolutePath(path) && QFileInfo(path).isDir());
}

// SetAsideWhatIsNoFolder's work in the group of today.
void SetAsideInGroup(QSettings& settings, const QString& startFolder) {
  settings.beginGroup(QStringLiteral("FileDialog"));
  for (const char* key : {"shortcuts", "history"}) {
    const QString name = QString::fromLatin1(key);
    const QStringList places = settings.value(name).toStringList();
    QStringList folders;
    for (const QString& place : places) {
      if (FolderOrMachine(place)) folders << place;
    }
    if (folders != places) settings.setValue(name, folders);
  }
  const QString start = QUrl::fromLocalFile(startFolder).toString();
  if (settings.value(QStringLiteral("lastVisited")).toString() != start) {
    settings.setValue(QStringLiteral("lastVisited"), start);
  }
}

// Sets aside what Qt's dialog would read in file and look at as it is made,
// other than folders: the sidebar's places and the history that are no
// folder now, and the folder it goes to first, which becomes the one it
// opens in. Qt's settings of old (one value, "Qt/filedialog", read where
// the group of today is missing) go. The file is written only when
// something changed; a group not there is not made, or Qt would take the
// rest of its settings as kept (a list view, where it shows details).
// False when the file could not be read or written: Qt would read it as it
// stands. (Qt's own cache of settings files may still give its dialog the
// values set aside; the program does not lean on it.)
bool SetAsideWhatIsNoFolder(const QString& file, const QString& startFolder) {
  QSettings settings(file, QSettings::IniFormat);
  settings.remove(QStringLiteral("Qt/filedialog"));
  if (settings.childGroups().contains(QStringLiteral("FileDialog"))) SetAsideInGroup(settings, startFolder);
  settings.sync();
  return settings.status() != QSettings::AccessError;
}

}  // namespace

QString SettingsFolder() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return config.isEmpty() ? QString() : config + QStringLiteral("/build-planner");
}

QString ProgramSettingsFile() {
  const QString folder = SettingsFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/build-planner.conf");
}

QString QtFileDialogSettingsFile() {
  const QString folder = SettingsFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/QtProject.conf");
}

bool SettingsFileUsable(const QString& path) {
  return !path.isEmpty() && UsableFile(path) && UsableFile(path + QStringLiteral(".lock"));
}

void UseQtFileDialogSettings(const QString& startFolder) {
  const QString file = QtFileDialogSettingsFile();
  if (!SettingsFileUsable(file)) {
    TakeQtsSettingsFrom(Nowhere());
    return;
  }
  TakeQtsSettingsFrom(SetAsideWhatIsNoFolder(file, startFolder) ? SettingsFolder() : Nowhere());
}

void CheckQtFileDialogSettingsWhenClosed(QDialog& dialog) {
  QObject::connect(&dialog, &QDialog::finished, &dialog, [] {
    if (!SettingsFileUsable(QtFileDialogSettingsFile())) TakeQtsSettingsFrom(Nowhere());
  });
}

}  // namespace ui::qt
