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
    QStringList paths;
    for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
      if (row == list->rootIndex()) continue;
      rows.append(row);
      paths.append(row.data(QFileSystemModel::FilePathRole).toString());
    }
    if (rows.isEmpty()) return;
    for (const QPersistentModelIndex& row : rows) {
      if (row.isValid() && !DeleteOne(row)) break;
    }
    ChooseNothing(*list, paths);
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
    NoTrash why;
    const std::optional<Trash> trash = TrashFor(path, &why);
    if (!trash && IsFolderHoldingAnything(path)) {
      SayNotDeleted(dialog_, FolderKeptMessage(name, why));
      return true;
    }
    if (!AskToDelete(dialog_, trash ? TrashQuestion(name) : RemoveForGoodQuestion(name, why))) return false;
    // The question ran the event loop: the entry may be gone by now, or
    // another in its place.
    if (!asked) return true;
    const Deleted deleted = DeleteEntry(path, trash, asked);
    switch (deleted.outcome) {
      case Deleted::Outcome::kDone:
      case Deleted::Outcome::kGone:
        break;
      case Deleted::Outcome::kChanged:
        SayNotDeleted(dialog_, ChangedMessage(name));
        break;
      case Deleted::Outcome::kFailed:
        SayNotDeleted(dialog_, trash ? NotMovedMessage(name, deleted.error) : NotDeletedMessage(name, deleted.error));
        break;
    }
    return true;
  }

  // Once the user has answered, either way, nothing is chosen: the entries
  // at paths were chosen to be deleted, not to be loaded or replaced, and
  // no other entry is chosen in their stead. The list (and the detail view,
  // which shares its selection) is left with no entry selected and none
  // current: when its model drops the current entry, Qt's view makes the
  // next one current and selects it, and the model drops a deleted entry
  // only later, once its watcher notices. The name field, which has the
  // focus, no longer names them: Enter would load one, or make it again.
  void ChooseNothing(QAbstractItemView& list, const QStringList& paths) {
    if (list.selectionModel() != nullptr) list.selectionModel()->clear();
    auto* field = dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || field->text().isEmpty()) return;
    const QString named = QDir::cleanPath(dialog_.directory().absoluteFilePath(field->text()));
    for (const QString& path : paths) {
      if (named == QDir::cleanPath(path)) return field->clear();
    }
  }

  QFileDialog& dialog_;
};

}  // namespace

QString TrashQuestion(const QString& name) { return QStringLiteral("'%1' をゴミ箱に移動しますか?").arg(name); }

namespace {

// "'name' cannot go to the trash.", and why, as the questions and messages
// of a delete without one begin.
QString NoTrashSaid(const QString& name, const NoTrash& why) {
  const QString first = QStringLiteral("'%1' はゴミ箱に移動できません。").arg(name);
  switch (why.why) {
    case NoTrash::Why::kUnreachable:
      return first + QStringLiteral("このフォルダからはディスクのゴミ箱に移動できません。");
    case NoTrash::Why::kCannotMake:
      return first + QStringLiteral("ゴミ箱のフォルダ %1 を作れません。").arg(why.folder);
    case NoTrash::Why::kNotWritable:
      return first + QStringLiteral("ゴミ箱のフォルダ %1 に書き込めません。").arg(why.folder);
    case NoTrash::Why::kNotUsable:
      return first + QStringLiteral("ゴミ箱のフォルダ %1 は使えません。").arg(why.folder);
    case NoTrash::Why::kNoTrashOnDisk:
      break;
  }
  return first + QStringLiteral("このディスクにはゴミ箱がありません。");
}

}  // namespace

QString RemoveForGoodQuestion(const QString& name, const NoTrash& why) {
  return NoTrashSaid(name, why) + QStringLiteral("\n完全に削除しますか?");
}

namespace {

// A failure, then its cause on a line of its own where the system gives one.
QString WithCause(const QString& failure, int error) {
  const QString cause = CauseOf(error);
  return cause.isEmpty() ? failure : failure + QLatin1Char('\n') + cause;
}

}  // namespace

QString NotMovedMessage(const QString& name, int error) {
  return WithCause(QStringLiteral("'%1' をゴミ箱に移動できませんでした。元の場所に残っています。").arg(name), error);
}

QString NotDeletedMessage(const QString& name, int error) {
  return WithCause(QStringLiteral("'%1' を削除できませんでした。").arg(name), error);
}

QString FolderKeptMessage(const QString& name, const NoTrash& why) {
  return NoTrashSaid(name, why) + QStringLiteral("\nフォルダは空のときだけ完全に削除できます。");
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
