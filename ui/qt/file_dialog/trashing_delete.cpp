#include "ui/qt/file_dialog/trashing_delete.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QShortcut>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "ui/file_dialog.h"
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

// Why no entry of the folder can be deleted, to the trash or for good, so
// that no question is asked: every way takes the entry out of its folder,
// which a read-only disk refuses (a file system or a mount of it made
// read-only), and so does a folder the user may not write to (root may
// write to any on a disk that is not read-only, as access says). Empty
// when an entry there can be; a folder that is gone says nothing here.
QString WhyNothingCanBeDeletedIn(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  struct statvfs disk {};
  if (::statvfs(native.constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
    return CauseOf(EROFS);
  if (::access(native.constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM))
    return QStringLiteral("フォルダ %1 に書き込めません。").arg(folder);
  return QString();
}

// Whether the user may act as the owner of any file (root's CAP_FOWNER),
// which the kernel's rule of a sticky folder lets alone past it.
bool MayActAsAnyOwner() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
  return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// Why the entry at path cannot be taken out of its folder, to the trash or
// for good, so that no question is asked: the folder is sticky (mode 1777,
// as /tmp), where the kernel lets an entry be renamed or removed only by
// its owner, the folder's owner, or a user who may act as any file's
// owner (root). Empty when it can be, and when the entry or its folder is
// gone.
QString WhyTheStickyFolderKeeps(const QString& path) {
  const QString folder = QFileInfo(path).path();
  struct stat entry {}, in {};
  if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 ||
      ::stat(QFile::encodeName(folder).constData(), &in) != 0 || (in.st_mode & S_ISVTX) == 0) {
    return QString();
  }
  const uid_t user = ::geteuid();
  if (entry.st_uid == user || in.st_uid == user || MayActAsAnyOwner()) return QString();
  return QStringLiteral("他のユーザーのもので、フォルダ %1 では持ち主かフォルダの持ち主しか移動も削除もできません。")
      .arg(folder);
}

// What is said, in place of the question, of an entry that cannot be
// deleted (why: WhyNothingCanBeDeletedIn), and of one no longer there when
// Delete is pressed; and, after the question, of one gone from its name
// meanwhile (removed, or renamed away).
QString CannotDeleteMessage(const QString& name, const QString& why) {
  return QStringLiteral("'%1' を削除できません。").arg(name) + why;
}
QString NotFoundMessage(const QString& name) {
  return QStringLiteral("'%1' は見つかりません。既に削除または移動されています。").arg(name);
}
// Why a part of a trash (PartOfATrash) is not deleted: the desktop's trash
// alone restores or empties it, and any move of it from here would break
// the notes that say where each entry in the trash came from.
QString TrashPartSaid(const TrashPart& part) {
  return (part.own ? QStringLiteral("ゴミ箱 %1 のフォルダです。") : QStringLiteral("ゴミ箱 %1 の中にあります。"))
             .arg(part.trash) +
         QStringLiteral("ゴミ箱の中身は、デスクトップのゴミ箱から元に戻すか空にしてください。");
}
// Why the entry at path can be neither moved to the trash nor removed, so
// that no question is asked; empty when it can be.
QString WhyItCannotBeDeleted(const QString& path) {
  if (IsMountPoint(path)) return QStringLiteral("ディスクのマウント先のフォルダです。");
  if (const std::optional<TrashPart> part = PartOfATrash(path)) return TrashPartSaid(*part);
  if (const QString why = WhyNothingCanBeDeletedIn(QFileInfo(path).path()); !why.isEmpty()) return why;
  return WhyTheStickyFolderKeeps(path);
}
QString GoneMessage(const QString& name) {
  return QStringLiteral("'%1' は確認中に削除または移動されたため、削除しませんでした。").arg(name);
}

// Whether text, as the name field holds it, names one of paths: as the
// dialog reads a name typed there, in the folder shown, with the dialog's
// default extension where the name has none of its own.
bool NamesAnyOf(const QFileDialog& dialog, const QString& text, const QStringList& paths) {
  const TypedName typed = ReadTypedName(text.toStdString(), dialog.directory().absolutePath().toStdString());
  if (typed.kind != TypedName::Kind::kName) return false;
  QStringList named = {QString::fromStdString(typed.path)};
  if (!typed.exact)
    named.append(QString::fromStdString(WithDefaultExtension(typed.path, dialog.defaultSuffix().toStdString())));
  for (const QString& path : paths) {
    for (const QString& each : named) {
      if (QDir::cleanPath(each) == QDir::cleanPath(path)) return true;
    }
  }
  return false;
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
    // What the name field holds now is what it holds once the user has
    // answered, unless it names an entry to be deleted: while a question is
    // up, Qt writes into it the name of any entry it chooses, such as the
    // next one once another program has removed the entry asked about.
    field_ = dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    list_ = list;
    kept_ = field_ == nullptr || NamesAnyOf(dialog_, field_->text(), paths) ? QString() : field_->text();
    for (const QPersistentModelIndex& row : rows) {
      if (row.isValid() && !DeleteOne(row)) break;
    }
    ChooseNothing();
  }

 private:
  // False when the user said no.
  bool DeleteOne(const QPersistentModelIndex& row) {
    const QString name = row.data(QFileSystemModel::FileNameRole).toString();
    const QString path = row.data(QFileSystemModel::FilePathRole).toString();
    // No question where no delete can follow it: the entry's folder keeps
    // it whatever the answer, or the entry is gone already (the list
    // notices a change only a moment later).
    if (const QString why = WhyItCannotBeDeleted(path); !why.isEmpty()) {
      SayNotDeleted(dialog_, CannotDeleteMessage(name, why));
      return true;
    }
    const std::optional<Entry> asked = EntryAt(path);
    if (!asked) {
      ChooseNothing();  // what is said gone is no longer chosen
      SayNotDeleted(dialog_, NotFoundMessage(name));
      return true;
    }
    // Where it goes is decided before the question, which says it, and the
    // delete goes there, only for the entry asked about.
    NoTrash why;
    const std::optional<Trash> trash = TrashFor(path, &why);
    if (!trash && IsFolderHoldingAnything(path)) {
      SayNotDeleted(dialog_, FolderKeptMessage(name, why));
      return true;
    }
    const bool yes = AskToDelete(dialog_, trash ? TrashQuestion(name) : RemoveForGoodQuestion(name, why));
    ChooseNothing();  // before any message of what became of it
    if (!yes) return false;
    // The question ran the event loop: the entry may be gone by now, or
    // another in its place.
    const Deleted deleted = DeleteEntry(path, trash, asked);
    switch (deleted.outcome) {
      case Deleted::Outcome::kDone:
        break;
      case Deleted::Outcome::kGone:
        SayNotDeleted(dialog_, GoneMessage(name));
        break;
      case Deleted::Outcome::kChanged:
      case Deleted::Outcome::kFailed:
        SayNotDeleted(dialog_, KeptMessage(name, deleted, trash.has_value()));
        break;
    }
    return true;
  }

  // Once the user has answered, either way, and before anything is said of
  // what became of the entry, nothing is chosen: the entries were chosen to
  // be deleted, not to be loaded or replaced, and no other entry is chosen
  // in their stead. The name field holds again what it held when Delete was
  // pressed, less an entry's name (kept_), its text selected, so that Enter
  // confirms only what the user typed, and keys typed replace it. The list
  // (and the detail view, which shares its selection) is left with no
  // entry selected; its frame (the current entry) stays where the user
  // was, and once the model drops the entry, on the one in its place
  // (ui/qt/file_dialog/kept_choice.h). The field comes first, as Qt selects
  // in the list whatever a name written there names.
  void ChooseNothing() {
    if (field_ != nullptr && field_->text() != kept_) field_->setText(kept_);
    if (list_ != nullptr && list_->selectionModel() != nullptr) list_->selectionModel()->clearSelection();
    if (field_ != nullptr) field_->selectAll();
  }

  QFileDialog& dialog_;
  // Of the Delete being handled.
  QPointer<QAbstractItemView> list_;
  QPointer<QLineEdit> field_;
  QString kept_;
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
      return first + QStringLiteral("このフォルダからはディスクのゴミ箱を使えません。");
    case NoTrash::Why::kCannotMake:
      return first + QStringLiteral("ゴミ箱のフォルダ %1 を作れません。").arg(why.folder);
    case NoTrash::Why::kNotWritable:
      return first + QStringLiteral("ゴミ箱のフォルダ %1 に書き込めません。").arg(why.folder);
    case NoTrash::Why::kNotUsable:
      return first + QStringLiteral("ゴミ箱のフォルダ %1 は使えません。").arg(why.folder);
    case NoTrash::Why::kHoldsTrash:
      return first + QStringLiteral("ゴミ箱 %1 はこのフォルダの中にあります。").arg(why.folder);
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
  return QStringLiteral("'%1' は確認中に変更されたため、削除しませんでした。").arg(name);
}

