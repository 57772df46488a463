#include "ui/qt/file_dialog_widget.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <unistd.h>

#include <algorithm>

#include "ui/file_dialog.h"
#include "ui/qt/japanese_dialogs.h"
#include "ui/qt/message_box.h"

namespace ui::qt {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The columns of Qt's file system model.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Qt's file list writes sizes and dates in the system's locale, whatever
// the default locale is; this list writes them in Japanese: "443 バイト",
// "4.88 KB" (kilobytes of 1,024 bytes: 5,000 bytes are 4.88 KB),
// "2024/03/05 9:07". Everything else passes through unchanged.
class JapaneseFileList : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) return Japanese().toString(files->lastModified(source), QLocale::ShortFormat);
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);  // a folder shows no size
    return Japanese().formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
  }
};

// Qt sizes the columns for English samples ("128.88 GB", "mp3Folder"), so
// a Japanese size, type or date would be cut; each of those columns widens
// to what it shows, and a column the user made wider keeps its width. The
// name column gives up the room its names do not need, so that the dates
// show without scrolling. The type column keeps a full-width character's
// room after its longest word ("平文テキストドキュメント"), which would
// otherwise run into the date beside it.
void FitColumns(QTreeView& view) {
  QAbstractItemView& items = view;  // the measure of a column's items is public there
  const int typeGap = view.fontMetrics().horizontalAdvance(QChar(0x3000));  // "　"
  const auto needed = [&](int column) {
    const int gap = column == kTypeColumn ? typeGap : 0;
    return std::max(items.sizeHintForColumn(column) + gap, view.header()->sectionSizeHint(column));
  };
  int others = 0;
  for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
    if (view.columnWidth(column) < needed(column)) view.setColumnWidth(column, needed(column));
    others += view.columnWidth(column);
  }
  // Room is kept for a vertical scroll bar, which Qt shows only a little later.
  QScrollBar* scrollBar = view.verticalScrollBar();
  const int room = view.viewport()->width() - others -
                   (scrollBar->isVisible() ? 0 : view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar));
  if (view.columnWidth(kNameColumn) > room) {
    view.setColumnWidth(kNameColumn, std::max(room, needed(kNameColumn)));
  }
}

// The file list of a dialog Qt draws: sizes and dates in Japanese, as its
// other texts, and its size, type and date columns wide enough for them.
void ShowFileListInJapanese(QFileDialog& dialog) {
  auto* list = new JapaneseFileList(&dialog);
  dialog.setProxyModel(list);
  auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
  auto* view = dialog.findChild<QTreeView*>();
  if (files == nullptr || view == nullptr) return;
  // Measured once the view has taken in what the model reports.
  const auto fit = [view] { FitColumns(*view); };
  QObject::connect(files, &QFileSystemModel::directoryLoaded, view, fit, Qt::QueuedConnection);
  QObject::connect(list, &QAbstractItemModel::rowsInserted, view, fit, Qt::QueuedConnection);
}

// True when the last component of path is longer than its folder takes, in
// bytes as the file system counts; false when the folder cannot say.
bool NameTooLongForFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit >= 0 && path.size() - slash - 1 > static_cast<size_t>(limit);
}

// Qt's file dialog, an open confirming a name by ui::ChosenFile. The file
// chosen is fixed the moment the dialog accepts it: the dialog goes on
// following its folder while a question is up (a folder renamed or swapped
// under it changes its list, its selection and the name it would give), so
// what it would say after closing may be another file than the one the
// user confirmed.
//
// Qt measures a new name in characters against the folder's limit, which
// the file system counts in bytes, and refuses a name over it in silence
// (its button greys out, Enter does nothing). Such a name is passed on
// instead, so that the save or load that follows says why it failed, as it
// already does for a name whose characters fit but whose bytes do not.
class RuledFileDialog : public QFileDialog {
 public:
  explicit RuledFileDialog(const FileDialogRequest& request)
      : QFileDialog(nullptr, QString(), Q(request.initialDir)), request_(request) {
    // Qt names the file it accepts as it accepts it (after its own checks:
    // a folder is opened, a missing file is reported).
    connect(this, &QFileDialog::fileSelected, this, [this](const QString& file) { Confirm(file); });
  }

  // Once the button exists (after the accept mode is set). Qt weighs the
  // button again whenever the name or the list's current entry changes and
  // greys it out for a name it counts too long; such a name is one to pass
  // on, so the button is enabled again at once: after Qt's answer to a new
  // name, and whenever Qt disables it.
  void KeepAcceptButtonForTooLongNames() {
    auto* buttons = findChild<QDialogButtonBox*>();
    auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    acceptButton_ = buttons == nullptr ? nullptr
                                       : buttons->button(request_.open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    if (acceptButton_ == nullptr || nameEdit == nullptr) return;
    acceptButton_->installEventFilter(this);
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { EnableForTooLongName(); });
  }

  // The file confirmed; empty when none was.
  const std::string& Chosen() const { return chosen_; }

