#include "ui/qt/file_dialog/trashing_delete.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QShortcut>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "ui/qt/file_dialog/file_dialog_messages.h"
#include "ui/qt/file_dialog/trash_move.h"

namespace ui::qt {
namespace {

// A real folder (a link to one is a link) with anything in it, hidden
// entries too.
bool IsFolderHoldingAnything(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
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
    // Qt asks first about an entry of a folder the user may not write to.
    const auto permissions = QFile::Permissions(row.parent().data(QFileSystemModel::FilePermissions).toInt());
    if (!(permissions & QFile::WriteUser) &&
        !AskToDelete(dialog_,
                     QFileDialog::tr("'%1' is write protected.\nDo you want to delete it anyway?").arg(name))) {
      return false;
    }
    // Where it goes is decided before the question, which says it, and the
    // delete goes there, only for the entry asked about.
    const std::optional<Entry> asked = EntryAt(path);
    const std::optional<Trash> trash = TrashFor(path);
    if (!trash && IsFolderHoldingAnything(path)) {
      SayNotDeleted(dialog_, FolderKeptMessage(name));
      return true;
    }
    if (!AskToDelete(dialog_, trash ? TrashQuestion(name) : RemoveForGoodQuestion(name))) return false;
    // The question ran the event loop: the entry may be gone by now, or
    // another in its place.
    if (!asked) return true;
    const Deleted deleted = DeleteEntry(path, trash, asked);
    switch (deleted.outcome) {
      case Deleted::Outcome::kDone:
        Forget(row, path);
        break;
      case Deleted::Outcome::kGone:
        break;
      case Deleted::Outcome::kChanged:
        SayNotDeleted(dialog_, ChangedMessage(name));
        break;
      case Deleted::Outcome::kFailed:
        SayNotDeleted(dialog_, trash ? NotMovedMessage(name, deleted.error)
                                     : QStringLiteral("'%1' を削除できませんでした。").arg(name));
        break;
    }
    return true;
  }

  // Neither the list (whose row goes only once Qt notices) nor the name
  // field offers the entry deleted at path any more: Enter would make it
  // again.
  void Forget(const QPersistentModelIndex& row, const QString& path) {
    auto* list = dialog_.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (list != nullptr && list->selectionModel() != nullptr && row.isValid())
      list->selectionModel()->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    auto* field = dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || field->text().isEmpty()) return;
    if (QDir::cleanPath(dialog_.directory().absoluteFilePath(field->text())) == QDir::cleanPath(path)) field->clear();
  }

  QFileDialog& dialog_;
};

}  // namespace

QString TrashQuestion(const QString& name) { return QStringLiteral("'%1' をゴミ箱に移動しますか?").arg(name); }

QString RemoveForGoodQuestion(const QString& name) {
  return QStringLiteral("'%1' はゴミ箱に移動できません。完全に削除しますか?").arg(name);
}

QString NotMovedMessage(const QString& name, int error) {
  const QString cause = CauseOf(error);
  return QStringLiteral("'%1' をゴミ箱に移動できませんでした。元の場所に残っています。").arg(name) +
         (cause.isEmpty() ? QString() : QLatin1Char('\n') + cause);
}

QString FolderKeptMessage(const QString& name) {
  return QStringLiteral("'%1' はゴミ箱に移動できません。フォルダは空のときだけ完全に削除できます。").arg(name);
}

QString ChangedMessage(const QString& name) {
  return QStringLiteral("'%1' は確認の後に変更されたため、削除しませんでした。").arg(name);
}

QString CauseOf(int error) {
  switch (error) {
    case 0:
      return QString();
    case EACCES:
      return QStringLiteral("アクセスが拒否されました。");
    case EPERM:
      return QStringLiteral("この操作は許可されていません。");
    case EROFS:
      return QStringLiteral("ディスクは読み取り専用です。");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("ディスクがいっぱいです。");
    case EXDEV:
      return QStringLiteral("ゴミ箱とは別のディスクにあります。");
    case ENAMETOOLONG:
      return QStringLiteral("名前が長すぎます。");
    case EBUSY:
      return QStringLiteral("使用中です。");
    case ENOTDIR:  // a folder of the trash is a file, or a link, which the move never follows
      return QStringLiteral("ゴミ箱のフォルダがフォルダではないか、リンクです。");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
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