namespace {

// Where an entry a delete took and could not put back at its name now is
// (Deleted::at), as the messages say it; empty where it is back there.
QString WhereItIs(const Deleted& deleted) {
  const QString at = QFileInfo(deleted.at).fileName();
  switch (deleted.place) {
    case Deleted::Place::kItsName:
      break;
    case Deleted::Place::kBeside:
      return QStringLiteral("同じフォルダに '%1' という名前で戻しました。").arg(at);
    case Deleted::Place::kAside:
      return QStringLiteral("元に戻せず、同じフォルダに '%1' という名前で残っています。").arg(at);
    case Deleted::Place::kTrash:
      return QStringLiteral("元に戻せず、ゴミ箱に '%1' という名前で入っています。デスクトップのゴミ箱から元に戻せます。")
          .arg(at);
  }
  return QString();
}

}  // namespace

QString KeptMessage(const QString& name, const Deleted& deleted, bool toTrash) {
  const QString where = WhereItIs(deleted);
  if (deleted.outcome == Deleted::Outcome::kChanged) {
    return where.isEmpty() ? ChangedMessage(name)
                           : ChangedMessage(name) + QStringLiteral("その名前に置かれていた別の項目は、") + where;
  }
  if (where.isEmpty()) return toTrash ? NotMovedMessage(name, deleted.error) : NotDeletedMessage(name, deleted.error);
  // What the move took stays in the trash where it could be looked at or
  // put back no more: it was moved, not kept.
  if (deleted.place == Deleted::Place::kTrash) {
    return WithCause(QStringLiteral("'%1' をゴミ箱に移動しましたが、確かめられず、元に戻せませんでした。"
                                    "ゴミ箱に '%2' という名前で入っています。デスクトップのゴミ箱から元に戻せます。")
                         .arg(name, QFileInfo(deleted.at).fileName()),
                     deleted.error);
  }
  const QString failed = toTrash ? QStringLiteral("'%1' をゴミ箱に移動できませんでした。").arg(name)
                                 : QStringLiteral("'%1' を削除できませんでした。").arg(name);
  return WithCause(failed + where, deleted.error);
}

namespace {

// A cause the program does not expect, in the user's words, with the
// system's name for it (EINVAL), never the system's English sentence.
QString UnexpectedCause(int error) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  if (const char* name = ::strerrorname_np(error))
    return QStringLiteral("予期しないエラーが起きました (%1)。").arg(QLatin1String(name));
#endif
  return QStringLiteral("予期しないエラーが起きました (エラー番号 %1)。").arg(error);
}

}  // namespace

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
    case ENOTEMPTY:
      return QStringLiteral("フォルダが空ではありません。");
    case EBUSY:
      return QStringLiteral("使用中です。");
    case ENOTDIR:  // a folder of the trash is a file, or a link, which the move never follows
      return QStringLiteral("ゴミ箱のフォルダがフォルダではないか、リンクです。");
    default:
      return UnexpectedCause(error);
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