  void accept() override {
    if (std::optional<QString> file = TooLongName()) {
      Confirm(*file);
      QDialog::accept();
      return;
    }
    // Qt's own question is turned off (it would show a name as markup, and
    // Qt reads the name again once it is answered); this one asks about the
    // name taken here, and that name is the file chosen.
    if (std::optional<QString> file = FileToReplace()) {
      if (!AskToReplace(*file)) return;
      Confirm(*file);
      QDialog::accept();
      return;
    }
    // A folder named opens in the dialog, as Qt opens one itself when it
    // sees it (the name stays in the field, as Qt leaves it).
    if (std::optional<QString> folder = FolderNamed()) {
      setDirectory(*folder);
      return;
    }
    QFileDialog::accept();
  }

  // Ended as accepted by a call rather than through accept(): the file is
  // the one named at that moment.
  void done(int result) override {
    if (result == Accepted && chosen_.empty()) {
      if (std::optional<QString> file = NamedFile()) Confirm(*file);
    }
    QFileDialog::done(result);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == acceptButton_ && event->type() == QEvent::EnabledChange) EnableForTooLongName();
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  // The one name given, as a full path: the folder the name field names, or
  // else the file Qt names (a save's with its extension from Qt).
  std::optional<QString> NamedFile() const {
    if (std::optional<QString> folder = FolderNamed()) return folder;
    const QStringList files = selectedFiles();
    if (files.size() != 1) return std::nullopt;
    return files.front();
  }

  // The folder the name field names, in the dialog's folder (or by its full
  // path), when it names one. Qt gives a name without a dot the default
  // extension unless it is a folder, but looks for that folder in the
  // program's working folder rather than the dialog's: a folder's name
  // typed in a Save dialog would name a new file beside it. ".." is Qt's
  // step up, left to Qt.
  std::optional<QString> FolderNamed() const {
    auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameEdit == nullptr || nameEdit->text().isEmpty() || nameEdit->text() == QStringLiteral("..")) {
      return std::nullopt;
    }
    const QFileInfo folder(directory().absoluteFilePath(nameEdit->text()));
    if (!folder.isDir()) return std::nullopt;
    return QDir::cleanPath(folder.absoluteFilePath());
  }

  // The file a name the dialog accepts stands for: a save's as Qt named
  // it, a load's as ChosenFile decides.
  std::string FileFor(const QString& name) const {
    const std::string path = name.toStdString();
    return request_.open ? ChosenFile(request_, path) : path;
  }

  void Confirm(const QString& file) { chosen_ = FileFor(file); }

  // The file named, when it is too long for its folder.
  std::optional<QString> TooLongName() const {
    std::optional<QString> file = NamedFile();
    if (fileMode() != AnyFile || !file || !NameTooLongForFolder(FileFor(*file))) return std::nullopt;
    return file;
  }

  // The file a save would replace, when the user is to be asked first: a
  // name that is there and is no folder (a folder opens; a link is
  // followed, and one that leads nowhere replaces nothing).
  std::optional<QString> FileToReplace() const {
    if (request_.open || (request_.flags & OFN_OVERWRITEPROMPT) == 0 || fileMode() != AnyFile) return std::nullopt;
    std::optional<QString> file = NamedFile();
    if (!file) return std::nullopt;
    const QFileInfo info(*file);
    if (!info.exists() || info.isDir()) return std::nullopt;
    return file;
  }

  // Qt's question, in its words, title, icon and buttons (いいえ the
  // default), with the name shown as it is, never as markup, and whole.
  bool AskToReplace(const QString& file) {
    WholeNameMessageBox box(this);  // plain text, centred on the dialog
    box.setParent(this, box.windowFlags());  // above the dialog, as Qt's own
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(windowTitle());
    box.setText(QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(file).fileName()));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }

  void EnableForTooLongName() {
    if (acceptButton_ != nullptr && !acceptButton_->isEnabled() && TooLongName()) acceptButton_->setEnabled(true);
  }

  const FileDialogRequest& request_;
  QPointer<QPushButton> acceptButton_;  // Qt remakes its buttons when the accept mode changes
  std::string chosen_;
};

}  // namespace

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
  RuledFileDialog dialog(request);
  // Qt's own dialog, which speaks Japanese; the desktop's dialog would speak
  // the user's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  ShowFileListInJapanese(dialog);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.KeepAcceptButtonForTooLongNames();
  // An open dialog accepts a name that names no file, as the platform's does.
  const bool mustExist = request.open && (request.flags & OFN_FILEMUSTEXIST) != 0;
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt would give every name without an extension the default one; an open
  // gets the name as typed, and ChosenFile decides.
  if (!request.open || mustExist) dialog.setDefaultSuffix(Q(request.defaultExtension));
  // RuledFileDialog::accept asks before a file is replaced; Qt's question stays off.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const FileType& type : request.types) {
    QString description = Q(type.description);
    QString pattern = Q(type.pattern).replace(';', ' ');
    filters << (description.contains("(" + pattern + ")") ? description : description + " (" + pattern + ")");
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().empty()) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace ui::qt
