#include "ui/qt/file_dialog/dialog_settings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

#include "ui/qt/file_dialog/folders.h"
#include "ui/qt/file_dialog/settings_file.h"

namespace ui::qt {
namespace {

// The group the file dialogs' settings are kept in.
const QString& DialogGroup() {
  static const QString group = QStringLiteral("FileDialog");
  return group;
}

// Where the state of Qt's dialog is kept in the program's settings file:
// what QFileDialog::saveState gives, in base64.
const QString& DialogStateKey() {
  static const QString key = QStringLiteral("qtDialogState");
  return key;
}

// A place that holds no settings file and where none can be made: a path
// beneath a device, which is no folder. Qt reads nothing there, and its
// writes fail at once, without a word.
const QString& Nowhere() {
  static const QString place = QStringLiteral("/dev/null");
  return place;
}

// Whether path is a folder of this machine that is there now.
bool FolderNow(const QString& path) { return QDir::isAbsolutePath(path) && QFileInfo(path).isDir(); }

// Whether a place in Qt's sidebar may stay: a folder that is there now, or
// the machine itself ("file:", which heads the sidebar).
bool FolderOrMachine(const QUrl& place) {
  return place.isLocalFile() && (place.toLocalFile().isEmpty() || FolderNow(place.toLocalFile()));
}

// SetAsideWhatIsNoFolder's work in the group of today.
void SetAsideInGroup(QSettings& settings, const QString& startFolder) {
  settings.beginGroup(DialogGroup());
  for (const char* key : {"shortcuts", "history"}) {
    const QString name = QString::fromLatin1(key);
    const QStringList places = settings.value(name).toStringList();
    QStringList folders;
    for (const QString& place : places) {
      if (FolderOrMachine(QUrl(place))) folders << place;
    }
    if (folders != places) settings.setValue(name, folders);
  }
  settings.setValue(QStringLiteral("lastVisited"), QUrl::fromLocalFile(startFolder).toString());
}

// Sets aside what Qt's dialog would read in the settings file and look at
// as it is made, before the program's icon provider is in place, other
// than folders: the sidebar's places and the history that are no folder
// now, and the folder it goes to first, which becomes the one it opens in.
// Qt's settings of old (one value, "Qt/filedialog", read where the group
// of today is missing) go. A group not there is not made, or Qt would take
// the rest of its settings as kept (a list view, where it shows details).
// False when the file could not be read or written.
bool SetAsideWhatIsNoFolder(const QString& file, const QString& startFolder) {
  QSettings settings(file, QSettings::IniFormat);
  settings.remove(QStringLiteral("Qt/filedialog"));
  if (settings.childGroups().contains(DialogGroup())) SetAsideInGroup(settings, startFolder);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace

QString SettingsFolder() {
  return ConfigHome(std::getenv("XDG_CONFIG_HOME"), UserHome()) + QStringLiteral("/build-planner");
}

QString ProgramSettingsFile() { return SettingsFolder() + QStringLiteral("/build-planner.conf"); }

const QString& LastFileFolderKey() {
  static const QString key = QStringLiteral("lastFileFolder");
  return key;
}

std::optional<QString> KeptSetting(const QString& key) {
  const std::optional<QByteArray> text = ReadSettingsFile(ProgramSettingsFile());
  if (!text) return std::nullopt;
  return IniValue(*text, DialogGroup(), key);
}

void KeepSetting(const QString& key, const QString& value) {
  const QString file = ProgramSettingsFile();
  const std::optional<QByteArray> text = ReadSettingsFile(file);
  if (!text) return;
  const std::optional<QByteArray> changed =
      WithIniValueWithinLimit(*text, DialogGroup(), key, value, {LastFileFolderKey(), DialogStateKey()});
  if (changed && *changed != *text) ReplaceSettingsFile(file, *changed);
}

void TakeQtsSettingsFromNowhere() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Nowhere());
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, Nowhere());
}

EarlierQtSettings::EarlierQtSettings(const QString& startFolder) {
  if (KeptSetting(DialogStateKey())) return;
  const std::optional<QByteArray> text = ReadSettingsFile(SettingsFolder() + QStringLiteral("/QtProject.conf"));
  if (!text || text->isEmpty()) return;
  // A folder of the program's alone (made 0700 by mkdtemp), where no lock
  // of another program's can stand and no name can be swapped.
  auto copy = std::make_unique<QTemporaryDir>();
  if (!copy->isValid()) return;
  QFile file(copy->filePath(QStringLiteral("QtProject.conf")));
  if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size() || !file.flush()) return;
  file.close();
  if (!SetAsideWhatIsNoFolder(file.fileName(), startFolder)) return;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, copy->path());
  copy_ = std::move(copy);
}

EarlierQtSettings::~EarlierQtSettings() { TakeQtsSettingsFromNowhere(); }

void RestoreDialogState(QFileDialog& dialog, const QString& startFolder) {
  const std::optional<QString> kept = KeptSetting(DialogStateKey());
  if (!kept) return;
  const QByteArray::FromBase64Result state =
      QByteArray::fromBase64Encoding(kept->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!state) return;
  // A state Qt restores in part (one whose header it refuses) has set the
  // sidebar and the history already.
  dialog.restoreState(*state);
  // Qt's sidebar takes only folders itself (as Qt 6.4 does); its history
  // takes any path.
  QList<QUrl> sidebar;
  for (const QUrl& place : dialog.sidebarUrls()) {
    if (FolderOrMachine(place)) sidebar << place;
  }
  if (sidebar != dialog.sidebarUrls()) dialog.setSidebarUrls(sidebar);
  QStringList history;
  for (const QString& folder : dialog.history()) {
    if (FolderNow(folder)) history << folder;
  }
  if (history != dialog.history()) dialog.setHistory(history);
  if (dialog.directory().absolutePath() != QDir(startFolder).absolutePath()) dialog.setDirectory(startFolder);
}

void KeepDialogStateWhenClosed(QFileDialog& dialog) {
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog] {
    KeepSetting(DialogStateKey(), QString::fromLatin1(dialog.saveState().toBase64()));
  });
}

}  // namespace ui::qt
