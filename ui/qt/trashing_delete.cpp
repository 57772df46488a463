#include "ui/qt/trashing_delete.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QShortcut>
#include <QStandardPaths>
#include <QStorageInfo>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ui::qt {
namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Whether a trash folder can take an entry of the file system `entry` is
// on: the folder, or the nearest folder above it that is there, is a
// folder the user may write to, on that file system.
bool CanTake(const QString& trash, const QStorageInfo& entry) {
  QString at = QDir::cleanPath(trash);
  struct stat st {};
  while (::stat(Native(at).constData(), &st) != 0) {
    if (errno != ENOENT) return false;
    const QString up = QFileInfo(at).path();
    if (up == at) return false;
    at = up;
  }
  return S_ISDIR(st.st_mode) && ::access(Native(at).constData(), W_OK | X_OK) == 0 && QStorageInfo(at) == entry;
}

QString HomeTrash() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"));
}

// The folders above the home trash that are not there yet are made, for the
// user alone, as the desktop makes its data folder: QFile::moveToTrash
// makes the trash folder itself but not the folder it is in.
void MakeHomeTrashsFolder(const QString& trash) {
  if (trash != HomeTrash()) return;
  QStringList missing;
  for (QString at = QFileInfo(trash).path(); !QFileInfo::exists(at) && QFileInfo(at).path() != at;
       at = QFileInfo(at).path()) {
    missing.prepend(at);
  }
  for (const QString& folder : missing) ::mkdir(Native(folder).constData(), 0700);
}

// Qt's words, as its own delete shows them.
QString Title() { return QFileDialog::tr("Delete"); }

bool AskYes(QWidget* over, const QString& text) {
  return QMessageBox::warning(over, Title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void Say(QWidget* over, const QString& text) { QMessageBox::warning(over, over->windowTitle(), text); }

// A folder with anything in it (hidden entries too).
bool HoldsAnything(const QString& folder) {
  return !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Deletes the entry chosen in the dialog's list, after its question.
class TrashingDelete : public QObject {
 public:
  explicit TrashingDelete(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

  void DeleteChosen() {
    auto* list = dialog_.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (list == nullptr || list->selectionModel() == nullptr || dialog_.testOption(QFileDialog::ReadOnly)) return;
    // The list and the detail view share one selection; a file dialog
    // that names one file has one entry chosen at most.
    // Each question runs the event loop, and the list may change meanwhile.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& row : list->selectionModel()->selectedRows())
      if (row != list->rootIndex()) rows.append(row);
    for (const QPersistentModelIndex& row : rows) {
      if (row.isValid() && !DeleteOne(row)) return;
    }
  }

 private:
  // False when the user said no.
  bool DeleteOne(const QPersistentModelIndex& row) {
    const QString name = row.data(QFileSystemModel::FileNameRole).toString();
    const QString path = row.data(QFileSystemModel::FilePathRole).toString();
    const QFileInfo info(path);
    const bool folder = info.isDir() && !info.isSymLink();
    // Qt asks first about an entry of a folder the user may not write to.
    const auto permissions = QFile::Permissions(row.parent().data(QFileSystemModel::FilePermissions).toInt());
    if (!(permissions & QFile::WriteUser) &&
        !AskYes(&dialog_, QFileDialog::tr("'%1' is write protected.\nDo you want to delete it anyway?").arg(name))) {
      return false;
    }
    // Where it goes is decided before the question, which says it.
    const std::optional<QString> trash = TrashThatTakes(path);
    if (!trash && folder && HoldsAnything(path)) {
      // Removed for good, a folder goes only when empty, as with Qt's own.
      Say(&dialog_, QFileDialog::tr("Could not delete directory."));
      return true;
    }
    if (!AskYes(&dialog_, trash ? TrashQuestion(name) : RemoveForGoodQuestion(name))) return false;
    // The question ran the event loop: the entry may be gone by now.
    if (!row.isValid() || !(QFileInfo::exists(path) || QFileInfo(path).isSymLink())) return true;
    if (trash) {
      MakeHomeTrashsFolder(*trash);
      if (!QFile::moveToTrash(path)) Say(&dialog_, QStringLiteral("'%1' をゴミ箱に移動できませんでした。").arg(name));
    } else if (folder) {
      if (!QDir().rmdir(path)) Say(&dialog_, QFileDialog::tr("Could not delete directory."));
    } else if (!QFile::remove(path)) {
      Say(&dialog_, QStringLiteral("'%1' を削除できませんでした。").arg(name));
    }
    return true;
  }

  QFileDialog& dialog_;
};

}  // namespace

std::optional<QString> TrashThatTakes(const QString& path) {
  const QFileInfo info(path);
  // A move renames the entry in its folder: the folder's file system.
  const QStorageInfo entry(info.absolutePath());
  const QStorageInfo source(info.absoluteFilePath());
  // An entry whose file system cannot be told (a link that leads nowhere)
  // has no trash Qt would pick with certainty.
  if (!source.isValid() || !entry.isValid()) return std::nullopt;
  if (source != QStorageInfo(QDir::home())) {
    const QDir top(source.rootPath());
    const QString uid = QString::number(::getuid());
    // A shared trash the administrator made: a folder, not a link, with the
    // sticky bit, holding a trash for each user.
    const QString shared = top.filePath(QStringLiteral(".Trash"));
    struct stat st {};
    if (::lstat(Native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 &&
        CanTake(shared + QLatin1Char('/') + uid, entry)) {
      return shared + QLatin1Char('/') + uid;
    }
    const QString own = top.filePath(QStringLiteral(".Trash-") + uid);
    if (CanTake(own, entry)) return own;
  }
  const QString home = HomeTrash();
  if (CanTake(home, entry)) return home;
  return std::nullopt;
}

QString TrashQuestion(const QString& name) { return QStringLiteral("'%1' をゴミ箱に移動しますか?").arg(name); }

QString RemoveForGoodQuestion(const QString& name) {
  return QStringLiteral("'%1' はゴミ箱に移動できません。完全に削除しますか?").arg(name);
}

void DeleteToTrash(QFileDialog& dialog) {
  auto* deleter = new TrashingDelete(dialog);
  // Qt's Delete: a shortcut of the Delete key on the list and on the detail
  // view, and the menu's action, each connected to the dialog. Each is
  // taken from the dialog and given to the deleter; one Qt no longer
  // connects that way is left as it is.
  const auto takeOver = [&](auto* sender, auto signal) {
    if (QObject::disconnect(sender, signal, &dialog, nullptr))
      QObject::connect(sender, signal, deleter, &TrashingDelete::DeleteChosen);
  };
  for (QShortcut* key : dialog.findChildren<QShortcut*>()) {
    if (key->keys().contains(QKeySequence(Qt::Key_Delete))) takeOver(key, &QShortcut::activated);
  }
  if (auto* action = dialog.findChild<QAction*>(QStringLiteral("qt_delete_action")))
    takeOver(action, &QAction::triggered);
}

}  // namespace ui::qt
